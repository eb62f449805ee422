#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <memory>
#include <optional>

class ComposerViewModel;
class ComposerWindow;
class DesktopAppearance;
class DesktopNotifications;
class GlobalShortcut;
class PreferencesWindow;
class QMainWindow;
class QWidget;
class TrayIcon;
class UnixSignalWatch;

// The shell: the one composer view model of the process, the composer window with the menus, the
// splash over it at launch, and the tray icon with its panel where the desktop has a tray.
// Closing the composer window keeps the application running in the tray; without a tray the
// window is all there is, and closing it quits. However the application ends, the draft and the
// stores' background writes are on disk before the process is gone.
class TolvaneApp : public QObject
{
    Q_OBJECT
public:
    // With the process's shared stores and services.
    TolvaneApp();
    // Around a view model made elsewhere, which must outlive the shell.
    explicit TolvaneApp(ComposerViewModel &viewModel);
    ~TolvaneApp() override;

    // Opens the composer under the splash, and puts the icon into the tray when there is one.
    // Without `showWindow` only the tray icon appears; the window comes with showComposer().
    // What the first frame does not need (the tray icon; the program's socket and bus wait for
    // launchFinished() too) comes once it is on screen, or on the next turn of the event loop in
    // the tray.
    void start(bool showWindow = true);
    // The same around a window the launch has already put on screen (made by ComposerFrame) with
    // its splash over it, or with the splash gone already (null). The shell owns the window from
    // here on; the launch finishes once the composer is in it.
    void startAround(std::unique_ptr<QMainWindow> shownWindow, QWidget *splash);
    // Shows the composer window in front of every other window, creating it the first time, with
    // the cursor in the editor.
    void showComposer();
    // Ends the event loop; what is still waiting to be written is saved as it ends.
    void quit();
    // Shows the Preferences window in front, creating it the first time.
    void showPreferences();
    // Null until it is first asked for, and once it is closed.
    PreferencesWindow *preferencesWindow() const;
    // Follows the desktop's colour scheme through the portal on the session bus, once the
    // launch has finished; until then the app's palette is the stored choice's or the desktop's.
    DesktopAppearance *desktopAppearance() const { return m_appearance.get(); }
    // The desktop's notifications, once the launch has finished: what the view model finds worth
    // telling goes there while the composer window is not the active one (the toasts tell the
    // rest), and a start in the background without a tray says there that the app runs.
    DesktopNotifications *desktopNotifications() const { return m_notifications.get(); }
    // The composer window is on screen, not minimised, and has the focus.
    bool isComposerActive() const;
    // The desktop's way to a global shortcut, made once the launch has finished; null where the
    // desktop has none (the compositor binds the program itself there).
    GlobalShortcut *globalShortcut() const { return m_globalShortcut.get(); }

    ComposerViewModel &viewModel() { return *m_viewModel; }
    ComposerWindow *composerWindow() const { return m_composerWindow.get(); }
    // Null where there is no tray.
    TrayIcon *trayIcon() const { return m_trayIcon.get(); }
    // The splash while it covers the composer, else null.
    QWidget *splash() const;
    // Whether the splash is still to come or still up; it is shown once per launch.
    bool showSplash() const { return m_showSplash; }

    bool hasFinishedLaunch() const { return m_hasFinishedLaunch; }

Q_SIGNALS:
    void splashFinished();
    void launchFinished();

private:
    struct Services;

    void saveWhenTheEventLoopEnds();
    void finishLaunch();
    void putIconIntoTray();
    void makeComposerWindow(std::unique_ptr<QMainWindow> frame);
    void watchSplash(QWidget *splash);
    void followDesktopAppearance();
    void postDesktopNotifications();
    void tellOutOfSight(const QString &summary, const QString &body);
    // Without a tray a start in the background would leave no trace: a notification says how to
    // open the composer, and the window itself comes when no notification server answers.
    void announceRunningWithoutTray();
    // The palette of the chosen scheme, or of the desktop's when the choice is to follow it.
    void applyColorScheme();
    void bindGlobalShortcut();
    // Binds or unbinds as the preferences now say.
    void applyGlobalShortcut();

    std::unique_ptr<Services> m_services;
    ComposerViewModel *m_viewModel = nullptr;
    std::unique_ptr<ComposerWindow> m_composerWindow;
    std::unique_ptr<TrayIcon> m_trayIcon;
    std::unique_ptr<UnixSignalWatch> m_signalWatch;
    QPointer<QWidget> m_splash;
    QPointer<PreferencesWindow> m_preferencesWindow;
    std::unique_ptr<DesktopAppearance> m_appearance;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<GlobalShortcut> m_globalShortcut;
    // What was last asked of it: empty for nothing bound.
    QKeySequence m_globalShortcutKeys;
    // The palette the desktop gave the app, before any of ours.
    std::optional<QPalette> m_desktopPalette;
    bool m_showSplash = true;
    bool m_hasFinishedLaunch = false;
    bool m_startedInBackground = false;
};
