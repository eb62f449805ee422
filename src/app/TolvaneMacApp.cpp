#include "app/TolvaneMacApp.h"

#include "platform/LocalModelServerClient.h"
#include "platform/SecretServiceCredentialStore.h"
#include "platform/UserDefaults.h"
#include "services/DraftStore.h"
#include "services/L10n.h"
#include "services/MacMomentPolisher.h"
#include "services/MomentSenderService.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ComposerView.h"

TolvaneMacApp::TolvaneMacApp()
    : m_defaults(std::make_unique<UserDefaults>())
    , m_credentials(std::make_unique<SecretServiceCredentialStore>())
    , m_draftStore(std::make_unique<DraftStore>())
    , m_pendingQueueStore(std::make_unique<PendingQueueStore>())
    , m_sentHistoryStore(std::make_unique<SentHistoryStore>())
    , m_trustedPhoneStore(std::make_unique<TrustedPhoneStore>(*m_defaults, *m_credentials))
    , m_pairingCodeStore(std::make_unique<PairingCodeStore>(*m_defaults, *m_credentials))
    , m_sender(std::make_unique<MomentSenderService>(*m_defaults))
    , m_languageModel(std::make_unique<LocalModelServerClient>(*m_defaults))
    , m_polisher(std::make_unique<MacMomentPolisher>(*m_languageModel))
{
    ComposerDependencies dependencies{*m_draftStore,       *m_pendingQueueStore, *m_sentHistoryStore,
                                      *m_trustedPhoneStore, *m_pairingCodeStore,  *m_sender,
                                      *m_polisher,          *m_defaults};
    m_viewModel = std::make_unique<ComposerViewModel>(dependencies);
}

TolvaneMacApp::~TolvaneMacApp()
{
    // Windows first: they hold references to the view model.
    m_composerWindow.reset();
    m_viewModel.reset();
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
