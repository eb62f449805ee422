#pragma once

#include "viewmodels/PolishMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

class ComposerToast;
class DraftStore;
class PhotoAttachment;

// The moment being written: the text in the editor and its two versions, whether it shows on the
// card, and its life on disk (debounced saves, the last save's time or failure, the restore at
// launch). The photo is the attachment's; the draft saves it along.
class ComposerDraft : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString originalText READ originalText NOTIFY originalTextChanged)
    Q_PROPERTY(bool isProfessionalInterest READ isProfessionalInterest WRITE setIsProfessionalInterest NOTIFY
                   isProfessionalInterestChanged)
    Q_PROPERTY(bool hasAnyContent READ hasAnyContent NOTIFY contentChanged)
    Q_PROPERTY(bool isEditingLocked READ isEditingLocked NOTIFY isEditingLockedChanged)
public:
    static constexpr int kSaveDelayMs = 400;

    // The lock check says whether the editor takes edits now (see isEditingLocked).
    ComposerDraft(DraftStore &store, PhotoAttachment &photo, ComposerToast &toast,
                  std::function<bool()> lockCheck, QObject *parent = nullptr);

    QString text() const { return m_text; }
    // The user's typing: refused while the editing is locked; otherwise mirrored into the version
    // on screen and saved after the debounce.
    void setText(const QString &text);
    QUuid draftId() const { return m_draftId; }
    PolishMode selectedMode() const { return m_selectedMode; }
    QString originalText() const { return m_originalText; }
    std::optional<QString> polishedText() const { return m_polishedText; }
    bool isProfessionalInterest() const { return m_isProfessionalInterest; }
    // Saved at once.
    void setIsProfessionalInterest(bool value);
    std::optional<QDateTime> lastSavedAt() const { return m_lastSavedAt; }
    // Why the last save failed; none once a save succeeds. While set, the draft on disk is older
    // than what the editor shows.
    std::optional<QString> draftSaveError() const { return m_draftSaveError; }

    bool hasAnyContent() const;
    // The moment's length against the 720 limit: visible characters of the text without markers.
    qsizetype momentLength() const;
    // While a polish or a send runs the editor takes no edits: the polish answer or the reset after
    // a delivery would otherwise overwrite what was typed meanwhile.
    bool isEditingLocked() const { return m_lockCheck(); }

    void scheduleSave();
    void persistImmediately();
    // Writes a save that still waits for its debounce.
    void flushPendingSave();
    void restoreIfNeeded();
    // A fresh, empty draft with no photo; the stored one is removed.
    void resetSilently();

Q_SIGNALS:
    void textChanged();
    void draftIdChanged();
    void selectedModeChanged();
    void originalTextChanged();
    void polishedTextChanged();
    void isProfessionalInterestChanged();
    void lastSavedAtChanged();
    void draftSaveErrorChanged();
    // Any of originalText, polishedText or the photo changed: hasAnyContent may have too.
    void contentChanged();
    void isEditingLockedChanged();
    // A reset begins: work on the old draft stops before its fields change.
    void resetting();
    // The stored draft has been loaded into the editor.
    void restored();

private:
    friend class Polishing;
    friend class ComposerTestAccess;
    void setDraftId(const QUuid &id);
    void setSelectedMode(PolishMode mode);
    void setOriginalText(const QString &text);
    void setPolishedText(const std::optional<QString> &text);
    void setLastSavedAt(const std::optional<QDateTime> &date);
    void setDraftSaveError(const std::optional<QString> &error);
    // Loads a version into the editor: replaces `text` without mirroring it into either version.
    void replaceTextSilently(const QString &text);
    // The restored photo is attached at once, its bytes and metadata; its preview follows from a
    // pool thread (decoding it here held the launch up by tens of milliseconds). Bytes
    // that turn out to be no image are kept aside and the photo goes, as a load would have done.
    void applyRestoredPreview(const QByteArray &photoData, const std::optional<QImage> &preview);

    DraftStore &m_store;
    PhotoAttachment &m_photo;
    ComposerToast &m_toast;
    std::function<bool()> m_lockCheck;
    QTimer m_saveTimer;
    bool m_isSyncingModeText = false;
    bool m_isRestoring = false;

    QString m_text;
    QUuid m_draftId = QUuid::createUuid();
    PolishMode m_selectedMode = PolishMode::Original;
    QString m_originalText;
    std::optional<QString> m_polishedText;
    bool m_isProfessionalInterest = false;
    std::optional<QDateTime> m_lastSavedAt;
    std::optional<QString> m_draftSaveError;
};
