#pragma once

#include <QByteArray>

// Tells when the system bus's socket may have appeared, without waking up to look: an inotify
// watch on the nearest folder of the socket's path that exists, for the next name on the way to
// it. Used where no system bus runs at all (containers, minimal sessions), so that browsing for
// phones starts once one comes and costs nothing until then.
class SystemBusSocketWatch
{
public:
    // The socket file libdbus would connect to for this system bus address (the value of
    // DBUS_SYSTEM_BUS_ADDRESS; empty for the default). Empty when the address names no socket
    // file (an abstract socket, TCP, or several addresses to try in turn).
    static QByteArray socketPath(const QByteArray &address);

    explicit SystemBusSocketWatch(QByteArray socketPath);
    ~SystemBusSocketWatch();
    SystemBusSocketWatch(const SystemBusSocketWatch &) = delete;
    SystemBusSocketWatch &operator=(const SystemBusSocketWatch &) = delete;

    // Watches for the next step towards the socket. False when there is nothing to wait for: the
    // socket file is there already (it may refuse connections, the caller retries on its own
    // clock), the path is unknown or inotify is not available.
    bool arm();
    // The descriptor to wait on for reading, or -1.
    int fd() const { return m_fd; }
    // Reads what arrived. True when it concerns the way to the socket: time to try again.
    bool consume();

private:
    QByteArray m_socketPath;
    QByteArray m_awaitedName;
    int m_fd = -1;
    int m_watch = -1;
};
