#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiThreadedPoll;
struct AvahiTimeout;

// Publishes the inbox as "_tolvane-inbox._tcp" with a TXT "deviceId" through avahi-daemon, the
// way the phone app advertises itself. Avahi runs its own thread; `log` is called on the main
// thread with one line per state change worth telling the user about.
class AvahiAdvertiser
{
public:
    AvahiAdvertiser(const QString &name, quint16 port, const QString &deviceId,
                    std::function<void(QString)> log);
    ~AvahiAdvertiser();

    AvahiAdvertiser(const AvahiAdvertiser &) = delete;
    AvahiAdvertiser &operator=(const AvahiAdvertiser &) = delete;

    // False (with a line logged) when Avahi could not even be set up. A daemon that is not running
    // yet is waited for, and one that goes away is waited for again: the inbox is advertised anew
    // each time avahi-daemon (or the system bus) comes back.
    bool start();

private:
    static void onClientState(AvahiClient *client, int state, void *self);
    static void onGroupState(AvahiEntryGroup *group, int state, void *self);
    static void onReconnectDue(AvahiTimeout *timeout, void *self);
    // On Avahi's thread: a new client in place of the failed one, tried again later without a bus.
    void reconnect();
    void scheduleReconnect(unsigned msec);
    void publish(AvahiClient *client);
    void renameAfterCollision();
    void log(const QString &line) const;

    QByteArray m_name;
    quint16 m_port;
    QByteArray m_deviceId;
    std::function<void(QString)> m_log;

    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    AvahiTimeout *m_reconnectTimeout = nullptr;
    bool m_waitingLogged = false;
};
