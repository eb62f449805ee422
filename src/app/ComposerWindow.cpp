#include "app/ComposerWindow.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ComposerCommands.h"
#include "views/ComposerView.h"
#include "views/PhotoFileChooser.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWindow>

ComposerWindow::ComposerWindow(ComposerViewModel &viewModel, QWidget *parent)
    : QMainWindow(parent)
    , m_model(viewModel)
{
    setObjectName(QStringLiteral("composerWindow"));
    setWindowTitle(L10n::tr("Tolvane·随笔"));

    m_commands = new ComposerCommands(m_model, this);

    m_closeWindow = new QAction(L10n::tr("关闭窗口"), this);
    m_closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_closeWindow, &QAction::triggered, this, &QWidget::close);
    m_quit = new QAction(L10n::tr("退出Tolvane·随笔"), this);
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, this, &ComposerWindow::quitRequested);

    // On the window as well as in the menus: a global menu bar (exported over D-Bus and hidden
    // here) must not take the shortcuts with it.
    addActions(m_commands->actions());
    addAction(m_closeWindow);
    addAction(m_quit);

    resize(kDefaultSize);

    // The view model cannot open windows; it asks through this, and the panel opens over the composer.
    m_photoFileChooser = &::PhotoFileChooser::choose;
    m_model.setPhotoFilePicker([window = QPointer<ComposerWindow>(this)]() -> std::optional<QString> {
        if (!window || !window->m_photoFileChooser)
            return std::nullopt;
        return window->m_photoFileChooser(window);
    });

    connect(m_model.preferences(), &ComposerPreferences::isPinnedOnTopChanged, this,
            &ComposerWindow::applyPinnedOnTop);
    applyPinnedOnTop();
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
    auto *view = new ComposerView(m_model, this);
    m_composerView = view;
    view->setMinimumSize(kMinimumContentSize);
    setCentralWidget(view);
    if (isVisible()) {
        // Into a window already on screen: shown now rather than on the layout's next turn, and
        // under whatever covers the window (the splash).
        view->show();
        view->lower();
        if (isActiveWindow())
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
    m_commands->populate(menuBar());
    m_commands->fileMenu()->addSeparator();
    m_commands->fileMenu()->addAction(m_closeWindow);
    m_commands->fileMenu()->addAction(m_quit);
}

bool ComposerWindow::event(QEvent *event)
{
    // The menu bar comes right after the first frame: making it loads every image format plugin
    // (for its extension arrow), and at launch the splash covers it anyway. So does the content,
    // when the shell said it would be covered. The shortcuts are on the window from the start.
    if (event->type() == QEvent::Show && !m_hasCompletedFirstFrame) {
        if (!m_isContentDeferred)
            buildComposerView();
        if (windowHandle())
            windowHandle()->installEventFilter(this);
        // A window the desktop does not put on screen (on another workspace, say) gets its
        // content and menus anyway.
        QTimer::singleShot(kFirstFrameAtLatestMs, this, &ComposerWindow::completeFirstFrame);
    }
    return QMainWindow::event(event);
}

bool ComposerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_hasCompletedFirstFrame) {
        watched->removeEventFilter(this);
        // Queued: the expose paints and flushes the first frame before this runs.
        QTimer::singleShot(0, this, &ComposerWindow::completeFirstFrame);
    }
    return QMainWindow::eventFilter(watched, event);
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
    if (const QWindow *window = windowHandle())
        return window->flags().testFlag(Qt::WindowStaysOnTopHint);
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ComposerWindow::applyPinnedOnTop()
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_model.preferences()->isPinnedOnTop());
    if (QWindow *window = windowHandle()) {
        // QWidget::setWindowFlags would hide a shown window (it re-creates it); the native window
        // takes the new level in place.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}
