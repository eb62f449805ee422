#pragma once

#include "views/ShortcutsDialog.h"

#include <QList>
#include <QObject>

class ComposerViewModel;
class QAction;
class QMenu;
class QMenuBar;

// The composer's menu commands: one action per command with its shortcut, enabled exactly while
// the view model allows it, and each calling one operation of the view model. The host window
// puts them into its menus and onto itself, so the shortcuts work while it is active.
class ComposerCommands : public QObject
{
    Q_OBJECT
public:
    explicit ComposerCommands(ComposerViewModel &viewModel, QObject *parent = nullptr);
    ~ComposerCommands() override;

    QAction *newMomentAction() const { return m_newMoment; }
    QAction *pickPhotoAction() const { return m_pickPhoto; }
    QAction *pastePhotoAction() const { return m_pastePhoto; }
    QAction *togglePolishAction() const { return m_togglePolish; }
    QAction *repolishAction() const { return m_repolish; }
    QAction *sendAction() const { return m_send; }
    // File > Preferences…: asks the shell for the Preferences window.
    QAction *preferencesAction() const { return m_preferences; }
    // The Help menu's items; the host opens their windows (aboutRequested, shortcutsRequested).
    QAction *shortcutsAction() const { return m_shortcuts; }
    QAction *aboutAction() const { return m_about; }
    // The checkable "start at login" item of the File menu; hidden where the desktop cannot have it.
    QAction *startAtLoginAction() const { return m_startAtLogin; }
    // The checkable global shortcut item of the File menu, with its combination beside it; hidden
    // where the desktop has no way for the app to bind one.
    QAction *globalShortcutAction() const { return m_globalShortcut; }
    // The actions with shortcuts.
    QList<QAction *> actions() const;
    // Every shortcut of the app for Help > Keyboard Shortcuts, by menu, with the host window's own
    // items (close, quit) in the File group.
    QList<ShortcutsDialog::Group> shortcutGroups(const QList<QAction *> &windowActions) const;

    // Adds the File menu (the new-moment, preferences and start-at-login items), the moment menu
    // and the Help menu to the bar. The host may append its own window items to fileMenu()
    // afterwards.
    void populate(QMenuBar *menuBar);
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *momentMenu() const { return m_momentMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }

    // Re-reads the enabled states; runs on every change the view model announces.
    void updateEnabledStates();

Q_SIGNALS:
    void shortcutsRequested();
    void aboutRequested();

private:
    QAction *makeAction(const QString &text, const QKeySequence &shortcut);
    void pastePhoto();
    void toggleStartAtLogin(bool checked);
    void showStartAtLogin();
    void toggleGlobalShortcut(bool checked);
    void showGlobalShortcut();

    ComposerViewModel &m_model;
    QAction *m_newMoment = nullptr;
    QAction *m_pickPhoto = nullptr;
    QAction *m_pastePhoto = nullptr;
    QAction *m_togglePolish = nullptr;
    QAction *m_repolish = nullptr;
    QAction *m_send = nullptr;
    QAction *m_startAtLogin = nullptr;
    QAction *m_globalShortcut = nullptr;
    QAction *m_preferences = nullptr;
    QAction *m_shortcuts = nullptr;
    QAction *m_about = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_momentMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
};
