/*
 * Keeps the paired phones in two maps by device id, records and the services they were paired
 * through, and judges from both whether a device on the network is one of them. The constructor
 * fills the maps from the settings and the credential store; later changes go to memory first,
 * then out as recordsByIdChanged, then to the settings through persist(). Codes take a separate
 * path into the credential store, except those it refused during loading. An id has a service only
 * while it has a record.
 */
#include "services/TrustedPhoneStore.h"

#include "platform/CredentialStore.h"
#include "platform/Settings.h"
#include "platform/StoredSettings.h"

#include <algorithm>

namespace {

const QLatin1String kInstanceNameKey("instanceName");
const QLatin1String kHostNameKey("hostName");

// Yields an empty map for bytes that are no JSON object, so damaged services never cost the
// records themselves; their phones are then matched by name.
QMap<QString, TrustedPhoneService> decodeServices(const QByteArray &bytes)
{
    QMap<QString, TrustedPhoneService> services;
    const auto document = JsonForms::parseDocument(bytes);
    if (!document || !document->isObject())
        return services;
    const QJsonObject object = document->toObject();
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        const QJsonObject entry = member.value().toObject();
        const QJsonValue instance = entry.value(kInstanceNameKey);
        const QJsonValue host = entry.value(kHostNameKey);
        // One bad entry costs only its own phone's service, which is adopted again.
        if (instance.isString() && host.isString())
            services.insert(member.key(), TrustedPhoneService{instance.toString(), host.toString()});
    }
    return services;
}

// Host names are DNS names: no case, and "phone.local." is "phone.local".
QString hostKey(QString host)
{
    // Both sides of a comparison go through here: "Phone.local." loses its dot and its case and
    // equals "phone.local".
    if (host.endsWith(u'.'))
        host.chop(1);
    return host.toCaseFolded();
}

// The stored value: one object whose members are the records by device id. A member whose name is
// not its record's device id makes the whole value undecodable, like any other bad record.
std::optional<TrustedPhoneRecordMap> decodeRecords(const QByteArray &bytes, QSet<QString> &carriedCode)
{
    const auto document = JsonForms::parseDocument(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject object = document->toObject();
    TrustedPhoneRecordMap records;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        auto record = TrustedPhoneRecord::fromJson(member.value(), DateForm::ReferenceSeconds);
        if (!record || record->deviceId != member.key())
            return std::nullopt;
        // Noted per id because the decoded record does not show where its code came from; load()
        // moves these codes and looks the others up in the credential store.
        if (member.value().toObject().value(QLatin1String("pin")).isString())
            carriedCode.insert(member.key());
        records.insert(member.key(), *record);
    }
    return records;
}

} // namespace

TrustedPhoneStore::TrustedPhoneStore(Settings &settings, CredentialStore &credentials, Clock clock,
                                     QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_credentials(credentials)
    , m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentDateTimeUtc))
{
    // Nobody can be connected yet, so the signal load() emits reaches no outside observer; the
    // loaded records are read after construction.
    load();
}

QString TrustedPhoneStore::credentialService()
{
    return QStringLiteral("tolvane.mac.trustedPhone");
}

QList<TrustedPhoneRecord> TrustedPhoneStore::allRecords() const
{
    QList<TrustedPhoneRecord> records = m_recordsById.values();
    // Stable, so phones paired at the same instant stay in the map's order, ascending by device
    // id.
    std::stable_sort(
        records.begin(), records.end(),
        [](const TrustedPhoneRecord &a, const TrustedPhoneRecord &b) { return a.pairedAt > b.pairedAt; });
    return records;
}

bool TrustedPhoneStore::isTrusted(const QString &deviceId) const
{
    return m_recordsById.contains(deviceId);
}

std::optional<QString> TrustedPhoneStore::code(const QString &deviceId) const
{
    const auto found = m_recordsById.constFind(deviceId);
    if (found == m_recordsById.constEnd())
        return std::nullopt;
    return found->code;
}

void TrustedPhoneStore::trust(const QString &deviceId, const QString &name, const QString &code,
                              const std::optional<TrustedPhoneService> &service)
{
    const TrustedPhoneRecord record{deviceId, name, code, m_clock()};
    // Refused or not, the record keeps its code in memory; the credential store says why it could
    // not keep it for later runs.
    (void)m_credentials.write(credentialService(), deviceId, code);
    // The new code supersedes an earlier version's, which need not be kept any more.
    m_codesLeftInSettings.remove(deviceId);
    m_recordsById.insert(deviceId, record);
    // A pairing without a service also drops the one remembered from an earlier pairing;
    // identity() then goes by the new name instead of a service that may no longer apply.
    if (service)
        m_servicesById.insert(deviceId, *service);
    else
        m_servicesById.remove(deviceId);
    // Both maps are final before the signal, so a slot that reads the store sees the record
    // together with its service.
    Q_EMIT recordsByIdChanged();
    persist();
}

TrustedPhoneStore::Identity TrustedPhoneStore::identity(const DiscoveredDevice &device) const
{
    const auto record = m_recordsById.constFind(device.id);
    if (record == m_recordsById.constEnd())
        return Identity::NotTrusted;
    const auto service = m_servicesById.constFind(device.id);
    // With a remembered service both names must match and the record's name no longer helps. For
    // "Pixel" at "pixel.local", a device "Pixel" at "Pixel.local." is Trusted, while "Pixel" at
    // "other.local" is Unverified. Instance names are compared exactly, case included. Without a
    // service, either the instance name or the device's own name may equal the paired name.
    const bool same = service != m_servicesById.constEnd()
                          ? device.serviceName == service->instanceName &&
                                hostKey(device.endpoint.hostName) == hostKey(service->hostName)
                          : device.serviceName == record->name || device.name == record->name;
    return same ? Identity::Trusted : Identity::Unverified;
}

std::optional<TrustedPhoneService> TrustedPhoneStore::rememberedService(const QString &deviceId) const
{
    const auto found = m_servicesById.constFind(deviceId);
    if (found == m_servicesById.constEnd())
        return std::nullopt;
    return *found;
}

void TrustedPhoneStore::adoptService(const QString &deviceId, const TrustedPhoneService &service)
{
    // Only fills a gap: a service already remembered stays, so a later device with a copied id
    // cannot take its place. A new pairing through trust() is what replaces it.
    if (!m_recordsById.contains(deviceId) || m_servicesById.contains(deviceId))
        return;
    m_servicesById.insert(deviceId, service);
    Q_EMIT recordsByIdChanged();
    persist();
}

QStringList TrustedPhoneStore::instanceNames() const
{
    QStringList names;
    // One name per record in device id order; a phone without a remembered service contributes the
    // name it was paired under.
    for (auto it = m_recordsById.constBegin(); it != m_recordsById.constEnd(); ++it) {
        const auto service = m_servicesById.constFind(it.key());
        names.append(service != m_servicesById.constEnd() ? service->instanceName : it->name);
    }
    return names;
}

QStringList TrustedPhoneStore::lookAlikeIds(const QList<DiscoveredDevice> &devices) const
{
    QStringList seen;
    QStringList twice;
    for (const DiscoveredDevice &device : devices) {
        if (!m_recordsById.contains(device.id))
            continue;
        // An id is listed at its second sighting and not again: for trusted ids a, b, a, a the
        // result is just a. Ids without a record are skipped above, however often they occur.
        if (seen.contains(device.id) && !twice.contains(device.id))
            twice.append(device.id);
        seen.append(device.id);
    }
    return twice;
}

void TrustedPhoneStore::remove(const QString &deviceId)
{
    const bool removed = m_recordsById.remove(deviceId) > 0;
    m_servicesById.remove(deviceId);
    // Emitted for an unknown id as well; the credential store and the settings are touched only
    // when a record really went.
    Q_EMIT recordsByIdChanged();
    if (!removed)
        return;
    m_codesLeftInSettings.remove(deviceId);
    m_credentials.remove(credentialService(), deviceId);
    persist();
}

void TrustedPhoneStore::clearAll()
{
    if (m_recordsById.isEmpty())
        return;
    // The items go first, while the map still holds the ids they are filed under; once it is
    // cleared there is nothing left to find them by.
    for (auto it = m_recordsById.constBegin(); it != m_recordsById.constEnd(); ++it)
        m_credentials.remove(credentialService(), it.key());
    m_codesLeftInSettings.clear();
    m_recordsById.clear();
    m_servicesById.clear();
    Q_EMIT recordsByIdChanged();
    persist();
}

void TrustedPhoneStore::load()
{
    const std::optional<QByteArray> stored = StoredSettings::trustedPhones.stored(m_settings);
    if (!stored)
        return;
    QSet<QString> carriedCode;
    std::optional<TrustedPhoneRecordMap> records = decodeRecords(*stored, carriedCode);
    // One undecodable record leaves the store empty in memory, and nothing is written from here.
    if (!records)
        return;
    for (auto it = records->begin(); it != records->end(); ++it) {
        // A code found in the settings is taken over as it is and written to the credential store,
        // replacing what that holds for the phone. If the write is refused, the id is remembered
        // so that persist() puts the code back and the next load tries the move again.
        if (carriedCode.contains(it.key())) {
            if (!m_credentials.write(credentialService(), it.key(), it->code))
                m_codesLeftInSettings.insert(it.key());
        } else {
            // A code found nowhere stays empty: the phone then rejects it and the pairing dialog
            // asks for a new one.
            it->code = m_credentials.read(credentialService(), it.key()).value_or(QString());
        }
    }
    m_recordsById = std::move(*records);
    if (const std::optional<QByteArray> services = StoredSettings::trustedPhoneServices.stored(m_settings)) {
        for (const auto &[id, service] : decodeServices(*services).asKeyValueRange()) {
            // A service whose record is gone is dropped here, which keeps the service ids a subset
            // of the record ids.
            if (m_recordsById.contains(id))
                m_servicesById.insert(id, service);
        }
    }
    Q_EMIT recordsByIdChanged();
    // Rewrites the settings without the moved codes. This has to follow the credential writes
    // above, or a refused code would be erased from the one place that still has it.
    if (!carriedCode.isEmpty())
        persist();
}

void TrustedPhoneStore::persist()
{
    QJsonObject object;
    for (auto it = m_recordsById.constBegin(); it != m_recordsById.constEnd(); ++it) {
        auto json = it->toJson(DateForm::ReferenceSeconds);
        // Gives up before either value is set: one record that cannot be encoded leaves the stored
        // records and services both as they were, still matching each other.
        if (!json)
            return;
        // Only a code that was already stored here by an earlier version, and is not yet safe in
        // the credential store, is written back; a new code never is.
        if (m_codesLeftInSettings.contains(it.key()))
            json->insert(QLatin1String("pin"), it->code);
        object.insert(it.key(), *json);
    }
    QJsonObject services;
    for (auto it = m_servicesById.constBegin(); it != m_servicesById.constEnd(); ++it)
        services.insert(it.key(),
                        QJsonObject{{kInstanceNameKey, it->instanceName}, {kHostNameKey, it->hostName}});
    // The two values are written together from the same state, then synced so they do not wait for
    // a later write-back.
    StoredSettings::trustedPhones.setValue(m_settings, JsonForms::compact(object));
    StoredSettings::trustedPhoneServices.setValue(m_settings, JsonForms::compact(services));
    m_settings.sync();
}
