#include "platform/DnsSdEnvironment.h"

#include "platform/SystemBusSocketWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>

#include <algorithm>
#include <utility>

namespace {

DnsSdEnvironment::Paths systemPaths()
{
    // Debian installs the daemon in /usr/sbin, which an ordinary user's PATH often lacks.
    QStringList dirs{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin"),
                     QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    for (const QString &dir : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts))
        if (!dirs.contains(dir))
            dirs.append(dir);
    const QByteArray busSocket = SystemBusSocketWatch::socketPath(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"));
    return DnsSdEnvironment::Paths{dirs, QStringLiteral("/run/systemd/system"),
                                   QString::fromLocal8Bit(busSocket)};
}

} // namespace

DnsSdEnvironment::DnsSdEnvironment()
    : DnsSdEnvironment(systemPaths())
{}

DnsSdEnvironment::DnsSdEnvironment(Paths paths, std::function<bool()> hasNetworkAddress)
    : m_paths(std::move(paths))
    , m_hasNetworkAddress(std::move(hasNetworkAddress))
{
    if (!m_hasNetworkAddress)
        m_hasNetworkAddress = &DnsSdEnvironment::anyInterfaceHasAddress;
}

bool DnsSdEnvironment::isResponderInstalled() const
{
    return std::ranges::any_of(m_paths.programDirs, [](const QString &dir) {
        const QFileInfo program(QDir(dir).filePath(responderProgram()));
        return program.isFile() && program.isExecutable();
    });
}

QString DnsSdEnvironment::responderStartCommand() const
{
    if (QFileInfo(m_paths.systemdMarker).isDir())
        return QStringLiteral("sudo systemctl start avahi-daemon");
    // Debian's avahi-daemon comes with a systemd unit only, no init script: without systemd the
    // daemon is started by hand, and it exits at once when there is no system bus to join.
    if (!hasSystemBus())
        return QStringLiteral("sudo service dbus start && sudo avahi-daemon -D");
    return QStringLiteral("sudo avahi-daemon -D");
}

bool DnsSdEnvironment::hasSystemBus() const
{
    return m_paths.systemBusSocket.isEmpty() || QFileInfo::exists(m_paths.systemBusSocket);
}

bool DnsSdEnvironment::hasNetworkAddress() const
{
    return m_hasNetworkAddress();
}

bool DnsSdEnvironment::anyInterfaceHasAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::ranges::any_of(interfaces, [](const QNetworkInterface &interface) {
        const auto flags = interface.flags();
        if (interface.type() == QNetworkInterface::Loopback ||
            flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            return false;
        // A link-local address is enough for mDNS, and for a phone on the same link.
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        return std::ranges::any_of(entries,
                                   [](const QNetworkAddressEntry &entry) { return !entry.ip().isNull(); });
    });
}
