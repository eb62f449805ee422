#pragma once

#include "models/MomentRecords.h"
#include "services/DiscoveredDevice.h"
#include "services/PhoneAddress.h"
#include "viewmodels/ComposerDraft.h"
#include "viewmodels/ComposerPreferences.h"
#include "viewmodels/ComposerToast.h"
#include "viewmodels/Delivery.h"
#include "viewmodels/ModelServerPreferences.h"
#include "viewmodels/Pairing.h"
#include "viewmodels/PhoneState.h"
#include "viewmodels/PhotoAttachment.h"
#include "viewmodels/PolishMode.h"
#include "viewmodels/Polishing.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DeviceDiscoveryService;
class DraftStore;
class LocalModelServerClient;
class MomentPolisher;
class MomentSender;
class PairingCodeStore;
class PendingQueueStore;
class QMimeData;
class SentHistoryStore;
class TrustedPhoneStore;
class Settings;

// What the composer works with. The shell passes the process's shared instances; tests pass their
// own (stores in a temporary folder, a fake phone, a fake model, a fake network browser).
struct ComposerDependencies
{
    DraftStore &draftStore;
    PendingQueueStore &pendingQueueStore;
    SentHistoryStore &sentHistoryStore;
    TrustedPhoneStore &trustedPhoneStore;
    PairingCodeStore &pairingCodeStore;
    MomentSender &sender;
    MomentPolisher &polisher;
    Settings &settings;
    DeviceDiscoveryService &discoveryService;
    // The polisher's model server, for the Preferences to ask about; without one the composer
    // makes its own over the same settings.
    LocalModelServerClient *modelServer = nullptr;
};

// The composer behind every view. Each workflow keeps its own state and rules in a part: the
// draft, the photo, polishing, pairing and delivery; the views read the parts and call the
// operations here. Lives on the main thread.
class ComposerViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAutoFlushDelayMs = Delivery::kAutoFlushDelayMs;
    static constexpr qsizetype kMaximumMomentLength = Delivery::kMaximumMomentLength;
    static constexpr qsizetype kPairingCodeLength = Pairing::kPairingCodeLength;
    using ExternalSendOutcome = Delivery::ExternalSendOutcome;
    using PhotoFilePicker = PhotoAttachment::FilePicker;

    explicit ComposerViewModel(const ComposerDependencies &dependencies, QObject *parent = nullptr);
    ~ComposerViewModel() override;

    // The parts, for reading their state and hearing of its changes.
    const ComposerDraft *draft() const { return m_draft; }
    const PhotoAttachment *photo() const { return m_photo; }
    const Polishing *polishing() const { return m_polishing; }
    const Pairing *pairing() const { return m_pairing; }
    const Delivery *delivery() const { return m_delivery; }
    // Where the phone stands, in the one text every view shows.
    const PhoneState *phoneState() const { return m_phoneState; }
    const ComposerPreferences *preferences() const { return m_preferences; }
    const ComposerToast *toast() const { return m_toast; }
    const ModelServerPreferences *modelServer() const { return m_modelServer; }

    // Editing
    void setText(const QString &text) { m_draft->setText(text); }
    void setIsProfessionalInterest(bool value) { m_draft->setIsProfessionalInterest(value); }
    void setIsKeptOnTop(bool value) { m_preferences->setIsKeptOnTop(value); }
    void setAutoFlushOnConnect(bool value) { m_preferences->setAutoFlushOnConnect(value); }
    void setStartsAtLogin(bool value) { m_preferences->setStartsAtLogin(value); }
    void refreshStartsAtLogin() { m_preferences->refreshStartsAtLogin(); }
    void setColorSchemeChoice(ColorSchemeChoice choice) { m_preferences->setColorSchemeChoice(choice); }
    void setGlobalShortcutEnabled(bool value) { m_preferences->setGlobalShortcutEnabled(value); }
    void setGlobalShortcutKeys(const QKeySequence &keys) { m_preferences->setGlobalShortcutKeys(keys); }
    // The shell's: whether the desktop has a way, and what it answered.
    void setHasGlobalShortcut(bool value) { m_preferences->setHasGlobalShortcut(value); }
    // Decided at launch from the windowing system; tests stand in for another one.
    void setCanKeepOnTop(bool value) { m_preferences->setCanKeepOnTop(value); }
    void reportGlobalShortcutFailure(GlobalShortcut::Failure failure)
    {
        m_preferences->reportGlobalShortcutFailure(failure);
    }
    void showToast(const QString &message) { m_toast->show(message); }
    void clearDraft();
    void persistDraftImmediately() { m_draft->persistImmediately(); }

    // Send, queue and history
    void handleSendTapped() { m_delivery->handleSendTapped(); }
    std::optional<MomentTransferPayload> buildTransferPayload() const
    {
        return m_delivery->buildTransferPayload();
    }
    void enqueueCurrentMoment() { m_delivery->enqueueCurrentMoment(); }
    void sendAllPending(bool isAutomatic) { m_delivery->sendAllPending(isAutomatic); }
    void removePendingItem(const PendingMomentItem &item) { m_delivery->removePendingItem(item); }
    void togglePendingProfessionalInterest(const PendingMomentItem &item)
    {
        m_delivery->togglePendingProfessionalInterest(item);
    }
    void copyHistoryBody(const SentMomentRecord &record) { m_delivery->copyHistoryBody(record); }
    // Empties the history, on disk too.
    void clearSentHistory() { m_delivery->clearSentHistory(); }

    // Phones and pairing
    void setPairingCode(const QString &code) { m_pairing->setPairingCode(code); }
    void dismissPairingError() { m_pairing->dismissPairingError(); }
    void requestPairDevice(const DiscoveredDevice &device) { m_pairing->requestPairDevice(device); }
    void confirmPairingCode() { m_pairing->confirmPairingCode(); }
    void unpairCurrentDevice() { m_pairing->unpairCurrentDevice(); }
    void clearAllTrustedPhones() { m_pairing->clearAllTrustedPhones(); }
    void refreshDiscovery() { m_pairing->refreshDiscovery(); }
    void watchDiscoveryCause(bool watching) { m_pairing->watchDiscoveryCause(watching); }
    void connectByAddress(const QString &text) { m_pairing->connectByAddress(text); }
    void dismissAddressError() { m_pairing->dismissAddressError(); }
    void removeManualAddress(const QString &deviceId) { m_pairing->removeManualAddress(deviceId); }
    // The addresses added by hand, in the order they were added (Pairing::manualAddressesChanged).
    QList<PhoneAddress> manualAddresses() const;
    bool isManualAddressAnswering(const PhoneAddress &address) const;

    // Polish
    void selectMode(PolishMode mode) { m_polishing->selectMode(mode); }
    void toggleOrPolish() { m_polishing->toggleOrPolish(); }
    void repolish() { m_polishing->repolish(); }
    void cancelPolish() { m_polishing->cancelPolish(); }
    void dismissPolishError() { m_polishing->dismissPolishError(); }

    // The model server (Preferences)
    bool setModelServerEndpoint(const QString &text) { return m_modelServer->setEndpoint(text); }
    void setModelName(const QString &name) { m_modelServer->setModelName(name); }
    void setModelTimeoutSeconds(int seconds) { m_modelServer->setTimeoutSeconds(seconds); }
    void refreshModelServer() { m_modelServer->refresh(); }
    void testModelServer() { m_modelServer->test(); }

    void requestPreferences() { Q_EMIT preferencesRequested(); }

    // Photo intake. The open panel is the views' to show: they hand over a picker that returns
    // the chosen file's path, or nothing when the user cancels.
    void setPhotoFilePicker(PhotoFilePicker picker) { m_photo->setFilePicker(std::move(picker)); }
    void pickPhoto() { m_photo->pick(); }
    // True when the clipboard holds an image and its intake has begun.
    bool pastePhotoFromClipboard(const QMimeData *mimeData) { return m_photo->paste(mimeData); }
    // True when the drop holds a file URL or an image and its intake has begun.
    bool handleDroppedMimeData(const QMimeData *mimeData) { return m_photo->drop(mimeData); }
    void removePhoto() { m_photo->remove(); }

    // Files handed in from outside (Open With, the command line, D-Bus), as absolute paths: the
    // first photo among them is attached as a dropped one is, the plain text files' texts go in at
    // the editor's cursor, in their order. Nothing is sent or queued. Finishes with the refusals,
    // one line per file not taken, once the photo is in; they are shown as the toast too.
    QCoro::Task<QStringList> openFiles(QStringList paths);
    // The editor's insertion at its cursor, as a paste of plain text; false when it is gone. Without
    // one the text is added at the end of the draft.
    using TextInserter = std::function<bool(const QString &)>;
    void setTextInserter(TextInserter inserter) { m_textInserter = std::move(inserter); }

    QCoro::Task<ExternalSendOutcome> sendExternalMoment(QString text, QString photoPath,
                                                        bool isProfessionalInterest,
                                                        Delivery::QueuedCallback onQueued = {})
    {
        return m_delivery->sendExternalMoment(std::move(text), std::move(photoPath), isProfessionalInterest,
                                              std::move(onQueued));
    }
    // Writes what still waits for its debounce or a background write; called before quitting.
    void saveBeforeQuit();

Q_SIGNALS:
    void preferencesRequested();
    // What the parts find worth telling the user beyond the window (Delivery's and Pairing's).
    void noticeWorthTelling(const QString &summary, const QString &body);

private:
    friend class ComposerTestAccess;
    // Also false while the parts are made or taken down.
    bool isSending() const;

    ComposerToast *m_toast = nullptr;
    ComposerPreferences *m_preferences = nullptr;
    PhotoAttachment *m_photo = nullptr;
    ComposerDraft *m_draft = nullptr;
    Polishing *m_polishing = nullptr;
    Pairing *m_pairing = nullptr;
    Delivery *m_delivery = nullptr;
    PhoneState *m_phoneState = nullptr;
    std::unique_ptr<LocalModelServerClient> m_ownModelServer;
    ModelServerPreferences *m_modelServer = nullptr;
    TextInserter m_textInserter;
};
