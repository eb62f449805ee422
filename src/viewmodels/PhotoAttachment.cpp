// Bringing in the one photo of a moment: open panel, clipboard, drag and drop.

#include "viewmodels/PhotoAttachment.h"

#include "services/L10n.h"
#include "viewmodels/ComposerToast.h"

#include <QCoroFuture>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

const char *const kAddedToast = QT_TRANSLATE_NOOP("L10n", "已添加配图（%@）");
const char *const kPastedToast = QT_TRANSLATE_NOOP("L10n", "已从剪贴板粘贴配图（%@）");

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

PhotoAttachment::PhotoAttachment(ComposerToast &toast, RefusalCheck refusal, QObject *parent)
    : QObject(parent)
    , m_toast(toast)
    , m_isRefused(std::move(refusal))
{}

std::optional<QImage> PhotoAttachment::image() const
{
    return m_photo ? std::optional(m_photo->image) : std::nullopt;
}

std::optional<QByteArray> PhotoAttachment::jpegData() const
{
    return m_photo ? std::optional(m_photo->jpegData) : std::nullopt;
}

std::optional<DraftPhotoMetadata> PhotoAttachment::metadata() const
{
    return m_photo ? std::optional(m_photo->metadata) : std::nullopt;
}

void PhotoAttachment::setPhoto(const std::optional<AttachedPhoto> &photo)
{
    // Images compare by identity here; comparing pixels on every assignment would be wasted work.
    const bool same =
        photo.has_value() == m_photo.has_value() &&
        (!photo || (photo->image.cacheKey() == m_photo->image.cacheKey() &&
                    photo->jpegData == m_photo->jpegData && photo->metadata == m_photo->metadata));
    if (same)
        return;
    m_photo = photo;
    Q_EMIT photoChanged();
}

QCoro::Task<std::optional<QString>> PhotoAttachment::runIntake(PhotoSource source, const char *successToast)
{
    QPointer<PhotoAttachment> self(this);
    // Decoding a large photo takes long enough to stall the window; it runs on a worker and the
    // result is applied here, on the main thread.
    ++m_loadsInFlight;
    if (m_loadsInFlight == 1)
        Q_EMIT isProcessingPhotoChanged();
    const PhotoProcessor::LoadResult result = co_await PhotoProcessor::loadAsync(source);
    if (!self)
        co_return result ? std::nullopt : std::optional(result.error().description());
    --m_loadsInFlight;
    if (m_loadsInFlight == 0)
        Q_EMIT isProcessingPhotoChanged();
    if (!result) {
        m_toast.show(QStringLiteral("⚠️ ") + result.error().description());
        co_return result.error().description();
    }
    setPhoto(AttachedPhoto{result->previewImage, result->jpegData, result->metadata});
    Q_EMIT edited();
    m_toast.show(L10n::format(successToast, {sizeText(result->metadata.byteCount)}));
    co_return std::nullopt;
}

void PhotoAttachment::pick()
{
    if (!m_filePicker || m_isRefused())
        return;
    const std::optional<QString> path = m_filePicker();
    if (!path || path->isEmpty())
        return;
    runIntake(PhotoSource::file(*path), kAddedToast);
}

bool PhotoAttachment::paste(const QMimeData *mimeData)
{
    const auto source = PhotoProcessor::imageSourceFromMimeData(mimeData);
    if (!source || m_isRefused())
        return false;
    runIntake(*source, kPastedToast);
    return true;
}

bool PhotoAttachment::drop(const QMimeData *mimeData)
{
    if (!mimeData)
        return false;
    // The first item that is a file decides; a drop of image data alone comes next. Only one
    // photo is taken, whatever else was dropped with it.
    const QList<QUrl> urls = mimeData->urls();
    const auto file =
        std::find_if(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (file != urls.end()) {
        if (m_isRefused())
            return false;
        // Accepted either way; a file of another type changes nothing and says nothing.
        if (PhotoProcessor::isSupportedImageURL(*file))
            runIntake(PhotoSource::file(file->toLocalFile()), kAddedToast);
        return true;
    }
    const auto source = PhotoProcessor::imageSourceFromMimeData(mimeData);
    if (!source || m_isRefused())
        return false;
    PhotoSource named = *source;
    named.fileName = L10n::tr("拖入图片.jpg");
    runIntake(named, kAddedToast);
    return true;
}

QCoro::Task<std::optional<QString>> PhotoAttachment::attachFile(QString path)
{
    if (m_isRefused())
        co_return m_toast.message();
    co_return co_await runIntake(PhotoSource::file(path), kAddedToast);
}

void PhotoAttachment::remove()
{
    setPhoto(std::nullopt);
    Q_EMIT edited();
}
