#pragma once

#include "platform/DnsSdBrowser.h"
#include "services/DiscoveredDevice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The phones that advertise the inbox on the local network, sorted by name the way the file
// manager sorts, and the one the user chose.
//
// selectedDeviceId is optional: none means no phone is chosen (an id is never empty). Every
// property changes on the main thread only, and its signal follows each real change; assigning
// the value a property already has emits nothing.
class DeviceDiscoveryService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DiscoveredDevice> devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(std::optional<QString> selectedDeviceId READ selectedDeviceId WRITE setSelectedDeviceId NOTIFY
                   selectedDeviceIdChanged)
    Q_PROPERTY(bool isBrowsing READ isBrowsing NOTIFY isBrowsingChanged)
public:
    // Makes a browser for a service type; every start() asks for a new one.
    using BrowserFactory = std::function<std::unique_ptr<DnsSdBrowser>(const QString &serviceType)>;

    static QString serviceType();

    // Without a factory, browsing goes through avahi-daemon.
    explicit DeviceDiscoveryService(BrowserFactory browserFactory = {}, QObject *parent = nullptr);
    ~DeviceDiscoveryService() override;

    const QList<DiscoveredDevice> &devices() const { return m_devices; }
    const std::optional<QString> &selectedDeviceId() const { return m_selectedDeviceId; }
    void setSelectedDeviceId(const std::optional<QString> &id);
    bool isBrowsing() const { return m_isBrowsing; }

    // The first device whose id is the selected one and that passes the selection check.
    std::optional<DiscoveredDevice> selectedDevice() const;

    // Which of the services carrying the selected id may stand for it: another service may
    // advertise a copied id. Without a check, any may.
    using SelectionCheck = std::function<bool(const DiscoveredDevice &)>;
    void setSelectionCheck(SelectionCheck check);

    // Instance names the browser must never drop to make room for others (the trusted phones).
    void setKeptInstanceNames(const QStringList &names);

    // Begins browsing; does nothing while a browser exists (also one that failed).
    void start();
    // Ends browsing and forgets what was seen and chosen.
    void stop();

Q_SIGNALS:
    void devicesChanged();
    void selectedDeviceIdChanged();
    void isBrowsingChanged();

private:
    void onBrowserState(const DnsSdBrowser *source, DnsSdBrowser::State state);
    void onBrowserResults(const DnsSdBrowser *source, const QList<DnsSdBrowseResult> &results);
    void setDevices(QList<DiscoveredDevice> devices);
    void setIsBrowsing(bool isBrowsing);

    BrowserFactory m_browserFactory;
    SelectionCheck m_selectionCheck;
    QStringList m_keptInstanceNames;
    DnsSdBrowser *m_browser = nullptr;
    QList<DiscoveredDevice> m_devices;
    std::optional<QString> m_selectedDeviceId;
    bool m_isBrowsing = false;
};
