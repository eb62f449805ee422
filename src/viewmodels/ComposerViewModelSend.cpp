// Delivery: sending the composer's moment, the pending queue and the sent history.

#include "services/DeviceDiscoveryService.h"
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "services/MomentSender.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/TextLength.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {

QString descriptionOf(const SendFailure &failure)
{
    return std::visit([](const auto &error) { return error.description(); }, failure);
}

// Null when the failure is of another kind. The pointer leads into the given failure, so it must
// not outlive the send result.
const MomentSendError *sendErrorOf(const SendFailure &failure)
{
    return std::get_if<MomentSendError>(&failure);
}

// Another service carries the selected phone's id: nothing goes out without the user asking.
bool hasLookAlike(const TrustedPhoneStore &store, const DeviceDiscoveryService &discovery, const QString &id)
{
    return store.lookAlikeIds(discovery.devices()).contains(id);
}

// A background save's failure, reported from the writer's thread, becomes a toast on the main
// thread, if the composer is still there.
template <typename Result>
std::function<void(const Result &)> toastOnFailure(ComposerViewModel *model, const char *formatText)
{
    // Just the pointer to the format text is captured, so the text must outlive the save, as a
    // string literal does.
    return [self = QPointer<ComposerViewModel>(model), formatText](const Result &result) {
        QCoreApplication *app = QCoreApplication::instance();
        if (result || !app)
            return;
        // Posted to the application object because the composer may be gone by now; the QPointer
        // is then checked on the main thread, where the composer is used.
        QMetaObject::invokeMethod(
            app,
            [self, formatText, error = result.error()] {
                if (self)
                    self->showToast(L10n::format(formatText, {error}));
            },
            Qt::QueuedConnection);
    };
}

} // namespace

qsizetype ComposerViewModel::momentLength() const
{
    return TextLength::momentLength(m_text);
}

bool ComposerViewModel::canSend() const
{
    return !m_text.trimmed().isEmpty() && momentLength() <= kMaximumMomentLength && !m_isPolishing && !m_isSending;
}

// Returns the message to show, or nothing when the text may go out. A text of exactly the maximum
// length passes.
std::optional<QString> ComposerViewModel::textRefusal(const QString &text)
{
    if (text.trimmed().isEmpty())
        return L10n::tr("请先写点什么再发送");
    if (TextLength::momentLength(text) > kMaximumMomentLength)
        return L10n::tr("内容已超出 720 字上限，请精简后再发");
    return std::nullopt;
}

// The creation time is taken when the payload is built, not when it arrives: a moment that waits
// in the queue keeps the time it was queued. Metadata without a photo is dropped.
MomentTransferPayload ComposerViewModel::makeTransferPayload(const QUuid &id, const QString &body,
                                                             const std::optional<QByteArray> &photoData,
                                                             const std::optional<DraftPhotoMetadata> &metadata,
                                                             bool isProfessionalInterest)
{
    MomentTransferPayload payload;
    payload.id = id;
    payload.body = body;
    payload.createdAt = QDateTime::currentDateTimeUtc();
    if (photoData) {
        PhotoPayload photo;
        photo.jpegBase64 = QString::fromLatin1(photoData->toBase64());
        if (metadata) {
            photo.captureDate = metadata->captureDate;
            photo.latitude = metadata->latitude;
            photo.longitude = metadata->longitude;
        }
        payload.photo = photo;
    }
    payload.isProfessionalInterest = isProfessionalInterest;
    return payload;
}

// Applies the same limits as textRefusal but without a message, so callers that want to tell the
// user why must ask textRefusal first. The payload carries the draft's own id, so another attempt
// with the same draft can be recognised as the same moment.
std::optional<MomentTransferPayload> ComposerViewModel::buildTransferPayload() const
{
    const QString body = m_text.trimmed();
    if (body.isEmpty() || momentLength() > kMaximumMomentLength)
        return std::nullopt;
    return makeTransferPayload(m_draftId, body, m_attachedPhotoData, m_attachedPhotoMetadata,
                               m_isProfessionalInterest);
}

void ComposerViewModel::handleSendTapped()
{
    if (m_isPolishing || m_isSending)
        return;
    if (const auto refusal = textRefusal(m_text)) {
        showToast(*refusal);
        return;
    }
    const auto device = m_discoveryService->selectedDevice();
    if (!device) {
        // With no phone in sight the moment goes to the queue. With phones in sight but none
        // selected it stays in the composer, and pairing starts with the first one listed.
        if (m_discoveredDevices.isEmpty()) {
            enqueueCurrentMoment();
        } else {
            showToast(L10n::tr("请先点击顶部状态栏选择并配对你的 iPhone"));
            requestPairDevice(m_discoveredDevices.first());
        }
        return;
    }
    if (m_pairingPin.size() != kPairingCodeLength) {
        // confirmPairingPin prefers the pairing target over other devices, so setting it ties the
        // code the user types to this phone.
        setPairingTargetDevice(device);
        setIsShowingPinPopover(true);
        showToast(L10n::tr("请先输入手机上显示的 4 位配对码"));
        return;
    }
    auto payload = buildTransferPayload();
    if (!payload)
        return;
    // Set before the task starts, so a second tap during the send stops at the check on top.
    setIsSending(true);
    runSendTask(*payload, *device);
}

// Payload and device are taken by value because the coroutine needs them after the caller has
// returned. On failure the draft is left untouched, so the user can try again.
QCoro::Task<> ComposerViewModel::runSendTask(MomentTransferPayload payload, DiscoveredDevice device)
{
    QPointer<ComposerViewModel> self(this);
    const auto result = co_await m_sender.send(payload, device.endpoint, m_pairingPin);
    if (!self)
        co_return;

    if (result) {
        const QString phone = DeviceName::forDisplay(device.name, device.id);
        // Delivered either way; the history that could not be saved is only mentioned.
        const bool historySaved = recordSentHistory(payload, DeviceName::label(device.name, device.id).text, false);
        resetDraftSilently();
        if (!historySaved)
            showToast(L10n::format("⚠️ 已同步到「%@」，但发送记录未能保存", {phone}));
        else
            showToast(result->duplicate ? L10n::format("✅ 该感悟已在「%@」中存在", {phone})
                                        : L10n::format("✅ 已同步到「%@」", {phone}));
    } else if (const MomentSendError *error = sendErrorOf(result.error())) {
        if (error->kind() == MomentSendError::Kind::InvalidPin) {
            // The stored code was refused. Forgetting it keeps the automatic reconnect from trying
            // it again, and the same phone becomes the pairing target for a new code.
            m_trustedPhoneStore.remove(device.id);
            setSelectedDeviceId(std::nullopt);
            setPairingTargetDevice(device);
            setPairingErrorMessage(error->description());
            setIsShowingPinPopover(true);
        }
        showToast(QStringLiteral("⚠️ ") + error->description());
    } else {
        showToast(L10n::format("⚠️ 发送失败：%@", {descriptionOf(result.error())}));
    }
    // Reached on success and failure alike; left set, the flag would block each later send and
    // photo.
    setIsSending(false);
}

void ComposerViewModel::enqueueCurrentMoment()
{
    auto payload = buildTransferPayload();
    if (!payload)
        return;
    // Waited for, and before anything changes: the queue holds the only copy of the moment once
    // the draft is cleared. Not on disk, it stays in the composer as it is.
    if (const auto saved = insertIntoPendingQueue(*payload, std::nullopt); !saved) {
        showToast(L10n::format("⚠️ 未能存入待发队列：%@（内容仍在编辑器中）", {saved.error()}));
        return;
    }
    resetDraftSilently();
    showToast(queuedToast());
}

std::expected<void, QString> ComposerViewModel::insertIntoPendingQueue(const MomentTransferPayload &payload,
                                                                       const std::optional<QString> &lastError)
{
    // The list saved below is built from m_pendingQueue, so the stored moments have to be in it
    // first.
    ensurePendingQueueLoaded();
    QList<PendingMomentItem> queue = m_pendingQueue;
    // New moments go to the front; runFlushTask relies on this order to send the oldest first.
    queue.prepend(PendingMomentItem{payload, QDateTime::currentDateTimeUtc(), lastError});
    // Saved before the composer's queue changes: what is shown as queued is on disk.
    if (auto saved = m_pendingQueueStore.saveAll(queue); !saved)
        return saved;
    setPendingQueue(queue);
    return {};
}

// Call it after the insertion, as the count includes the new moment: with two already waiting the
// toast says 3.
QString ComposerViewModel::queuedToast() const
{
    const auto count = m_pendingQueue.size();
    return m_autoFlushOnConnect ? L10n::format("📥 已暂存待发队列（共 %d 条），手机上线后自动发送", {count})
                                : L10n::format("📥 手机暂未在线，已暂存待发队列（共 %d 条）", {count});
}

// Returns whether the history reached the disk. A background save returns true before its result
// is known and reports a failure by toast instead. The list in memory is updated in both cases,
// even if the save fails.
bool ComposerViewModel::recordSentHistory(const MomentTransferPayload &payload, const QString &deviceName,
                                          bool saveInBackground)
{
    const SentMomentRecord record{payload.id,           payload.body, QDateTime::currentDateTimeUtc(), deviceName,
                                  payload.photo.has_value(), payload.isProfessionalInterest};
    QList<SentMomentRecord> history = m_sentHistory;
    // A moment delivered twice moves to the front instead of appearing twice. With the list full,
    // a new id makes it one too long and the last, oldest record is cut; a repeated id cuts
    // nothing.
    history.removeIf([&](const SentMomentRecord &r) { return r.id == record.id; });
    history.prepend(record);
    if (history.size() > kSentHistoryLength)
        history.resize(kSentHistoryLength);
    setSentHistory(history);
    // The moment is on the phone already: a background save lost in a crash loses no writing.
    if (saveInBackground) {
        m_sentHistoryStore.saveAllInBackground(
            m_sentHistory, toastOnFailure<StoreSaveResult>(this, "⚠️ 发送记录未能保存：%@"));
        return true;
    }
    return m_sentHistoryStore.saveAll(m_sentHistory).has_value();
}

// Writes m_pendingQueue as it stands, so call it after setPendingQueue.
void ComposerViewModel::savePendingQueueInBackground()
{
    m_pendingQueueStore.saveAllInBackground(m_pendingQueue,
                                            toastOnFailure<StoreSaveResult>(this, "⚠️ 待发队列未能保存：%@"));
}

void ComposerViewModel::sendAllPending(bool isAutomatic)
{
    ensurePendingQueueLoaded();
    if (m_isFlushingQueue || m_pendingQueue.isEmpty())
        return;
    const auto device = m_discoveryService->selectedDevice();
    // An automatic run gives way when another service carries the phone's id. A manual run goes
    // on, since the user asked for it.
    if (isAutomatic && device && hasLookAlike(m_trustedPhoneStore, *m_discoveryService, device->id))
        return;
    if (!device) {
        if (!isAutomatic)
            showToast(L10n::tr("请先在身旁 iPhone 上打开「Tolvane」"));
        return;
    }
    if (m_pairingPin.size() == kPairingCodeLength) {
        // Set before the task starts, so a second trigger cannot send the same queue in parallel.
        setIsFlushingQueue(true);
        runFlushTask(m_pendingQueue, *device, isAutomatic);
    } else if (!isAutomatic) {
        setIsShowingQueuePopover(false);
        setIsShowingPinPopover(true);
        showToast(L10n::tr("请先输入 4 位配对码"));
    }
}

// Sends one moment at a time and stops at the first failure. With the queue at C, B, A, it sends A
// first; if B then fails, C and B stay queued and B carries the error. Moments queued during the
// run are not in the snapshot and wait for another flush.
QCoro::Task<> ComposerViewModel::runFlushTask(QList<PendingMomentItem> snapshot, DiscoveredDevice device,
                                              bool isAutomatic)
{
    QPointer<ComposerViewModel> self(this);
    const auto count = snapshot.size();
    // Oldest first: the queue is kept newest first.
    for (auto it = snapshot.crbegin(); it != snapshot.crend(); ++it) {
        const MomentTransferPayload payload = it->payload;
        const auto result = co_await m_sender.send(payload, device.endpoint, m_pairingPin);
        if (!self)
            co_return;
        if (result) {
            recordSentHistory(payload, DeviceName::label(device.name, device.id).text, true);
            // The live queue may have changed meanwhile; only this payload's entries leave it.
            QList<PendingMomentItem> queue = m_pendingQueue;
            queue.removeIf([&](const PendingMomentItem &item) { return item.id() == payload.id; });
            setPendingQueue(queue);
            // Not waited for: the flush would freeze the window for a write of the whole queue
            // after every delivery. Written one after the other, the latest list winning.
            savePendingQueueInBackground();
            continue;
        }

        if (const MomentSendError *error = sendErrorOf(result.error())) {
            QList<PendingMomentItem> queue = m_pendingQueue;
            const auto failed = std::find_if(queue.begin(), queue.end(),
                                             [&](const PendingMomentItem &item) { return item.id() == payload.id; });
            // The user may have removed the moment while it was being sent; then there is no entry
            // to mark, but the toast still appears.
            if (failed != queue.end()) {
                failed->lastError = error->description();
                setPendingQueue(queue);
                savePendingQueueInBackground();
            }
            if (error->kind() == MomentSendError::Kind::InvalidPin) {
                setIsShowingQueuePopover(false);
                // An automatic run was not started by the user, so it shows a toast and opens no
                // dialog.
                if (!isAutomatic)
                    setIsShowingPinPopover(true);
                showToast(L10n::tr("⚠️ 自动补发失败：配对码不正确，请点击钥匙图标核对"));
            } else {
                showToast(isAutomatic ? L10n::format("⚠️ 自动补发中断：%@", {error->description()})
                                      : L10n::format("⚠️ 部分发送失败：%@", {error->description()}));
            }
        } else {
            // This kind of failure leaves no note on the entry; it stays in the queue unchanged.
            showToast(L10n::format("⚠️ 发送中断：%@", {descriptionOf(result.error())}));
        }
        // Both ways out of the loop must clear the flag, or sendAllPending would refuse to run
        // again.
        setIsFlushingQueue(false);
        co_return;
    }

    // Reached only when the whole snapshot was delivered, so its size is the number sent, whatever
    // has joined the queue since.
    setIsShowingQueuePopover(false);
    const QString phone = DeviceName::forDisplay(device.name, device.id);
    showToast(isAutomatic ? L10n::format("🚀 已自动将 %d 条待发感悟同步到「%@」", {count, phone})
                          : L10n::format("✅ 已将 %d 条待发感悟同步到「%@」", {count, phone}));
    setIsFlushingQueue(false);
}

void ComposerViewModel::scheduleAutoFlushIfReady()
{
    // The order matters: isPhoneOnline() has to come before the last test, which reads the id of
    // the selected device without checking that there is one.
    if (!m_autoFlushOnConnect || !isPhoneOnline() || m_pairingPin.size() != kPairingCodeLength ||
        m_pendingQueue.isEmpty() || m_isFlushingQueue ||
        hasLookAlike(m_trustedPhoneStore, *m_discoveryService, m_discoveryService->selectedDevice()->id))
        return;
    // Restarting the single-shot timer cancels the waiting flush: quick triggers give one flush.
    m_autoFlushTimer.start();
}

void ComposerViewModel::removePendingItem(const PendingMomentItem &item)
{
    // Loaded first because the save below writes the whole list, not just the change.
    ensurePendingQueueLoaded();
    QList<PendingMomentItem> queue = m_pendingQueue;
    queue.removeIf([&](const PendingMomentItem &entry) { return entry.id() == item.id(); });
    setPendingQueue(queue);
    savePendingQueueInBackground();
}

void ComposerViewModel::togglePendingCardShowcase(const PendingMomentItem &item)
{
    ensurePendingQueueLoaded();
    QList<PendingMomentItem> queue = m_pendingQueue;
    const auto found = std::find_if(queue.begin(), queue.end(),
                                    [&](const PendingMomentItem &entry) { return entry.id() == item.id(); });
    if (found == queue.end())
        return;
    // The entry belongs to the local copy, so m_pendingQueue changes only through setPendingQueue.
    // An unknown id has already returned without a save.
    found->payload.isProfessionalInterest = !found->payload.isProfessionalInterest;
    setPendingQueue(queue);
    savePendingQueueInBackground();
}

void ComposerViewModel::copyHistoryBody(const SentMomentRecord &record)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(record.body);
    }
    showToast(L10n::tr("已复制正文到剪贴板"));
}

void ComposerViewModel::clearSentHistory()
{
    setSentHistory({});
    setIsShowingHistoryPopover(false);
    // Waited for, unlike the queue's edits. If it fails the list is already empty on screen, so
    // the toast is the user's only sign that the cleared history was not saved.
    if (const auto saved = m_sentHistoryStore.saveAll(m_sentHistory); !saved)
        showToast(L10n::format("⚠️ 发送记录未能保存：%@", {saved.error()}));
}
