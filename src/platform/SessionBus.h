#pragma once

#include <QString>

// Finding the D-Bus session bus the way libdbus and GIO do, without their autolaunch.
namespace SessionBus {

// What DBUS_SESSION_BUS_ADDRESS holds while there is no session bus: an address both libdbus and
// GIO refuse to parse, so neither falls back to starting a bus of its own.
inline constexpr const char *kDisabledAddress = "disabled:";

// Whether a session bus can be reached without starting one: DBUS_SESSION_BUS_ADDRESS names one,
// or $XDG_RUNTIME_DIR/bus is a socket of this user's.
bool isAvailable();

// With no session bus, sets DBUS_SESSION_BUS_ADDRESS to kDisabledAddress; otherwise changes
// nothing. Call first thing in main(), before any thread exists: it writes the environment.
void disableAutolaunchWithoutBus();

} // namespace SessionBus
