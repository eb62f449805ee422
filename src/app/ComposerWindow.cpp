#include "app/ComposerWindow.h"

#include "app/ComposerFrame.h"
#include "app/FirstFrameWatch.h"
#include "platform/AtomicFile.h"
#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/AboutDialog.h"
#include "views/ComposerCommands.h"
#include "views/ComposerView.h"
#include "views/PhotoFileChooser.h"
#include "views/ShortcutsDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

ComposerWindow::ComposerWindow(ComposerViewModel &viewModel, std::unique_ptr<QMainWindow> frame)
    : m_model(viewModel)
    , m_window(frame ? std::move(frame) : ComposerFrame::make())
{
    QMainWindow *window = m_window.get();
    m_commands = new ComposerCommands(m_model, window);

    m_closeWindow = new QAction(L10n::tr("关闭窗口"), window);
    m_closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_closeWindow, &QAction::triggered, window, &QWidget::close);
    m_quit = new QAction(L10n::tr("退出Tolvane·随笔"), window);
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, this, &ComposerWindow::quitRequested);
    connect(m_commands, &ComposerCommands::aboutRequested, this, &ComposerWindow::showAbout);
    connect(m_commands, &ComposerCommands::shortcutsRequested, this, &ComposerWindow::showShortcuts);

    // On the window as well as in the menus: a global menu bar (exported over D-Bus and hidden
    // here) must not take the shortcuts with it.
    window->addActions(m_commands->actions());
    window->addAction(m_closeWindow);
    window->addAction(m_quit);

    // The view model cannot open windows; it asks through this, and the panel opens over the composer.
    m_photoFileChooser = &::PhotoFileChooser::choose;
    m_model.setPhotoFilePicker([composer = QPointer<ComposerWindow>(this)]() -> std::optional<QString> {
        if (!composer || !composer->m_photoFileChooser)
            return std::nullopt;
        return composer->m_photoFileChooser(composer->window());
    });

    connect(m_model.preferences(), &ComposerPreferences::isKeptOnTopChanged, this,
            &ComposerWindow::applyKeepOnTop);
    applyKeepOnTop();

    // The menu bar comes right after the first frame: making it loads every image format plugin
    // (for its extension arrow), and at launch the splash covers it anyway. So does the content,
    // when the shell said it would be covered. The shortcuts are on the window from the start.
    if (window->isVisible())
        buildComposerView();
    else
        window->installEventFilter(this);
    new FirstFrameWatch(*window, [this] { completeFirstFrame(); });
}

QWidget *ComposerWindow::composerView() const
{
    // Made on first use: asking for the content is needing it. The window itself stays the same.
    const_cast<ComposerWindow *>(this)->buildComposerView();
    return m_composerView;
}

void ComposerWindow::deferContentToFirstFrame()
{
    m_isContentDeferred = true;
}

void ComposerWindow::buildComposerView()
{
    if (m_composerView)
        return;
    QMainWindow *window = m_window.get();
    auto *view = new ComposerView(m_model, window);
    m_composerView = view;
    window->setCentralWidget(view);
    if (window->isVisible()) {
        // Into a window already on screen: shown now rather than on the layout's next turn, and
        // under whatever covers the window (the splash).
        view->show();
        view->lower();
        if (window->isActiveWindow())
            view->editor()->setFocus();
    }
}

void ComposerWindow::completeFirstFrame()
{
    if (m_hasCompletedFirstFrame)
        return;
    m_hasCompletedFirstFrame = true;
    buildComposerView();
    buildMenus();
    Q_EMIT firstFrameShown();
}

void ComposerWindow::buildMenus()
{
    if (m_menusBuilt)
        return;
    m_menusBuilt = true;
    m_commands->populate(m_window->menuBar());
    m_commands->fileMenu()->addSeparator();
    m_commands->fileMenu()->addAction(m_closeWindow);
    m_commands->fileMenu()->addAction(m_quit);
}

bool ComposerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        if (!m_isContentDeferred)
            buildComposerView();
    }
    return QObject::eventFilter(watched, event);
}

ComposerWindow::~ComposerWindow()
{
    m_model.setPhotoFilePicker({});
}

void ComposerWindow::setPhotoFileChooser(FileChooser chooser)
{
    m_photoFileChooser = std::move(chooser);
}

bool ComposerWindow::isFloating() const
{
    if (const QWindow *handle = m_window->windowHandle())
        return handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    return m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ComposerWindow::applyKeepOnTop()
{
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_model.preferences()->isKeptOnTop());
    if (flags == m_window->windowFlags())
        return;
    if (QWindow *handle = m_window->windowHandle()) {
        // QWidget::setWindowFlags would hide a shown window (it re-creates it); the native window
        // takes the new level in place.
        m_window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        m_window->setWindowFlags(flags);
    }
}

void ComposerWindow::present(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ComposerWindow::showAbout()
{
    if (!m_about) {
        const AboutDialog::Facts facts{QCoreApplication::applicationVersion(), AtomicFile::storageDirectory(),
                                       m_model.preferences()->settingsFileName()};
        m_about = new AboutDialog(facts, m_window.get());
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    present(m_about);
}

void ComposerWindow::showShortcuts()
{
    if (!m_shortcuts) {
        const QList<ShortcutsDialog::Group> groups = m_commands->shortcutGroups({m_closeWindow, m_quit});
        m_shortcuts = new ShortcutsDialog(groups, m_window.get());
        m_shortcuts->setAttribute(Qt::WA_DeleteOnClose);
    }
    present(m_shortcuts);
}
