/*
 * Keeps the application's shared objects, view model and window in unique_ptr members, hands out
 * the view model by reference and brings up the window on request.
 */
#pragma once

#include <QObject>

#include <memory>

class ComposerViewModel;
class DraftStore;
class LocalModelServerClient;
class MacMomentPolisher;
class MomentSenderService;
class PairingCodeStore;
class PendingQueueStore;
class SecretServiceCredentialStore;
class SentHistoryStore;
class TrustedPhoneStore;
class UserDefaults;
class QWidget;

// The shell: creates the process's shared stores and services and the one view model, and the
// windows that show it.
class TolvaneMacApp : public QObject
{
    Q_OBJECT
public:
    TolvaneMacApp();
    // Defined out of line, where the types only forward-declared here are complete; unique_ptr
    // needs that to delete them.
    ~TolvaneMacApp() override;

    void showComposer();
    ComposerViewModel &viewModel() { return *m_viewModel; }

private:
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<SecretServiceCredentialStore> m_credentials;
    std::unique_ptr<DraftStore> m_draftStore;
    std::unique_ptr<PendingQueueStore> m_pendingQueueStore;
    std::unique_ptr<SentHistoryStore> m_sentHistoryStore;
    std::unique_ptr<TrustedPhoneStore> m_trustedPhoneStore;
    std::unique_ptr<PairingCodeStore> m_pairingCodeStore;
    std::unique_ptr<MomentSenderService> m_sender;
    std::unique_ptr<LocalModelServerClient> m_languageModel;
    std::unique_ptr<MacMomentPolisher> m_polisher;
    std::unique_ptr<ComposerViewModel> m_viewModel;
    // Declared last, so member destruction, which runs in reverse, removes the window before the
    // view model.
    std::unique_ptr<QWidget> m_composerWindow;
};
