#pragma once

#include "models/MomentRecords.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>

#include <chrono>
#include <expected>
#include <optional>

class QMimeData;
class QUrl;

// A photo ready for the composer: the re-encoded JPEG, the bitmap it was encoded from (for the
// screen; its size in pixels is its display size) and what is known about the photo.
struct ProcessedPhoto
{
    QByteArray jpegData;
    QImage previewImage;
    DraftPhotoMetadata metadata;
};

struct PhotoProcessorError
{
    enum class Case {
        InvalidImageData,
        EncodingFailed,
        DamagedImageData, // a known format whose data is cut short or broken
        TooManyPixels,    // the header promises more than kMaxSourcePixels
    };
    Case errorCase;

    // The user-facing text, from the string table.
    QString description() const;

    friend bool operator==(const PhotoProcessorError &, const PhotoProcessorError &) = default;
};

// Why a photo could not be brought in: the processor's error, or the chosen file could not be read.
class PhotoLoadError
{
public:
    PhotoLoadError(PhotoProcessorError error); // NOLINT: implicit, so processor errors pass straight on
    static PhotoLoadError fileUnreadable(const QString &fileName, const QString &reason);

    // Absent when the file could not be read.
    std::optional<PhotoProcessorError> processorError() const { return m_processorError; }
    QString description() const;

private:
    PhotoLoadError() = default;

    std::optional<PhotoProcessorError> m_processorError;
    QString m_fileName;
    QString m_reason;
};

// Where a photo comes from: a local file, read when the photo is loaded, or image bytes with the
// name they go by (pasted or dropped data has no file name of its own).
struct PhotoSource
{
    QString filePath;
    QByteArray data;
    std::optional<QString> fileName;

    static PhotoSource file(const QString &path);
    static PhotoSource bytes(const QByteArray &data, const QString &fileName);
};

// Decoding, downscaling, re-encoding and describing photos. Every operation is stateless and may
// run on any thread, except those that take a QMimeData: clipboard and drop data belong to the
// main thread.
namespace PhotoProcessor {

inline constexpr int kMaxPixelSide = 2048;
inline constexpr int kJpegQuality = 82;
// A header promising more is refused before any pixel is decoded.
inline constexpr qint64 kMaxSourcePixels = 100'000'000;
// A photo file larger than this is refused unread; no camera's still comes near it.
inline constexpr qint64 kMaxFileBytes = 200'000'000;
// A file whose reading makes no progress for this long (a network share that stopped answering)
// is given up on, so the photos after it are not held up.
inline constexpr std::chrono::milliseconds kFileStallLimit{10'000};

using Result = std::expected<ProcessedPhoto, PhotoProcessorError>;
using LoadResult = std::expected<ProcessedPhoto, PhotoLoadError>;

// Decodes `rawData` (JPEG, PNG, TIFF, WebP, HEIC, ...), turns it upright, scales it to at most
// kMaxPixelSide on the long side (never up), converts it to sRGB and encodes a JPEG without any
// metadata. Capture date and position come from the image's EXIF block. The work is done by a
// sandboxed tolvane-photo-worker process (ImageCodecProcess); this call blocks until it is done.
Result process(const QByteArray &rawData, const std::optional<QString> &originalFileName);

// Reads the file, if the source is one, and processes it under the file's name. Only a regular
// file (a symlink may lead to one) of at most kMaxFileBytes is read; anything else is refused
// unread with the unreadable-file error.
LoadResult load(const PhotoSource &source);

// The same on a worker thread (one photo at a time, in the order asked); the future can be
// awaited with QCoro. A 12-megapixel JPEG takes a few tenths of a second, the worker's start
// included, a HEIC over a second: too long to hold the window still.
QFuture<LoadResult> loadAsync(PhotoSource source);

// What a paste or a drop of data brings, without reading any file: the first image file (see
// firstImageFileURL); else the bytes of the first image type on offer that has any, the types the
// worker reads first (PNG, JPEG, HEIC, TIFF, then HEIF, AVIF, WebP, GIF), then the others in the
// order offered; else, when only Qt's image object is there, an empty source that fails as
// unrecognised. Nothing when none of these is there. The image object is never asked for: for
// another program's clipboard Qt would decode its bytes in this process, outside the worker.
// Call it on the main thread and hand the result to loadAsync to keep the window responsive.
std::optional<PhotoSource> imageSourceFromMimeData(const QMimeData *mimeData);

// Whether imageSourceFromMimeData would find something to work on. Reads no data.
bool mimeDataContainsImage(const QMimeData *mimeData);
// Its two halves: the first local file URL whose extension names an image type (a remote URL is
// never fetched, so it never counts), and image data of any type or an image object.
std::optional<QUrl> firstImageFileURL(const QMimeData *mimeData);
bool mimeDataHasImageData(const QMimeData *mimeData);

// Whether the URL's file name extension names an image type. The file is not opened.
bool isSupportedImageURL(const QUrl &url);

// Whether a mime type name ("image/png") is an image type's. Every image check comes down to it.
bool isImageMimeName(const QString &name);

} // namespace PhotoProcessor
