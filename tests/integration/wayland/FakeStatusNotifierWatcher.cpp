/*
 * Plays the tray's watcher on the session bus: a connection of its own exports the object and
 * claims the service name, and an item that registers is recorded and announced. The connection's
 * name is fixed, so one instance should live at a time.
 */
#include "FakeStatusNotifierWatcher.h"

#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {

const QString kConnection = u"fake-status-notifier-watcher"_s;
const QString kService = u"org.kde.StatusNotifierWatcher"_s;
const QString kPath = u"/StatusNotifierWatcher"_s;

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection))
{
    // The name is claimed only if the export worked, so the flag is true only when both did.
    m_isRegistered =
        m_bus.registerObject(kPath, this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                 QDBusConnection::ExportAllProperties) &&
        m_bus.registerService(kService);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnection);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString &serviceOrPath)
{
    // An item that gives only its path is known by the sender's name.
    const QString item = serviceOrPath.startsWith(u'/') ? message().service() + serviceOrPath : serviceOrPath;
    // A sender :1.7 giving /StatusNotifierItem is kept as :1.7/StatusNotifierItem. Repeats are not
    // filtered out.
    m_items.append(item);
    Q_EMIT StatusNotifierItemRegistered(item);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString &) {}
