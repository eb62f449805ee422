#pragma once

#include "FakeDnsSdBrowser.h"
#include "FakeLanguageModel.h"
#include "FakeMomentSender.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/Settings.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DiscoveryDiagnosis.h"
#include "services/DraftStore.h"
#include "services/MomentPolisher.h"
#include "services/PairingCodeStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "services/TrustedPhoneStore.h"
#include "viewmodels/ComposerViewModel.h"

#include <QTemporaryDir>

#include <memory>

// Puts a composer's parts into a state directly, for tests of what shows that state (views,
// screenshots) where driving the workflow there would be beside the point.
class ComposerTestAccess
{
public:
    static void setPendingQueue(ComposerViewModel &model, const QList<PendingMomentItem> &queue)
    {
        model.m_delivery->setPendingQueue(queue);
    }
    static void setSentHistory(ComposerViewModel &model, const QList<SentMomentRecord> &history)
    {
        model.m_delivery->setSentHistory(history);
    }
    static void setIsSending(ComposerViewModel &model, bool value) { model.m_delivery->setIsSending(value); }
    static void setIsPolishing(ComposerViewModel &model, bool value)
    {
        model.m_polishing->setIsPolishing(value);
    }
    static void setToastMessage(ComposerViewModel &model, const std::optional<QString> &message)
    {
        model.m_toast->setMessage(message);
    }
    static void setPairingErrorMessage(ComposerViewModel &model, const std::optional<QString> &message)
    {
        model.m_pairing->setPairingErrorMessage(message);
    }
    static void setDraftId(ComposerViewModel &model, const QUuid &id) { model.m_draft->setDraftId(id); }
    static void setSelectedMode(ComposerViewModel &model, PolishMode mode)
    {
        model.m_draft->setSelectedMode(mode);
    }
    static void setOriginalText(ComposerViewModel &model, const QString &text)
    {
        model.m_draft->setOriginalText(text);
    }
    static void setPolishedText(ComposerViewModel &model, const std::optional<QString> &text)
    {
        model.m_draft->setPolishedText(text);
    }
    static void setLastSavedAt(ComposerViewModel &model, const std::optional<QDateTime> &date)
    {
        model.m_draft->setLastSavedAt(date);
    }
    static void setDraftSaveError(ComposerViewModel &model, const std::optional<QString> &error)
    {
        model.m_draft->setDraftSaveError(error);
    }
    static void setPhoto(ComposerViewModel &model, const std::optional<AttachedPhoto> &photo)
    {
        model.m_photo->setPhoto(photo);
    }
    static void setPolishedText(ComposerDraft &draft, const std::optional<QString> &text)
    {
        draft.setPolishedText(text);
    }
    static void setSelectedMode(ComposerDraft &draft, PolishMode mode) { draft.setSelectedMode(mode); }
    static void setPhoto(PhotoAttachment &photo, const std::optional<AttachedPhoto> &value)
    {
        photo.setPhoto(value);
    }
    // One piece of the photo, the others kept (or empty when there was none).
    static void setAttachedImage(ComposerViewModel &model, const std::optional<QImage> &image)
    {
        if (!image)
            return setPhoto(model, std::nullopt);
        AttachedPhoto photo = model.photo()->photo().value_or(AttachedPhoto{});
        photo.image = *image;
        setPhoto(model, photo);
    }
    static void setAttachedPhotoData(ComposerViewModel &model, const QByteArray &data)
    {
        AttachedPhoto photo = model.photo()->photo().value_or(AttachedPhoto{});
        photo.jpegData = data;
        setPhoto(model, photo);
    }
    static void setAttachedPhotoMetadata(ComposerViewModel &model, const DraftPhotoMetadata &metadata)
    {
        AttachedPhoto photo = model.photo()->photo().value_or(AttachedPhoto{});
        photo.metadata = metadata;
        setPhoto(model, photo);
    }
};

// Whether the code dialog would be open: the workflows ask for it and say when they are done.
class PairingCodeEntryProbe : public QObject
{
public:
    void watch(const ComposerViewModel &model) { watch(*model.pairing()); }
    void watch(const Pairing &pairing)
    {
        disconnect();
        isShowing = false;
        connect(&pairing, &Pairing::pairingCodeEntryRequested, this, [this] { isShowing = true; });
        connect(&pairing, &Pairing::pairingCodeEntryDone, this, [this] { isShowing = false; });
    }
    bool isShowing = false;

private:
    void disconnect() { QObject::disconnect(this); }
};

// Everything a ComposerViewModel works with, in a temporary folder, with a fake phone link, a fake
// network browser and a fake language model. Build the model with makeModel() after arranging
// the stores.
class ComposerTestRig
{
public:
    ComposerTestRig();
    ~ComposerTestRig();

    std::unique_ptr<ComposerViewModel> makeModel();
    // A model whose trusted phone (code "1234") is on the network and online; a phone that never
    // comes online fails the running test.
    std::unique_ptr<ComposerViewModel> makeConnectedModel(const DiscoveredDevice &phone);

    // Saves a draft of "original" (with `polished` as its rewrite, the card flag set and a 2×2
    // photo) in draftStore, and returns it.
    MomentDraft storeDraft(bool usingPolished, const std::optional<QString> &polished);

    // Reports these phones on the network (through the fake browser), each with its device id.
    void showPhones(const QList<DiscoveredDevice> &devices);
    static DiscoveredDevice phone(const QString &id, const QString &name, quint16 port = 8421);

    QString dir() const { return m_root.path(); }

    QTemporaryDir m_root;
    Settings settings;
    InMemoryCredentialStore credentials;
    DraftStore draftStore;
    PendingQueueStore pendingQueueStore;
    SentHistoryStore sentHistoryStore;
    TrustedPhoneStore trustedPhoneStore;
    PairingCodeStore pairingCodeStore;
    FakeMomentSender sender;
    FakeLanguageModel model;
    MomentPolisher polisher;
    FakeDnsSdBrowser::Factory browsers;
    DeviceDiscoveryService discovery;
    // Follows the model makeModel() made last.
    PairingCodeEntryProbe pairingCodeEntry;
};
