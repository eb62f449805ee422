// Choosing the phone: following discovery, reconnecting to trusted phones, the pairing dialog.

#include "viewmodels/Pairing.h"

#include "services/DeviceDiscoveryService.h"
#include "services/DeviceName.h"
#include "services/DiscoveryDiagnosis.h"
#include "services/L10n.h"
#include "services/ManualPhoneList.h"
#include "services/MomentSender.h"
#include "services/PairingCodeStore.h"
#include "viewmodels/ComposerToast.h"
#include "viewmodels/Observable.h"
#include "viewmodels/Polishing.h"

#include <QPointer>

namespace {

// Only numbers, at most four of them.
QString pairingCodeDigits(const QString &code)
{
    QString digits;
    for (QChar c : code) {
        if (digits.size() == Pairing::kPairingCodeLength)
            break;
        if (c.isNumber())
            digits.append(c);
    }
    return digits;
}

bool isCompleteCode(const std::optional<QString> &code)
{
    return code && code->size() == Pairing::kPairingCodeLength;
}

TrustedPhoneService serviceOf(const DiscoveredDevice &device)
{
    return TrustedPhoneService{device.serviceName, device.endpoint.hostName};
}

bool sameDevice(const DiscoveredDevice &a, const DiscoveredDevice &b)
{
    return a.id == b.id && a.name == b.name && a.endpoint == b.endpoint;
}

} // namespace

Pairing::Pairing(DeviceDiscoveryService &discovery, TrustedPhoneStore &trustedPhones, PairingCodeStore &codes,
                 MomentSender &sender, Polishing &polishing, ComposerToast &toast, Settings &settings,
                 QObject *parent)
    : QObject(parent)
    , m_discovery(discovery)
    , m_trustedPhones(trustedPhones)
    , m_pairingCodeStore(codes)
    , m_sender(sender)
    , m_polishing(polishing)
    , m_toast(toast)
    , m_manualPhones(new ManualPhoneList(settings, sender, discovery, {}, this))
{
    // What the store holds is shown, not written back to it.
    m_pairingCode = pairingCodeDigits(m_pairingCodeStore.load());
    // Loading the code has reached the credential store, so this asks nothing new of it.
    m_keepsPairingCodesOnlyForThisRun = !m_pairingCodeStore.keepsCodesAcrossRuns();
    connect(&m_discovery.diagnosis(), &DiscoveryDiagnosis::causeChanged, this,
            &Pairing::discoveryCauseChanged);
    connect(m_manualPhones, &ManualPhoneList::addressesChanged, this, &Pairing::manualAddressesChanged);
}

Pairing::~Pairing()
{
    // A task still waiting finds the pairing gone (it holds it through QPointer) and does nothing.
    if (m_autoConnectTask)
        m_autoConnectTask->cancel();
}

QList<DiscoveredDevice> Pairing::discoveredDevices() const
{
    return m_discovery.devices();
}

std::optional<QString> Pairing::selectedDeviceId() const
{
    return m_discovery.selectedDeviceId();
}

std::optional<DiscoveredDevice> Pairing::selectedDevice() const
{
    return m_discovery.selectedDevice();
}

std::optional<Pairing::PhoneWithPairingCode> Pairing::selectedPhoneWithPairingCode() const
{
    const auto device = selectedDevice();
    if (!device)
        return std::nullopt;
    return PhoneWithPairingCode{*device, m_trustedPhones.code(device->id).value_or(QString())};
}

TrustedPhoneStore::Identity Pairing::identity(const DiscoveredDevice &device) const
{
    return m_trustedPhones.identity(device);
}

QStringList Pairing::lookAlikeIds() const
{
    return m_trustedPhones.lookAlikeIds(m_discovery.devices());
}

bool Pairing::hasTrustedPhones() const
{
    return !m_trustedPhones.allRecords().isEmpty();
}

const DiscoveryDiagnosis &Pairing::discoveryDiagnosis() const
{
    return m_discovery.diagnosis();
}

void Pairing::watchDiscoveryCause(bool watching)
{
    m_discoveryCauseWatchers = std::max(0, m_discoveryCauseWatchers + (watching ? 1 : -1));
    m_discovery.diagnosis().setWatched(m_discoveryCauseWatchers > 0);
}

void Pairing::bind()
{
    // Only the service the phone was paired through stands for the selected phone; a copy of its
    // id under another name or host is never sent to.
    m_discovery.setSelectionCheck(
        [store = QPointer<TrustedPhoneStore>(&m_trustedPhones)](const DiscoveredDevice &d) {
            return !store || store->identity(d) != TrustedPhoneStore::Identity::Unverified;
        });
    // A flood of advertisements must not push the trusted phones out of the list.
    m_discovery.setKeptInstanceNames(m_trustedPhones.instanceNames());
    connect(&m_trustedPhones, &TrustedPhoneStore::recordsByIdChanged, this,
            [this] { m_discovery.setKeptInstanceNames(m_trustedPhones.instanceNames()); });
    connect(&m_trustedPhones, &TrustedPhoneStore::recordsByIdChanged, this, &Pairing::trustedPhonesChanged);

    connect(&m_discovery, &DeviceDiscoveryService::devicesChanged, this, &Pairing::discoveredDevicesChanged);
    connect(&m_discovery, &DeviceDiscoveryService::selectedDeviceIdChanged, this,
            &Pairing::selectedDeviceIdChanged);
    connect(&m_discovery, &DeviceDiscoveryService::devicesChanged, this, &Pairing::phoneStatusChanged);
    connect(&m_discovery, &DeviceDiscoveryService::selectedDeviceIdChanged, this,
            &Pairing::phoneStatusChanged);
    // The trusted phone is looked for on the next turn of the loop, with the list as it is then:
    // a burst of changes is seen whole.
    connect(
        &m_discovery, &DeviceDiscoveryService::devicesChanged, this,
        [this] { reconcileTrustedSelection(m_discovery.devices()); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { reconcileTrustedSelection(m_discovery.devices()); }, Qt::QueuedConnection);
}

void Pairing::startDiscovery()
{
    m_discovery.start();
    m_manualPhones->start();
}

void Pairing::setSelectedDeviceId(const std::optional<QString> &id)
{
    // The service's selection is what every send uses, and the only one.
    m_discovery.setSelectedDeviceId(id);
}

void Pairing::setPairingCode(const QString &code)
{
    const QString digits = pairingCodeDigits(code);
    if (!assignAndNotify(this, m_pairingCode, digits, &Pairing::pairingCodeChanged)) {
        // An input that filtered down to the current value: a view showing the raw input must
        // show the kept value again.
        if (digits != code)
            Q_EMIT pairingCodeChanged();
        return;
    }
    m_pairingCodeStore.save(digits);
    refreshPairingCodeKeeping();
}

void Pairing::refreshPairingCodeKeeping()
{
    // The store may give up on the Secret Service half-way through a run (a call timed out).
    assignAndNotify(this, m_keepsPairingCodesOnlyForThisRun, !m_pairingCodeStore.keepsCodesAcrossRuns(),
                    &Pairing::pairingCodeKeepingChanged);
}

void Pairing::setPairingTargetDevice(const std::optional<DiscoveredDevice> &device)
{
    const bool same = device.has_value() == m_pairingTargetDevice.has_value() &&
                      (!device || sameDevice(*device, *m_pairingTargetDevice));
    if (same)
        return;
    m_pairingTargetDevice = device;
    Q_EMIT pairingTargetDeviceChanged();
}

void Pairing::setPairingErrorMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_pairingErrorMessage, message, &Pairing::pairingErrorMessageChanged);
}

void Pairing::dismissPairingError()
{
    setPairingErrorMessage(std::nullopt);
}

void Pairing::setIsVerifyingPairingCode(bool value)
{
    assignAndNotify(this, m_isVerifyingPairingCode, value, &Pairing::isVerifyingPairingCodeChanged);
}

void Pairing::reconcileTrustedSelection(const QList<DiscoveredDevice> &devices)
{
    if (const auto selected = selectedDeviceId()) {
        const bool visible = std::any_of(devices.begin(), devices.end(), [&](const DiscoveredDevice &d) {
            return d.id == *selected && m_trustedPhones.identity(d) == TrustedPhoneStore::Identity::Trusted;
        });
        if (visible)
            return;
        setSelectedDeviceId(std::nullopt);
    }
    // Only the phone itself, under the name and host it was paired with, and only while no other
    // service carries its id: with two, which one is the phone is the user's call.
    const QStringList lookAlikes = m_trustedPhones.lookAlikeIds(devices);
    QList<DiscoveredDevice> candidates;
    for (const DiscoveredDevice &device : devices)
        if (m_trustedPhones.identity(device) == TrustedPhoneStore::Identity::Trusted &&
            !lookAlikes.contains(device.id))
            candidates.append(device);
    if (candidates.isEmpty())
        return;
    if (m_autoConnectTask)
        m_autoConnectTask->cancel();
    m_autoConnectTask = TaskHandle();
    runAutoConnectTask(candidates, *m_autoConnectTask);
}

QCoro::Task<> Pairing::runAutoConnectTask(QList<DiscoveredDevice> candidates, TaskHandle handle)
{
    QPointer<Pairing> self(this);
    for (const DiscoveredDevice &candidate : candidates) {
        if (!self || handle.isCancelled() || selectedDeviceId())
            co_return;
        const auto code = m_trustedPhones.code(candidate.id);
        if (!isCompleteCode(code))
            continue;
        // Known only by the name it was paired under: a refusal may come from another host.
        const bool knownService = m_trustedPhones.rememberedService(candidate.id).has_value();
        const auto verified = co_await m_sender.verifyPairingCode(candidate.endpoint, *code);
        if (!self)
            co_return;
        if (verified) {
            if (handle.isCancelled())
                co_return;
            m_trustedPhones.adoptService(candidate.id, serviceOf(candidate));
            setPairingCode(*code);
            setSelectedDeviceId(candidate.id);
            co_await m_polishing.syncPolishConfigFromPhone();
            if (!self)
                co_return;
            Q_EMIT phoneReady();
            co_return;
        }
        // A stale code: forget the phone and try the next one.
        if (verified.error().kind() == MomentSendError::Kind::InvalidPairingCode && knownService) {
            m_trustedPhones.remove(candidate.id);
            // Nothing else says so: queued moments would wait for a phone that no longer counts.
            Q_EMIT noticeWorthTelling(L10n::tr("配对码已被拒绝"),
                                      pairingCodeRefusedNotice(candidate.name, candidate.id));
        }
    }
}

void Pairing::requestPairDevice(const DiscoveredDevice &device)
{
    setPairingErrorMessage(std::nullopt);
    const auto code = m_trustedPhones.code(device.id);
    // The remembered code goes only to the service it was paired through; any other service
    // carrying the id is paired afresh, which makes it the remembered one.
    if (isCompleteCode(code) && m_trustedPhones.identity(device) == TrustedPhoneStore::Identity::Trusted) {
        setIsVerifyingPairingCode(true);
        runReconnectTask(device, *code);
        return;
    }
    setPairingTargetDevice(device);
    setPairingCode(QString());
    Q_EMIT pairingCodeEntryRequested();
    // An advertisement alone does not make a phone: whether one answers there is asked while the
    // code is typed. An address typed by hand was asked when it was entered.
    if (!device.isEnteredByHand)
        runPhoneCheckTask(device);
}

QCoro::Task<> Pairing::runPhoneCheckTask(DiscoveredDevice device)
{
    QPointer<Pairing> self(this);
    const auto answer = co_await m_sender.ping(device.endpoint);
    if (!self || answer || answer.error().kind() != MomentSendError::Kind::NotAPhone)
        co_return;
    // Said only while the dialog is still about this service and no check of a code runs.
    if (m_isVerifyingPairingCode || !m_pairingTargetDevice || !sameDevice(*m_pairingTargetDevice, device))
        co_return;
    setPairingErrorMessage(answer.error().description());
}

QCoro::Task<> Pairing::runReconnectTask(DiscoveredDevice device, QString code)
{
    QPointer<Pairing> self(this);
    const auto verified = co_await m_sender.verifyPairingCode(device.endpoint, code);
    if (!self)
        co_return;
    if (verified) {
        m_trustedPhones.adoptService(device.id, serviceOf(device));
        setPairingCode(code);
        setSelectedDeviceId(device.id);
        setPairingTargetDevice(std::nullopt);
        Q_EMIT pairingCodeEntryDone();
        co_await m_polishing.syncPolishConfigFromPhone();
        if (!self)
            co_return;
        Q_EMIT phoneReady();
        setIsVerifyingPairingCode(false);
        co_return;
    }
    const MomentSendError &error = verified.error();
    if (error.kind() == MomentSendError::Kind::InvalidPairingCode)
        m_trustedPhones.remove(device.id);
    setPairingTargetDevice(device);
    setPairingCode(QString());
    setPairingErrorMessage(error.description());
    Q_EMIT pairingCodeEntryRequested();
    setIsVerifyingPairingCode(false);
}

void Pairing::confirmPairingCode()
{
    std::optional<DiscoveredDevice> target = m_pairingTargetDevice;
    if (!target)
        target = selectedDevice();
    if (!target && !discoveredDevices().isEmpty())
        target = discoveredDevices().first();
    if (!target) {
        Q_EMIT pairingCodeEntryDone();
        return;
    }
    if (!hasCompletePairingCode()) {
        setPairingErrorMessage(L10n::tr("请输入手机上显示的 4 位数字配对码"));
        return;
    }
    setIsVerifyingPairingCode(true);
    setPairingErrorMessage(std::nullopt);
    runConfirmPairingCodeTask(*target, m_pairingCode);
}

QCoro::Task<> Pairing::runConfirmPairingCodeTask(DiscoveredDevice target, QString code)
{
    QPointer<Pairing> self(this);
    const auto verified = co_await m_sender.verifyPairingCode(target.endpoint, code);
    if (!self)
        co_return;
    if (!verified) {
        setPairingErrorMessage(verified.error().description());
        setIsVerifyingPairingCode(false);
        co_return;
    }
    // Trust the code the phone accepted, not whatever the field holds now: the user may have
    // typed on while the check ran.
    m_trustedPhones.trust(target.id, target.name, code, serviceOf(target));
    refreshPairingCodeKeeping();
    setPairingCode(code);
    setSelectedDeviceId(target.id);
    setPairingTargetDevice(std::nullopt);
    setPairingErrorMessage(std::nullopt);
    Q_EMIT pairingCodeEntryDone();
    m_toast.show(L10n::format("✅ 已配对并连接到「%@」", {DeviceName::forDisplay(target.name, target.id)}));
    co_await m_polishing.syncPolishConfigFromPhone();
    if (!self)
        co_return;
    Q_EMIT phoneReady();
    setIsVerifyingPairingCode(false);
}

void Pairing::unpairCurrentDevice()
{
    const auto phone = selectedDevice();
    if (!phone)
        return;
    m_trustedPhones.remove(phone->id);
    setSelectedDeviceId(std::nullopt);
    setPairingCode(QString());
    m_toast.show(L10n::format("已解除与「%@」的配对", {DeviceName::forDisplay(phone->name, phone->id)}));
}

void Pairing::clearAllTrustedPhones()
{
    m_trustedPhones.clearAll();
    setSelectedDeviceId(std::nullopt);
    setPairingTargetDevice(std::nullopt);
    setPairingCode(QString());
    setPairingErrorMessage(std::nullopt);
    m_toast.show(L10n::tr("已清除所有已配对设备"));
}

void Pairing::refreshDiscovery()
{
    m_discovery.stop();
    m_discovery.start();
    m_manualPhones->checkAll();
    m_toast.show(L10n::tr("正在重新扫描身旁的「Tolvane」…"));
}

void Pairing::askForPairingCode(const std::optional<DiscoveredDevice> &device)
{
    if (device)
        setPairingTargetDevice(device);
    Q_EMIT pairingCodeEntryRequested();
}

void Pairing::pairingCodeRefused(const DiscoveredDevice &device, const QString &message)
{
    m_trustedPhones.remove(device.id);
    setSelectedDeviceId(std::nullopt);
    setPairingTargetDevice(device);
    setPairingErrorMessage(message);
    Q_EMIT pairingCodeEntryRequested();
}

void Pairing::setIsCheckingAddress(bool value)
{
    assignAndNotify(this, m_isCheckingAddress, value, &Pairing::isCheckingAddressChanged);
}

void Pairing::setAddressErrorMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_addressErrorMessage, message, &Pairing::addressErrorMessageChanged);
}

void Pairing::dismissAddressError()
{
    setAddressErrorMessage(std::nullopt);
}

void Pairing::connectByAddress(const QString &text)
{
    if (m_isCheckingAddress)
        return;
    setAddressErrorMessage(std::nullopt);
    setIsCheckingAddress(true);
    runConnectByAddressTask(text);
}

QCoro::Task<> Pairing::runConnectByAddressTask(QString text)
{
    QPointer<Pairing> self(this);
    const auto added = co_await m_manualPhones->add(text);
    if (!self)
        co_return;
    setIsCheckingAddress(false);
    if (!added) {
        setAddressErrorMessage(added.error());
        co_return;
    }
    Q_EMIT addressEntryDone();
    // Already the chosen phone: nothing to pair.
    if (selectedDeviceId() == added->id)
        co_return;
    requestPairDevice(*added);
}

void Pairing::removeManualAddress(const QString &deviceId)
{
    const auto address = std::ranges::find(m_manualPhones->addresses(), deviceId, &PhoneAddress::deviceId);
    if (address == m_manualPhones->addresses().end())
        return;
    const QString text = address->text();
    if (selectedDeviceId() == deviceId)
        setSelectedDeviceId(std::nullopt);
    if (m_pairingTargetDevice && m_pairingTargetDevice->id == deviceId)
        setPairingTargetDevice(std::nullopt);
    // Known only by its address: once that is gone, so is the reason to keep its code.
    m_trustedPhones.remove(deviceId);
    m_manualPhones->remove(deviceId);
    m_toast.show(L10n::format("已移除「%@」", {text}));
}

QString Pairing::pairingCodeRefusedNotice(const QString &phoneName, const QString &phoneId)
{
    return L10n::format("「%@」拒绝了配对码，请打开 Tolvane 重新输入",
                        {DeviceName::forDisplay(phoneName, phoneId)});
}
