#pragma once

#include <QLatin1StringView>

// The name the desktop knows the application by: its installed desktop entry
// (app.tolvane.Tolvane.desktop) and its icon are named so, and the desktop's services (the window
// list, notifications, Plasma's shortcut settings) group what the app shows under it.
namespace DesktopEntry {

inline constexpr QLatin1StringView kName{"app.tolvane.Tolvane"};

} // namespace DesktopEntry
