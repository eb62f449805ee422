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
class DiscoveryDiagnosis;
class ManualPhoneList;
class MomentSender;
class PairingCodeStore;
class Polishing;
class Settings;

// Choosing the phone: the phones on the network and the selected one (both the discovery
// service's, read from it), reconnecting to trusted phones, the pairing code dialog, phones
// entered by address, and why none is listed.
class Pairing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pairingCode READ pairingCode NOTIFY pairingCodeChanged)
    Q_PROPERTY(bool isVerifyingPairingCode READ isVerifyingPairingCode NOTIFY isVerifyingPairingCodeChanged)
    Q_PROPERTY(bool isPhoneOnline READ isPhoneOnline NOTIFY phoneStatusChanged)
    Q_PROPERTY(bool isCheckingAddress READ isCheckingAddress NOTIFY isCheckingAddressChanged)
    Q_PROPERTY(bool keepsPairingCodesOnlyForThisRun READ keepsPairingCodesOnlyForThisRun NOTIFY
                   pairingCodeKeepingChanged)
public:
    static constexpr qsizetype kPairingCodeLength = 4;
    using Identity = TrustedPhoneStore::Identity;

    Pairing(DeviceDiscoveryService &discovery, TrustedPhoneStore &trustedPhones, PairingCodeStore &codes,
            MomentSender &sender, Polishing &polishing, ComposerToast &toast, Settings &settings,
            QObject *parent = nullptr);
    ~Pairing() override;

    QList<DiscoveredDevice> discoveredDevices() const;
    std::optional<QString> selectedDeviceId() const;
    // The selected phone, when it is on the network under the service it was paired through.
    std::optional<DiscoveredDevice> selectedDevice() const;
    // The selected phone with the code it was paired with, read together: unlike pairingCode, which
    // may hold a code being typed for another phone, the code is this phone's own. Empty when none
    // is remembered for it.
    struct PhoneWithPairingCode
    {
        DiscoveredDevice device;
        QString code;

        bool hasCompletePairingCode() const { return code.size() == kPairingCodeLength; }
    };
    std::optional<PhoneWithPairingCode> selectedPhoneWithPairingCode() const;
    bool isPhoneOnline() const { return selectedDevice().has_value(); }
    QString pairingCode() const { return m_pairingCode; }
    bool hasCompletePairingCode() const { return m_pairingCode.size() == kPairingCodeLength; }
    std::optional<DiscoveredDevice> pairingTargetDevice() const { return m_pairingTargetDevice; }
    std::optional<QString> pairingErrorMessage() const { return m_pairingErrorMessage; }
    bool isVerifyingPairingCode() const { return m_isVerifyingPairingCode; }

    // The trust marks the views show.
    Identity identity(const DiscoveredDevice &device) const;
    // Ids that more than one service on the network carries.
    QStringList lookAlikeIds() const;
    bool hasLookAlike(const QString &id) const { return lookAlikeIds().contains(id); }
    bool hasTrustedPhones() const;

    // Why no phone is listed.
    const DiscoveryDiagnosis &discoveryDiagnosis() const;
    // A view that shows the cause came on screen (true) or left it (false); the cause is kept up
    // to date by looking at the machine again only while at least one is on screen.
    void watchDiscoveryCause(bool watching);
    // The phones entered by address, answering or not.
    const ManualPhoneList &manualPhones() const { return *m_manualPhones; }
    ManualPhoneList &manualPhones() { return *m_manualPhones; }
    bool isCheckingAddress() const { return m_isCheckingAddress; }
    // What is wrong with the address being entered, none while there is nothing to say.
    std::optional<QString> addressErrorMessage() const { return m_addressErrorMessage; }
    // True while the pairing codes live in memory only: no Secret Service keeps them.
    bool keepsPairingCodesOnlyForThisRun() const { return m_keepsPairingCodesOnlyForThisRun; }

    // Subscribes to the discovery service; its current phones arrive on the next turn of the loop.
    void bind();
    void startDiscovery();

    // The code field: only numbers, at most four of them; kept in the credential store.
    void setPairingCode(const QString &code);
    void dismissPairingError();
    void reconcileTrustedSelection(const QList<DiscoveredDevice> &devices);
    void requestPairDevice(const DiscoveredDevice &device);
    void confirmPairingCode();
    void unpairCurrentDevice();
    void clearAllTrustedPhones();
    void refreshDiscovery();
    // Checks host[:port] with the ping; a phone that answers is remembered, listed, and paired
    // with (the code dialog opens, or a trusted one reconnects). Otherwise the error says why.
    void connectByAddress(const QString &text);
    void dismissAddressError();
    // Forgets a phone entered by address, and its pairing.
    void removeManualAddress(const QString &deviceId);
    // A send found no code: the dialog asks for it (for this phone, when given).
    void askForPairingCode(const std::optional<DiscoveredDevice> &device = std::nullopt);
    // The phone refused the code: it is no longer trusted and the dialog asks again.
    void pairingCodeRefused(const DiscoveredDevice &device, const QString &message);
    // What a notification says when a phone refused its code out of sight.
    static QString pairingCodeRefusedNotice(const QString &phoneName, const QString &phoneId);

Q_SIGNALS:
    void discoveredDevicesChanged();
    void selectedDeviceIdChanged();
    // The selected phone came, went, or its service changed.
    void phoneStatusChanged();
    void pairingCodeChanged();
    void pairingTargetDeviceChanged();
    void pairingErrorMessageChanged();
    void isVerifyingPairingCodeChanged();
    void trustedPhonesChanged();
    void discoveryCauseChanged();
    void manualAddressesChanged();
    void isCheckingAddressChanged();
    void addressErrorMessageChanged();
    // An address was accepted: the address field is done with.
    void addressEntryDone();
    void pairingCodeKeepingChanged();
    // The code dialog should open, or is done with (the phone accepted a code).
    void pairingCodeEntryRequested();
    void pairingCodeEntryDone();
    // A phone was connected and its polish settings fetched: waiting moments may go out.
    void phoneReady();
    // Worth telling out of sight: a trusted phone refused its code while reconnecting.
    void noticeWorthTelling(const QString &summary, const QString &body);

private:
    friend class ComposerTestAccess;
    void setSelectedDeviceId(const std::optional<QString> &id);
    void setPairingTargetDevice(const std::optional<DiscoveredDevice> &device);
    void setPairingErrorMessage(const std::optional<QString> &message);
    void setIsVerifyingPairingCode(bool value);
    void setIsCheckingAddress(bool value);
    void setAddressErrorMessage(const std::optional<QString> &message);
    void refreshPairingCodeKeeping();
    QCoro::Task<> runConnectByAddressTask(QString text);
    QCoro::Task<> runAutoConnectTask(QList<DiscoveredDevice> candidates, TaskHandle handle);
    QCoro::Task<> runReconnectTask(DiscoveredDevice device, QString code);
    QCoro::Task<> runConfirmPairingCodeTask(DiscoveredDevice target, QString code);
    QCoro::Task<> runPhoneCheckTask(DiscoveredDevice device);

    DeviceDiscoveryService &m_discovery;
    TrustedPhoneStore &m_trustedPhones;
    PairingCodeStore &m_pairingCodeStore;
    MomentSender &m_sender;
    Polishing &m_polishing;
    ComposerToast &m_toast;
    ManualPhoneList *m_manualPhones = nullptr;
    int m_discoveryCauseWatchers = 0;
    std::optional<TaskHandle> m_autoConnectTask;

    QString m_pairingCode;
    std::optional<DiscoveredDevice> m_pairingTargetDevice;
    std::optional<QString> m_pairingErrorMessage;
    bool m_isVerifyingPairingCode = false;
    bool m_isCheckingAddress = false;
    std::optional<QString> m_addressErrorMessage;
    bool m_keepsPairingCodesOnlyForThisRun = false;
};
