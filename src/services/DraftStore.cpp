/*
 * Saves and restores a single draft as two files, JSON for the texts and metadata and a separate
 * file for the photo bytes. The JSON leads: load() looks at the photo only when the restored draft
 * has photo metadata, and trouble with the photo costs the photo but not the text. Files that
 * cannot be used go through giveUp() with a reason and the caller's report. With Preview::Later
 * the caller gets raw bytes from load(), passes them to decodePreview(), and calls
 * keepUndecodablePhoto() if no image comes back.
 */
#include "services/DraftStore.h"

#include "models/PrettyJsonWriter.h"
#include "platform/AtomicFile.h"
#include "platform/MainThreadHandOff.h"
#include "services/L10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {
const QString kDraftFile = QStringLiteral("draft.json");
const QString kPhotoFile = QStringLiteral("draft_photo.jpg");
const QString kNotAnImage = QStringLiteral("not an image");

using StoreFiles::giveUp;
} // namespace

// An empty std::function would throw when called, so it is replaced here and filePath() can call
// m_directory unchecked.
DraftStore::DraftStore(DirectoryProvider directory)
    : m_directory(directory ? std::move(directory) : DirectoryProvider(&AtomicFile::storageDirectory))
{}

QString DraftStore::filePath(const QString &name) const
{
    return QDir(m_directory()).filePath(name);
}

// An empty result means failure, and save() relies on that; `error` is optional and is set only
// then.
QByteArray DraftStore::encode(const MomentDraft &draft, QString *error)
{
    auto object = draft.toJson(DateForm::Iso);
    if (!object) {
        if (error)
            *error = object.error().description();
        return {};
    }
    return PrettyJsonWriter::write(*object);
}

std::optional<LoadedDraft> DraftStore::load(StoreLoadReport *report, Preview preview) const
{
    const QString draftPath = filePath(kDraftFile);
    const AtomicFile::ReadResult read = AtomicFile::read(draftPath, AtomicFile::kDraftBound);
    // A missing file is the ordinary case of no draft, so nothing is reported.
    if (read.status == AtomicFile::ReadResult::Status::Missing)
        return std::nullopt;
    if (read.status == AtomicFile::ReadResult::Status::Unreadable) {
        giveUp(draftPath, read.reason, report);
        return std::nullopt;
    }
    const auto document = JsonForms::parseDocument(read.bytes);
    // A parse error is carried over into the draft's own result type, so one branch below handles
    // both bad JSON and JSON that is no draft.
    auto draft = document ? MomentDraft::fromJson(*document, DateForm::Iso)
                          : JsonResult<MomentDraft>(std::unexpected(document.error()));
    if (!draft) {
        giveUp(draftPath, draft.error().description(), report);
        return std::nullopt;
    }
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
    // two.
    if (draft->originalText.size() > kMaximumTextLength ||
        (draft->polishedText && draft->polishedText->size() > kMaximumTextLength)) {
        if (report)
            report->isDraftTooLong = true;
        giveUp(draftPath, QStringLiteral("text longer than %1 characters").arg(kMaximumTextLength), report);
        return std::nullopt;
    }

    LoadedDraft loaded{*draft, std::nullopt, std::nullopt};
    if (!draft->photoMetadata)
        return loaded;
    const QString photoPath = filePath(kPhotoFile);
    const AtomicFile::ReadResult photo = AtomicFile::read(photoPath, AtomicFile::kDraftPhotoBound);
    // The draft keeps its photoMetadata here although photoData stays empty; callers must cope
    // with one without the other.
    if (photo.status == AtomicFile::ReadResult::Status::Missing)
        return loaded;
    if (photo.status == AtomicFile::ReadResult::Status::Unreadable) {
        giveUp(photoPath, photo.reason, report);
        return loaded;
    }
    // These bytes have not been checked to be an image yet.
    if (preview == Preview::Later) {
        loaded.photoData = photo.bytes;
        return loaded;
    }
    QImage image;
    // Decoding comes before loaded.photoData is set, so bytes that are no image never reach the
    // caller on this path.
    if (!image.loadFromData(photo.bytes)) {
        giveUp(photoPath, kNotAnImage, report);
        return loaded;
    }
    loaded.photoData = photo.bytes;
    loaded.previewImage = image;
    return loaded;
}

void DraftStore::decodePreview(const QByteArray &photoData, PreviewDecoded done)
{
    QThreadPool::globalInstance()->start([photoData, done = std::move(done)]() mutable {
        QImage image;
        std::optional<QImage> preview;
        // On failure `preview` stays empty and is still posted, so `done` hears about both
        // outcomes.
        if (image.loadFromData(photoData))
            preview = std::move(image);
        MainThreadHandOff::post(QCoreApplication::instance(),
                                [done = std::move(done), preview = std::move(preview)] { done(preview); });
    });
}

void DraftStore::keepUndecodablePhoto(StoreLoadReport *report) const
{
    giveUp(filePath(kPhotoFile), kNotAnImage, report);
}

StoreSaveResult DraftStore::save(const MomentDraft &draft, const std::optional<QByteArray> &photoData)
{
    // An empty draft is stored as no files at all; photoData is not looked at in this case.
    if (draft.isEmpty()) {
        clear();
        return {};
    }
    const auto fail = [](const QString &error) {
        qCWarning(lcStore, "%s", qUtf8Printable(L10n::tr("⚠️ 草稿保存失败：") + error));
        return StoreSaveResult(std::unexpected(error));
    };
    QString error;
    const QByteArray bytes = encode(draft, &error);
    if (bytes.isEmpty())
        return fail(error);
    if (auto written = AtomicFile::write(filePath(kDraftFile), bytes); !written)
        return fail(written.error());
    const QString photoPath = filePath(kPhotoFile);
    if (photoData) {
        if (auto written = AtomicFile::write(photoPath, *photoData); !written)
            return fail(written.error());
    } else if (QFileInfo::exists(photoPath) || QFileInfo(photoPath).isSymLink()) {
        // No photo now means an earlier draft's photo must go. The symlink test above is needed
        // because exists() follows links and is false for a dangling one.
        AtomicFile::remove(photoPath);
    }
    return {};
}

void DraftStore::clear()
{
    AtomicFile::remove(filePath(kDraftFile));
    AtomicFile::remove(filePath(kPhotoFile));
}
