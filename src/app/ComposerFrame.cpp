/*
 * Builds the window hidden and passes ownership to the caller, who decides when to show it.
 */
#include "app/ComposerFrame.h"

#include "services/L10n.h"

#include <QMainWindow>

std::unique_ptr<QMainWindow> ComposerFrame::make()
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("composerWindow"));
    window->setWindowTitle(L10n::tr("Tolvane·随笔"));
    window->resize(kDefaultSize);
    return window;
}
