#pragma once

#include <QSize>

#include <memory>

class QMainWindow;

// The composer's window as it first appears: titled and sized, still without content or menus.
// The program makes and shows it with the splash over it while the composer is being loaded, and
// ComposerWindow fills it; a composer started in the tray makes it the same way later.
namespace ComposerFrame {

inline constexpr QSize kDefaultSize{820, 520};

std::unique_ptr<QMainWindow> make();

} // namespace ComposerFrame
