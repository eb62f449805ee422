#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class ComposerCommands;
class ComposerViewModel;
class QAction;

// The composer window: the composer view with the application's menus, whose shortcuts work
// while the window is active. It floats above other windows while the view model says the
// composer is pinned on top.
class ComposerWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{820, 520};
    static constexpr QSize kMinimumContentSize{780, 460};

    explicit ComposerWindow(ComposerViewModel &viewModel, QWidget *parent = nullptr);
    ~ComposerWindow() override;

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

    static constexpr int kFirstFrameAtLatestMs = 1000;

    // What "选择配图…" asks for a file with; the open panel over this window unless replaced.
    using FileChooser = std::function<std::optional<QString>(QWidget *parent)>;
    void setPhotoFileChooser(FileChooser chooser);

Q_SIGNALS:
    void quitRequested();
    // Once, right after the window's first frame is on screen (at the latest a second after its
    // first show), when the content and the menus are there.
    void firstFrameShown();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPinnedOnTop();
    void buildComposerView();
    void completeFirstFrame();

    ComposerViewModel &m_model;
    ComposerCommands *m_commands = nullptr;
    QWidget *m_composerView = nullptr;
    QAction *m_closeWindow = nullptr;
    QAction *m_quit = nullptr;
    FileChooser m_photoFileChooser;
    bool m_menusBuilt = false;
    bool m_isContentDeferred = false;
    bool m_hasCompletedFirstFrame = false;
};
