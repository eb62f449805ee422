#include "platform/SessionBus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace SessionBus {

bool isAvailable()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address != kDisabledAddress;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty())
        return false;
    // libdbus takes the path only for a socket of this user's; anything else there, and it would
    // autolaunch.
    struct stat info
    {
    };
    const QByteArray path = QFile::encodeName(QDir(runtimeDir).filePath(QStringLiteral("bus")));
    return ::stat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

void disableAutolaunchWithoutBus()
{
    // Without an address, libdbus (Qt D-Bus: our own service, the tray icon, accessibility) and
    // GIO (libsecret) both run `dbus-launch --autolaunch` on an X display. That starts a bus
    // daemon tied to the display rather than to us, so it stays behind when we quit, and a fresh
    // bus holds nothing we want anyway. Avahi uses only the system bus, which is never autolaunched.
    if (!isAvailable())
        qputenv("DBUS_SESSION_BUS_ADDRESS", kDisabledAddress);
}

} // namespace SessionBus
