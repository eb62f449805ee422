#pragma once

#include "services/DiscoveredDevice.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/TaskHandle.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ComposerToast;
class DeviceDiscoveryService;
class MomentSender;
class PairingCodeStore;
class Polishing;

// Choosing the phone: the phones on the network and the selected one (both the discovery
// service's, read from it), reconnecting to trusted phones, and the pairing code dialog.
class Pairing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pairingPin READ pairingPin NOTIFY pairingPinChanged)
    Q_PROPERTY(bool isVerifyingPin READ isVerifyingPin NOTIFY isVerifyingPinChanged)
    Q_PROPERTY(bool isPhoneOnline READ isPhoneOnline NOTIFY phoneStatusChanged)
public:
    static constexpr qsizetype kPairingCodeLength = 4;
    using Identity = TrustedPhoneStore::Identity;

    Pairing(DeviceDiscoveryService &discovery, TrustedPhoneStore &trustedPhones, PairingCodeStore &codes,
            MomentSender &sender, Polishing &polishing, ComposerToast &toast, QObject *parent = nullptr);
    ~Pairing() override;

    QList<DiscoveredDevice> discoveredDevices() const;
    std::optional<QString> selectedDeviceId() const;
    // The selected phone, when it is on the network under the service it was paired through.
    std::optional<DiscoveredDevice> selectedDevice() const;
    bool isPhoneOnline() const { return selectedDevice().has_value(); }
    QString pairingPin() const { return m_pairingPin; }
    bool hasCompleteCode() const { return m_pairingPin.size() == kPairingCodeLength; }
    std::optional<DiscoveredDevice> pairingTargetDevice() const { return m_pairingTargetDevice; }
    std::optional<QString> pairingErrorMessage() const { return m_pairingErrorMessage; }
    bool isVerifyingPin() const { return m_isVerifyingPin; }

    // The trust marks the views show.
    Identity identity(const DiscoveredDevice &device) const;
    // Ids that more than one service on the network carries.
    QStringList lookAlikeIds() const;
    bool hasLookAlike(const QString &id) const { return lookAlikeIds().contains(id); }
    bool hasTrustedPhones() const;

    // Subscribes to the discovery service; its current phones arrive on the next turn of the loop.
    void bind();
    void startDiscovery();

    // The code field: only numbers, at most four of them; kept in the settings.
    void setPairingPin(const QString &pin);
    void dismissPairingError();
    void reconcileTrustedSelection(const QList<DiscoveredDevice> &devices);
    void requestPairDevice(const DiscoveredDevice &device);
    void confirmPairingPin();
    void unpairCurrentDevice();
    void clearAllTrustedPhones();
    void refreshDiscovery();
    // A send found no code: the dialog asks for it (for this phone, when given).
    void askForCode(const std::optional<DiscoveredDevice> &device = std::nullopt);
    // The phone refused the code: it is no longer trusted and the dialog asks again.
    void codeRefused(const DiscoveredDevice &device, const QString &message);

Q_SIGNALS:
    void discoveredDevicesChanged();
    void selectedDeviceIdChanged();
    // The selected phone came, went, or its service changed.
    void phoneStatusChanged();
    void pairingPinChanged();
    void pairingTargetDeviceChanged();
    void pairingErrorMessageChanged();
    void isVerifyingPinChanged();
    void trustedPhonesChanged();
    // The code dialog should open, or is done with (the phone accepted a code).
    void pinEntryRequested();
    void pinEntryDone();
    // A phone was connected and its polish settings fetched: waiting moments may go out.
    void phoneReady();

private:
    friend class ComposerTestAccess;
    void setSelectedDeviceId(const std::optional<QString> &id);
    void setPairingTargetDevice(const std::optional<DiscoveredDevice> &device);
    void setPairingErrorMessage(const std::optional<QString> &message);
    void setIsVerifyingPin(bool value);
    QCoro::Task<> runAutoConnectTask(QList<DiscoveredDevice> candidates, TaskHandle handle);
    QCoro::Task<> runReconnectTask(DiscoveredDevice device, QString code);
    QCoro::Task<> runConfirmPinTask(DiscoveredDevice target, QString code);

    DeviceDiscoveryService &m_discovery;
    TrustedPhoneStore &m_trustedPhones;
    PairingCodeStore &m_codes;
    MomentSender &m_sender;
    Polishing &m_polishing;
    ComposerToast &m_toast;
    std::optional<TaskHandle> m_autoConnectTask;

    QString m_pairingPin;
    std::optional<DiscoveredDevice> m_pairingTargetDevice;
    std::optional<QString> m_pairingErrorMessage;
    bool m_isVerifyingPin = false;
};
