#pragma once

#include <QObject>

#include <memory>

class ComposerViewModel;
class DraftStore;
class UserDefaults;
class QWidget;

// The shell: creates the process's one view model with the shared stores, and the windows.
class TolvaneMacApp : public QObject
{
    Q_OBJECT
public:
    TolvaneMacApp();
    ~TolvaneMacApp() override;

    void showComposer();
    ComposerViewModel &viewModel() { return *m_viewModel; }

private:
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<DraftStore> m_draftStore;
    std::unique_ptr<ComposerViewModel> m_viewModel;
    std::unique_ptr<QWidget> m_composerWindow;
};
