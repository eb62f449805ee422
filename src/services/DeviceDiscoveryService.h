#pragma once

#include "platform/DnsSdBrowser.h"
#include "services/DiscoveredDevice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The phones that advertise the inbox on the local network, and those the user entered by
// address while they answer, sorted by name the way the file manager sorts, and the one the user
// chose. Stopping forgets the advertised phones only; the entered ones are someone else's to keep.
//
// selectedDeviceId is optional: none means no phone is chosen (an id is never empty). Every
// property changes on the main thread only, and its signal follows each real change; assigning
// the value a property already has emits nothing.
class DiscoveryDiagnosis;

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

    // The phones entered by address that answer now; listed with the advertised ones.
    void setManualDevices(QList<DiscoveredDevice> devices);
    const QList<DiscoveredDevice> &manualDevices() const { return m_manualDevices; }

    // The running browser's last state and what it said was wrong; Setup and None without one.
    DnsSdBrowser::State browserState() const { return m_browserState; }
    DnsSdBrowser::Trouble browserTrouble() const { return m_browserTrouble; }
    QString browserTroubleDetail() const { return m_browserTroubleDetail; }
    bool hasBrowser() const { return m_browser != nullptr; }

    // Why no phone is listed.
    DiscoveryDiagnosis &diagnosis() const { return *m_diagnosis; }

Q_SIGNALS:
    void devicesChanged();
    void selectedDeviceIdChanged();
    void isBrowsingChanged();
    // browserState, browserTrouble or hasBrowser changed.
    void browserStatusChanged();

private:
    void onBrowserState(const DnsSdBrowser *source, DnsSdBrowser::State state);
    void onBrowserResults(const DnsSdBrowser *source, const QList<DnsSdBrowseResult> &results);
    void onBrowserTrouble(const DnsSdBrowser *source, DnsSdBrowser::Trouble trouble, const QString &detail);
    void setBrowserStatus(DnsSdBrowser::State state, DnsSdBrowser::Trouble trouble, const QString &detail);
    // Lists the advertised and the entered phones together and drops a selection that went.
    void rebuildDevices();
    void setDevices(QList<DiscoveredDevice> devices);
    void setIsBrowsing(bool isBrowsing);

    BrowserFactory m_browserFactory;
    SelectionCheck m_selectionCheck;
    QStringList m_keptInstanceNames;
    DnsSdBrowser *m_browser = nullptr;
    QList<DiscoveredDevice> m_browsedDevices;
    QList<DiscoveredDevice> m_manualDevices;
    QList<DiscoveredDevice> m_devices;
    DnsSdBrowser::State m_browserState = DnsSdBrowser::State::Setup;
    DnsSdBrowser::Trouble m_browserTrouble = DnsSdBrowser::Trouble::None;
    QString m_browserTroubleDetail;
    DiscoveryDiagnosis *m_diagnosis = nullptr;
    std::optional<QString> m_selectedDeviceId;
    bool m_isBrowsing = false;
};
