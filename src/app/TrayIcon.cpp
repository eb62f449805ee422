#include "app/TrayIcon.h"

#include "platform/CurrentDesktop.h"
#include "platform/DesktopEntry.h"
#include "services/L10n.h"
#include "views/TrayPanel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace {

// A click on the icon while the panel is open first closes the popup (a click outside it) and
// then activates the icon; within this time the activation only closes.
constexpr qint64 kReopenGuardMs = 250;
constexpr int kPanelGap = 4;

QIcon trayIconImage()
{
    // The application's own icon, from the installed theme where there is one, else the copy in
    // the resources. Panels that draw every tray icon in one colour get the symbolic variant.
    if (TrayIcon::desktopWantsSymbolicIcons(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        return QIcon::fromTheme(DesktopEntry::kName + QStringLiteral("-symbolic"),
                                QIcon(QStringLiteral(":/tolvane-symbolic.svg")));
    return QIcon::fromTheme(QString(DesktopEntry::kName), QIcon(QStringLiteral(":/tolvane.svg")));
}

} // namespace

bool TrayIcon::desktopWantsSymbolicIcons(const QString &currentDesktop)
{
    return CurrentDesktop::namesAny(currentDesktop, {QStringLiteral("GNOME"), QStringLiteral("Unity"),
                                                     QStringLiteral("Pantheon"), QStringLiteral("Budgie")});
}

TrayIcon::TrayIcon(ComposerViewModel &viewModel, std::function<void()> onOpenComposer,
                   std::function<void()> onQuit, QObject *parent)
    : QObject(parent)
    , m_onOpenComposer(std::move(onOpenComposer))
    , m_onQuit(std::move(onQuit))
{
    m_panel = std::make_unique<TrayPanel>(
        viewModel, [this] { openComposer(); }, m_onQuit);
    // Wayland gives popups only to windows of our own, and the tray icon is not one: there the
    // panel is a small frameless window that goes away when it loses the focus.
    m_isPopup = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    m_panel->setWindowFlags((m_isPopup ? Qt::Popup : Qt::Tool) | Qt::FramelessWindowHint);
    m_panel->setAttribute(Qt::WA_DeleteOnClose, false);
    m_panel->installEventFilter(this);

    m_contextMenu = std::make_unique<QMenu>();
    QAction *open = m_contextMenu->addAction(L10n::tr("打开写作窗口"));
    connect(open, &QAction::triggered, this, &TrayIcon::openComposer);
    m_contextMenu->addSeparator();
    QAction *quit = m_contextMenu->addAction(L10n::tr("退出Tolvane·随笔"));
    connect(quit, &QAction::triggered, this, [this] { m_onQuit(); });

    m_tray = new QSystemTrayIcon(trayIconImage(), this);
    m_tray->setToolTip(L10n::tr("Tolvane·随笔"));
    m_tray->setContextMenu(m_contextMenu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
}

TrayIcon::~TrayIcon()
{
    m_tray->setContextMenu(nullptr);
}

void TrayIcon::showIcon()
{
    m_tray->show();
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        togglePanel();
        break;
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::MiddleClick:
        openComposer();
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TrayIcon::togglePanel()
{
    if (m_panel->isVisible()) {
        hidePanel();
        return;
    }
    if (m_sincePanelClosed.isValid() && m_sincePanelClosed.elapsed() < kReopenGuardMs)
        return;
    showPanel();
}

void TrayIcon::showPanel()
{
    m_panel->adjustSize();
    m_panel->move(panelPosition());
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

void TrayIcon::hidePanel()
{
    m_panel->hide();
}

void TrayIcon::openComposer()
{
    hidePanel();
    m_onOpenComposer();
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel.get()) {
        if (event->type() == QEvent::Hide)
            m_sincePanelClosed.start();
        else if (event->type() == QEvent::WindowDeactivate && !m_isPopup)
            QMetaObject::invokeMethod(this, &TrayIcon::hidePanel, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QPoint TrayIcon::panelPosition() const
{
    // Trays that report where the icon is get the panel under it (or above it at the bottom of
    // the screen); others get it at the pointer, which has just clicked the icon.
    const QRect icon = m_tray->geometry();
    const QPoint anchor = icon.isValid() ? icon.center() : QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor, m_panel->size());
    const QSize size = m_panel->size();

    int x = anchor.x() - size.width() / 2;
    const bool belowIcon = anchor.y() < area.center().y();
    const int iconBottom = icon.isValid() ? icon.bottom() : anchor.y();
    const int iconTop = icon.isValid() ? icon.top() : anchor.y();
    int y = belowIcon ? iconBottom + kPanelGap : iconTop - kPanelGap - size.height();

    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - size.width() + 1));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - size.height() + 1));
    return {x, y};
}
