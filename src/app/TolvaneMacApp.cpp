/*
 * Builds the application's shared objects and runs its windows. Services constructs the stores and
 * services in dependency order and then the view model on top of them; the windows receive that
 * view model by reference. start() decides how the application appears, showComposer() creates the
 * window on first use and reuses it afterwards, and quit() is the exit path that both the menu bar
 * extra and the window lead to.
 */
#include "app/TolvaneMacApp.h"

#include "app/ComposerWindow.h"
#include "app/MenuBarExtra.h"
#include "platform/LocalModelServerClient.h"
#include "platform/SecretServiceCredentialStore.h"
#include "platform/UserDefaults.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DraftStore.h"
#include "services/MacMomentPolisher.h"
#include "services/MomentSenderService.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/StoreFiles.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/SplashView.h"

#include <QApplication>
#include <QSystemTrayIcon>

// The process's shared instances, in the order they depend on each other; destroyed in reverse,
// the view model first.
struct TolvaneMacApp::Services
{
    UserDefaults defaults;
    SecretServiceCredentialStore credentials;
    DraftStore draftStore;
    PendingQueueStore pendingQueueStore;
    SentHistoryStore sentHistoryStore;
    TrustedPhoneStore trustedPhoneStore{defaults, credentials};
    PairingCodeStore pairingCodeStore{defaults, credentials};
    MomentSenderService sender{defaults};
    LocalModelServerClient languageModel{defaults};
    MacMomentPolisher polisher{languageModel};
    // Browses through avahi-daemon.
    DeviceDiscoveryService discovery;
    std::unique_ptr<ComposerViewModel> viewModel;

    Services()
    {
        StoreFiles::tightenPrivateFiles({defaults.fileName()});
        ComposerDependencies dependencies{draftStore,        pendingQueueStore, sentHistoryStore,
                                          trustedPhoneStore, pairingCodeStore,  sender,
                                          polisher,          defaults,          discovery};
        viewModel = std::make_unique<ComposerViewModel>(dependencies);
    }
};

TolvaneMacApp::TolvaneMacApp()
    : m_services(std::make_unique<Services>())
    , m_viewModel(m_services->viewModel.get())
{}

// Works on a view model that the caller owns and must keep alive as long as this object;
// m_services stays null, so resetting it in the destructor does nothing.
TolvaneMacApp::TolvaneMacApp(ComposerViewModel &viewModel)
    : m_viewModel(&viewModel)
{}

TolvaneMacApp::~TolvaneMacApp()
{
    // Windows first: they hold references to the view model.
    m_menuBarExtra.reset();
    m_composerWindow.reset();
    m_services.reset();
}

void TolvaneMacApp::start(bool showWindow)
{
    const bool hasTray = QSystemTrayIcon::isSystemTrayAvailable();
    // With a tray icon the process outlives its windows; without one, closing the last window has
    // to end it, as no icon would remain to reopen it or quit from.
    QApplication::setQuitOnLastWindowClosed(!hasTray);
    if (hasTray && !m_menuBarExtra) {
        m_menuBarExtra = std::make_unique<MenuBarExtra>(
            *m_viewModel, [this] { showComposer(); }, [this] { quit(); });
        m_menuBarExtra->showIcon();
    }
    if (showWindow)
        showComposer();
}

void TolvaneMacApp::showComposer()
{
    // Built and connected once, so later calls reuse the window and one quit request runs quit()
    // once.
    if (!m_composerWindow) {
        m_composerWindow = std::make_unique<ComposerWindow>(*m_viewModel);
        connect(m_composerWindow.get(), &ComposerWindow::quitRequested, this, &TolvaneMacApp::quit);
    }
    if (m_showSplash && !m_splash) {
        // Made before the window's first show, so the first frame already has the card on top.
        m_splash = new SplashView(m_composerWindow.get());
        // Clearing m_showSplash keeps later opens free of the splash; deleteLater waits for the
        // event loop because the splash is still emitting this signal.
        connect(m_splash, &SplashView::finished, this, [this] {
            m_showSplash = false;
            if (m_splash)
                m_splash->deleteLater();
            Q_EMIT splashFinished();
        });
    }

    ComposerWindow *window = m_composerWindow.get();
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

SplashView *TolvaneMacApp::splash() const
{
    return m_splash.data();
}

void TolvaneMacApp::quit()
{
    // Must come before the quit request, while the event loop is still running.
    m_viewModel->saveBeforeQuit();
    QCoreApplication::quit();
}
