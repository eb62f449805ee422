#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

class QDBusPendingCallWatcher;

// Desktop notifications through the freedesktop notification server on the session bus. Every
// call is asynchronous: without a server (or a bus) nothing waits, and postFailed says so.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    // How long a server that is there but stuck is waited for before the post counts as failed.
    static constexpr int kAnswerTimeoutMs = 5000;

    explicit DesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);
    ~DesktopNotifications() override;

    // Posts one notification whose click and "Open" action (labelled `openLabel`) ask for the
    // composer by openRequested. Returns the number the outcome signals name it by.
    quint64 post(const QString &summary, const QString &body, const QString &openLabel);

Q_SIGNALS:
    // The server has shown it.
    void posted(quint64 post, uint id);
    // No server took it: none runs, it refused, or it did not answer in time.
    void postFailed(quint64 post);
    // The user clicked one of ours, or chose its "Open" action.
    void openRequested();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void onPostFinished(QDBusPendingCallWatcher *watcher, quint64 post);

    QDBusConnection m_bus;
    // Ours and still on screen: the server's signals go to every client.
    QSet<uint> m_shown;
    quint64 m_lastPost = 0;
};
