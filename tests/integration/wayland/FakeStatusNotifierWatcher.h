#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// The desktop's tray, as panels that show StatusNotifierItems offer it on the session bus (Plasma's,
// swaybar's, GNOME's AppIndicator extension): it records the items that register and says a host
// is there to show them.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    FakeStatusNotifierWatcher();
    ~FakeStatusNotifierWatcher() override;

    bool isRegistered() const { return m_isRegistered; }
    // "service" or "service/path", as each item registered itself.
    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &serviceOrPath);
    void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &item);

private:
    QDBusConnection m_bus;
    bool m_isRegistered = false;
    QStringList m_items;
};
