#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ComposerCommands;
class ComposerViewModel;
class QAction;
class QWidget;
class QDialog;

// The composer window: the composer view with the application's menus, whose shortcuts work
// while the window is active. It floats above other windows while the view model says the
// composer is kept on top. It fills a window made by ComposerFrame, which may already be on
// screen (the launch shows it before the composer is loaded), and owns it.
class ComposerWindow : public QObject
{
    Q_OBJECT
public:
    // Around `frame`, or a frame of its own when none is given.
    explicit ComposerWindow(ComposerViewModel &viewModel, std::unique_ptr<QMainWindow> frame = {});
    ~ComposerWindow() override;

    QMainWindow *window() const { return m_window.get(); }
    ComposerCommands *commands() const { return m_commands; }
    // The content (a ComposerView); made by the first show, or by this call if it comes first.
    QWidget *composerView() const;
    // The first frame will be covered (by the splash): the content is made right after it is on
    // screen instead of before. Call before the first show.
    void deferContentToFirstFrame();
    QAction *closeWindowAction() const { return m_closeWindow; }
    QAction *quitAction() const { return m_quit; }

    bool isFloating() const;
    // Puts the menus into the menu bar; done by itself once the window is first on screen.
    void buildMenus();

    // What "选择配图…" asks for a file with; the open panel over this window unless replaced.
    using FileChooser = std::function<std::optional<QString>(QWidget *parent)>;
    void setPhotoFileChooser(FileChooser chooser);

Q_SIGNALS:
    void quitRequested();
    // Once, right after the window's first frame is on screen (at the latest a second after its
    // first show), when the content and the menus are there. For a frame that was on screen
    // already, on the next turn of the event loop.
    void firstFrameShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The only place the window level is set: at once, and before the first show as well, when the
    // content may not exist yet.
    void applyKeepOnTop();
    // Help > About and Help > Keyboard Shortcuts: one of each, raised when asked for again.
    void showAbout();
    void showShortcuts();
    void present(QDialog *dialog);
    void buildComposerView();
    void completeFirstFrame();

    ComposerViewModel &m_model;
    std::unique_ptr<QMainWindow> m_window;
    ComposerCommands *m_commands = nullptr;
    QWidget *m_composerView = nullptr;
    QAction *m_closeWindow = nullptr;
    QAction *m_quit = nullptr;
    FileChooser m_photoFileChooser;
    QPointer<QDialog> m_about;
    QPointer<QDialog> m_shortcuts;
    bool m_menusBuilt = false;
    bool m_isContentDeferred = false;
    bool m_hasCompletedFirstFrame = false;
};
