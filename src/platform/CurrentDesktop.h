#pragma once

#include <QString>
#include <QStringList>

// The desktops the session says it runs ($XDG_CURRENT_DESKTOP, "ubuntu:GNOME", "KDE", …).
namespace CurrentDesktop {

// Whether `currentDesktop` (the variable's form: names joined by ':') names any of `desktops`,
// compared without case.
bool namesAny(const QString &currentDesktop, const QStringList &desktops);

// The same for this session's variable, read afresh.
bool isAnyOf(const QStringList &desktops);

} // namespace CurrentDesktop
