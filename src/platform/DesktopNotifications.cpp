/*
 * Posts notifications over D-Bus and turns the server's replies and signals into Qt signals.
 * post() numbers each request and returns that number at once; onPostFinished() later reports the
 * outcome under it and records the server's own id. That set of ids decides which clicks count as
 * ours: an id enters it with a successful reply and leaves it when the server says the
 * notification closed.
 */
#include "platform/DesktopNotifications.h"

#include "platform/DesktopEntry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
const QString kDefaultAction = u"default"_s;
const QString kOpenAction = u"open"_s;

} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Without a bus there is nothing to subscribe to; post() checks again and reports the failure
    // for each request.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                  SLOT(onNotificationClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications()
{
    if (!m_bus.isConnected())
        return;
    m_bus.disconnect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                     SLOT(onActionInvoked(uint, QString)));
    m_bus.disconnect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                     SLOT(onNotificationClosed(uint, uint)));
}

quint64 DesktopNotifications::post(const QString &summary, const QString &body, const QString &openLabel)
{
    // Numbers start at 1 and are taken before the connection is checked, so a failed post has one
    // too. Both outcomes arrive later, when the caller already holds the number.
    const quint64 post = ++m_lastPost;
    if (!m_bus.isConnected()) {
        // Told on the next turn, as a server's refusal would be.
        QMetaObject::invokeMethod(
            this, [this, post] { Q_EMIT postFailed(post); }, Qt::QueuedConnection);
        return post;
    }
    // The arguments follow Notify's fixed order. The 0 asks for a new notification instead of
    // replacing one, and -1 leaves the display time to the server. Actions go in pairs of key and
    // label.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    const QVariantMap hints{{u"desktop-entry"_s, QString(DesktopEntry::kName)}};
    // Only started by the bus where a server is installed for it; otherwise the bus says at once
    // that nobody owns the name.
    call << u"Tolvane"_s << uint{0} << QString(DesktopEntry::kName) << summary << body
         << QStringList{kDefaultAction, openLabel, kOpenAction, openLabel} << hints << int{-1};
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, post](QDBusPendingCallWatcher *finished) { onPostFinished(finished, post); });
    return post;
}

void DesktopNotifications::onPostFinished(QDBusPendingCallWatcher *watcher, quint64 post)
{
    // Deleted later because this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        Q_EMIT postFailed(post);
        return;
    }
    // Recorded before posted() goes out, so a slot connected to it already finds the id counted as
    // ours.
    m_shown.insert(reply.value());
    Q_EMIT posted(post, reply.value());
}

void DesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    if (!m_shown.contains(id))
        return;
    // A click on the notification itself sends the default key, the button sends the other; both
    // mean the same here.
    if (actionKey == kDefaultAction || actionKey == kOpenAction)
        Q_EMIT openRequested();
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // The server may give the id out again, perhaps to another program, so it must not stay in the
    // set.
    m_shown.remove(id);
}
