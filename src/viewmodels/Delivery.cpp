// Delivery: sending the composer's moment, the pending queue and the sent history.

#include "viewmodels/Delivery.h"

#include "platform/MainThreadHandOff.h"
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "services/MomentSender.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/StoreFiles.h"
#include "services/TextLength.h"
#include "viewmodels/ComposerDraft.h"
#include "viewmodels/ComposerPreferences.h"
#include "viewmodels/ComposerToast.h"
#include "viewmodels/Observable.h"
#include "viewmodels/Pairing.h"
#include "viewmodels/PhotoAttachment.h"
#include "viewmodels/Polishing.h"
#include "viewmodels/StoreNotices.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPointer>

#include <ranges>

namespace {

const char *const kQueueFullToast = QT_TRANSLATE_NOOP(
    "L10n",
    "⚠️ 待发队列已满，请先发送或删除部分待发感悟（内容仍在编辑器中）");

QString descriptionOf(const SendFailure &failure)
{
    return std::visit([](const auto &error) { return error.description(); }, failure);
}

const MomentSendError *sendErrorOf(const SendFailure &failure)
{
    return std::get_if<MomentSendError>(&failure);
}

// The same phone at the same endpoint, with the same code: a flush may go on sending to it.
bool isSamePhone(const std::optional<Pairing::PhoneWithPairingCode> &now,
                 const Pairing::PhoneWithPairingCode &flushed)
{
    return now && now->device.id == flushed.device.id && now->device.endpoint == flushed.device.endpoint &&
           now->code == flushed.code;
}

// A background save's failure, reported from the writer's thread, becomes a toast on the main
// thread, if the composer is still there. The writer holds only a std::weak_ptr, whose copies and
// end on that thread are ordered as they should be; a QPointer made, copied or ended there is
// not (its count lives inside Qt, where ThreadSanitizer sees it race the toast's end).
template <typename Result>
std::function<void(const Result &)> toastOnFailure(const std::weak_ptr<ComposerToast *> &toast,
                                                   const char *formatText)
{
    return [toast, formatText](const Result &result) {
        QCoreApplication *app = QCoreApplication::instance();
        if (result || !app)
            return;
        MainThreadHandOff::post(app, [toast, formatText, error = result.error()] {
            // Locked on the main thread, where Delivery ends before the toast does.
            if (const std::shared_ptr<ComposerToast *> shown = toast.lock())
                (*shown)->show(L10n::format(formatText, {error}));
        });
    };
}

} // namespace

QString Delivery::flushFailureNotice(const QString &description)
{
    return L10n::format("%@（未送达的感悟仍在待发队列中）", {description});
}

Delivery::Delivery(ComposerDraft &draft, PhotoAttachment &photo, Polishing &polishing, Pairing &pairing,
                   ComposerPreferences &preferences, ComposerToast &toast, Stores stores,
                   MomentSender &sender, QObject *parent)
    : QObject(parent)
    , m_draft(draft)
    , m_photo(photo)
    , m_polishing(polishing)
    , m_pairing(pairing)
    , m_preferences(preferences)
    , m_toast(toast)
    , m_toastForWriters(std::make_shared<ComposerToast *>(&toast))
    , m_pendingQueueStore(stores.pendingQueue)
    , m_sentHistoryStore(stores.sentHistory)
    , m_sender(sender)
{
    m_autoFlushTimer.setSingleShot(true);
    m_autoFlushTimer.setInterval(kAutoFlushDelayMs);
    m_autoFlushTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_autoFlushTimer, &QTimer::timeout, this, [this] { sendAllPending(true); });

    // canSend shares the notifications of what it depends on.
    connect(&m_draft, &ComposerDraft::textChanged, this, &Delivery::canSendChanged);
    connect(&m_polishing, &Polishing::isPolishingChanged, this, &Delivery::canSendChanged);
    connect(this, &Delivery::isSendingChanged, this, &Delivery::canSendChanged);

    connect(&m_pairing, &Pairing::phoneReady, this, &Delivery::scheduleAutoFlushIfReady);
    connect(&m_pairing, &Pairing::phoneStatusChanged, this, &Delivery::stopFlushIfPhoneChanged);
    connect(&m_pairing, &Pairing::trustedPhonesChanged, this, &Delivery::stopFlushIfPhoneChanged);
    connect(&m_preferences, &ComposerPreferences::autoFlushOnConnectChanged, this, [this] {
        if (m_preferences.autoFlushOnConnect())
            scheduleAutoFlushIfReady();
    });
}

void Delivery::load()
{
    m_pendingQueueLoadReport = std::make_shared<StoreLoadReport>();
    m_pendingQueueLoad = m_pendingQueueStore.loadAllAsync(m_pendingQueueLoadReport);
    // A small queue is read already, and is applied in the launch order.
    if (m_pendingQueueLoad.isFinished())
        ensurePendingQueueLoaded();
    else
        runPendingQueueLoadTask();
    StoreLoadReport historyReport;
    setSentHistory(m_sentHistoryStore.loadAll(&historyReport));
    if (const auto notice = StoreNotices::loadNotice(
            historyReport,
            QT_TRANSLATE_N_NOOP("L10n",
                                "⚠️ 发送记录中有 %d 条无法读取，原文件已另存为 %@")))
        m_toast.showStoreNotice(*notice);
}

QCoro::Task<> Delivery::runPendingQueueLoadTask()
{
    QPointer<Delivery> self(this);
    // A copy: the member is cleared once the queue is applied.
    const QFuture<QList<PendingMomentItem>> load = m_pendingQueueLoad;
    co_await load;
    if (!self)
        co_return;
    ensurePendingQueueLoaded();
    // A trusted phone may have come online while the queue was read.
    scheduleAutoFlushIfReady();
}

void Delivery::ensurePendingQueueLoaded()
{
    if (m_isPendingQueueLoaded)
        return;
    m_isPendingQueueLoaded = true;
    m_pendingQueueLoad.waitForFinished();
    assignAndNotify(this, m_pendingQueue, m_pendingQueueLoad.result(), &Delivery::pendingQueueChanged);
    // The future would keep the loaded moments alive after they leave the queue.
    m_pendingQueueLoad = {};
    if (m_pendingQueueLoadReport) {
        if (const auto notice = StoreNotices::loadNotice(
                *m_pendingQueueLoadReport,
                QT_TRANSLATE_N_NOOP(
                    "L10n", "⚠️ 待发队列中有 %d 条无法读取，原文件已另存为 %@")))
            m_toast.showStoreNotice(*notice);
        m_pendingQueueLoadReport.reset();
    }
}

void Delivery::setIsSending(bool value)
{
    assignAndNotify(this, m_isSending, value, &Delivery::isSendingChanged);
}

void Delivery::setIsFlushingQueue(bool value)
{
    assignAndNotify(this, m_isFlushingQueue, value, &Delivery::isFlushingQueueChanged);
}

void Delivery::setPendingQueue(const QList<PendingMomentItem> &queue)
{
    ensurePendingQueueLoaded();
    assignAndNotify(this, m_pendingQueue, queue, &Delivery::pendingQueueChanged);
}

void Delivery::setSentHistory(const QList<SentMomentRecord> &history)
{
    assignAndNotify(this, m_sentHistory, history, &Delivery::sentHistoryChanged);
}

bool Delivery::canSend() const
{
    return !m_draft.text().trimmed().isEmpty() && draftFitsBounds() && !m_polishing.isPolishing() &&
           !m_isSending;
}

std::optional<QString> Delivery::sendRefusal() const
{
    return textRefusal(m_draft.text());
}

bool Delivery::draftFitsBounds() const
{
    // The draft's own count is kept up to date as the user types; the code points are quick.
    const QString text = m_draft.text();
    return m_draft.momentLength() <= kMaximumMomentLength &&
           TextLength::codePointCount(text) <= kMaximumMomentCodePoints && TextLength::isWellFormed(text);
}

std::optional<QString> Delivery::textRefusal(const QString &text)
{
    if (text.trimmed().isEmpty())
        return L10n::tr("请先写点什么再发送");
    // Code points first: counting characters is slow on a long text, and thousands of combining
    // marks piled on one letter count as one character.
    if (TextLength::codePointCount(text) > kMaximumMomentCodePoints ||
        TextLength::momentLength(text) > kMaximumMomentLength)
        return TextLength::tooLongRefusal();
    if (!TextLength::isWellFormed(text))
        return L10n::tr("文字含有无法发送的字符（空字符或不成对的代理项）");
    return std::nullopt;
}

MomentTransferPayload Delivery::makeTransferPayload(const QUuid &id, const QString &body,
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

std::optional<MomentTransferPayload> Delivery::buildTransferPayload() const
{
    const QString body = m_draft.text().trimmed();
    if (body.isEmpty() || !draftFitsBounds())
        return std::nullopt;
    return makeTransferPayload(m_draft.draftId(), body, m_photo.jpegData(), m_photo.metadata(),
                               m_draft.isProfessionalInterest());
}

void Delivery::handleSendTapped()
{
    if (m_polishing.isPolishing() || m_isSending)
        return;
    if (const auto refusal = textRefusal(m_draft.text())) {
        m_toast.show(*refusal);
        return;
    }
    const auto device = m_pairing.selectedDevice();
    if (!device) {
        const QList<DiscoveredDevice> devices = m_pairing.discoveredDevices();
        if (devices.isEmpty()) {
            enqueueCurrentMoment();
        } else {
            // The code dialog opens now; the toast says what it wants rather than asking for
            // what just happened. A trusted phone reconnects without one and needs no toast.
            m_pairing.requestPairDevice(devices.first());
            if (!m_pairing.isVerifyingPairingCode())
                m_toast.show(L10n::tr("请先输入手机上显示的 4 位配对码"));
        }
        return;
    }
    if (!m_pairing.hasCompletePairingCode()) {
        m_pairing.askForPairingCode(*device);
        m_toast.show(L10n::tr("请先输入手机上显示的 4 位配对码"));
        return;
    }
    auto payload = buildTransferPayload();
    if (!payload)
        return;
    setIsSending(true);
    runSendTask(*payload, *device);
}

QCoro::Task<> Delivery::runSendTask(MomentTransferPayload payload, DiscoveredDevice device)
{
    QPointer<Delivery> self(this);
    const auto result = co_await m_sender.send(payload, device.endpoint, m_pairing.pairingCode());
    if (!self)
        co_return;

    if (result) {
        const QString phone = DeviceName::forDisplay(device.name, device.id);
        // Delivered either way; the history that could not be saved is only mentioned.
        const bool historySaved =
            recordSentHistory(payload, DeviceName::label(device.name, device.id).text, false);
        m_draft.resetSilently();
        if (!historySaved)
            m_toast.show(L10n::format("⚠️ 已同步到「%@」，但发送记录未能保存", {phone}));
        else
            m_toast.show(result->duplicate ? L10n::format("✅ 该感悟已在「%@」中存在", {phone})
                                           : L10n::format("✅ 已同步到「%@」", {phone}));
    } else if (const MomentSendError *error = sendErrorOf(result.error())) {
        if (error->kind() == MomentSendError::Kind::InvalidPairingCode)
            m_pairing.pairingCodeRefused(device, error->description());
        m_toast.show(QStringLiteral("⚠️ ") + error->description());
    } else {
        m_toast.show(L10n::format("⚠️ 发送失败：%@", {descriptionOf(result.error())}));
    }
    setIsSending(false);
}

void Delivery::enqueueCurrentMoment()
{
    if (m_isSending)
        return;
    auto payload = buildTransferPayload();
    if (!payload)
        return;
    // Until the queue file holds it, the composer keeps the moment as it is and takes no edits.
    setIsSending(true);
    runEnqueueTask(*payload);
}

QCoro::Task<> Delivery::runEnqueueTask(MomentTransferPayload payload)
{
    QPointer<Delivery> self(this);
    const auto inserted = co_await insertIntoPendingQueue(payload, std::nullopt);
    if (!self)
        co_return;
    if (inserted) {
        // The queue holds the only copy of the moment once the draft is cleared.
        m_draft.resetSilently();
        m_toast.show(queuedToast());
    } else if (inserted.error().isQueueFull) {
        m_toast.show(L10n::tr(kQueueFullToast));
    } else {
        m_toast.show(L10n::format("⚠️ 未能存入待发队列：%@（内容仍在编辑器中）",
                                  {inserted.error().description}));
    }
    setIsSending(false);
}

QCoro::Task<std::expected<void, Delivery::QueueInsertFailure>>
Delivery::insertIntoPendingQueue(MomentTransferPayload payload, std::optional<QString> lastError)
{
    QPointer<Delivery> self(this);
    if (!m_isPendingQueueLoaded) {
        // A large stored queue still being read is waited for, not blocked on.
        const QFuture<QList<PendingMomentItem>> load = m_pendingQueueLoad;
        co_await load;
        if (!self)
            co_return std::unexpected(QueueInsertFailure{false, {}});
    }
    ensurePendingQueueLoaded();
    const PendingMomentItem item{payload, QDateTime::currentDateTimeUtc(), lastError};
    QList<PendingMomentItem> stored = storedPendingQueue(m_pendingQueue);
    stored.prepend(item);
    // Refused while the file is unchanged: past the bound it would soon not be read back at all.
    if (m_pendingQueueStore.encodedSize(stored) > m_pendingQueueStore.writeBound())
        co_return std::unexpected(
            QueueInsertFailure{true, L10n::tr("待发队列已满，请先发送或删除部分待发感悟")});
    // Every save from now on holds it, so none can take it off the disk while it is written.
    m_queueInsertsInFlight.prepend(item);
    const StoreSaveResult saved = co_await m_pendingQueueStore.saveAllAsync(stored);
    // With the composer gone (at quit) the outcome still counts: the file holds the moment or not.
    if (self)
        m_queueInsertsInFlight.removeIf(
            [&](const PendingMomentItem &entry) { return entry.id() == item.id(); });
    if (!saved)
        co_return std::unexpected(QueueInsertFailure{false, saved.error()});
    if (self) {
        // Into the queue as it is now: a flush may have changed it meanwhile.
        QList<PendingMomentItem> queue = m_pendingQueue;
        queue.prepend(item);
        setPendingQueue(queue);
    }
    co_return {};
}

QList<PendingMomentItem> Delivery::storedPendingQueue(const QList<PendingMomentItem> &queue) const
{
    if (m_queueInsertsInFlight.isEmpty())
        return queue;
    return m_queueInsertsInFlight + queue;
}

QString Delivery::queuedToast() const
{
    const auto count = m_pendingQueue.size();
    return m_preferences.autoFlushOnConnect()
               ? L10n::formatCount("📥 已暂存待发队列（共 %d 条），手机上线后自动发送", nullptr, count,
                                   {count})
               : L10n::formatCount("📥 手机暂未在线，已暂存待发队列（共 %d 条）", nullptr, count, {count});
}

bool Delivery::recordSentHistory(const MomentTransferPayload &payload, const QString &deviceName,
                                 bool saveInBackground)
{
    const SentMomentRecord record{payload.id,
                                  payload.body,
                                  QDateTime::currentDateTimeUtc(),
                                  deviceName,
                                  payload.photo.has_value(),
                                  payload.isProfessionalInterest};
    QList<SentMomentRecord> history = m_sentHistory;
    history.removeIf([&](const SentMomentRecord &r) { return r.id == record.id; });
    history.prepend(record);
    if (history.size() > kSentHistoryLength)
        history.resize(kSentHistoryLength);
    setSentHistory(history);
    // The moment is on the phone already: a background save lost in a crash loses no writing.
    if (saveInBackground) {
        m_sentHistoryStore.saveAllInBackground(
            m_sentHistory,
            toastOnFailure<StoreSaveResult>(m_toastForWriters, "⚠️ 发送记录未能保存：%@"));
        return true;
    }
    return m_sentHistoryStore.saveAll(m_sentHistory).has_value();
}

void Delivery::savePendingQueueInBackground()
{
    m_pendingQueueStore.saveAllInBackground(
        storedPendingQueue(m_pendingQueue),
        toastOnFailure<StoreSaveResult>(m_toastForWriters, "⚠️ 待发队列未能保存：%@"));
}

void Delivery::sendAllPending(bool isAutomatic)
{
    ensurePendingQueueLoaded();
    if (m_isFlushingQueue || m_pendingQueue.isEmpty())
        return;
    const auto phone = m_pairing.selectedPhoneWithPairingCode();
    // Another service carries the selected phone's id: nothing goes out without the user asking.
    if (isAutomatic && phone && m_pairing.hasLookAlike(phone->device.id))
        return;
    if (!phone) {
        if (!isAutomatic)
            m_toast.show(L10n::tr("请先在身旁 iPhone 上打开「Tolvane」"));
        return;
    }
    if (phone->hasCompletePairingCode()) {
        m_flushPhone = *phone;
        m_flushTask = TaskHandle();
        setIsFlushingQueue(true);
        runFlushTask(m_pendingQueue, *phone, isAutomatic, m_flushTask);
    } else if (!isAutomatic) {
        Q_EMIT queueViewDone();
        m_pairing.askForPairingCode();
        m_toast.show(L10n::tr("请先输入 4 位配对码"));
    }
}

QCoro::Task<> Delivery::runFlushTask(QList<PendingMomentItem> snapshot, Pairing::PhoneWithPairingCode phone,
                                     bool isAutomatic, TaskHandle handle)
{
    QPointer<Delivery> self(this);
    const DiscoveredDevice &device = phone.device;
    const auto count = snapshot.size();
    // Oldest first: the queue is kept newest first.
    for (const PendingMomentItem &item : std::ranges::reverse_view(snapshot)) {
        if (handle.isCancelled() || !isSamePhone(m_pairing.selectedPhoneWithPairingCode(), phone)) {
            endFlushForAnotherPhone();
            co_return;
        }
        const MomentTransferPayload payload = item.payload;
        const auto result = co_await m_sender.send(payload, device.endpoint, phone.code);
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
        // The phone was left behind while this moment was on its way: the failure is neither the
        // moment's nor the chosen phone's.
        if (handle.isCancelled()) {
            endFlushForAnotherPhone();
            co_return;
        }

        if (const MomentSendError *error = sendErrorOf(result.error())) {
            QList<PendingMomentItem> queue = m_pendingQueue;
            const auto failed = std::find_if(queue.begin(), queue.end(), [&](const PendingMomentItem &item) {
                return item.id() == payload.id;
            });
            if (failed != queue.end()) {
                failed->lastError = error->description();
                setPendingQueue(queue);
                savePendingQueueInBackground();
            }
            if (error->kind() == MomentSendError::Kind::InvalidPairingCode) {
                Q_EMIT queueViewDone();
                if (!isAutomatic)
                    m_pairing.askForPairingCode();
                m_toast.show(
                    L10n::tr("⚠️ 自动补发失败：配对码不正确，请点击钥匙图标核对"));
                Q_EMIT noticeWorthTelling(L10n::tr("待发感悟未能送达"),
                                          Pairing::pairingCodeRefusedNotice(device.name, device.id));
            } else {
                m_toast.show(isAutomatic
                                 ? L10n::format("⚠️ 自动补发中断：%@", {error->description()})
                                 : L10n::format("⚠️ 部分发送失败：%@", {error->description()}));
                Q_EMIT noticeWorthTelling(L10n::tr("待发感悟未能送达"),
                                          flushFailureNotice(error->description()));
            }
        } else {
            m_toast.show(L10n::format("⚠️ 发送中断：%@", {descriptionOf(result.error())}));
            Q_EMIT noticeWorthTelling(L10n::tr("待发感悟未能送达"),
                                      flushFailureNotice(descriptionOf(result.error())));
        }
        endFlush();
        co_return;
    }

    Q_EMIT queueViewDone();
    const QString name = DeviceName::forDisplay(device.name, device.id);
    m_toast.show(
        isAutomatic ? L10n::formatCount("🚀 已自动将 %d 条待发感悟同步到「%@」", nullptr, count, {count, name})
                    : L10n::formatCount("✅ 已将 %d 条待发感悟同步到「%@」", nullptr, count, {count, name}));
    Q_EMIT noticeWorthTelling(L10n::tr("待发感悟已送达"), L10n::formatCount("已将 %d 条待发感悟同步到「%@」",
                                                                            nullptr, count, {count, name}));
    endFlush();
}

void Delivery::endFlush()
{
    m_flushPhone.reset();
    setIsFlushingQueue(false);
}

void Delivery::stopFlushIfPhoneChanged()
{
    if (m_flushPhone && !isSamePhone(m_pairing.selectedPhoneWithPairingCode(), *m_flushPhone))
        m_flushTask.cancel();
}

void Delivery::endFlushForAnotherPhone()
{
    endFlush();
    // Not a failure: no phone is blamed and no moment marked.
    if (const auto left = m_pendingQueue.size(); left > 0)
        m_toast.show(
            L10n::formatCount("⏸️ 所选手机已变更，剩余 %d 条待发感悟仍在队列中",
                              nullptr, left, {left}));
    // The phone chosen meanwhile could not start its own flush while this one ran.
    scheduleAutoFlushIfReady();
}

void Delivery::scheduleAutoFlushIfReady()
{
    const auto phone = m_pairing.selectedPhoneWithPairingCode();
    if (!m_preferences.autoFlushOnConnect() || !phone || !phone->hasCompletePairingCode() ||
        m_pendingQueue.isEmpty() || m_isFlushingQueue || m_pairing.hasLookAlike(phone->device.id))
        return;
    // Restarting the single-shot timer cancels the waiting flush: quick triggers give one flush.
    m_autoFlushTimer.start();
}

void Delivery::removePendingItem(const PendingMomentItem &item)
{
    ensurePendingQueueLoaded();
    QList<PendingMomentItem> queue = m_pendingQueue;
    queue.removeIf([&](const PendingMomentItem &entry) { return entry.id() == item.id(); });
    setPendingQueue(queue);
    savePendingQueueInBackground();
}

void Delivery::togglePendingProfessionalInterest(const PendingMomentItem &item)
{
    ensurePendingQueueLoaded();
    QList<PendingMomentItem> queue = m_pendingQueue;
    const auto found = std::find_if(queue.begin(), queue.end(),
                                    [&](const PendingMomentItem &entry) { return entry.id() == item.id(); });
    if (found == queue.end())
        return;
    found->payload.isProfessionalInterest = !found->payload.isProfessionalInterest;
    setPendingQueue(queue);
    savePendingQueueInBackground();
}

void Delivery::copyHistoryBody(const SentMomentRecord &record)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(record.body);
    }
    m_toast.show(L10n::tr("已复制正文到剪贴板"));
}

void Delivery::clearSentHistory()
{
    setSentHistory({});
    Q_EMIT historyViewDone();
    if (const auto saved = m_sentHistoryStore.saveAll(m_sentHistory); !saved)
        m_toast.show(L10n::format("⚠️ 发送记录未能保存：%@", {saved.error()}));
}

void Delivery::waitForPendingWrites()
{
    m_pendingQueueStore.waitForPendingWrites();
    m_sentHistoryStore.waitForPendingWrites();
}
