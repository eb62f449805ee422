#include "viewmodels/ComposerViewModel.h"

#include "platform/UserDefaults.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DraftStore.h"
#include "services/L10n.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/StoreFiles.h"
#include "services/TextLength.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

const QString kAutoFlushKey = QStringLiteral("tolvane.mac.autoFlushOnConnect");

// Assigns and notifies only when the value differs.
template <typename T, typename Signal>
bool assign(ComposerViewModel *model, T &field, const T &value, Signal signal)
{
    if (field == value)
        return false;
    field = value;
    Q_EMIT(model->*signal)();
    return true;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The toast for a file a store's load found damaged and kept aside; `elements` is the one for a
// list of which only some items could not be read.
std::optional<QString> loadNotice(const StoreLoadReport &report, const QString &elements = {})
{
    if (report.isDraftTooLong && !report.keptAs)
        return L10n::tr("⚠️ 草稿超过 10 万字，未载入");
    if (!report.keptAs)
        return std::nullopt;
    if (report.isDraftTooLong)
        return L10n::format("⚠️ 草稿超过 10 万字，未载入，已另存为 %@", {*report.keptAs});
    if (report.unreadableElements > 0 && !elements.isEmpty())
        return L10n::fill(elements, {report.unreadableElements, *report.keptAs});
    return L10n::format("⚠️ 有文件已损坏，已另存为 %@", {*report.keptAs});
}

} // namespace

ComposerViewModel::ComposerViewModel(const ComposerDependencies &dependencies, QObject *parent)
    : QObject(parent)
    , m_trustedPhoneStore(dependencies.trustedPhoneStore)
    , m_draftStore(dependencies.draftStore)
    , m_pendingQueueStore(dependencies.pendingQueueStore)
    , m_sentHistoryStore(dependencies.sentHistoryStore)
    , m_pairingCodeStore(dependencies.pairingCodeStore)
    , m_sender(dependencies.sender)
    , m_polisher(dependencies.polisher)
    , m_defaults(dependencies.defaults)
{
    if (dependencies.discoveryService) {
        m_discoveryService = dependencies.discoveryService;
    } else {
        m_ownDiscoveryService = std::make_unique<DeviceDiscoveryService>();
        m_discoveryService = m_ownDiscoveryService.get();
    }

    m_autoFlushTimer.setSingleShot(true);
    m_autoFlushTimer.setInterval(kAutoFlushDelayMs);
    m_autoFlushTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_autoFlushTimer, &QTimer::timeout, this, [this] { sendAllPending(true); });

    // Derived values share the notifications of what they depend on.
    connect(this, &ComposerViewModel::textChanged, this, &ComposerViewModel::canSendChanged);
    connect(this, &ComposerViewModel::isPolishingChanged, this, &ComposerViewModel::canSendChanged);
    connect(this, &ComposerViewModel::isSendingChanged, this, &ComposerViewModel::canSendChanged);
    connect(this, &ComposerViewModel::isPolishingChanged, this, &ComposerViewModel::isEditingLockedChanged);
    connect(this, &ComposerViewModel::isSendingChanged, this, &ComposerViewModel::isEditingLockedChanged);

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kDraftSaveDelayMs);
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_saveTimer, &QTimer::timeout, this, &ComposerViewModel::persistDraftImmediately);

    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(kToastDurationMs);
    m_toastTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { setToastMessage(std::nullopt); });

    runLaunchSequence();
}

ComposerViewModel::~ComposerViewModel()
{
    // Tasks still waiting find the view model gone (they hold it through QPointer) and do nothing.
    if (m_polishTask)
        m_polishTask->cancel();
    if (m_autoConnectTask)
        m_autoConnectTask->cancel();
}

void ComposerViewModel::runLaunchSequence()
{
    loadAutoFlushSetting();
    setPairingPin(m_pairingCodeStore.load());
    m_pendingQueueLoadReport = std::make_shared<StoreLoadReport>();
    m_pendingQueueLoad = m_pendingQueueStore.loadAllAsync(m_pendingQueueLoadReport);
    // A small queue is read already, and is applied in the launch order.
    if (m_pendingQueueLoad.isFinished())
        ensurePendingQueueLoaded();
    else
        runPendingQueueLoadTask();
    StoreLoadReport historyReport;
    setSentHistory(m_sentHistoryStore.loadAll(&historyReport));
    if (const auto notice =
            loadNotice(historyReport, L10n::tr("⚠️ 发送记录中有 %d 条无法读取，原文件已另存为 %@")))
        showStoreNotice(*notice);
    loadSyncedPolishConfig();
    bindDiscovery();
    restoreDraftIfNeeded();
    m_discoveryService->start();
}

QCoro::Task<> ComposerViewModel::runPendingQueueLoadTask()
{
    QPointer<ComposerViewModel> self(this);
    // A copy: the member is cleared once the queue is applied.
    const QFuture<QList<PendingMomentItem>> load = m_pendingQueueLoad;
    co_await load;
    if (!self)
        co_return;
    ensurePendingQueueLoaded();
    // A trusted phone may have come online while the queue was read.
    scheduleAutoFlushIfReady();
}

void ComposerViewModel::ensurePendingQueueLoaded()
{
    if (m_isPendingQueueLoaded)
        return;
    m_isPendingQueueLoaded = true;
    m_pendingQueueLoad.waitForFinished();
    assign(this, m_pendingQueue, m_pendingQueueLoad.result(), &ComposerViewModel::pendingQueueChanged);
    // The future would keep the loaded moments alive after they leave the queue.
    m_pendingQueueLoad = {};
    if (m_pendingQueueLoadReport) {
        if (const auto notice = loadNotice(*m_pendingQueueLoadReport,
                                           L10n::tr("⚠️ 待发队列中有 %d 条无法读取，原文件已另存为 %@")))
            showStoreNotice(*notice);
        m_pendingQueueLoadReport.reset();
    }
}

void ComposerViewModel::loadAutoFlushSetting()
{
    if (!m_defaults.contains(kAutoFlushKey))
        m_defaults.setBoolean(kAutoFlushKey, true);
    setAutoFlushOnConnect(m_defaults.boolean(kAutoFlushKey).value_or(true));
}

void ComposerViewModel::loadSyncedPolishConfig()
{
    setSyncedPolishConfig(SyncedPolishConfig::fromRawValues(m_defaults.string(SyncedPolishConfig::kLevelKey),
                                                            m_defaults.string(SyncedPolishConfig::kStyleKey)));
}

// MARK: - Editing core

void ComposerViewModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    if (isEditingLocked() && !m_isSyncingModeText) {
        // Refused: tell the views so an editor that already changed shows the kept text again.
        Q_EMIT textChanged();
        return;
    }
    m_text = text;
    Q_EMIT textChanged();
    if (!m_isSyncingModeText) {
        if (m_selectedMode == PolishMode::Polished)
            setPolishedText(text);
        else
            setOriginalText(text);
    }
    // Also while the view model itself replaces the text: every different text gets saved.
    scheduleDraftSave();
}

void ComposerViewModel::replaceTextSilently(const QString &text)
{
    m_isSyncingModeText = true;
    setText(text);
    m_isSyncingModeText = false;
}

void ComposerViewModel::setDraftId(const QUuid &id)
{
    assign(this, m_draftId, id, &ComposerViewModel::draftIdChanged);
}

void ComposerViewModel::setSelectedMode(PolishMode mode)
{
    assign(this, m_selectedMode, mode, &ComposerViewModel::selectedModeChanged);
}

void ComposerViewModel::setOriginalText(const QString &text)
{
    if (assign(this, m_originalText, text, &ComposerViewModel::originalTextChanged))
        Q_EMIT contentChanged();
}

void ComposerViewModel::setPolishedText(const std::optional<QString> &text)
{
    if (assign(this, m_polishedText, text, &ComposerViewModel::polishedTextChanged))
        Q_EMIT contentChanged();
}

void ComposerViewModel::setIsPolishing(bool value)
{
    assign(this, m_isPolishing, value, &ComposerViewModel::isPolishingChanged);
}

// MARK: - Photo

void ComposerViewModel::setAttachedImage(const std::optional<QImage> &image)
{
    // Images compare by identity here; comparing pixels on every assignment would be wasted work.
    const bool same = image.has_value() == m_attachedImage.has_value() &&
                      (!image || image->cacheKey() == m_attachedImage->cacheKey());
    if (same)
        return;
    m_attachedImage = image;
    Q_EMIT attachedImageChanged();
    Q_EMIT contentChanged();
}

void ComposerViewModel::setAttachedPhotoData(const std::optional<QByteArray> &data)
{
    assign(this, m_attachedPhotoData, data, &ComposerViewModel::attachedPhotoDataChanged);
}

void ComposerViewModel::setAttachedPhotoMetadata(const std::optional<DraftPhotoMetadata> &metadata)
{
    assign(this, m_attachedPhotoMetadata, metadata, &ComposerViewModel::attachedPhotoMetadataChanged);
}

void ComposerViewModel::setLastSavedAt(const std::optional<QDateTime> &date)
{
    assign(this, m_lastSavedAt, date, &ComposerViewModel::lastSavedAtChanged);
}

void ComposerViewModel::setDraftSaveError(const std::optional<QString> &error)
{
    assign(this, m_draftSaveError, error, &ComposerViewModel::draftSaveErrorChanged);
}

void ComposerViewModel::setIsProfessionalInterest(bool value)
{
    if (!assign(this, m_isProfessionalInterest, value, &ComposerViewModel::isProfessionalInterestChanged))
        return;
    // The restore writes nothing of its own; everywhere else the flag is saved at once.
    if (!m_isRestoring)
        persistDraftImmediately();
}

void ComposerViewModel::setIsPinnedOnTop(bool value)
{
    assign(this, m_isPinnedOnTop, value, &ComposerViewModel::isPinnedOnTopChanged);
}

void ComposerViewModel::setIsDragTargeted(bool value)
{
    assign(this, m_isDragTargeted, value, &ComposerViewModel::isDragTargetedChanged);
}

void ComposerViewModel::setIsShowingPhotoPreview(bool value)
{
    assign(this, m_isShowingPhotoPreview, value, &ComposerViewModel::isShowingPhotoPreviewChanged);
}

void ComposerViewModel::setToastMessage(const std::optional<QString> &message)
{
    assign(this, m_toastMessage, message, &ComposerViewModel::toastMessageChanged);
}

// MARK: - Phones and pairing

void ComposerViewModel::setDiscoveredDevices(const QList<DiscoveredDevice> &devices)
{
    // Devices compare by id; a renamed or moved phone must still reach the views.
    const bool same = devices.size() == m_discoveredDevices.size() &&
                      std::equal(devices.begin(), devices.end(), m_discoveredDevices.begin(),
                                 [](const DiscoveredDevice &a, const DiscoveredDevice &b) {
                                     return a.id == b.id && a.name == b.name && a.endpoint == b.endpoint;
                                 });
    if (same)
        return;
    m_discoveredDevices = devices;
    Q_EMIT discoveredDevicesChanged();
}

void ComposerViewModel::setSelectedDeviceId(const std::optional<QString> &id)
{
    if (!assign(this, m_selectedDeviceId, id, &ComposerViewModel::selectedDeviceIdChanged))
        return;
    // The service's selection is what every send uses; it follows the composer's choice.
    m_discoveryService->setSelectedDeviceId(id);
}

void ComposerViewModel::setPairingPin(const QString &pin)
{
    // Only numbers, at most four of them.
    QString digits;
    for (QChar c : pin) {
        if (digits.size() == kPairingCodeLength)
            break;
        if (c.isNumber())
            digits.append(c);
    }
    if (!assign(this, m_pairingPin, digits, &ComposerViewModel::pairingPinChanged)) {
        // An input that filtered down to the current value: a view showing the raw input must
        // show the kept value again.
        if (digits != pin)
            Q_EMIT pairingPinChanged();
        return;
    }
    m_pairingCodeStore.save(digits);
}

void ComposerViewModel::setIsShowingPinPopover(bool value)
{
    assign(this, m_isShowingPinPopover, value, &ComposerViewModel::isShowingPinPopoverChanged);
}

void ComposerViewModel::setPairingTargetDevice(const std::optional<DiscoveredDevice> &device)
{
    const bool same = device.has_value() == m_pairingTargetDevice.has_value() &&
                      (!device || (device->id == m_pairingTargetDevice->id &&
                                   device->name == m_pairingTargetDevice->name &&
                                   device->endpoint == m_pairingTargetDevice->endpoint));
    if (same)
        return;
    m_pairingTargetDevice = device;
    Q_EMIT pairingTargetDeviceChanged();
}

void ComposerViewModel::setPairingErrorMessage(const std::optional<QString> &message)
{
    assign(this, m_pairingErrorMessage, message, &ComposerViewModel::pairingErrorMessageChanged);
}

void ComposerViewModel::setIsVerifyingPin(bool value)
{
    assign(this, m_isVerifyingPin, value, &ComposerViewModel::isVerifyingPinChanged);
}

// MARK: - Queue and history

void ComposerViewModel::setIsShowingQueuePopover(bool value)
{
    assign(this, m_isShowingQueuePopover, value, &ComposerViewModel::isShowingQueuePopoverChanged);
}

void ComposerViewModel::setIsShowingHistoryPopover(bool value)
{
    assign(this, m_isShowingHistoryPopover, value, &ComposerViewModel::isShowingHistoryPopoverChanged);
}

void ComposerViewModel::setAutoFlushOnConnect(bool value)
{
    if (!assign(this, m_autoFlushOnConnect, value, &ComposerViewModel::autoFlushOnConnectChanged))
        return;
    m_defaults.setBoolean(kAutoFlushKey, value);
    if (value)
        scheduleAutoFlushIfReady();
}

void ComposerViewModel::setIsSending(bool value)
{
    assign(this, m_isSending, value, &ComposerViewModel::isSendingChanged);
}

void ComposerViewModel::setIsFlushingQueue(bool value)
{
    assign(this, m_isFlushingQueue, value, &ComposerViewModel::isFlushingQueueChanged);
}

void ComposerViewModel::setPendingQueue(const QList<PendingMomentItem> &queue)
{
    ensurePendingQueueLoaded();
    assign(this, m_pendingQueue, queue, &ComposerViewModel::pendingQueueChanged);
}

void ComposerViewModel::setSentHistory(const QList<SentMomentRecord> &history)
{
    assign(this, m_sentHistory, history, &ComposerViewModel::sentHistoryChanged);
}

void ComposerViewModel::setSyncedPolishConfig(const SyncedPolishConfig &config)
{
    assign(this, m_syncedPolishConfig, config, &ComposerViewModel::syncedPolishConfigChanged);
}

// MARK: - Drafts

bool ComposerViewModel::hasAnyContent() const
{
    return !isBlank(m_originalText) || (m_polishedText && !isBlank(*m_polishedText)) || m_attachedImage.has_value();
}

void ComposerViewModel::scheduleDraftSave()
{
    // Restarting the single-shot timer cancels the pending save: a burst of edits saves once.
    m_saveTimer.start();
}

void ComposerViewModel::persistDraftImmediately()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    MomentDraft draft;
    draft.id = m_draftId;
    draft.originalText = m_originalText;
    draft.polishedText = m_polishedText;
    draft.isUsingPolished = m_selectedMode == PolishMode::Polished;
    draft.isProfessionalInterest = m_isProfessionalInterest;
    draft.updatedAt = now;
    draft.photoMetadata = m_attachedPhotoMetadata;
    const StoreSaveResult saved = m_draftStore.save(draft, m_attachedPhotoData);
    if (!saved) {
        // Not shown as saved: the stamp keeps the last time the draft did reach the disk and the
        // header shows why this one did not. The next save tries again.
        setDraftSaveError(saved.error());
        return;
    }
    setDraftSaveError(std::nullopt);
    setLastSavedAt(draft.isEmpty() ? std::nullopt : std::optional<QDateTime>(now));
}

void ComposerViewModel::restoreDraftIfNeeded()
{
    StoreLoadReport report;
    const auto loaded = m_draftStore.load(&report);
    if (const auto notice = loadNotice(report))
        showStoreNotice(*notice);
    if (!loaded)
        return;
    const MomentDraft &draft = loaded->draft;
    setDraftId(draft.id);
    setOriginalText(draft.originalText);
    setPolishedText(draft.polishedText);
    if (draft.polishedText)
        m_lastPolishedSourceText = draft.originalText.trimmed();
    setSelectedMode(draft.polishedText && draft.isUsingPolished ? PolishMode::Polished : PolishMode::Original);

    m_isRestoring = true;
    setIsProfessionalInterest(draft.isProfessionalInterest);
    m_isRestoring = false;

    replaceTextSilently(m_selectedMode == PolishMode::Polished ? *draft.polishedText : draft.originalText);

    setAttachedImage(loaded->previewImage);
    setAttachedPhotoData(loaded->photoData);
    setAttachedPhotoMetadata(draft.photoMetadata);
    setLastSavedAt(draft.updatedAt);
}

void ComposerViewModel::resetDraftSilently()
{
    m_saveTimer.stop();
    if (m_polishTask) {
        m_polishTask->cancel();
        m_polishTask.reset();
    }
    setIsPolishing(false);

    setDraftId(QUuid::createUuid());
    setSelectedMode(PolishMode::Original);
    setOriginalText(QString());
    setPolishedText(std::nullopt);
    m_lastPolishedSourceText.reset();

    replaceTextSilently(QString());
    setIsProfessionalInterest(false);

    setAttachedImage(std::nullopt);
    setAttachedPhotoData(std::nullopt);
    setAttachedPhotoMetadata(std::nullopt);
    setIsShowingPhotoPreview(false);
    setLastSavedAt(std::nullopt);
    setDraftSaveError(std::nullopt);

    m_draftStore.clear();
}

void ComposerViewModel::clearDraft()
{
    resetDraftSilently();
    showToast(L10n::tr("已清空当前草稿"));
}

void ComposerViewModel::showStoreNotice(const QString &notice)
{
    // Replaced by another toast meanwhile: start afresh.
    if (m_toastMessage != std::optional<QString>(m_storeNotices.join(QLatin1Char('\n'))))
        m_storeNotices.clear();
    m_storeNotices.append(notice);
    showToast(m_storeNotices.join(QLatin1Char('\n')));
}

void ComposerViewModel::showToast(const QString &message)
{
    setToastMessage(message);
    // A new toast replaces the current one and gets its own full time.
    m_toastTimer.start();
}
