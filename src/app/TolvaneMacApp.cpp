#include "app/TolvaneMacApp.h"

#include "platform/UserDefaults.h"
#include "services/DraftStore.h"
#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ComposerView.h"

TolvaneMacApp::TolvaneMacApp()
    : m_defaults(std::make_unique<UserDefaults>())
    , m_draftStore(std::make_unique<DraftStore>())
    , m_viewModel(std::make_unique<ComposerViewModel>(*m_draftStore, *m_defaults))
{
}

TolvaneMacApp::~TolvaneMacApp()
{
    // Windows first: they hold references to the view model.
    m_composerWindow.reset();
}

void TolvaneMacApp::showComposer()
{
    if (!m_composerWindow) {
        m_composerWindow = std::make_unique<ComposerView>(*m_viewModel);
        m_composerWindow->setWindowTitle(L10n::tr("Tolvane·随笔"));
        m_composerWindow->setMinimumSize(780, 460);
        m_composerWindow->resize(820, 520);
    }
    m_composerWindow->show();
    m_composerWindow->raise();
    m_composerWindow->activateWindow();
}
