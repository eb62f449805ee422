#pragma once

#include "models/MomentRecords.h"
#include "services/DiscoveredDevice.h"
#include "services/SentHistoryStore.h"
#include "services/TextLength.h"
#include "viewmodels/Pairing.h"
#include "viewmodels/TaskHandle.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class ComposerDraft;
class ComposerPreferences;
class ComposerToast;
class MomentSender;
class PendingQueueStore;
class PhotoAttachment;
class Polishing;
struct StoreLoadReport;

// Getting moments to the phone: the send button, the queue of moments waiting for the phone (and
// its flush), the history of sent moments, and moments handed in from outside the window.
class Delivery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isFlushingQueue READ isFlushingQueue NOTIFY isFlushingQueueChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
public:
    static constexpr int kAutoFlushDelayMs = 500;
    static constexpr qsizetype kMaximumMomentLength = TextLength::kMaximumMomentLength;
    // Room for markers and for characters built of several code points (a family emoji is
    // seven), but not for thousands of combining marks hiding in one visible character.
    static constexpr qsizetype kMaximumMomentCodePoints = 8 * kMaximumMomentLength;
    static constexpr qsizetype kSentHistoryLength = SentHistoryStore::kMaximumRecords;

    struct Stores
    {
        PendingQueueStore &pendingQueue;
        SentHistoryStore &sentHistory;
    };

    Delivery(ComposerDraft &draft, PhotoAttachment &photo, Polishing &polishing, Pairing &pairing,
             ComposerPreferences &preferences, ComposerToast &toast, Stores stores, MomentSender &sender,
             QObject *parent = nullptr);

    bool isSending() const { return m_isSending; }
    bool isFlushingQueue() const { return m_isFlushingQueue; }
    QList<PendingMomentItem> pendingQueue() const { return m_pendingQueue; }
    QList<SentMomentRecord> sentHistory() const { return m_sentHistory; }
    bool canSend() const;
    // Why the draft's text cannot go out as it is (the toast a send would show), none when it can.
    std::optional<QString> sendRefusal() const;

    // Reads the stored queue (a large one on a worker) and the history.
    void load();

    void handleSendTapped();
    std::optional<MomentTransferPayload> buildTransferPayload() const;
    void enqueueCurrentMoment();
    void sendAllPending(bool isAutomatic);
    void scheduleAutoFlushIfReady();
    void removePendingItem(const PendingMomentItem &item);
    void togglePendingProfessionalInterest(const PendingMomentItem &item);
    void copyHistoryBody(const SentMomentRecord &record);
    // Empties the history, on disk too.
    void clearSentHistory();

    // Moments handed in from outside the window (the command line, D-Bus). Each becomes a payload
    // of its own under the send button's checks; the draft is never read or changed. A moment
    // that passes the checks is in the queue file before any delivery starts, so quitting or a
    // failed delivery loses nothing: delivered, it moves to the history; failed, it stays queued
    // with its error and goes out like any queued moment.
    struct ExternalSendOutcome
    {
        enum class Kind { Delivered, Queued, Refused };
        Kind kind = Kind::Refused;
        // The line for the caller, in the user's language: where it went, or why it was refused.
        QString message;
    };
    // Told, with the caller's line, the moment the moment is in the queue file: from then on a
    // caller that loses the final outcome still knows nothing is lost.
    using QueuedCallback = std::function<void(const QString &message)>;
    // `photoPath` empty means no photo; otherwise an absolute path to a regular file.
    QCoro::Task<ExternalSendOutcome> sendExternalMoment(QString text, QString photoPath,
                                                        bool isProfessionalInterest,
                                                        QueuedCallback onQueued = {});
    // Waits for the background writes of the queue and the history.
    void waitForPendingWrites();

Q_SIGNALS:
    void isSendingChanged();
    void isFlushingQueueChanged();
    void pendingQueueChanged();
    void sentHistoryChanged();
    void canSendChanged();
    // The queue's or the history's list is done with: the views close it.
    void queueViewDone();
    void historyViewDone();
    // Something the user should hear of even with the window out of sight: queued moments
    // delivered, a flush or a moment from outside that needs them. The shell decides whether to
    // tell it beyond the toast.
    void noticeWorthTelling(const QString &summary, const QString &body);

private:
    friend class ComposerTestAccess;
    void setIsSending(bool value);
    void setIsFlushingQueue(bool value);
    void setPendingQueue(const QList<PendingMomentItem> &queue);
    void setSentHistory(const QList<SentMomentRecord> &history);

    // Shared by the send button and moments from outside: the refusal toast for a text that may
    // not be sent, the payload, the queue insertion (done once it is on disk) and its toast.
    static std::optional<QString> textRefusal(const QString &text);
    // What a notification says of moments that were not delivered: they stay queued, as the
    // queue's list would show.
    static QString flushFailureNotice(const QString &description);
    static MomentTransferPayload makeTransferPayload(const QUuid &id, const QString &body,
                                                     const std::optional<QByteArray> &photoData,
                                                     const std::optional<DraftPhotoMetadata> &metadata,
                                                     bool isProfessionalInterest);
    struct QueueInsertFailure
    {
        // The queue has no room for the moment, or its file could not be written.
        bool isQueueFull = false;
        QString description;
    };
    // The moment joins the composer's queue once the write holding it has finished, off the main
    // thread for a large queue; until then it is only in what the queue's saves write.
    QCoro::Task<std::expected<void, QueueInsertFailure>>
    insertIntoPendingQueue(MomentTransferPayload payload, std::optional<QString> lastError);
    // What the queue file is to hold for `queue`: the moments still being written in front of it.
    QList<PendingMomentItem> storedPendingQueue(const QList<PendingMomentItem> &queue) const;
    QCoro::Task<> runEnqueueTask(MomentTransferPayload payload);
    // Within the length limits and free of characters that cannot be sent (textRefusal's rules).
    bool draftFitsBounds() const;
    QString queuedToast() const;

    QCoro::Task<> runSendTask(MomentTransferPayload payload, DiscoveredDevice device);
    // A flush goes to one phone with its own code, both taken when it starts. It ends early when
    // that phone stops being the chosen one (it left, another was chosen, its code changed): what
    // is left stays queued for the phone chosen now.
    QCoro::Task<> runFlushTask(QList<PendingMomentItem> snapshot, Pairing::PhoneWithPairingCode phone,
                               bool isAutomatic, TaskHandle handle);
    void stopFlushIfPhoneChanged();
    void endFlush();
    // The stopped flush hands what is left to the phone chosen now.
    void endFlushForAnotherPhone();
    // The flush saves in the background: it delivers moment after moment, and waiting for every
    // rewrite of the file would stall the window.
    // False when the history could not be saved (the delivery still counts); a background save
    // reports its failure later, by a toast.
    bool recordSentHistory(const MomentTransferPayload &payload, const QString &deviceName,
                           bool saveInBackground);
    // Background saves report back on the main thread; a failure becomes a toast.
    void savePendingQueueInBackground();
    // A stored queue of photos is read on a worker, so it does not hold up the window. It is
    // applied when it arrives, or earlier, waiting for the rest of the read, by anything that
    // changes the queue: a change made before it is in would drop the stored moments.
    QCoro::Task<> runPendingQueueLoadTask();
    void ensurePendingQueueLoaded();

    ComposerDraft &m_draft;
    PhotoAttachment &m_photo;
    Polishing &m_polishing;
    Pairing &m_pairing;
    ComposerPreferences &m_preferences;
    ComposerToast &m_toast;
    // The toast as the store writers' failure reports reach it: only while this part exists.
    std::shared_ptr<ComposerToast *> m_toastForWriters;
    PendingQueueStore &m_pendingQueueStore;
    SentHistoryStore &m_sentHistoryStore;
    MomentSender &m_sender;
    QTimer m_autoFlushTimer;
    QFuture<QList<PendingMomentItem>> m_pendingQueueLoad;
    std::shared_ptr<StoreLoadReport> m_pendingQueueLoadReport;
    bool m_isPendingQueueLoaded = false;

    bool m_isSending = false;
    bool m_isFlushingQueue = false;
    // The running flush's phone and the handle that stops it.
    std::optional<Pairing::PhoneWithPairingCode> m_flushPhone;
    TaskHandle m_flushTask;
    QList<PendingMomentItem> m_pendingQueue;
    // Newest first, like the queue.
    QList<PendingMomentItem> m_queueInsertsInFlight;
    QList<SentMomentRecord> m_sentHistory;
};
