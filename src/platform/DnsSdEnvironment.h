#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What this machine offers DNS-SD browsing: whether avahi-daemon is installed, how a system
// service is started here, and whether any network interface has an address to browse on.
// Every check is a few file lookups or one interface listing: cheap enough to repeat every
// couple of seconds.
class DnsSdEnvironment
{
public:
    struct Paths
    {
        // Where the daemon's program may be.
        QStringList programDirs;
        // Present where systemd runs the system.
        QString systemdMarker;
        // The system bus's socket, present while a system bus runs; empty when the bus's address
        // names no socket file (it is then taken to run).
        QString systemBusSocket;
    };

    // The system's own paths and interfaces.
    DnsSdEnvironment();
    // For tests: other paths, and another interface check (the real one when empty).
    explicit DnsSdEnvironment(Paths paths, std::function<bool()> hasNetworkAddress = {});

    static QString responderProgram() { return QStringLiteral("avahi-daemon"); }

    bool isResponderInstalled() const;
    // The command that starts the daemon on this system: through systemd where it runs the
    // system, else by hand, after the system bus the daemon needs when none runs.
    QString responderStartCommand() const;
    bool hasSystemBus() const;
    // Whether an interface other than loopback is up and has an address.
    bool hasNetworkAddress() const;

    static bool anyInterfaceHasAddress();

private:
    Paths m_paths;
    std::function<bool()> m_hasNetworkAddress;
};
