#include "app/TolvaneApp.h"

#include "app/ComposerWindow.h"
#include "app/TrayIcon.h"
#include "platform/AvahiDnsSdBrowser.h"
#include "platform/DesktopAppearance.h"
#include "platform/DesktopNotifications.h"
#include "platform/GlobalShortcut.h"
#include "platform/LocalModelServerClient.h"
#include "platform/SecretServiceCredentialStore.h"
#include "platform/SessionBus.h"
#include "platform/Settings.h"
#include "platform/UnixSignalWatch.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DraftStore.h"
#include "services/L10n.h"
#include "services/MomentPolisher.h"
#include "services/MomentSenderService.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/StoreFiles.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ComposerView.h"
#include "views/PreferencesWindow.h"
#include "views/SplashView.h"
#include "views/ViewStyle.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMainWindow>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <csignal>

// The process's shared instances, in the order they depend on each other; destroyed in reverse,
// the view model first.
struct TolvaneApp::Services
{
    Settings settings;
    SecretServiceCredentialStore credentials;
    DraftStore draftStore;
    PendingQueueStore pendingQueueStore;
    SentHistoryStore sentHistoryStore;
    TrustedPhoneStore trustedPhoneStore{settings, credentials};
    PairingCodeStore pairingCodeStore{settings, credentials};
    MomentSenderService sender{settings};
    LocalModelServerClient languageModel{settings};
    MomentPolisher polisher{languageModel};
    // Browses through avahi-daemon. The services are made once the window's first frame is on
    // screen (the program loads the composer library only then), so browsing, like the rest of the
    // view model's launch, comes after it.
    DeviceDiscoveryService discovery{[](const QString &serviceType) -> std::unique_ptr<DnsSdBrowser> {
        return std::make_unique<AvahiDnsSdBrowser>(serviceType);
    }};
    std::unique_ptr<ComposerViewModel> viewModel;

    Services()
    {
        StoreFiles::tightenPrivateFiles({settings.fileName()});
        ComposerDependencies dependencies{draftStore,        pendingQueueStore, sentHistoryStore,
                                          trustedPhoneStore, pairingCodeStore,  sender,
                                          polisher,          settings,          discovery};
        // Preferences surveys the same client the polisher asks: both see the same server.
        dependencies.modelServer = &languageModel;
        viewModel = std::make_unique<ComposerViewModel>(dependencies);
    }
};

namespace {

// The session bus, or a connection that is not connected where there is none: asking Qt for the
// session bus then would start one (autolaunch) or wait for it.
QDBusConnection sessionBusIfAny()
{
    return SessionBus::isAvailable() ? QDBusConnection::sessionBus() : QDBusConnection(QString());
}

} // namespace

TolvaneApp::TolvaneApp()
    : m_services(std::make_unique<Services>())
    , m_viewModel(m_services->viewModel.get())
{
    saveWhenTheEventLoopEnds();
    // A logout or a shutdown ends the process with these: it goes the Quit command's way, saving.
    // Only the program's own shell takes them; a test's stays out of its process's signals.
    m_signalWatch = std::make_unique<UnixSignalWatch>(QList<int>{SIGTERM, SIGINT, SIGHUP});
    connect(m_signalWatch.get(), &UnixSignalWatch::received, this, &TolvaneApp::quit);
    followDesktopAppearance();
}

TolvaneApp::TolvaneApp(ComposerViewModel &viewModel)
    : m_viewModel(&viewModel)
{
    saveWhenTheEventLoopEnds();
    followDesktopAppearance();
}

void TolvaneApp::saveWhenTheEventLoopEnds()
{
    // Every way out ends the event loop: the Quit command, the last window closed without a tray
    // (Qt quits by itself there), --quit, a signal. Whichever it was, what still waits for its
    // debounce or a background write is written before the process goes on to end.
    if (const QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_viewModel->saveBeforeQuit(); });
}

TolvaneApp::~TolvaneApp()
{
    // Windows first: they hold references to the view model.
    if (m_splash)
        m_splash->disconnect(this);
    delete m_preferencesWindow.data();
    m_notifications.reset();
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
        m_startedInBackground = true;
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
    // The session bus waits for the first frame, like the program's own interface on it.
    if (!m_appearance) {
        m_appearance = std::make_unique<DesktopAppearance>(sessionBusIfAny());
        connect(m_appearance.get(), &DesktopAppearance::colorSchemeChanged, this,
                &TolvaneApp::applyColorScheme);
    }
    postDesktopNotifications();
    bindGlobalShortcut();
    Q_EMIT launchFinished();
}

void TolvaneApp::postDesktopNotifications()
{
    if (m_notifications)
        return;
    m_notifications = std::make_unique<DesktopNotifications>(sessionBusIfAny());
    connect(m_notifications.get(), &DesktopNotifications::openRequested, this, &TolvaneApp::showComposer);
    connect(m_viewModel, &ComposerViewModel::noticeWorthTelling, this, &TolvaneApp::tellOutOfSight);
    if (m_startedInBackground && !m_trayIcon)
        announceRunningWithoutTray();
}

bool TolvaneApp::isComposerActive() const
{
    if (!m_composerWindow)
        return false;
    const QMainWindow *window = m_composerWindow->window();
    return window->isVisible() && !window->isMinimized() && window->isActiveWindow();
}

void TolvaneApp::tellOutOfSight(const QString &summary, const QString &body)
{
    if (!m_notifications || isComposerActive())
        return;
    m_notifications->post(summary, body, L10n::tr("打开"));
}

void TolvaneApp::announceRunningWithoutTray()
{
    const quint64 post = m_notifications->post(
        L10n::tr("Tolvane 正在后台运行"),
        L10n::tr("此桌面没有系统托盘。点击此通知，或从应用菜单再次打开 Tolvane，即可显示编辑窗口。"),
        L10n::tr("打开"));
    connect(m_notifications.get(), &DesktopNotifications::postFailed, this, [this, post](quint64 failed) {
        if (failed == post)
            showComposer();
    });
}

void TolvaneApp::startAround(std::unique_ptr<QMainWindow> shownWindow, QWidget *splash)
{
    m_showSplash = splash != nullptr;
    makeComposerWindow(std::move(shownWindow));
    if (splash)
        watchSplash(splash);
}

void TolvaneApp::makeComposerWindow(std::unique_ptr<QMainWindow> frame)
{
    m_composerWindow = std::make_unique<ComposerWindow>(*m_viewModel, std::move(frame));
    connect(m_composerWindow.get(), &ComposerWindow::quitRequested, this, &TolvaneApp::quit);
    connect(m_composerWindow.get(), &ComposerWindow::firstFrameShown, this, &TolvaneApp::finishLaunch);
}

void TolvaneApp::watchSplash(QWidget *splash)
{
    m_splash = splash;
    // Gone once it has finished, whoever made it.
    connect(splash, &QObject::destroyed, this, [this] {
        m_showSplash = false;
        Q_EMIT splashFinished();
    });
}

void TolvaneApp::showComposer()
{
    if (!m_composerWindow)
        makeComposerWindow({});
    if (m_showSplash && !m_splash) {
        // Made before the window's first show, so the first frame already has the card on top:
        // all of it, so the composer under it can be made right after that frame.
        QMainWindow *frame = m_composerWindow->window();
        if (!frame->isVisible())
            m_composerWindow->deferContentToFirstFrame();
        auto *splash = new SplashView(frame);
        connect(splash, &SplashView::finished, splash, &QObject::deleteLater);
        watchSplash(splash);
    }

    QMainWindow *window = m_composerWindow->window();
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
    // Summoned to write: the cursor goes to the editor, wherever the focus was left.
    if (auto *view = qobject_cast<ComposerView *>(m_composerWindow->composerView()))
        view->editor()->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget *TolvaneApp::splash() const
{
    return m_splash.data();
}

void TolvaneApp::quit()
{
    // The save comes with the end of the event loop (saveWhenTheEventLoopEnds).
    QCoreApplication::quit();
}

void TolvaneApp::showPreferences()
{
    if (!m_preferencesWindow) {
        m_preferencesWindow = new PreferencesWindow(*m_viewModel);
        m_preferencesWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    PreferencesWindow *window = m_preferencesWindow;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

PreferencesWindow *TolvaneApp::preferencesWindow() const
{
    return m_preferencesWindow.data();
}

void TolvaneApp::followDesktopAppearance()
{
    connect(m_viewModel, &ComposerViewModel::preferencesRequested, this, &TolvaneApp::showPreferences);
    connect(m_viewModel->preferences(), &ComposerPreferences::colorSchemeChoiceChanged, this,
            &TolvaneApp::applyColorScheme);
    applyColorScheme();
}

void TolvaneApp::bindGlobalShortcut()
{
    if (m_globalShortcut)
        return;
    m_globalShortcut = GlobalShortcut::forDesktop(sessionBusIfAny(), L10n::tr("打开编写窗口"));
    m_viewModel->setHasGlobalShortcut(m_globalShortcut != nullptr);
    if (!m_globalShortcut)
        return;
    connect(m_globalShortcut.get(), &GlobalShortcut::activated, this, &TolvaneApp::showComposer);
    connect(m_globalShortcut.get(), &GlobalShortcut::failed, m_viewModel,
            &ComposerViewModel::reportGlobalShortcutFailure);
    const ComposerPreferences *preferences = m_viewModel->preferences();
    connect(preferences, &ComposerPreferences::globalShortcutChanged, this, &TolvaneApp::applyGlobalShortcut);
    applyGlobalShortcut();
}

void TolvaneApp::applyGlobalShortcut()
{
    const ComposerPreferences *preferences = m_viewModel->preferences();
    const QKeySequence wanted =
        preferences->globalShortcutEnabled() ? preferences->globalShortcutKeys() : QKeySequence();
    if (wanted == m_globalShortcutKeys)
        return;
    m_globalShortcutKeys = wanted;
    if (wanted.isEmpty())
        m_globalShortcut->unbind();
    else
        m_globalShortcut->bind(wanted[0]);
}

void TolvaneApp::applyColorScheme()
{
    if (!m_desktopPalette)
        m_desktopPalette = QGuiApplication::palette();
    bool dark = ViewStyle::isDark(*m_desktopPalette);
    switch (m_viewModel->preferences()->colorSchemeChoice()) {
    case ColorSchemeChoice::Light:
        dark = false;
        break;
    case ColorSchemeChoice::Dark:
        dark = true;
        break;
    case ColorSchemeChoice::FollowDesktop:
        if (m_appearance && m_appearance->colorScheme() != DesktopAppearance::ColorScheme::NoPreference)
            dark = m_appearance->colorScheme() == DesktopAppearance::ColorScheme::Dark;
        break;
    }
    // The desktop's own palette where it is of that scheme already, so a theme keeps its colours.
    const QPalette wanted = ViewStyle::paletteFor(dark, *m_desktopPalette);
    if (wanted != QGuiApplication::palette())
        QApplication::setPalette(wanted);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QGuiApplication::styleHints()->setColorScheme(dark ? Qt::ColorScheme::Dark : Qt::ColorScheme::Light);
#endif
}
