// Choosing the phone: mirroring discovery, reconnecting to trusted phones, the pairing dialog.

#include "platform/UserDefaults.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "services/MomentSender.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"

#include <QPointer>

namespace {

bool isCompleteCode(const std::optional<QString> &code)
{
    return code && code->size() == ComposerViewModel::kPairingCodeLength;
}

TrustedPhoneService serviceOf(const DiscoveredDevice &device)
{
    return TrustedPhoneService{device.serviceName, device.endpoint.hostName};
}

} // namespace

bool ComposerViewModel::isPhoneOnline() const
{
    return m_discoveryService->selectedDevice().has_value();
}

void ComposerViewModel::bindDiscovery()
{
    DeviceDiscoveryService *service = m_discoveryService;
    // Only the service the phone was paired through stands for the selected phone; a copy of its
    // id under another name or host is never sent to.
    service->setSelectionCheck(
        [store = QPointer<TrustedPhoneStore>(&m_trustedPhoneStore)](const DiscoveredDevice &d) {
            return !store || store->identity(d) != TrustedPhoneStore::Identity::Unverified;
        });
    // A flood of advertisements must not push the trusted phones out of the list.
    service->setKeptInstanceNames(m_trustedPhoneStore.instanceNames());
    connect(&m_trustedPhoneStore, &TrustedPhoneStore::recordsByIdChanged, this,
            [this, service] { service->setKeptInstanceNames(m_trustedPhoneStore.instanceNames()); });
    // Both deliveries hop to the main loop in the order the service changed, as queued calls; the
    // view model is their context, so they stop when it goes away.
    connect(service, &DeviceDiscoveryService::devicesChanged, this,
            [this, service] { onDiscoveredDevicesDelivered(service->devices()); }, Qt::QueuedConnection);
    connect(service, &DeviceDiscoveryService::selectedDeviceIdChanged, this,
            [this, service] { onSelectedDeviceIdDelivered(service->selectedDeviceId()); }, Qt::QueuedConnection);
    connect(service, &DeviceDiscoveryService::devicesChanged, this, &ComposerViewModel::phoneStatusChanged);
    connect(service, &DeviceDiscoveryService::selectedDeviceIdChanged, this, &ComposerViewModel::phoneStatusChanged);

    // Each subscription also delivers the current value once.
    const QList<DiscoveredDevice> devices = service->devices();
    const std::optional<QString> selected = service->selectedDeviceId();
    QMetaObject::invokeMethod(this, [this, devices] { onDiscoveredDevicesDelivered(devices); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, [this, selected] { onSelectedDeviceIdDelivered(selected); }, Qt::QueuedConnection);
}

void ComposerViewModel::onDiscoveredDevicesDelivered(const QList<DiscoveredDevice> &devices)
{
    setDiscoveredDevices(devices);
    reconcileTrustedSelection(devices);
}

void ComposerViewModel::onSelectedDeviceIdDelivered(const std::optional<QString> &id)
{
    if (id != m_selectedDeviceId)
        setSelectedDeviceId(id);
}

void ComposerViewModel::reconcileTrustedSelection(const QList<DiscoveredDevice> &devices)
{
    if (m_selectedDeviceId) {
        const bool visible = std::any_of(devices.begin(), devices.end(), [&](const DiscoveredDevice &d) {
            return d.id == *m_selectedDeviceId &&
                   m_trustedPhoneStore.identity(d) == TrustedPhoneStore::Identity::Trusted;
        });
        if (visible)
            return;
        setSelectedDeviceId(std::nullopt);
    }
    // Only the phone itself, under the name and host it was paired with, and only while no other
    // service carries its id: with two, which one is the phone is the user's call.
    const QStringList lookAlikes = m_trustedPhoneStore.lookAlikeIds(devices);
    QList<DiscoveredDevice> candidates;
    for (const DiscoveredDevice &device : devices)
        if (m_trustedPhoneStore.identity(device) == TrustedPhoneStore::Identity::Trusted &&
            !lookAlikes.contains(device.id))
            candidates.append(device);
    if (candidates.isEmpty())
        return;
    if (m_autoConnectTask)
        m_autoConnectTask->cancel();
    m_autoConnectTask = TaskHandle();
    runAutoConnectTask(candidates, *m_autoConnectTask);
}

QCoro::Task<> ComposerViewModel::runAutoConnectTask(QList<DiscoveredDevice> candidates, TaskHandle handle)
{
    QPointer<ComposerViewModel> self(this);
    for (const DiscoveredDevice &candidate : candidates) {
        if (!self || handle.isCancelled() || m_selectedDeviceId)
            co_return;
        const auto code = m_trustedPhoneStore.pin(candidate.id);
        if (!isCompleteCode(code))
            continue;
        // Known only by the name it was paired under: a refusal may come from another host.
        const bool knownService = m_trustedPhoneStore.rememberedService(candidate.id).has_value();
        const auto verified = co_await m_sender.verifyPin(candidate.endpoint, *code);
        if (!self)
            co_return;
        if (verified) {
            if (handle.isCancelled())
                co_return;
            m_trustedPhoneStore.adoptService(candidate.id, serviceOf(candidate));
            setPairingPin(*code);
            setSelectedDeviceId(candidate.id);
            co_await syncPolishConfigFromPhone();
            if (!self)
                co_return;
            scheduleAutoFlushIfReady();
            co_return;
        }
        // A stale code: forget the phone and try the next one.
        if (verified.error().kind() == MomentSendError::Kind::InvalidPin && knownService)
            m_trustedPhoneStore.remove(candidate.id);
    }
}

void ComposerViewModel::requestPairDevice(const DiscoveredDevice &device)
{
    setPairingErrorMessage(std::nullopt);
    const auto code = m_trustedPhoneStore.pin(device.id);
    // The remembered code goes only to the service it was paired through; any other service
    // carrying the id is paired afresh, which makes it the remembered one.
    if (isCompleteCode(code) &&
        m_trustedPhoneStore.identity(device) == TrustedPhoneStore::Identity::Trusted) {
        setIsVerifyingPin(true);
        runReconnectTask(device, *code);
        return;
    }
    setPairingTargetDevice(device);
    setPairingPin(QString());
    setIsShowingPinPopover(true);
}

QCoro::Task<> ComposerViewModel::runReconnectTask(DiscoveredDevice device, QString code)
{
    QPointer<ComposerViewModel> self(this);
    const auto verified = co_await m_sender.verifyPin(device.endpoint, code);
    if (!self)
        co_return;
    if (verified) {
        m_trustedPhoneStore.adoptService(device.id, serviceOf(device));
        setPairingPin(code);
        setSelectedDeviceId(device.id);
        setPairingTargetDevice(std::nullopt);
        setIsShowingPinPopover(false);
        co_await syncPolishConfigFromPhone();
        if (!self)
            co_return;
        scheduleAutoFlushIfReady();
        setIsVerifyingPin(false);
        co_return;
    }
    const MomentSendError &error = verified.error();
    if (error.kind() == MomentSendError::Kind::InvalidPin)
        m_trustedPhoneStore.remove(device.id);
    setPairingTargetDevice(device);
    setPairingPin(QString());
    setPairingErrorMessage(error.description());
    setIsShowingPinPopover(true);
    setIsVerifyingPin(false);
}

void ComposerViewModel::confirmPairingPin()
{
    std::optional<DiscoveredDevice> target = m_pairingTargetDevice;
    if (!target)
        target = m_discoveryService->selectedDevice();
    if (!target && !m_discoveredDevices.isEmpty())
        target = m_discoveredDevices.first();
    if (!target) {
        setIsShowingPinPopover(false);
        return;
    }
    if (m_pairingPin.size() != kPairingCodeLength) {
        setPairingErrorMessage(L10n::tr("请输入手机上显示的 4 位数字配对码"));
        return;
    }
    setIsVerifyingPin(true);
    setPairingErrorMessage(std::nullopt);
    runConfirmPinTask(*target, m_pairingPin);
}

QCoro::Task<> ComposerViewModel::runConfirmPinTask(DiscoveredDevice target, QString code)
{
    QPointer<ComposerViewModel> self(this);
    const auto verified = co_await m_sender.verifyPin(target.endpoint, code);
    if (!self)
        co_return;
    if (!verified) {
        setPairingErrorMessage(verified.error().description());
        setIsVerifyingPin(false);
        co_return;
    }
    // Trust the code the phone accepted, not whatever the field holds now: the user may have
    // typed on while the check ran.
    m_trustedPhoneStore.trust(target.id, target.name, code, serviceOf(target));
    setPairingPin(code);
    setSelectedDeviceId(target.id);
    setPairingTargetDevice(std::nullopt);
    setPairingErrorMessage(std::nullopt);
    setIsShowingPinPopover(false);
    showToast(L10n::format("✅ 已配对并连接到「%@」", {DeviceName::forDisplay(target.name, target.id)}));
    co_await syncPolishConfigFromPhone();
    if (!self)
        co_return;
    scheduleAutoFlushIfReady();
    setIsVerifyingPin(false);
}

void ComposerViewModel::unpairCurrentDevice()
{
    const auto phone = m_discoveryService->selectedDevice();
    if (!phone)
        return;
    m_trustedPhoneStore.remove(phone->id);
    setSelectedDeviceId(std::nullopt);
    setPairingPin(QString());
    showToast(L10n::format("已解除与「%@」的配对", {DeviceName::forDisplay(phone->name, phone->id)}));
}

void ComposerViewModel::clearAllTrustedPhones()
{
    m_trustedPhoneStore.clearAll();
    setSelectedDeviceId(std::nullopt);
    setPairingTargetDevice(std::nullopt);
    setPairingPin(QString());
    setPairingErrorMessage(std::nullopt);
    showToast(L10n::tr("已清除所有已配对设备"));
}

void ComposerViewModel::refreshDiscovery()
{
    m_discoveryService->stop();
    m_discoveryService->start();
    showToast(L10n::tr("正在重新扫描身旁的「Tolvane」…"));
}

QCoro::Task<> ComposerViewModel::syncPolishConfigFromPhone()
{
    QPointer<ComposerViewModel> self(this);
    const auto phone = m_discoveryService->selectedDevice();
    if (!phone)
        co_return;
    const auto config = co_await m_sender.fetchPolishConfig(phone->endpoint);
    if (!self || !config || *config == m_syncedPolishConfig)
        co_return;
    setSyncedPolishConfig(*config);
    m_defaults.setString(SyncedPolishConfig::kLevelKey, PolishVocabulary::toRawValue(config->level));
    m_defaults.setString(SyncedPolishConfig::kStyleKey, PolishVocabulary::toRawValue(config->style));
}
