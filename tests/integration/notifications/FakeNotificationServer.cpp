/*
 * Plays the desktop's notification daemon for a test, over the real session bus. Incoming Notify
 * calls are stored in `calls` together with the id handed back, and a test passes such an id to
 * invokeAction to send the signals a click would cause.
 */
#include "FakeNotificationServer.h"

#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {

const QString kConnection = u"fake-notification-server"_s;
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
// "Dismissed by the user" in NotificationClosed.
constexpr uint kClosedByUser = 2;

} // namespace

FakeNotificationServer::FakeNotificationServer()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection))
{
    // The object goes up before the name, so whoever finds the name can already call it. If the
    // object fails, the name is not requested.
    m_isRegistered =
        m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(kService);
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnection);
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expireTimeout)
{
    // A replacing call gets a new id too; replacesId is only recorded.
    const uint id = m_nextId++;
    calls.append(Call{appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {u"actions"_s, u"body"_s};
}

void FakeNotificationServer::CloseNotification(uint id)
{
    QDBusMessage closed = QDBusMessage::createSignal(kPath, kInterface, u"NotificationClosed"_s);
    closed << id << uint{3};
    m_bus.send(closed);
}

void FakeNotificationServer::invokeAction(uint id, const QString &actionKey)
{
    // ActionInvoked goes first: a client may forget the id once it sees NotificationClosed.
    QDBusMessage invoked = QDBusMessage::createSignal(kPath, kInterface, u"ActionInvoked"_s);
    invoked << id << actionKey;
    m_bus.send(invoked);
    QDBusMessage closed = QDBusMessage::createSignal(kPath, kInterface, u"NotificationClosed"_s);
    closed << id << kClosedByUser;
    m_bus.send(closed);
}
