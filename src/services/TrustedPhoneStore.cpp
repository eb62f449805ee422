#include "services/TrustedPhoneStore.h"

#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace {

const QString kDefaultsKey = QStringLiteral("tolvane.mac.trustedPhones.v1");

// The stored value: one object whose members are the records by device id. A member whose name is
// not its record's device id makes the whole value undecodable, like any other bad record.
std::optional<TrustedPhoneRecordMap> decodeRecords(const QByteArray &bytes, QSet<QString> &carriedPin) {
    const auto document = JsonForms::parseDocument(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject object = document->toObject();
    TrustedPhoneRecordMap records;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        auto record = TrustedPhoneRecord::fromJson(member.value(), DateForm::ReferenceSeconds);
        if (!record || record->deviceId != member.key())
            return std::nullopt;
        if (member.value().toObject().value(QLatin1String("pin")).isString())
            carriedPin.insert(member.key());
        records.insert(member.key(), *record);
    }
    return records;
}

} // namespace

TrustedPhoneStore::TrustedPhoneStore(UserDefaults &defaults, CredentialStore &credentials, Clock clock,
                                     QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_credentials(credentials)
    , m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentDateTimeUtc)) {
    load();
}

QString TrustedPhoneStore::credentialService() {
    return QStringLiteral("tolvane.mac.trustedPhone");
}

QList<TrustedPhoneRecord> TrustedPhoneStore::allRecords() const {
    QList<TrustedPhoneRecord> records = m_recordsById.values();
    std::stable_sort(
        records.begin(), records.end(),
        [](const TrustedPhoneRecord &a, const TrustedPhoneRecord &b) { return a.pairedAt > b.pairedAt; });
    return records;
}

bool TrustedPhoneStore::isTrusted(const QString &deviceId) const {
    return m_recordsById.contains(deviceId);
}

std::optional<QString> TrustedPhoneStore::pin(const QString &deviceId) const {
    const auto found = m_recordsById.constFind(deviceId);
    if (found == m_recordsById.constEnd())
        return std::nullopt;
    return found->pin;
}

void TrustedPhoneStore::trust(const QString &deviceId, const QString &name, const QString &pin) {
    const TrustedPhoneRecord record{deviceId, name, pin, m_clock()};
    // Refused or not, the record keeps its code in memory; the credential store says why it could
    // not keep it for later runs.
    (void)m_credentials.write(credentialService(), deviceId, pin);
    // The new code supersedes an earlier version's, which need not be kept any more.
    m_codesLeftInDefaults.remove(deviceId);
    m_recordsById.insert(deviceId, record);
    Q_EMIT recordsByIdChanged();
    persist();
}

void TrustedPhoneStore::remove(const QString &deviceId) {
    const bool removed = m_recordsById.remove(deviceId) > 0;
    Q_EMIT recordsByIdChanged();
    if (!removed)
        return;
    m_codesLeftInDefaults.remove(deviceId);
    m_credentials.remove(credentialService(), deviceId);
    persist();
}

void TrustedPhoneStore::clearAll() {
    if (m_recordsById.isEmpty())
        return;
    for (auto it = m_recordsById.constBegin(); it != m_recordsById.constEnd(); ++it)
        m_credentials.remove(credentialService(), it.key());
    m_codesLeftInDefaults.clear();
    m_recordsById.clear();
    Q_EMIT recordsByIdChanged();
    persist();
}

void TrustedPhoneStore::load() {
    const std::optional<QByteArray> stored = m_defaults.data(kDefaultsKey);
    if (!stored)
        return;
    QSet<QString> carriedPin;
    std::optional<TrustedPhoneRecordMap> records = decodeRecords(*stored, carriedPin);
    if (!records)
        return;
    for (auto it = records->begin(); it != records->end(); ++it) {
        if (carriedPin.contains(it.key())) {
            if (!m_credentials.write(credentialService(), it.key(), it->pin))
                m_codesLeftInDefaults.insert(it.key());
        } else {
            // A code found nowhere stays empty: the phone then rejects it and the pairing dialog
            // asks for a new one.
            it->pin = m_credentials.read(credentialService(), it.key()).value_or(QString());
        }
    }
    m_recordsById = std::move(*records);
    Q_EMIT recordsByIdChanged();
    if (!carriedPin.isEmpty())
        persist();
}

void TrustedPhoneStore::persist() {
    QJsonObject object;
    for (auto it = m_recordsById.constBegin(); it != m_recordsById.constEnd(); ++it) {
        auto json = it->toJson(DateForm::ReferenceSeconds);
        if (!json)
            return;
        // Only a code that was already stored here by an earlier version, and is not yet safe in
        // the credential store, is written back; a new code never is.
        if (m_codesLeftInDefaults.contains(it.key()))
            json->insert(QLatin1String("pin"), it->pin);
        object.insert(it.key(), *json);
    }
    m_defaults.setData(kDefaultsKey, JsonForms::compact(object));
    m_defaults.sync();
}
