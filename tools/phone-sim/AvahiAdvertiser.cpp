/*
 * Registers one DNS-SD service with avahi-daemon and registers it anew when the daemon or the
 * system bus comes back. start() makes the client before Avahi's thread runs; after that the
 * client, group and timer callbacks do the work on that thread, which is why they share m_client,
 * m_group and m_name without a lock. A running daemon leads to publish(), a failed client to
 * scheduleReconnect(), and the timer to reconnect(), whose new client begins the cycle again.
 */
#include "AvahiAdvertiser.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>

#include <utility>

namespace {
constexpr const char *kServiceType = "_tolvane-inbox._tcp";
// Without a system bus the client cannot even wait for the daemon: try again this often.
constexpr unsigned kNoBusRetryMsec = 1000;

QString avahiError(int error)
{
    return QString::fromUtf8(avahi_strerror(error));
}
} // namespace

AvahiAdvertiser::AvahiAdvertiser(const QString &name, quint16 port, const QString &deviceId,
                                 std::function<void(QString)> log)
    : m_name(name.toUtf8())
    , m_port(port)
    , m_deviceId(deviceId.toUtf8())
    , m_log(std::move(log))
{}

AvahiAdvertiser::~AvahiAdvertiser()
{
    // Stopping the thread comes first, so no callback can run while its objects are freed. The
    // poll goes last, because the timer and the client both still use it.
    if (m_poll)
        avahi_threaded_poll_stop(m_poll);
    if (m_reconnectTimeout)
        avahi_threaded_poll_get(m_poll)->timeout_free(m_reconnectTimeout);
    // Freeing the client frees its entry groups, which withdraws the service.
    if (m_client)
        avahi_client_free(m_client);
    if (m_poll)
        avahi_threaded_poll_free(m_poll);
}

bool AvahiAdvertiser::start()
{
    // The poll exists but does not run until avahi_threaded_poll_start below, so a callback made
    // while the client is created runs on the caller's thread.
    m_poll = avahi_threaded_poll_new();
    if (!m_poll) {
        log(QStringLiteral("not advertised: Avahi could not start its thread"));
        return false;
    }
    int error = 0;
    // NO_FAIL: without a daemon the client waits for one instead of giving up.
    m_client = avahi_client_new(
        avahi_threaded_poll_get(m_poll), AVAHI_CLIENT_NO_FAIL,
        [](AvahiClient *client, AvahiClientState state, void *self) { onClientState(client, state, self); },
        this, &error);
    if (!m_client) {
        // No system bus yet: nothing to wait on but the clock.
        log(QStringLiteral("not advertised yet: ") + avahiError(error) +
            QStringLiteral("; waiting for the system bus and avahi-daemon"));
        // The wait has just been logged, so a later client that reports CONNECTING does not log it
        // a second time.
        m_waitingLogged = true;
        scheduleReconnect(kNoBusRetryMsec);
    }
    // On failure the poll and the client stay in their members, and the destructor frees them.
    if (avahi_threaded_poll_start(m_poll) < 0) {
        log(QStringLiteral("not advertised: Avahi could not start its thread"));
        return false;
    }
    return true;
}

// Runs on Avahi's thread (or inside avahi_client_new during start()).
void AvahiAdvertiser::onClientState(AvahiClient *client, int state, void *self)
{
    auto *advertiser = static_cast<AvahiAdvertiser *>(self);
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        advertiser->m_waitingLogged = false;
        // Takes the client from the callback, not m_client: this can run inside avahi_client_new,
        // before its result has been assigned.
        advertiser->publish(client);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name changes; the service goes up again once the daemon runs.
        if (advertiser->m_group)
            avahi_entry_group_reset(advertiser->m_group);
        break;
    case AVAHI_CLIENT_CONNECTING:
        // Logs only on the first CONNECTING of a wait. The flag is cleared once the daemon runs,
        // so the next wait is logged again.
        if (!std::exchange(advertiser->m_waitingLogged, true))
            advertiser->log(QStringLiteral("waiting for avahi-daemon to advertise the inbox"));
        break;
    case AVAHI_CLIENT_FAILURE:
        // The daemon left (or the bus went): this client is finished. A new one waits for the
        // daemon; it is made outside this callback, which still uses the old one.
        advertiser->log(QStringLiteral("not advertised: ") + avahiError(avahi_client_errno(client)) +
                        QStringLiteral("; waiting for avahi-daemon to come back"));
        advertiser->m_waitingLogged = true;
        // A delay of 0 makes the timer due at once, but it fires from the poll loop, after this
        // callback has returned.
        advertiser->scheduleReconnect(0);
        break;
    default:
        break;
    }
}

// One timer serves the whole life of the object: the first call creates it, later calls move its
// due time. Avahi wants an absolute time, so 1000 becomes "now plus one second".
void AvahiAdvertiser::scheduleReconnect(unsigned msec)
{
    const AvahiPoll *api = avahi_threaded_poll_get(m_poll);
    timeval when{};
    avahi_elapse_time(&when, msec, 0);
    if (m_reconnectTimeout)
        api->timeout_update(m_reconnectTimeout, &when);
    else
        m_reconnectTimeout = api->timeout_new(api, &when, &AvahiAdvertiser::onReconnectDue, this);
}

void AvahiAdvertiser::onReconnectDue(AvahiTimeout *, void *self)
{
    static_cast<AvahiAdvertiser *>(self)->reconnect();
}

void AvahiAdvertiser::reconnect()
{
    const AvahiPoll *api = avahi_threaded_poll_get(m_poll);
    // A null time disarms the timer but keeps it, so scheduleReconnect() can arm it again.
    api->timeout_update(m_reconnectTimeout, nullptr);
    // Freeing the client frees its entry group too.
    if (m_client)
        avahi_client_free(m_client);
    // Both are cleared before the new client is made, because its callback may already call
    // publish(). A stale m_group would make publish() reset a group that was freed with the old
    // client.
    m_client = nullptr;
    m_group = nullptr;
    int error = 0;
    AvahiClient *made = avahi_client_new(
        api, AVAHI_CLIENT_NO_FAIL,
        [](AvahiClient *client, AvahiClientState state, void *self) { onClientState(client, state, self); },
        this, &error);
    if (!made) {
        // Nothing is logged here, since the wait was announced before; the attempt repeats each
        // second until a client can be made.
        scheduleReconnect(kNoBusRetryMsec);
        return;
    }
    m_client = made;
}

void AvahiAdvertiser::onGroupState(AvahiEntryGroup *group, int state, void *self)
{
    auto *advertiser = static_cast<AvahiAdvertiser *>(self);
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        // Only this state means that the name has been accepted on the network; a successful
        // commit merely starts the probing.
        advertiser->log(QStringLiteral("advertised as \"%1\" (%2, port %3, deviceId %4)")
                            .arg(QString::fromUtf8(advertiser->m_name), QLatin1String(kServiceType))
                            .arg(advertiser->m_port)
                            .arg(QString::fromUtf8(advertiser->m_deviceId)));
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        advertiser->renameAfterCollision();
        // The group still holds the entry under the old name. publish() resets it and adds the
        // service again under the new one.
        advertiser->publish(avahi_entry_group_get_client(group));
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        advertiser->log(QStringLiteral("not advertised: ") +
                        avahiError(avahi_client_errno(avahi_entry_group_get_client(group))));
        break;
    default:
        break;
    }
}

// Avahi counts up from the current name: "Phone" becomes "Phone #2", and that becomes "Phone #3".
// The new name stays in m_name, so later registrations use it too.
void AvahiAdvertiser::renameAfterCollision()
{
    char *alternative = avahi_alternative_service_name(m_name.constData());
    const QByteArray old = m_name;
    // Copies the text, so the string from Avahi can be freed right after, with Avahi's own free
    // function.
    m_name = QByteArray(alternative);
    avahi_free(alternative);
    log(QStringLiteral("the name \"%1\" is taken on the network; using \"%2\"")
            .arg(QString::fromUtf8(old), QString::fromUtf8(m_name)));
}

void AvahiAdvertiser::publish(AvahiClient *client)
{
    if (!m_group) {
        m_group = avahi_entry_group_new(
            client,
            [](AvahiEntryGroup *group, AvahiEntryGroupState state, void *self) {
                onGroupState(group, state, self);
            },
            this);
        if (!m_group) {
            log(QStringLiteral("not advertised: ") + avahiError(avahi_client_errno(client)));
            return;
        }
    }
    // A group that was committed before must be emptied before services are added again, as after
    // a rename.
    if (!avahi_entry_group_is_empty(m_group))
        avahi_entry_group_reset(m_group);

    // A name already taken on this host is refused here at once; one taken elsewhere on the
    // network shows up later, in onGroupState(). The loop renames until the daemon accepts the
    // entry or reports another error.
    for (;;) {
        // Built anew on each turn, because the list is freed after the call whether or not the
        // service was added.
        AvahiStringList *txt = avahi_string_list_add_pair(nullptr, "deviceId", m_deviceId.constData());
        const int error = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                               AvahiPublishFlags(0), m_name.constData(),
                                                               kServiceType, nullptr, nullptr, m_port, txt);
        avahi_string_list_free(txt);
        if (error == AVAHI_ERR_COLLISION) {
            renameAfterCollision();
            continue;
        }
        if (error < 0) {
            log(QStringLiteral("not advertised: ") + avahiError(error));
            return;
        }
        break;
    }
    if (const int error = avahi_entry_group_commit(m_group); error < 0)
        log(QStringLiteral("not advertised: ") + avahiError(error));
}

// The queued call holds its own copies of the callback and the line, so it does not depend on this
// object still being there when the main thread gets to it.
void AvahiAdvertiser::log(const QString &line) const
{
    // Called from Avahi's thread: hand the line to the main thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [log = m_log, line] { log(line); }, Qt::QueuedConnection);
}
