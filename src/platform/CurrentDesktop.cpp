/*
 * Splits the session's colon-separated desktop names and looks each one up in the caller's list.
 */
#include "platform/CurrentDesktop.h"

#include <algorithm>

bool CurrentDesktop::namesAny(const QString &currentDesktop, const QStringList &desktops)
{
    // An unset or empty variable gives no names, so nothing matches.
    const QStringList named = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::ranges::any_of(named, [&desktops](const QString &desktop) {
        return desktops.contains(desktop, Qt::CaseInsensitive);
    });
}

bool CurrentDesktop::isAnyOf(const QStringList &desktops)
{
    return namesAny(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), desktops);
}
