#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The composer's symbols by freedesktop icon names ("document-edit", "mail-send", …; ours are
// "tolvane-…"), drawn from the freedesktop icon theme with Adwaita behind it, or by our own
// painter where no theme has a fitting icon. Every icon is monochrome and tinted, as symbols are.
namespace SymbolIcons {

// Tinted with the application palette's text colour at the time it is drawn, so the icon follows
// a switch between light and dark. A name not in the table gives a null icon.
QIcon icon(const QString &symbolName);

// Tinted with a fixed colour (secondary, accent, orange…); the disabled mode fades it.
QIcon icon(const QString &symbolName, const QColor &color);

// The theme icon name the symbol resolves to right now, or an empty text when it is drawn by us.
QString themeIconName(const QString &symbolName);

// Makes theme lookups work where the platform names no theme (offscreen, bare X sessions): puts
// the XDG icon folders on the search path and Adwaita as the theme of last resort. Idempotent;
// icon() calls it on first use.
void installThemeFallback();

} // namespace SymbolIcons
