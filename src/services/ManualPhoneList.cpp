/*
 * Turns typed addresses into listed phones by resolving, pinging and remembering them. Both add()
 * and the timer's check() go through reach(), which tries an address's candidates one by one; the
 * outcome lands in m_answering, and publish() hands the answering entries to the discovery
 * service. m_addresses is the lasting list, read by load() and written by persist(), while
 * m_answering and m_checking live only as long as the object. The coroutines can outlive the
 * object, so they test a QPointer after a wait before touching members again.
 */
#include "services/ManualPhoneList.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "services/DeviceDiscoveryService.h"
#include "services/L10n.h"
#include "services/MomentSender.h"

#include <QCoroSignal>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>

namespace {

// A resolver that never answers (a DNS server that drops queries) must not keep the dialog busy.
constexpr std::chrono::seconds kResolveLimit{10};

// Carries one lookup's answer from the callback to the waiting coroutine; Q_OBJECT in a .cpp file
// is why the .moc is included at the end.
class HostLookup : public QObject
{
    Q_OBJECT
public:
    std::optional<QHostInfo> info;
Q_SIGNALS:
    void done();
};

QCoro::Task<QList<QHostAddress>> systemResolve(QString host)
{
    auto *lookup = new HostLookup;
    QPointer<HostLookup> guard(lookup);
    QHostInfo::lookupHost(host, lookup, [lookup](const QHostInfo &info) {
        lookup->info = info;
        Q_EMIT lookup->done();
    });
    // If the answer is already here, done() has been emitted and waiting for it would last the
    // full ten seconds. After a timeout info is still unset, so the result is an empty list, the
    // same as for a failed lookup.
    if (!lookup->info)
        co_await qCoro(lookup, &HostLookup::done, kResolveLimit);
    QList<QHostAddress> addresses;
    if (lookup->info && lookup->info->error() == QHostInfo::NoError)
        addresses = lookup->info->addresses();
    // Deleted later: a late answer is delivered to it and dropped.
    lookup->deleteLater();
    co_return addresses;
}

QString problemMessage(PhoneAddress::Problem problem)
{
    switch (problem) {
    case PhoneAddress::Problem::Empty:
        return L10n::tr("请输入手机的地址");
    case PhoneAddress::Problem::BadPort:
        return L10n::tr("端口须是 1 到 65535 之间的数字");
    case PhoneAddress::Problem::BadHost:
        break;
    }
    return L10n::tr("这不是有效的 IP 地址或主机名");
}

} // namespace

ManualPhoneList::ManualPhoneList(Settings &settings, MomentSender &sender, DeviceDiscoveryService &discovery,
                                 Resolver resolver, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_sender(sender)
    , m_discovery(discovery)
    , m_resolver(std::move(resolver))
{
    if (!m_resolver)
        m_resolver = &systemResolve;
    m_recheckTimer = new QTimer(this);
    m_recheckTimer->setInterval(kRecheckMs);
    connect(m_recheckTimer, &QTimer::timeout, this, &ManualPhoneList::checkAll);
    // Only fills m_addresses; nothing is pinged until start().
    load();
}

ManualPhoneList::~ManualPhoneList() = default;

void ManualPhoneList::start()
{
    m_started = true;
    followAddresses();
    checkAll();
}

void ManualPhoneList::followAddresses()
{
    // Pinged only while there is something to ping: an empty list never wakes the composer.
    if (m_started && !m_addresses.isEmpty()) {
        // Starting a running timer would begin its interval anew, so each added phone would put
        // off the next check of the others.
        if (!m_recheckTimer->isActive())
            m_recheckTimer->start();
    } else {
        m_recheckTimer->stop();
    }
}

void ManualPhoneList::checkAll()
{
    // The tasks are not awaited, so a slow entry does not hold up the rest. Each takes its address
    // by value and keeps it even if the list changes meanwhile.
    for (const PhoneAddress &address : std::as_const(m_addresses))
        check(address);
}

QCoro::Task<ManualPhoneList::Reach> ManualPhoneList::reach(PhoneAddress address)
{
    QPointer<ManualPhoneList> self(this);
    QList<QHostAddress> candidates;
    if (address.isLiteral())
        candidates.append(address.literal());
    else
        candidates = co_await m_resolver(address.host());
    // The first address that answers the ping; a name may stand for one the phone is not on.
    Reach reached;
    for (const QHostAddress &candidate : std::as_const(candidates)) {
        // The object may have gone during the lookup or the previous ping, and m_sender is reached
        // through it.
        if (!self)
            co_return Reach{};
        Endpoint endpoint{address.host(), candidate, address.port()};
        const auto answer = co_await m_sender.ping(endpoint);
        if (answer) {
            reached.endpoint = endpoint;
            co_return reached;
        }
        // The search goes on, so a result can hold both an endpoint and this flag: if the first
        // candidate is something else and the second a phone, both are set. Callers must look at
        // the endpoint first.
        if (answer.error().kind() == MomentSendError::Kind::NotAPhone)
            reached.foundSomethingElse = true;
    }
    co_return reached;
}

QCoro::Task<> ManualPhoneList::check(PhoneAddress address)
{
    const QString id = address.deviceId();
    // One check per entry at a time: a slow lookup plus several pings can outlast the 15 second
    // interval, and overlapping checks would count misses twice.
    if (m_checking.contains(id))
        co_return;
    m_checking.insert(id);
    QPointer<ManualPhoneList> self(this);
    const std::optional<Endpoint> endpoint = (co_await reach(address)).endpoint;
    if (!self)
        co_return;
    // Cleared before the test below, so that an address removed and entered again can be checked.
    m_checking.remove(id);
    // Removed while it was being asked.
    if (!m_addresses.contains(address))
        co_return;
    // An answer resets the count. After it, the first silent check makes misses 1 and the phone
    // stays listed; the second makes it 2 and drops it. An entry that is not answering has no
    // count to raise.
    if (endpoint) {
        m_answering.insert(id, Reached{*endpoint, 0});
    } else if (auto it = m_answering.find(id); it != m_answering.end() && ++it->misses >= kMissesBeforeGone) {
        m_answering.erase(it);
    }
    publish();
}

QCoro::Task<std::expected<DiscoveredDevice, QString>> ManualPhoneList::add(QString text)
{
    const auto parsed = PhoneAddress::parse(text);
    if (!parsed)
        co_return std::unexpected(problemMessage(parsed.error()));
    const PhoneAddress &address = *parsed;
    QPointer<ManualPhoneList> self(this);
    if (!address.isLiteral()) {
        // Resolved here only to tell an unknown name from a silent phone; reach() resolves the
        // name again for itself.
        const QList<QHostAddress> resolved = co_await m_resolver(address.host());
        if (!self)
            co_return std::unexpected(QString());
        if (resolved.isEmpty())
            co_return std::unexpected(L10n::format("找不到名为「%@」的主机", {address.host()}));
    }
    const Reach reached = co_await reach(address);
    if (!self)
        co_return std::unexpected(QString());
    const std::optional<Endpoint> &endpoint = reached.endpoint;
    if (!endpoint && reached.foundSomethingElse)
        co_return std::unexpected(
            L10n::format("%@ 上的服务不是「Tolvane」手机，请核对地址和端口", {address.text()}));
    if (!endpoint)
        co_return std::unexpected(L10n::format(
            "%@ 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台", {address.text()}));
    // Tested after the waits, since another add() of the same address may have finished meanwhile.
    // A known address is not stored twice, but its endpoint is still refreshed below.
    if (!m_addresses.contains(address)) {
        m_addresses.append(address);
        persist();
        followAddresses();
        Q_EMIT addressesChanged();
    }
    m_answering.insert(address.deviceId(), Reached{*endpoint, 0});
    publish();
    co_return device(address, *endpoint);
}

bool ManualPhoneList::remove(const QString &deviceId)
{
    const qsizetype removed =
        m_addresses.removeIf([&](const PhoneAddress &address) { return address.deviceId() == deviceId; });
    if (removed == 0)
        return false;
    // A check still under way cannot bring the entry back: it finds the address gone from
    // m_addresses and stops.
    m_answering.remove(deviceId);
    persist();
    followAddresses();
    Q_EMIT addressesChanged();
    publish();
    return true;
}

DiscoveredDevice ManualPhoneList::device(const PhoneAddress &address, const Endpoint &endpoint) const
{
    return DiscoveredDevice{address.deviceId(), address.text(), endpoint, address.text(), true};
}

void ManualPhoneList::publish()
{
    // Built afresh in the order of entry, which the hash alone would not give.
    QList<DiscoveredDevice> devices;
    for (const PhoneAddress &address : std::as_const(m_addresses)) {
        const auto it = m_answering.constFind(address.deviceId());
        if (it != m_answering.constEnd())
            devices.append(device(address, it->endpoint));
    }
    m_discovery.setManualDevices(std::move(devices));
}

void ManualPhoneList::load()
{
    // Unreadable means none; the value stays as it is until the user adds or removes an entry.
    const std::optional<QByteArray> stored = StoredSettings::manualPhones.stored(m_settings);
    if (!stored)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(*stored);
    if (!document.isArray())
        return;
    const QJsonArray entries = document.array();
    for (const auto &value : entries) {
        const auto address = PhoneAddress::parse(value.toString());
        // Entries that do not parse and repeated ones are skipped, and drop out of the settings at
        // the next persist().
        if (address && !m_addresses.contains(*address))
            m_addresses.append(*address);
    }
}

void ManualPhoneList::persist()
{
    QJsonArray array;
    for (const PhoneAddress &address : std::as_const(m_addresses))
        array.append(address.text());
    StoredSettings::manualPhones.setValue(m_settings, QJsonDocument(array).toJson(QJsonDocument::Compact));
    m_settings.sync();
}

#include "ManualPhoneList.moc"
