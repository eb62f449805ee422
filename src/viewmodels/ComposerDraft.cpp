/*
 * Holds the text on screen beside its original and polished versions and keeps them, the flag and
 * the photo in step with the draft store. Typing enters through setText(), is mirrored into the
 * selected version and restarts the save timer; the flag and photo edits are saved without that
 * wait. Restore and reset load text through replaceTextSilently() instead, which skips the lock
 * and the mirroring. Two flags mark such programmatic changes, and they hold only during the
 * synchronous calls they surround.
 */
#include "viewmodels/ComposerDraft.h"

#include "services/DraftStore.h"
#include "services/StoreFiles.h"
#include "services/TextLength.h"
#include "viewmodels/ComposerToast.h"
#include "viewmodels/Observable.h"
#include "viewmodels/PhotoAttachment.h"
#include "viewmodels/StoreNotices.h"

#include <QPointer>

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

ComposerDraft::ComposerDraft(DraftStore &store, PhotoAttachment &photo, ComposerToast &toast,
                             std::function<bool()> lockCheck, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_photo(photo)
    , m_toast(toast)
    , m_lockCheck(std::move(lockCheck))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_saveTimer, &QTimer::timeout, this, &ComposerDraft::persistImmediately);
    // A changed photo only announces new content, while an edit to it also writes the draft at
    // once, without the debounce.
    connect(&m_photo, &PhotoAttachment::photoChanged, this, &ComposerDraft::contentChanged);
    connect(&m_photo, &PhotoAttachment::edited, this, &ComposerDraft::persistImmediately);
}

void ComposerDraft::setText(const QString &text)
{
    if (m_text == text)
        return;
    // Text replaced from inside passes even while editing is locked, since a polish answer arrives
    // during the very run that holds the lock.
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
    // Also while the text is replaced from here: every different text gets saved.
    scheduleSave();
}

void ComposerDraft::replaceTextSilently(const QString &text)
{
    // Slots of textChanged run while the flag is set, so a setText() made from one of them also
    // skips the lock and the mirroring. A text equal to the current one returns early and
    // schedules no save.
    m_isSyncingModeText = true;
    setText(text);
    m_isSyncingModeText = false;
}

void ComposerDraft::setDraftId(const QUuid &id)
{
    assignAndNotify(this, m_draftId, id, &ComposerDraft::draftIdChanged);
}

void ComposerDraft::setSelectedMode(PolishMode mode)
{
    assignAndNotify(this, m_selectedMode, mode, &ComposerDraft::selectedModeChanged);
}

void ComposerDraft::setOriginalText(const QString &text)
{
    if (assignAndNotify(this, m_originalText, text, &ComposerDraft::originalTextChanged))
        Q_EMIT contentChanged();
}

void ComposerDraft::setPolishedText(const std::optional<QString> &text)
{
    if (assignAndNotify(this, m_polishedText, text, &ComposerDraft::polishedTextChanged))
        Q_EMIT contentChanged();
}

void ComposerDraft::setLastSavedAt(const std::optional<QDateTime> &date)
{
    assignAndNotify(this, m_lastSavedAt, date, &ComposerDraft::lastSavedAtChanged);
}

void ComposerDraft::setDraftSaveError(const std::optional<QString> &error)
{
    assignAndNotify(this, m_draftSaveError, error, &ComposerDraft::draftSaveErrorChanged);
}

void ComposerDraft::setIsProfessionalInterest(bool value)
{
    if (!assignAndNotify(this, m_isProfessionalInterest, value,
                         &ComposerDraft::isProfessionalInterestChanged))
        return;
    // The restore writes nothing of its own; everywhere else the flag is saved at once.
    if (!m_isRestoring)
        persistImmediately();
}

bool ComposerDraft::hasAnyContent() const
{
    // Looks at both versions, not at the text on screen, so a draft showing an empty version still
    // has content if the other holds some. Spaces and line breaks alone count as nothing.
    return !isBlank(m_originalText) || (m_polishedText && !isBlank(*m_polishedText)) || m_photo.hasPhoto();
}

qsizetype ComposerDraft::momentLength() const
{
    // Measures the version on screen, as the other one may be longer or shorter.
    return TextLength::momentLength(m_text);
}

void ComposerDraft::scheduleSave()
{
    // Restarting the single-shot timer cancels the pending save: a burst of edits saves once.
    m_saveTimer.start();
}

void ComposerDraft::persistImmediately()
{
    // One instant serves as the draft's own stamp and as the time shown, so a restore, which shows
    // the stored stamp, gives the same time as this save did.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    MomentDraft draft;
    draft.id = m_draftId;
    draft.originalText = m_originalText;
    draft.polishedText = m_polishedText;
    draft.isUsingPolished = m_selectedMode == PolishMode::Polished;
    draft.isProfessionalInterest = m_isProfessionalInterest;
    draft.updatedAt = now;
    draft.photoMetadata = m_photo.metadata();
    const StoreSaveResult saved = m_store.save(draft, m_photo.jpegData());
    if (!saved) {
        // Not shown as saved: the stamp keeps the last time the draft did reach the disk and the
        // header shows why this one did not. The next save tries again.
        setDraftSaveError(saved.error());
        return;
    }
    setDraftSaveError(std::nullopt);
    // Saving an empty draft succeeds but shows no time, as there is nothing the user would call
    // saved.
    setLastSavedAt(draft.isEmpty() ? std::nullopt : std::optional<QDateTime>(now));
}

void ComposerDraft::flushPendingSave()
{
    // With no save pending nothing is written. Otherwise the timer is stopped first, so the same
    // edit is not saved a second time when it would have run out.
    if (!m_saveTimer.isActive())
        return;
    m_saveTimer.stop();
    persistImmediately();
}

void ComposerDraft::restoreIfNeeded()
{
    StoreLoadReport report;
    const auto loaded = m_store.load(&report, DraftStore::Preview::Later);
    // Told before the check below, because a load that yields no draft can still have something to
    // report.
    if (const auto notice = StoreNotices::loadNotice(report))
        m_toast.showStoreNotice(*notice);
    if (!loaded)
        return;
    const MomentDraft &draft = loaded->draft;
    setDraftId(draft.id);
    setOriginalText(draft.originalText);
    setPolishedText(draft.polishedText);
    // A draft marked as polished but holding no polished text opens in Original; the dereference
    // further down relies on this.
    setSelectedMode(draft.polishedText && draft.isUsingPolished ? PolishMode::Polished
                                                                : PolishMode::Original);

    m_isRestoring = true;
    setIsProfessionalInterest(draft.isProfessionalInterest);
    m_isRestoring = false;

    replaceTextSilently(m_selectedMode == PolishMode::Polished ? *draft.polishedText : draft.originalText);

    // The store reads the photo only for a draft that describes one.
    if (loaded->photoData && draft.photoMetadata) {
        const QByteArray photoData = *loaded->photoData;
        // The null image marks the preview as still to come. The decoding may outlast this object,
        // hence the QPointer, and the captured bytes let the answer be matched to the photo it was
        // made from.
        m_photo.setPhoto(AttachedPhoto{QImage(), photoData, *draft.photoMetadata});
        DraftStore::decodePreview(photoData, [self = QPointer<ComposerDraft>(this),
                                              photoData](const std::optional<QImage> &preview) {
            if (self)
                self->applyRestoredPreview(photoData, preview);
        });
    } else {
        m_photo.setPhoto(std::nullopt);
    }
    setLastSavedAt(draft.updatedAt);
    Q_EMIT restored();
}

void ComposerDraft::applyRestoredPreview(const QByteArray &photoData, const std::optional<QImage> &preview)
{
    // Only for the photo restored: one attached, removed or reset meanwhile stays as it is.
    const std::optional<AttachedPhoto> &attached = m_photo.photo();
    // A photo that already has an image, or has other bytes, is not the one waiting for this
    // preview.
    if (!attached || !attached->image.isNull() || attached->jpegData != photoData)
        return;
    if (preview) {
        // Same bytes and metadata, now with the image; a second answer would find it set and be
        // ignored.
        m_photo.setPhoto(AttachedPhoto{*preview, attached->jpegData, attached->metadata});
        return;
    }
    StoreLoadReport report;
    m_store.keepUndecodablePhoto(&report);
    if (const auto notice = StoreNotices::loadNotice(report))
        m_toast.showStoreNotice(*notice);
    m_photo.setPhoto(std::nullopt);
}

void ComposerDraft::resetSilently()
{
    // Stopped before the signal, so a slot of resetting() that flushes finds no pending save and
    // does not write the old draft again.
    m_saveTimer.stop();
    Q_EMIT resetting();

    // A new id, so that what is written next is not taken for the moment just finished.
    setDraftId(QUuid::createUuid());
    setSelectedMode(PolishMode::Original);
    setOriginalText(QString());
    setPolishedText(std::nullopt);

    replaceTextSilently(QString());
    setIsProfessionalInterest(false);

    m_photo.setPhoto(std::nullopt);
    setLastSavedAt(std::nullopt);
    setDraftSaveError(std::nullopt);

    // Last, because clearing a set flag above saves at once, with the photo still attached; the
    // store removes that write too.
    m_store.clear();
}
