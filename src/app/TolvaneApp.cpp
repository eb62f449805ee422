#include "app/TolvaneApp.h"

#include "app/ComposerWindow.h"
#include "app/TrayIcon.h"
#include "platform/AvahiDnsSdBrowser.h"
#include "platform/LocalModelServerClient.h"
#include "platform/SecretServiceCredentialStore.h"
#include "platform/Settings.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DraftStore.h"
#include "services/MomentPolisher.h"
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
struct TolvaneApp::Services
{
    Settings defaults;
    SecretServiceCredentialStore credentials;
    DraftStore draftStore;
    PendingQueueStore pendingQueueStore;
    SentHistoryStore sentHistoryStore;
    TrustedPhoneStore trustedPhoneStore{defaults, credentials};
    PairingCodeStore pairingCodeStore{defaults, credentials};
    MomentSenderService sender{defaults};
    LocalModelServerClient languageModel{defaults};
    MomentPolisher polisher{languageModel};
    // Browses through avahi-daemon, from the moment the first frame is on screen: until then the
    // view model's start of browsing (the last step of its launch) finds no browser to start.
    bool isDiscoveryReleased = false;
    DeviceDiscoveryService discovery{[this](const QString &serviceType) -> std::unique_ptr<DnsSdBrowser> {
        if (!isDiscoveryReleased)
            return nullptr;
        return std::make_unique<AvahiDnsSdBrowser>(serviceType);
    }};
    std::unique_ptr<ComposerViewModel> viewModel;

    Services()
    {
        StoreFiles::tightenPrivateFiles({defaults.fileName()});
        // A restored draft's photo is decoded once the first frame is on screen.
        draftStore.holdPreviews();
        ComposerDependencies dependencies{draftStore,        pendingQueueStore, sentHistoryStore,
                                          trustedPhoneStore, pairingCodeStore,  sender,
                                          polisher,          defaults,          discovery};
        viewModel = std::make_unique<ComposerViewModel>(dependencies);
    }
};

TolvaneApp::TolvaneApp()
    : m_services(std::make_unique<Services>())
    , m_viewModel(m_services->viewModel.get())
{}

TolvaneApp::TolvaneApp(ComposerViewModel &viewModel)
    : m_viewModel(&viewModel)
{}

TolvaneApp::~TolvaneApp()
{
    // Windows first: they hold references to the view model.
    m_trayIcon.reset();
    m_composerWindow.reset();
    m_services.reset();
}

void TolvaneApp::start(bool showWindow)
{
    if (showWindow) {
        // The tray comes with the first frame: asking for it may mean a round trip to the session
        // bus or the X server, and until the window can be closed nothing depends on it.
        showComposer();
    } else {
        putIconIntoTray();
        // No frame to wait for in the tray.
        QMetaObject::invokeMethod(this, &TolvaneApp::finishLaunch, Qt::QueuedConnection);
    }
}

void TolvaneApp::putIconIntoTray()
{
    const bool hasTray = QSystemTrayIcon::isSystemTrayAvailable();
    QApplication::setQuitOnLastWindowClosed(!hasTray);
    if (hasTray && !m_trayIcon) {
        m_trayIcon = std::make_unique<TrayIcon>(
            *m_viewModel, [this] { showComposer(); }, [this] { quit(); });
        m_trayIcon->showIcon();
    }
}

void TolvaneApp::finishLaunch()
{
    if (m_hasFinishedLaunch)
        return;
    m_hasFinishedLaunch = true;
    putIconIntoTray();
    if (m_services) {
        m_services->draftStore.releasePreviews();
        m_services->isDiscoveryReleased = true;
        m_services->discovery.start();
    }
    Q_EMIT launchFinished();
}

void TolvaneApp::showComposer()
{
    if (!m_composerWindow) {
        m_composerWindow = std::make_unique<ComposerWindow>(*m_viewModel);
        connect(m_composerWindow.get(), &ComposerWindow::quitRequested, this, &TolvaneApp::quit);
        connect(m_composerWindow.get(), &ComposerWindow::firstFrameShown, this, &TolvaneApp::finishLaunch);
    }
    if (m_showSplash && !m_splash) {
        // Made before the window's first show, so the first frame already has the card on top:
        // all of it, so the composer under it can be made right after that frame.
        if (!m_composerWindow->isVisible())
            m_composerWindow->deferContentToFirstFrame();
        m_splash = new SplashView(m_composerWindow.get(), std::exchange(m_splashArtwork, {}));
        connect(m_splash, &SplashView::finished, this, [this] {
            m_showSplash = false;
            if (m_splash)
                m_splash->deleteLater();
            Q_EMIT splashFinished();
        });
    }

    ComposerWindow *window = m_composerWindow.get();
    // A window shown for the first time is mapped on top already; one that was there is brought
    // forward.
    const bool wasShown = window->isVisible() || window->isMinimized();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    if (wasShown)
        window->raise();
    window->activateWindow();
}

SplashView *TolvaneApp::splash() const
{
    return m_splash.data();
}

void TolvaneApp::quit()
{
    m_viewModel->saveBeforeQuit();
    QCoreApplication::quit();
}
