#include "platform/AvahiDnsSdBrowser.h"

#include "platform/RuntimeLibrary.h"
#include "platform/SystemBusSocketWatch.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>

#include <algorithm>
#include <net/if.h>
#include <pthread.h>
#include <tuple>
#include <vector>

// What the browser calls in avahi-client and, through it, in avahi-common.
#define TOLVANE_AVAHI_FUNCTIONS(X)                                                                           \
    X(avahi_client_new)                                                                                      \
    X(avahi_client_free)                                                                                     \
    X(avahi_client_errno)                                                                                    \
    X(avahi_service_browser_new)                                                                             \
    X(avahi_service_resolver_new)                                                                            \
    X(avahi_service_resolver_free)                                                                           \
    X(avahi_threaded_poll_new)                                                                               \
    X(avahi_threaded_poll_get)                                                                               \
    X(avahi_threaded_poll_start)                                                                             \
    X(avahi_threaded_poll_stop)                                                                              \
    X(avahi_threaded_poll_lock)                                                                              \
    X(avahi_threaded_poll_unlock)                                                                            \
    X(avahi_threaded_poll_free)                                                                              \
    X(avahi_string_list_get_next)                                                                            \
    X(avahi_string_list_get_text)                                                                            \
    X(avahi_string_list_get_size)                                                                            \
    X(avahi_address_snprint)                                                                                 \
    X(avahi_elapse_time)                                                                                     \
    X(avahi_strerror)

struct AvahiApi
{
    TOLVANE_AVAHI_FUNCTIONS(TOLVANE_RUNTIME_POINTER)
};

namespace {

Q_LOGGING_CATEGORY(lcDiscovery, "tolvane.discovery")

// Whatever the network advertises, we track at most this many instances, each on at most this
// many interface and protocol pairs. A LAN has a handful of phones; when more come, the oldest
// instance that never resolved makes room (then the oldest), but never a kept one, so a flood of
// advertisements can neither hide a phone that comes later nor push out the user's phone.
constexpr std::size_t MaxInstances = 128;
constexpr std::size_t MaxSightingsPerInstance = 8;

// A resolver that failed is retried, later each time, as long as the instance is advertised.
constexpr unsigned FirstResolveRetryMsec = 2000;
constexpr unsigned MaxResolveRetryMsec = 60000;
// Reconnecting to a bus that is not there: later each time, up to this.
constexpr unsigned MaxReconnectMsec = 15000;

struct Resolved
{
    QString hostName;
    QHostAddress address;
    quint16 port = 0;
    DnsSdTxtRecord txtRecord;

    friend bool operator==(const Resolved &, const Resolved &) = default;
};

} // namespace

struct AvahiDnsSdBrowser::Worker
{
    struct Instance;

    // One instance as seen on one interface over one protocol, with its own resolver.
    struct Sighting
    {
        Worker *worker = nullptr;
        Instance *instance = nullptr;
        AvahiIfIndex interface = AVAHI_IF_UNSPEC;
        AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
        AvahiServiceResolver *resolver = nullptr;
        AvahiTimeout *retryTimeout = nullptr;
        unsigned failures = 0;
        std::optional<Resolved> resolved;
    };

    struct Instance
    {
        QByteArray name;
        QByteArray type;
        QByteArray domain;
        std::vector<std::unique_ptr<Sighting>> sightings;
    };

    AvahiDnsSdBrowser *owner = nullptr;
    // Filled by start(); nothing of Avahi exists before.
    AvahiApi lib;
    QByteArray serviceType;
    AddressFamily family = AddressFamily::Any;

    AvahiThreadedPoll *poll = nullptr;
    const AvahiPoll *api = nullptr;
    AvahiClient *client = nullptr;
    AvahiServiceBrowser *browser = nullptr;
    AvahiTimeout *reconnectTimeout = nullptr;
    unsigned reconnectAttempts = 0;
    // While there is no system bus at all: waiting for its socket instead of retrying on a clock.
    std::unique_ptr<SystemBusSocketWatch> busWatch;
    AvahiWatch *busWatchHandle = nullptr;
    // Failed or cancelled: nothing happens any more.
    bool finished = false;
    bool warnedAboutLimit = false;
    // Oldest first.
    std::vector<std::unique_ptr<Instance>> instances;

    // Set from the owner's thread.
    QMutex keptMutex;
    QSet<QByteArray> keptNames;

    // What waits for the owner's thread; only the latest state and set matter.
    QMutex mailboxMutex;
    std::optional<State> pendingState;
    std::optional<std::pair<Trouble, QString>> pendingTrouble;
    std::optional<QList<DnsSdBrowseResult>> pendingResults;
    bool deliveryPosted = false;

    ~Worker();

    static void clientCallback(AvahiClient *c, AvahiClientState state, void *userdata);
    static void browseCallback(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                               AvahiBrowserEvent event, const char *name, const char *type,
                               const char *domain, AvahiLookupResultFlags, void *userdata);
    static void resolveCallback(AvahiServiceResolver *, AvahiIfIndex interface, AvahiProtocol,
                                AvahiResolverEvent event, const char *, const char *, const char *,
                                const char *hostName, const AvahiAddress *address, uint16_t port,
                                AvahiStringList *txt, AvahiLookupResultFlags, void *userdata);
    static void connectCallback(AvahiTimeout *, void *userdata);
    static void retryResolveCallback(AvahiTimeout *, void *userdata);
    static void busWatchCallback(AvahiWatch *, int, AvahiWatchEvent, void *userdata);

    // Everything below runs on the poll thread, or with the poll lock held.
    void connectClient();
    bool waitForBusSocket();
    void stopWaitingForBusSocket();
    void onClientState(AvahiClient *c, AvahiClientState state);
    void onBrowseEvent(AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                       const char *name, const char *type, const char *domain);
    void onResolved(Sighting *sighting, AvahiIfIndex interface, const char *hostName,
                    const AvahiAddress *address, uint16_t port, AvahiStringList *txt);
    void onResolveFailed(Sighting *sighting);
    void startResolver(Sighting *sighting);
    void removeSighting(Instance *instance, Sighting *sighting);
    bool isKept(const QByteArray &name);
    bool makeRoom(bool forKept);
    void forgetClientObjects();
    // Drops every instance seen; their resolvers must be gone already.
    void forgetInstances();
    void fail(const QString &why);
    void postTrouble(Trouble trouble, const QString &detail = {});
    void arm(AvahiTimeout *&timeout, unsigned msec, AvahiTimeoutCallback callback, void *userdata);
    void disarm(AvahiTimeout *timeout);

    QList<DnsSdBrowseResult> snapshot() const;
    void post(std::optional<State> state, std::optional<QList<DnsSdBrowseResult>> results);
    void postResults() { post(std::nullopt, snapshot()); }
};

void AvahiDnsSdBrowser::Worker::clientCallback(AvahiClient *c, AvahiClientState state, void *userdata)
{
    static_cast<Worker *>(userdata)->onClientState(c, state);
}

void AvahiDnsSdBrowser::Worker::browseCallback(AvahiServiceBrowser *, AvahiIfIndex interface,
                                               AvahiProtocol protocol, AvahiBrowserEvent event,
                                               const char *name, const char *type, const char *domain,
                                               AvahiLookupResultFlags, void *userdata)
{
    static_cast<Worker *>(userdata)->onBrowseEvent(interface, protocol, event, name, type, domain);
}

void AvahiDnsSdBrowser::Worker::resolveCallback(AvahiServiceResolver *, AvahiIfIndex interface, AvahiProtocol,
                                                AvahiResolverEvent event, const char *, const char *,
                                                const char *, const char *hostName,
                                                const AvahiAddress *address, uint16_t port,
                                                AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
{
    auto *sighting = static_cast<Sighting *>(userdata);
    if (event == AVAHI_RESOLVER_FOUND && address)
        sighting->worker->onResolved(sighting, interface, hostName, address, port, txt);
    else
        sighting->worker->onResolveFailed(sighting);
}

void AvahiDnsSdBrowser::Worker::connectCallback(AvahiTimeout *, void *userdata)
{
    thread_local bool named = false;
    if (!std::exchange(named, true))
        pthread_setname_np(pthread_self(), "tolvane-dnssd");
    static_cast<Worker *>(userdata)->connectClient();
}

void AvahiDnsSdBrowser::Worker::retryResolveCallback(AvahiTimeout *, void *userdata)
{
    auto *sighting = static_cast<Sighting *>(userdata);
    sighting->worker->startResolver(sighting);
}

void AvahiDnsSdBrowser::Worker::busWatchCallback(AvahiWatch *, int, AvahiWatchEvent, void *userdata)
{
    auto *worker = static_cast<Worker *>(userdata);
    if (worker->busWatch && worker->busWatch->consume())
        worker->connectClient();
}

namespace {

// Errors that mean the daemon (or the bus in front of it) turned us away, rather than not being
// there at all.
bool isRefusal(int error)
{
    switch (error) {
    case AVAHI_ERR_ACCESS_DENIED:
    case AVAHI_ERR_NOT_PERMITTED:
    case AVAHI_ERR_VERSION_MISMATCH:
    case AVAHI_ERR_TOO_MANY_CLIENTS:
    case AVAHI_ERR_TOO_MANY_OBJECTS:
    case AVAHI_ERR_NOT_SUPPORTED:
        return true;
    default:
        return false;
    }
}

QString interfaceScope(AvahiIfIndex interface)
{
    char name[IF_NAMESIZE] = {};
    if (interface > 0 && if_indextoname(static_cast<unsigned>(interface), name))
        return QString::fromLocal8Bit(name);
    return QString::number(interface);
}

} // namespace

AvahiDnsSdBrowser::Worker::~Worker()
{
    // The poll thread has stopped; freeing the client frees its browser and resolvers too.
    if (client)
        lib.avahi_client_free(client);
    if (api) {
        forgetInstances();
        if (reconnectTimeout)
            api->timeout_free(reconnectTimeout);
        if (busWatchHandle)
            api->watch_free(busWatchHandle);
    }
    if (poll)
        lib.avahi_threaded_poll_free(poll);
}

void AvahiDnsSdBrowser::Worker::arm(AvahiTimeout *&timeout, unsigned msec, AvahiTimeoutCallback callback,
                                    void *userdata)
{
    timeval when{};
    lib.avahi_elapse_time(&when, msec, 0);
    if (timeout)
        api->timeout_update(timeout, &when);
    else
        timeout = api->timeout_new(api, &when, callback, userdata);
}

void AvahiDnsSdBrowser::Worker::disarm(AvahiTimeout *timeout)
{
    if (timeout)
        api->timeout_update(timeout, nullptr);
}

void AvahiDnsSdBrowser::Worker::connectClient()
{
    if (finished)
        return;
    if (client) {
        // The old connection failed; its browser and resolvers go with it.
        lib.avahi_client_free(client);
        client = nullptr;
    }
    int error = 0;
    // With NO_FAIL the client waits for avahi-daemon to appear on the bus instead of failing;
    // only a missing bus makes this return nothing. The callback may run before this returns.
    AvahiClient *made = lib.avahi_client_new(api, AVAHI_CLIENT_NO_FAIL, clientCallback, this, &error);
    if (!made) {
        forgetClientObjects();
        client = nullptr;
        // No bus socket yet: woken when it appears, not every few seconds for as long as the
        // composer runs.
        if (waitForBusSocket()) {
            qCDebug(lcDiscovery) << "no system bus for avahi:" << lib.avahi_strerror(error)
                                 << "- waiting for its socket";
            post(State::Waiting, std::nullopt);
            return;
        }
        const unsigned delay = std::min(MaxReconnectMsec, 1000u << std::min(reconnectAttempts, 4u));
        ++reconnectAttempts;
        qCDebug(lcDiscovery) << "no avahi client:" << lib.avahi_strerror(error) << "- retrying in" << delay
                             << "ms";
        // No bus at all means no daemon either; a bus that answers but will not let us talk to
        // the daemon is a refusal the user has to look into.
        if (isRefusal(error))
            postTrouble(Trouble::ResponderRefused, QString::fromUtf8(lib.avahi_strerror(error)));
        else
            postTrouble(Trouble::ResponderAbsent);
        post(State::Waiting, std::nullopt);
        arm(reconnectTimeout, delay, connectCallback, this);
        return;
    }
    client = made;
    stopWaitingForBusSocket();
}

bool AvahiDnsSdBrowser::Worker::waitForBusSocket()
{
    if (!busWatch)
        busWatch = std::make_unique<SystemBusSocketWatch>(
            SystemBusSocketWatch::socketPath(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")));
    if (!busWatch->arm()) {
        stopWaitingForBusSocket();
        return false;
    }
    if (!busWatchHandle)
        busWatchHandle = api->watch_new(api, busWatch->fd(), AVAHI_WATCH_IN, busWatchCallback, this);
    return busWatchHandle != nullptr;
}

void AvahiDnsSdBrowser::Worker::stopWaitingForBusSocket()
{
    if (busWatchHandle) {
        api->watch_free(busWatchHandle);
        busWatchHandle = nullptr;
    }
    busWatch.reset();
}

void AvahiDnsSdBrowser::Worker::onClientState(AvahiClient *c, AvahiClientState state)
{
    if (finished)
        return;
    client = c;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION: {
        if (browser)
            return;
        const AvahiProtocol protocol = family == AddressFamily::IPv4   ? AVAHI_PROTO_INET
                                       : family == AddressFamily::IPv6 ? AVAHI_PROTO_INET6
                                                                       : AVAHI_PROTO_UNSPEC;
        // A null domain is the daemon's default browse domain.
        browser = lib.avahi_service_browser_new(c, AVAHI_IF_UNSPEC, protocol, serviceType.constData(),
                                                nullptr, AvahiLookupFlags(0), browseCallback, this);
        if (!browser) {
            const QString why = QString::fromUtf8(lib.avahi_strerror(lib.avahi_client_errno(c)));
            qCWarning(lcDiscovery) << "cannot browse for" << serviceType << ":" << why;
            fail(why);
            return;
        }
        reconnectAttempts = 0;
        postTrouble(Trouble::None);
        post(State::Ready, std::nullopt);
        return;
    }
    case AVAHI_CLIENT_CONNECTING:
        // With NO_FAIL this is the daemon not being on the bus.
        postTrouble(Trouble::ResponderAbsent);
        post(State::Waiting, std::nullopt);
        return;
    case AVAHI_CLIENT_FAILURE: {
        // The daemon left the bus (or the bus went away). The client is finished; a new one waits
        // for the daemon. It is freed outside its own callback.
        const int error = lib.avahi_client_errno(c);
        qCDebug(lcDiscovery) << "avahi client failed:" << lib.avahi_strerror(error);
        forgetClientObjects();
        // Without a daemon nothing vouches for what it found: a phone that leaves meanwhile would
        // stay listed, and be sent to, until the daemon came back. The new daemon lists again
        // whatever is still there.
        forgetInstances();
        if (isRefusal(error))
            postTrouble(Trouble::ResponderRefused, QString::fromUtf8(lib.avahi_strerror(error)));
        else
            postTrouble(Trouble::ResponderAbsent);
        post(State::Waiting, snapshot());
        arm(reconnectTimeout, 0, connectCallback, this);
        return;
    }
    }
}

void AvahiDnsSdBrowser::Worker::forgetInstances()
{
    for (const auto &instance : instances) {
        for (const auto &sighting : instance->sightings) {
            if (sighting->retryTimeout)
                api->timeout_free(sighting->retryTimeout);
            sighting->retryTimeout = nullptr;
        }
    }
    instances.clear();
}

// The browser and resolvers die with the client: forget them.
void AvahiDnsSdBrowser::Worker::forgetClientObjects()
{
    browser = nullptr;
    for (const auto &instance : instances) {
        for (const auto &sighting : instance->sightings) {
            sighting->resolver = nullptr;
            sighting->failures = 0;
            disarm(sighting->retryTimeout);
        }
    }
}

void AvahiDnsSdBrowser::Worker::onBrowseEvent(AvahiIfIndex interface, AvahiProtocol protocol,
                                              AvahiBrowserEvent event, const char *name, const char *type,
                                              const char *domain)
{
    if (finished)
        return;
    switch (event) {
    case AVAHI_BROWSER_NEW:
    case AVAHI_BROWSER_REMOVE: {
        if (!name || !type || !domain)
            return;
        auto instanceIt = std::ranges::find_if(instances, [&](const auto &i) {
            return i->name == name && i->type == type && i->domain == domain;
        });
        Instance *instance = instanceIt == instances.end() ? nullptr : instanceIt->get();
        Sighting *sighting = nullptr;
        if (instance) {
            auto it = std::ranges::find_if(instance->sightings, [&](const auto &s) {
                return s->interface == interface && s->protocol == protocol;
            });
            sighting = it == instance->sightings.end() ? nullptr : it->get();
        }
        if (event == AVAHI_BROWSER_REMOVE) {
            if (sighting) {
                removeSighting(instance, sighting);
                postResults();
            }
            return;
        }
        if (!instance) {
            if (instances.size() >= MaxInstances) {
                if (!std::exchange(warnedAboutLimit, true))
                    qCWarning(lcDiscovery) << "more than" << MaxInstances << "instances of" << serviceType
                                           << "on the network; dropping the oldest";
                if (!makeRoom(isKept(name)))
                    return;
            }
            auto made = std::make_unique<Instance>();
            made->name = name;
            made->type = type;
            made->domain = domain;
            instance = made.get();
            instances.push_back(std::move(made));
        }
        if (sighting) {
            if (!sighting->resolver)
                startResolver(sighting);
            return;
        }
        if (instance->sightings.size() >= MaxSightingsPerInstance)
            return;
        auto made = std::make_unique<Sighting>();
        made->worker = this;
        made->instance = instance;
        made->interface = interface;
        made->protocol = protocol;
        sighting = made.get();
        instance->sightings.push_back(std::move(made));
        startResolver(sighting);
        return;
    }
    case AVAHI_BROWSER_ALL_FOR_NOW:
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
        return;
    case AVAHI_BROWSER_FAILURE: {
        const QString why = QString::fromUtf8(lib.avahi_strerror(lib.avahi_client_errno(client)));
        qCWarning(lcDiscovery) << "browsing for" << serviceType << "failed:" << why;
        fail(why);
        return;
    }
    }
}

void AvahiDnsSdBrowser::Worker::startResolver(Sighting *sighting)
{
    if (finished || !client || !browser || sighting->resolver)
        return;
    // The address family follows the protocol the instance was seen on: A records over IPv4,
    // AAAA records over IPv6.
    const Instance *instance = sighting->instance;
    sighting->resolver = lib.avahi_service_resolver_new(
        client, sighting->interface, sighting->protocol, instance->name.constData(),
        instance->type.constData(), instance->domain.constData(), sighting->protocol, AvahiLookupFlags(0),
        resolveCallback, sighting);
    if (!sighting->resolver)
        onResolveFailed(sighting);
}

void AvahiDnsSdBrowser::Worker::onResolved(Sighting *sighting, AvahiIfIndex interface, const char *hostName,
                                           const AvahiAddress *address, uint16_t port, AvahiStringList *txt)
{
    if (finished)
        return;
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    lib.avahi_address_snprint(text, sizeof text, address);
    QHostAddress hostAddress(QString::fromLatin1(text));
    if (hostAddress.isNull())
        return;
    // A link-local IPv6 address is only reachable through the interface it was seen on.
    if (hostAddress.protocol() == QAbstractSocket::IPv6Protocol && hostAddress.isLinkLocal())
        hostAddress.setScopeId(interfaceScope(interface));

    QList<QByteArray> entries;
    for (AvahiStringList *entry = txt; entry; entry = lib.avahi_string_list_get_next(entry)) {
        entries.append(QByteArray(reinterpret_cast<const char *>(lib.avahi_string_list_get_text(entry)),
                                  qsizetype(lib.avahi_string_list_get_size(entry))));
    }
    Resolved resolved{QString::fromUtf8(hostName ? hostName : ""), hostAddress, port,
                      DnsSdTxtRecord(std::move(entries))};
    sighting->failures = 0;
    // The resolver stays: it reports again when the instance's records change.
    if (sighting->resolved != resolved) {
        sighting->resolved = std::move(resolved);
        postResults();
    }
}

void AvahiDnsSdBrowser::Worker::onResolveFailed(Sighting *sighting)
{
    if (finished)
        return;
    if (sighting->resolver) {
        lib.avahi_service_resolver_free(sighting->resolver);
        sighting->resolver = nullptr;
    }
    // What it resolved to before stays; the instance is still advertised, so try again later.
    const unsigned delay =
        std::min(MaxResolveRetryMsec, FirstResolveRetryMsec << std::min(sighting->failures, 5u));
    ++sighting->failures;
    arm(sighting->retryTimeout, delay, retryResolveCallback, sighting);
}

void AvahiDnsSdBrowser::Worker::removeSighting(Instance *instance, Sighting *sighting)
{
    if (sighting->resolver)
        lib.avahi_service_resolver_free(sighting->resolver);
    if (sighting->retryTimeout)
        api->timeout_free(sighting->retryTimeout);
    std::erase_if(instance->sightings, [&](const auto &s) { return s.get() == sighting; });
    if (instance->sightings.empty())
        std::erase_if(instances, [&](const auto &i) { return i.get() == instance; });
}

bool AvahiDnsSdBrowser::Worker::isKept(const QByteArray &name)
{
    QMutexLocker locker(&keptMutex);
    return keptNames.contains(name);
}

bool AvahiDnsSdBrowser::Worker::makeRoom(bool forKept)
{
    QSet<QByteArray> kept;
    {
        QMutexLocker locker(&keptMutex);
        kept = keptNames;
    }
    const auto resolved = [](const Instance &instance) {
        return std::ranges::any_of(instance.sightings, [](const auto &s) { return s->resolved.has_value(); });
    };
    Instance *victim = nullptr;
    for (const bool takeResolved : {false, true}) {
        const auto it = std::ranges::find_if(instances, [&](const auto &instance) {
            return !kept.contains(instance->name) && resolved(*instance) == takeResolved;
        });
        if (it != instances.end()) {
            victim = it->get();
            break;
        }
    }
    // Kept instances are the user's few phones: one may go over the limit rather than be lost.
    if (!victim)
        return forKept;
    const bool wasListed = resolved(*victim);
    if (victim->sightings.empty())
        std::erase_if(instances, [&](const auto &i) { return i.get() == victim; });
    while (!victim->sightings.empty()) {
        // The last sighting takes the instance with it.
        const bool last = victim->sightings.size() == 1;
        removeSighting(victim, victim->sightings.back().get());
        if (last)
            break;
    }
    if (wasListed)
        postResults();
    return true;
}

void AvahiDnsSdBrowser::Worker::fail(const QString &why)
{
    // The client stays until this object goes: freeing it from inside one of its own callbacks
    // is not safe, and nothing it reports is looked at any more.
    finished = true;
    postTrouble(Trouble::ResponderRefused, why);
    post(State::Failed, std::nullopt);
}

void AvahiDnsSdBrowser::Worker::postTrouble(Trouble trouble, const QString &detail)
{
    QMutexLocker locker(&mailboxMutex);
    pendingTrouble = std::pair(trouble, detail);
}

QList<DnsSdBrowseResult> AvahiDnsSdBrowser::Worker::snapshot() const
{
    QList<DnsSdBrowseResult> results;
    results.reserve(qsizetype(instances.size()));
    for (const auto &instance : instances) {
        // One result per instance: IPv4 before IPv6, then the lowest interface index, so the
        // choice does not flip between updates.
        const Sighting *best = nullptr;
        auto rank = [](const Sighting *s) {
            return std::tuple(s->protocol != AVAHI_PROTO_INET, s->interface);
        };
        for (const auto &sighting : instance->sightings) {
            if (sighting->resolved && (!best || rank(sighting.get()) < rank(best)))
                best = sighting.get();
        }
        if (!best)
            continue;
        results.append(DnsSdBrowseResult{QString::fromUtf8(instance->name), QString::fromUtf8(instance->type),
                                         QString::fromUtf8(instance->domain), best->resolved->txtRecord,
                                         best->resolved->hostName, best->resolved->address,
                                         best->resolved->port});
    }
    return results;
}

void AvahiDnsSdBrowser::Worker::post(std::optional<State> state,
                                     std::optional<QList<DnsSdBrowseResult>> results)
{
    QMutexLocker locker(&mailboxMutex);
    if (state)
        pendingState = state;
    if (results)
        pendingResults = std::move(results);
    if (std::exchange(deliveryPosted, true))
        return;
    QMetaObject::invokeMethod(owner, &AvahiDnsSdBrowser::deliverPending, Qt::QueuedConnection);
}

AvahiDnsSdBrowser::AvahiDnsSdBrowser(const QString &serviceType, AddressFamily family, QObject *parent)
    : DnsSdBrowser(parent)
    , m_worker(std::make_unique<Worker>())
{
    m_worker->owner = this;
    m_worker->serviceType = serviceType.toUtf8();
    m_worker->family = family;
}

AvahiDnsSdBrowser::~AvahiDnsSdBrowser()
{
    // Stop the poll thread before anything it uses goes; events it posted die with this object.
    if (m_worker->poll && m_started)
        m_worker->lib.avahi_threaded_poll_stop(m_worker->poll);
}

void AvahiDnsSdBrowser::start()
{
    if (m_started || m_cancelled)
        return;
    m_started = true;
    Worker &worker = *m_worker;
    // Loaded only now, so a composer that never browses never maps the Avahi libraries.
    std::expected<AvahiApi, QString> lib =
        RuntimeLibrary::load<AvahiApi>(m_library, {TOLVANE_AVAHI_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
    if (!lib) {
        qCWarning(lcDiscovery).noquote() << "cannot load the Avahi client library:" << lib.error();
        worker.fail(lib.error());
        return;
    }
    worker.lib = *lib;
    worker.poll = worker.lib.avahi_threaded_poll_new();
    if (worker.poll) {
        worker.api = worker.lib.avahi_threaded_poll_get(worker.poll);
        // The client is made on the poll thread: connecting makes blocking D-Bus calls.
        worker.arm(worker.reconnectTimeout, 0, Worker::connectCallback, &worker);
        if (worker.reconnectTimeout && worker.lib.avahi_threaded_poll_start(worker.poll) >= 0)
            return;
    }
    qCWarning(lcDiscovery) << "cannot start the Avahi poll thread";
    worker.fail(QStringLiteral("cannot start the Avahi poll thread"));
}

void AvahiDnsSdBrowser::setLibrary(const QString &soname)
{
    m_library = soname;
}

void AvahiDnsSdBrowser::setKeptInstanceNames(const QStringList &names)
{
    QSet<QByteArray> kept;
    for (const QString &name : names)
        kept.insert(name.toUtf8());
    QMutexLocker locker(&m_worker->keptMutex);
    m_worker->keptNames = std::move(kept);
}

void AvahiDnsSdBrowser::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Worker &worker = *m_worker;
    if (m_started && worker.poll) {
        worker.lib.avahi_threaded_poll_lock(worker.poll);
        worker.finished = true;
        if (worker.client) {
            // Closes the bus connection first, so freeing the browser and resolvers makes no calls.
            worker.lib.avahi_client_free(worker.client);
            worker.client = nullptr;
            worker.forgetClientObjects();
        }
        worker.lib.avahi_threaded_poll_unlock(worker.poll);
    }
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT stateChanged(State::Cancelled); }, Qt::QueuedConnection);
}

void AvahiDnsSdBrowser::deliverPending()
{
    std::optional<State> state;
    std::optional<std::pair<Trouble, QString>> trouble;
    std::optional<QList<DnsSdBrowseResult>> results;
    {
        QMutexLocker locker(&m_worker->mailboxMutex);
        state = std::exchange(m_worker->pendingState, std::nullopt);
        trouble = std::exchange(m_worker->pendingTrouble, std::nullopt);
        results = std::exchange(m_worker->pendingResults, std::nullopt);
        m_worker->deliveryPosted = false;
    }
    // A receiver may cancel this browser from inside either signal.
    if (m_cancelled)
        return;
    // The reason first: a receiver of the state reads it.
    if (trouble && trouble != m_lastTrouble) {
        m_lastTrouble = trouble;
        Q_EMIT troubleChanged(trouble->first, trouble->second);
    }
    if (m_cancelled)
        return;
    if (state && state != m_lastState) {
        m_lastState = state;
        Q_EMIT stateChanged(*state);
    }
    if (m_cancelled)
        return;
    if (results && *results != m_lastResults) {
        m_lastResults = *results;
        Q_EMIT resultsChanged(m_lastResults);
    }
}
