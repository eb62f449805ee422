#pragma once

#include "models/MomentRecords.h"
#include "services/DiscoveredDevice.h"
#include "services/PhotoProcessor.h"
#include "services/PolishVocabulary.h"
#include "viewmodels/PolishMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <QCoroTask>

class DeviceDiscoveryService;
class DraftStore;
class MacMomentPolisher;
class MomentSender;
class PairingCodeStore;
class PendingQueueStore;
class SentHistoryStore;
class TrustedPhoneStore;
class UserDefaults;
struct StoreLoadReport;

// What the composer works with. The shell passes the process's shared instances; tests pass their
// own (stores in a temporary folder, a fake phone, a fake model). Without a discovery service the
// view model makes its own.
struct ComposerDependencies
{
    DraftStore &draftStore;
    PendingQueueStore &pendingQueueStore;
    SentHistoryStore &sentHistoryStore;
    TrustedPhoneStore &trustedPhoneStore;
    PairingCodeStore &pairingCodeStore;
    MomentSender &sender;
    MacMomentPolisher &polisher;
    UserDefaults &defaults;
    DeviceDiscoveryService *discoveryService = nullptr;
};

// A cancellable piece of waiting work. The coroutine keeps a copy and checks it after every wait;
// cancelling the handle makes it end without effect. Work that can stop early (a network request)
// takes the token and ends when the handle is cancelled, rather than run on unseen.
class TaskHandle
{
public:
    void cancel() const { m_source.request_stop(); }
    bool isCancelled() const { return m_source.stop_requested(); }
    std::stop_token token() const { return m_source.get_token(); }

private:
    mutable std::stop_source m_source;
};

// The one composer state behind every view: the text being written and its two versions, the
// photo, the phones, the pairing dialog, the queue, the history and the toasts. Lives on the main
// thread. Every setter that receives the value it already has changes nothing and emits nothing;
// on-change rules run after the assignment, so a view's binding and an assignment inside the
// view model behave alike.
class ComposerViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString originalText READ originalText WRITE setOriginalText NOTIFY originalTextChanged)
    Q_PROPERTY(bool isPolishing READ isPolishing WRITE setIsPolishing NOTIFY isPolishingChanged)
    Q_PROPERTY(bool isProfessionalInterest READ isProfessionalInterest WRITE setIsProfessionalInterest NOTIFY
                   isProfessionalInterestChanged)
    Q_PROPERTY(bool isPinnedOnTop READ isPinnedOnTop WRITE setIsPinnedOnTop NOTIFY isPinnedOnTopChanged)
    Q_PROPERTY(bool isDragTargeted READ isDragTargeted WRITE setIsDragTargeted NOTIFY isDragTargetedChanged)
    Q_PROPERTY(bool isShowingPhotoPreview READ isShowingPhotoPreview WRITE setIsShowingPhotoPreview NOTIFY
                   isShowingPhotoPreviewChanged)
    Q_PROPERTY(QString pairingPin READ pairingPin WRITE setPairingPin NOTIFY pairingPinChanged)
    Q_PROPERTY(bool isShowingPinPopover READ isShowingPinPopover WRITE setIsShowingPinPopover NOTIFY
                   isShowingPinPopoverChanged)
    Q_PROPERTY(bool isVerifyingPin READ isVerifyingPin WRITE setIsVerifyingPin NOTIFY isVerifyingPinChanged)
    Q_PROPERTY(bool isShowingQueuePopover READ isShowingQueuePopover WRITE setIsShowingQueuePopover NOTIFY
                   isShowingQueuePopoverChanged)
    Q_PROPERTY(bool isShowingHistoryPopover READ isShowingHistoryPopover WRITE setIsShowingHistoryPopover NOTIFY
                   isShowingHistoryPopoverChanged)
    Q_PROPERTY(bool autoFlushOnConnect READ autoFlushOnConnect WRITE setAutoFlushOnConnect NOTIFY
                   autoFlushOnConnectChanged)
    Q_PROPERTY(bool isSending READ isSending WRITE setIsSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isFlushingQueue READ isFlushingQueue WRITE setIsFlushingQueue NOTIFY isFlushingQueueChanged)
    Q_PROPERTY(bool hasAnyContent READ hasAnyContent NOTIFY contentChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(bool isPhoneOnline READ isPhoneOnline NOTIFY phoneStatusChanged)
    Q_PROPERTY(bool isEditingLocked READ isEditingLocked NOTIFY isEditingLockedChanged)
    Q_PROPERTY(bool isProcessingPhoto READ isProcessingPhoto NOTIFY isProcessingPhotoChanged)
    Q_PROPERTY(QString polishConfigDescription READ polishConfigDescription NOTIFY syncedPolishConfigChanged)

public:
    // The debounce of draft saves, how long a toast stays, the wait before an automatic flush.
    static constexpr int kDraftSaveDelayMs = 400;
    static constexpr int kToastDurationMs = 2600;
    static constexpr int kAutoFlushDelayMs = 500;
    static constexpr qsizetype kMaximumMomentLength = 720;
    static constexpr qsizetype kPairingCodeLength = 4;
    static constexpr qsizetype kSentHistoryLength = 20;

    explicit ComposerViewModel(const ComposerDependencies &dependencies, QObject *parent = nullptr);
    ~ComposerViewModel() override;

    // Editing core
    QString text() const { return m_text; }
    void setText(const QString &text);
    QUuid draftId() const { return m_draftId; }
    void setDraftId(const QUuid &id);
    PolishMode selectedMode() const { return m_selectedMode; }
    void setSelectedMode(PolishMode mode);
    QString originalText() const { return m_originalText; }
    void setOriginalText(const QString &text);
    std::optional<QString> polishedText() const { return m_polishedText; }
    void setPolishedText(const std::optional<QString> &text);
    bool isPolishing() const { return m_isPolishing; }
    void setIsPolishing(bool value);

    // Photo
    std::optional<QImage> attachedImage() const { return m_attachedImage; }
    void setAttachedImage(const std::optional<QImage> &image);
    std::optional<QByteArray> attachedPhotoData() const { return m_attachedPhotoData; }
    void setAttachedPhotoData(const std::optional<QByteArray> &data);
    std::optional<DraftPhotoMetadata> attachedPhotoMetadata() const { return m_attachedPhotoMetadata; }
    void setAttachedPhotoMetadata(const std::optional<DraftPhotoMetadata> &metadata);

    std::optional<QDateTime> lastSavedAt() const { return m_lastSavedAt; }
    void setLastSavedAt(const std::optional<QDateTime> &date);
    // Why the last draft save failed; none once a save succeeds. While set, the draft on disk is
    // older than what the editor shows.
    std::optional<QString> draftSaveError() const { return m_draftSaveError; }
    void setDraftSaveError(const std::optional<QString> &error);
    bool isProfessionalInterest() const { return m_isProfessionalInterest; }
    void setIsProfessionalInterest(bool value);
    bool isPinnedOnTop() const { return m_isPinnedOnTop; }
    void setIsPinnedOnTop(bool value);
    bool isDragTargeted() const { return m_isDragTargeted; }
    void setIsDragTargeted(bool value);
    bool isShowingPhotoPreview() const { return m_isShowingPhotoPreview; }
    void setIsShowingPhotoPreview(bool value);
    std::optional<QString> toastMessage() const { return m_toastMessage; }
    void setToastMessage(const std::optional<QString> &message);

    // Phones and pairing
    QList<DiscoveredDevice> discoveredDevices() const { return m_discoveredDevices; }
    void setDiscoveredDevices(const QList<DiscoveredDevice> &devices);
    std::optional<QString> selectedDeviceId() const { return m_selectedDeviceId; }
    void setSelectedDeviceId(const std::optional<QString> &id);
    QString pairingPin() const { return m_pairingPin; }
    void setPairingPin(const QString &pin);
    bool isShowingPinPopover() const { return m_isShowingPinPopover; }
    void setIsShowingPinPopover(bool value);
    std::optional<DiscoveredDevice> pairingTargetDevice() const { return m_pairingTargetDevice; }
    void setPairingTargetDevice(const std::optional<DiscoveredDevice> &device);
    std::optional<QString> pairingErrorMessage() const { return m_pairingErrorMessage; }
    void setPairingErrorMessage(const std::optional<QString> &message);
    bool isVerifyingPin() const { return m_isVerifyingPin; }
    void setIsVerifyingPin(bool value);

    // Queue and history
    bool isShowingQueuePopover() const { return m_isShowingQueuePopover; }
    void setIsShowingQueuePopover(bool value);
    bool isShowingHistoryPopover() const { return m_isShowingHistoryPopover; }
    void setIsShowingHistoryPopover(bool value);
    bool autoFlushOnConnect() const { return m_autoFlushOnConnect; }
    void setAutoFlushOnConnect(bool value);
    bool isSending() const { return m_isSending; }
    void setIsSending(bool value);
    bool isFlushingQueue() const { return m_isFlushingQueue; }
    void setIsFlushingQueue(bool value);
    QList<PendingMomentItem> pendingQueue() const { return m_pendingQueue; }
    void setPendingQueue(const QList<PendingMomentItem> &queue);
    QList<SentMomentRecord> sentHistory() const { return m_sentHistory; }
    void setSentHistory(const QList<SentMomentRecord> &history);
    SyncedPolishConfig syncedPolishConfig() const { return m_syncedPolishConfig; }
    void setSyncedPolishConfig(const SyncedPolishConfig &config);

    // Derived
    bool hasAnyContent() const;
    bool canSend() const;
    bool isPhoneOnline() const;
    // While a polish or a send runs the editor takes no edits: the polish answer or the reset after
    // a delivery would otherwise overwrite what was typed meanwhile.
    bool isEditingLocked() const { return m_isPolishing || m_isSending; }
    QString polishConfigDescription() const;
    // The moment's length against the 720 limit: visible characters of the text without markers.
    qsizetype momentLength() const;
    DeviceDiscoveryService &discoveryService() { return *m_discoveryService; }
    // For the views' trust marks; they only read it.
    const TrustedPhoneStore &trustedPhoneStore() const { return m_trustedPhoneStore; }

    // Operations
    void showToast(const QString &message);
    void clearDraft();
    void resetDraftSilently();
    void scheduleDraftSave();
    void persistDraftImmediately();
    void restoreDraftIfNeeded();

    // Send, queue and history
    void handleSendTapped();
    std::optional<MomentTransferPayload> buildTransferPayload() const;
    void enqueueCurrentMoment();
    void sendAllPending(bool isAutomatic);
    void scheduleAutoFlushIfReady();
    void removePendingItem(const PendingMomentItem &item);
    void togglePendingCardShowcase(const PendingMomentItem &item);
    void copyHistoryBody(const SentMomentRecord &record);
    // Empties the history, on disk too, and closes its popover.
    void clearSentHistory();

    // Phones and pairing
    void reconcileTrustedSelection(const QList<DiscoveredDevice> &devices);
    void requestPairDevice(const DiscoveredDevice &device);
    void confirmPairingPin();
    void unpairCurrentDevice();
    void clearAllTrustedPhones();
    void refreshDiscovery();
    QCoro::Task<> syncPolishConfigFromPhone();

    // Polish
    void selectMode(PolishMode mode);
    void toggleOrPolish();
    void repolish();
    // Withdraws a running polish: its request to the model is dropped and the original comes back
    // at once, without a message (the user asked for it). Does nothing when no polish runs.
    void cancelPolish();

    // Photo intake. The open panel is the views' to show: they hand the view model a picker that
    // returns the chosen file's path, or nothing when the user cancels.
    using PhotoFilePicker = std::function<std::optional<QString>()>;
    void setPhotoFilePicker(PhotoFilePicker picker) { m_photoFilePicker = std::move(picker); }
    void pickPhoto();
    // True when the clipboard holds an image and its intake has begun; the toast tells the outcome.
    bool pastePhotoFromClipboard();
    // True when the drop holds a file URL or an image and its intake has begun.
    bool handleDroppedProviders(const QMimeData *mimeData);
    void removePhoto();
    // A photo is being decoded and re-encoded.
    bool isProcessingPhoto() const { return m_photoLoadsInFlight > 0; }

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
    // `photoPath` empty means no photo; otherwise an absolute path to a regular file.
    QCoro::Task<ExternalSendOutcome> sendExternalMoment(QString text, QString photoPath, bool showOnCard);
    // Writes what still waits for its debounce or a background write; called before quitting.
    void saveBeforeQuit();

Q_SIGNALS:
    void textChanged();
    void draftIdChanged();
    void selectedModeChanged();
    void originalTextChanged();
    void polishedTextChanged();
    void isPolishingChanged();
    void attachedImageChanged();
    void attachedPhotoDataChanged();
    void attachedPhotoMetadataChanged();
    void lastSavedAtChanged();
    void draftSaveErrorChanged();
    void isProfessionalInterestChanged();
    void isPinnedOnTopChanged();
    void isDragTargetedChanged();
    void isShowingPhotoPreviewChanged();
    void toastMessageChanged();
    void discoveredDevicesChanged();
    void selectedDeviceIdChanged();
    void pairingPinChanged();
    void isShowingPinPopoverChanged();
    void pairingTargetDeviceChanged();
    void pairingErrorMessageChanged();
    void isVerifyingPinChanged();
    void isShowingQueuePopoverChanged();
    void isShowingHistoryPopoverChanged();
    void autoFlushOnConnectChanged();
    void isSendingChanged();
    void isFlushingQueueChanged();
    void pendingQueueChanged();
    void sentHistoryChanged();
    void syncedPolishConfigChanged();
    // Any of originalText, polishedText, attachedImage changed: hasAnyContent may have too.
    void contentChanged();
    void canSendChanged();
    void phoneStatusChanged();
    void isEditingLockedChanged();
    void isProcessingPhotoChanged();

private:
    // Shared by the send button and moments from outside: the refusal toast for a text that may
    // not be sent, the payload, the queue insertion (saved before it returns) and its toast.
    static std::optional<QString> textRefusal(const QString &text);
    static MomentTransferPayload makeTransferPayload(const QUuid &id, const QString &body,
                                                     const std::optional<QByteArray> &photoData,
                                                     const std::optional<DraftPhotoMetadata> &metadata,
                                                     bool isProfessionalInterest);
    std::expected<void, QString> insertIntoPendingQueue(const MomentTransferPayload &payload,
                                                        const std::optional<QString> &lastError);
    QString queuedToast() const;

    // Send workflow
    QCoro::Task<> runSendTask(MomentTransferPayload payload, DiscoveredDevice device);
    QCoro::Task<> runFlushTask(QList<PendingMomentItem> snapshot, DiscoveredDevice device, bool isAutomatic);
    // The flush saves in the background: it delivers moment after moment, and waiting for every
    // rewrite of the file would stall the window.
    // False when the history could not be saved (the delivery still counts); a background save
    // reports its failure later, by a toast.
    bool recordSentHistory(const MomentTransferPayload &payload, const QString &deviceName,
                           bool saveInBackground);
    // Background saves report back on the main thread; a failure becomes a toast.
    void savePendingQueueInBackground();
    // Shows a store's notice, joined to the ones still on screen: at launch up to three arrive.
    void showStoreNotice(const QString &notice);
    // Pairing workflow
    void bindDiscovery();
    void onDiscoveredDevicesDelivered(const QList<DiscoveredDevice> &devices);
    void onSelectedDeviceIdDelivered(const std::optional<QString> &id);
    QCoro::Task<> runAutoConnectTask(QList<DiscoveredDevice> candidates, TaskHandle handle);
    QCoro::Task<> runReconnectTask(DiscoveredDevice device, QString code);
    QCoro::Task<> runConfirmPinTask(DiscoveredDevice target, QString code);
    // Photo workflow
    void applyProcessedPhoto(const ProcessedPhoto &photo);
    bool refusePhotoWhileSending();
    QCoro::Task<> runPhotoIntake(PhotoSource source, const char *successToast);
    // Polish workflow
    // The trimmed original to polish, or nothing (with a toast) when it is blank.
    std::optional<QString> polishSource();
    void runPolish(const QString &sourceText);
    QCoro::Task<> runPolishTask(QString sourceText, TaskHandle handle);

    void runLaunchSequence();
    // A stored queue of photos is read on a worker, so it does not hold up the window. It is
    // applied when it arrives, or earlier, waiting for the rest of the read, by anything that
    // changes the queue: a change made before it is in would drop the stored moments.
    QCoro::Task<> runPendingQueueLoadTask();
    void ensurePendingQueueLoaded();
    void loadSyncedPolishConfig();
    void loadAutoFlushSetting();
    // Loads a version into the editor: replaces `text` without mirroring it into either version.
    void replaceTextSilently(const QString &text);

    // Plain fields
    std::unique_ptr<DeviceDiscoveryService> m_ownDiscoveryService;
    DeviceDiscoveryService *m_discoveryService = nullptr;
    TrustedPhoneStore &m_trustedPhoneStore;
    DraftStore &m_draftStore;
    PendingQueueStore &m_pendingQueueStore;
    SentHistoryStore &m_sentHistoryStore;
    PairingCodeStore &m_pairingCodeStore;
    MomentSender &m_sender;
    MacMomentPolisher &m_polisher;
    UserDefaults &m_defaults;
    std::optional<TaskHandle> m_polishTask;
    std::optional<TaskHandle> m_autoConnectTask;
    QTimer m_autoFlushTimer;
    QFuture<QList<PendingMomentItem>> m_pendingQueueLoad;
    std::shared_ptr<StoreLoadReport> m_pendingQueueLoadReport;
    QStringList m_storeNotices;
    bool m_isPendingQueueLoaded = false;
    PhotoFilePicker m_photoFilePicker;
    int m_photoLoadsInFlight = 0;
    std::optional<QString> m_lastPolishedSourceText;
    bool m_isSyncingModeText = false;
    bool m_isRestoring = false;
    QTimer m_saveTimer;
    QTimer m_toastTimer;

    // Observable state
    QString m_text;
    QUuid m_draftId = QUuid::createUuid();
    PolishMode m_selectedMode = PolishMode::Original;
    QString m_originalText;
    std::optional<QString> m_polishedText;
    bool m_isPolishing = false;
    std::optional<QImage> m_attachedImage;
    std::optional<QByteArray> m_attachedPhotoData;
    std::optional<DraftPhotoMetadata> m_attachedPhotoMetadata;
    std::optional<QDateTime> m_lastSavedAt;
    std::optional<QString> m_draftSaveError;
    bool m_isProfessionalInterest = false;
    bool m_isPinnedOnTop = false;
    bool m_isDragTargeted = false;
    bool m_isShowingPhotoPreview = false;
    std::optional<QString> m_toastMessage;
    QList<DiscoveredDevice> m_discoveredDevices;
    std::optional<QString> m_selectedDeviceId;
    QString m_pairingPin;
    bool m_isShowingPinPopover = false;
    std::optional<DiscoveredDevice> m_pairingTargetDevice;
    std::optional<QString> m_pairingErrorMessage;
    bool m_isVerifyingPin = false;
    bool m_isShowingQueuePopover = false;
    bool m_isShowingHistoryPopover = false;
    bool m_autoFlushOnConnect = true;
    bool m_isSending = false;
    bool m_isFlushingQueue = false;
    QList<PendingMomentItem> m_pendingQueue;
    QList<SentMomentRecord> m_sentHistory;
    SyncedPolishConfig m_syncedPolishConfig;
};
