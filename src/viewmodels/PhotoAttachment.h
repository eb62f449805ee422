#pragma once

#include "models/MomentRecords.h"
#include "services/PhotoProcessor.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ComposerToast;
class QMimeData;

// The moment's one photo: the preview, the JPEG that goes to the phone and what is known of it,
// always together.
struct AttachedPhoto
{
    QImage image;
    QByteArray jpegData;
    DraftPhotoMetadata metadata;
};

// Brings in the photo (open panel, paste, drop) and holds it. Decoding runs on a worker; the
// result replaces the photo on the main thread.
class PhotoAttachment : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    Q_PROPERTY(bool isProcessingPhoto READ isProcessingPhoto NOTIFY isProcessingPhotoChanged)
public:
    // The open panel is the views': the picker returns the chosen file's path, or nothing when the
    // user cancels. The refusal check says whether a photo may come in now (not while a delivery
    // that resets the composer runs); it shows its own toast.
    using FilePicker = std::function<std::optional<QString>()>;
    using RefusalCheck = std::function<bool()>;

    PhotoAttachment(ComposerToast &toast, RefusalCheck refusal, QObject *parent = nullptr);

    const std::optional<AttachedPhoto> &photo() const { return m_photo; }
    bool hasPhoto() const { return m_photo.has_value(); }
    std::optional<QImage> image() const;
    std::optional<QByteArray> jpegData() const;
    std::optional<DraftPhotoMetadata> metadata() const;
    // A photo is being decoded and re-encoded.
    bool isProcessingPhoto() const { return m_loadsInFlight > 0; }

    void setFilePicker(FilePicker picker) { m_filePicker = std::move(picker); }
    void pick();
    // True when the clipboard holds an image and its intake has begun; the toast tells the outcome.
    bool paste(const QMimeData *mimeData);
    // True when the drop holds a file URL or an image and its intake has begun.
    bool drop(const QMimeData *mimeData);
    // A file handed in from outside (Open With), taken as a dropped one; replaces the photo.
    // Finishes with the refusal's text, also shown as the toast, or nothing when it was attached.
    QCoro::Task<std::optional<QString>> attachFile(QString path);
    void remove();

Q_SIGNALS:
    void photoChanged();
    void isProcessingPhotoChanged();
    // The user attached or removed a photo (not a restore or a reset): the draft saves at once.
    void edited();

private:
    friend class ComposerDraft;
    friend class ComposerTestAccess;
    void setPhoto(const std::optional<AttachedPhoto> &photo);
    // The refusal's text when the photo was not taken.
    QCoro::Task<std::optional<QString>> runIntake(PhotoSource source, const char *successToast);

    ComposerToast &m_toast;
    RefusalCheck m_isRefused;
    FilePicker m_filePicker;
    int m_loadsInFlight = 0;
    std::optional<AttachedPhoto> m_photo;
};
