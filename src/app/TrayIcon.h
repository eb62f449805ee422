#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class ComposerViewModel;
class TrayPanel;
class QMenu;

// The tray icon and the panel that drops down from it with the status card. Activating the icon
// opens the panel by the icon (or closes it again); its context menu offers the same way into
// the composer and out of the application, for trays that only show menus.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    TrayIcon(ComposerViewModel &viewModel, std::function<void()> onOpenComposer, std::function<void()> onQuit,
             QObject *parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon *systemTrayIcon() const { return m_tray; }
    TrayPanel *panel() const { return m_panel.get(); }
    QMenu *contextMenu() const { return m_contextMenu.get(); }

    // Whether the desktop named by XDG_CURRENT_DESKTOP (a colon-separated list) draws tray icons
    // in one colour, so the symbolic variant of the icon fits there.
    static bool desktopWantsSymbolicIcons(const QString &currentDesktop);

    void showIcon();
    void togglePanel();
    void showPanel();
    void hidePanel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void openComposer();
    QPoint panelPosition() const;

    std::function<void()> m_onOpenComposer;
    std::function<void()> m_onQuit;
    std::unique_ptr<TrayPanel> m_panel;
    std::unique_ptr<QMenu> m_contextMenu;
    QSystemTrayIcon *m_tray = nullptr;
    QElapsedTimer m_sincePanelClosed;
    bool m_isPopup = true;
};
