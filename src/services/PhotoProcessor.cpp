#include "services/PhotoProcessor.h"

#include "platform/BoundedFileRead.h"
#include "platform/ImageCodecProcess.h"
#include "services/L10n.h"
#include "services/ReadFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The image data types the worker reads, in the order they are taken from a clipboard or drop.
constexpr const char *kImageDataTypes[] = {"image/png",  "image/jpeg", "image/heic", "image/tiff",
                                           "image/heif", "image/avif", "image/webp", "image/gif"};

// The text of the pixel cap names it.
static_assert(PhotoProcessor::kMaxSourcePixels == 100'000'000);

QThreadPool *photoPool()
{
    // One thread: photos are large, and the last one asked for must also be the last to finish.
    // Never destroyed, so quitting does not wait for a photo nobody will see.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

std::optional<QDateTime> parseEXIFDate(const QString &text)
{
    // EXIF dates carry no zone; they are read as the computer's local time, as the camera's clock
    // most likely was.
    const QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

std::optional<QDateTime> captureDateOf(const ImageMetadataFields &fields)
{
    // The digitised date stands in only for a missing original one, not for one that fails to
    // parse; either way the TIFF date is the last resort.
    const std::optional<QString> exifText =
        fields.exifDateTimeOriginal ? fields.exifDateTimeOriginal : fields.exifDateTimeDigitized;
    std::optional<QDateTime> date = exifText ? parseEXIFDate(*exifText) : std::nullopt;
    if (!date && fields.tiffDateTime)
        date = parseEXIFDate(*fields.tiffDateTime);
    return date;
}

// The stored sign is not trusted; the reference alone says south or west.
std::optional<double> signedCoordinate(std::optional<double> value, const std::optional<QString> &reference,
                                       QLatin1StringView negativeReference)
{
    if (!value)
        return std::nullopt;
    const double magnitude = std::abs(*value);
    if (reference && reference->toUpper() == negativeReference && magnitude != 0)
        return -magnitude;
    return magnitude;
}

bool isImageType(const QMimeType &type)
{
    if (PhotoProcessor::isImageMimeName(type.name()))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(), PhotoProcessor::isImageMimeName);
}

std::expected<QByteArray, PhotoLoadError> readWholeFile(const QString &path)
{
    BoundedFileRead::Limits limits;
    limits.maxBytes = PhotoProcessor::kMaxFileBytes;
    limits.stallLimit = PhotoProcessor::kFileStallLimit;
    auto bytes = BoundedFileRead::read(path, limits);
    if (!bytes)
        return std::unexpected(PhotoLoadError::fileUnreadable(
            QFileInfo(path).fileName(), ReadFailure::reason(bytes.error(), L10n::tr("文件超过 200 MB"))));
    return std::move(*bytes);
}

QString pastedImageName()
{
    return L10n::tr("剪贴板图片.jpg");
}

// The image types on offer, those the worker reads first. Qt's image object
// (application/x-qt-image) is none of them: where another program offers a picture, Qt lists it
// beside the real types and makes it by decoding their bytes.
QStringList imageDataTypesOf(const QMimeData *mimeData)
{
    const QStringList offered = mimeData->formats();
    QStringList types;
    for (const char *type : kImageDataTypes) {
        const QString name = QLatin1String(type);
        if (offered.contains(name, Qt::CaseInsensitive))
            types.append(name);
    }
    for (const QString &type : offered) {
        if (PhotoProcessor::isImageMimeName(type) && !types.contains(type, Qt::CaseInsensitive))
            types.append(type);
    }
    return types;
}

} // namespace

QString PhotoProcessorError::description() const
{
    switch (errorCase) {
    case Case::InvalidImageData:
        return L10n::tr("无法识别所选图片格式");
    case Case::EncodingFailed:
        return L10n::tr("图片压缩编码失败");
    case Case::DamagedImageData:
        return L10n::tr("图片不完整或已损坏");
    case Case::TooManyPixels:
        return L10n::tr("图片超过 1 亿像素");
    }
    return {};
}

PhotoLoadError::PhotoLoadError(PhotoProcessorError error)
    : m_processorError(error)
{}

PhotoLoadError PhotoLoadError::fileUnreadable(const QString &fileName, const QString &reason)
{
    PhotoLoadError error;
    error.m_fileName = fileName;
    error.m_reason = reason;
    return error;
}

QString PhotoLoadError::description() const
{
    if (m_processorError)
        return m_processorError->description();
    return ReadFailure::fileUnreadable(m_fileName, m_reason);
}

PhotoSource PhotoSource::file(const QString &path)
{
    PhotoSource source;
    source.filePath = path;
    source.fileName = QFileInfo(path).fileName();
    return source;
}

PhotoSource PhotoSource::bytes(const QByteArray &data, const QString &fileName)
{
    PhotoSource source;
    source.data = data;
    source.fileName = fileName;
    return source;
}

namespace PhotoProcessor {

Result process(const QByteArray &rawData, const std::optional<QString> &originalFileName)
{
    // The worker refuses a header that claims a gigantic size before its decoder is asked for a
    // single pixel. Whatever else goes wrong in it, a crash and a missed deadline included, the
    // photo is one that could not be read; only a photo cut short, one over the pixel cap and the
    // encoder's own failure have texts of their own.
    ImageCodecProcess::Limits limits;
    limits.maxSide = kMaxPixelSide;
    limits.quality = kJpegQuality;
    limits.maxPixels = kMaxSourcePixels;
    const auto encoded = ImageCodecProcess::encodeJpegThumbnail(rawData, limits);
    if (!encoded) {
        switch (encoded.error()) {
        case ImageCodecFailure::EncodingFailed:
            return std::unexpected(PhotoProcessorError{PhotoProcessorError::Case::EncodingFailed});
        case ImageCodecFailure::Damaged:
            return std::unexpected(PhotoProcessorError{PhotoProcessorError::Case::DamagedImageData});
        case ImageCodecFailure::TooManyPixels:
            return std::unexpected(PhotoProcessorError{PhotoProcessorError::Case::TooManyPixels});
        case ImageCodecFailure::Unreadable:
        case ImageCodecFailure::NoWorker:
        case ImageCodecFailure::Crashed:
        case ImageCodecFailure::TimedOut:
        case ImageCodecFailure::BadReply:
            break;
        }
        return std::unexpected(PhotoProcessorError{PhotoProcessorError::Case::InvalidImageData});
    }

    const ImageMetadataFields &fields = encoded->metadata;
    ProcessedPhoto photo;
    photo.jpegData = encoded->jpegData;
    photo.previewImage = encoded->image;
    photo.metadata.captureDate = captureDateOf(fields);
    photo.metadata.latitude =
        signedCoordinate(fields.gpsLatitude, fields.gpsLatitudeRef, QLatin1StringView("S"));
    photo.metadata.longitude =
        signedCoordinate(fields.gpsLongitude, fields.gpsLongitudeRef, QLatin1StringView("W"));
    photo.metadata.originalFileName = originalFileName;
    photo.metadata.pixelWidth = encoded->image.width();
    photo.metadata.pixelHeight = encoded->image.height();
    photo.metadata.byteCount = encoded->jpegData.size();
    return photo;
}

LoadResult load(const PhotoSource &source)
{
    QByteArray bytes = source.data;
    if (!source.filePath.isEmpty()) {
        auto read = readWholeFile(source.filePath);
        if (!read)
            return std::unexpected(read.error());
        bytes = std::move(*read);
    }
    auto result = process(bytes, source.fileName);
    if (!result)
        return std::unexpected(PhotoLoadError(result.error()));
    return std::move(*result);
}

QFuture<LoadResult> loadAsync(PhotoSource source)
{
    auto promise = std::make_shared<QPromise<LoadResult>>();
    QFuture<LoadResult> future = promise->future();
    promise->start();
    photoPool()->start([promise, source = std::move(source)] {
        promise->addResult(load(source));
        promise->finish();
    });
    return future;
}

std::optional<PhotoSource> imageSourceFromMimeData(const QMimeData *mimeData)
{
    if (!mimeData)
        return std::nullopt;

    // A copied file: the first local one of an image type; later ones are not looked at.
    if (const std::optional<QUrl> file = firstImageFileURL(mimeData))
        return PhotoSource::file(file->toLocalFile());

    // The bytes as the other program offered them: only the worker decodes them.
    const QStringList types = imageDataTypesOf(mimeData);
    for (const QString &type : types) {
        const QByteArray data = mimeData->data(type);
        if (!data.isEmpty())
            return PhotoSource::bytes(data, pastedImageName());
    }

    // Qt's image object and nothing else: only a picture put there inside this process comes so,
    // and asking for it is what would decode another program's bytes here. The empty source fails
    // as unrecognised, so the user hears why nothing came in.
    if (mimeData->hasImage())
        return PhotoSource::bytes({}, pastedImageName());
    return std::nullopt;
}

bool mimeDataContainsImage(const QMimeData *mimeData)
{
    return firstImageFileURL(mimeData).has_value() || mimeDataHasImageData(mimeData);
}

std::optional<QUrl> firstImageFileURL(const QMimeData *mimeData)
{
    // A remote URL is never fetched, so it never counts.
    if (!mimeData || !mimeData->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = mimeData->urls();
    const auto file = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) {
        return url.isLocalFile() && isSupportedImageURL(url);
    });
    return file == urls.cend() ? std::nullopt : std::optional<QUrl>(*file);
}

bool mimeDataHasImageData(const QMimeData *mimeData)
{
    if (!mimeData)
        return false;
    // By format only, so nothing is fetched or converted.
    const QStringList formats = mimeData->formats();
    return mimeData->hasImage() || std::any_of(formats.cbegin(), formats.cend(), isImageMimeName);
}

bool isSupportedImageURL(const QUrl &url)
{
    const QString name = url.fileName();
    if (QFileInfo(name).suffix().isEmpty())
        return false;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    return isImageType(type);
}

bool isImageMimeName(const QString &name)
{
    return name.startsWith(QLatin1String("image/"));
}

} // namespace PhotoProcessor
