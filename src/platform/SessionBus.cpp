#include "platform/SessionBus.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

namespace SessionBus {

bool isAvailable()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address != kDisabledAddress;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(QDir(runtimeDir).filePath(QStringLiteral("bus")));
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
