#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <optional>
#include <utility>

// The image's own metadata, as the file stores it: texts and numbers before any interpretation.
struct ImageMetadataFields
{
    // Each date is present only when its entry is a text.
    std::optional<QString> exifDateTimeOriginal;
    std::optional<QString> exifDateTimeDigitized;
    std::optional<QString> tiffDateTime;
    // Degrees as stored (degrees, minutes and seconds summed); present only when the entry is a number.
    std::optional<double> gpsLatitude;
    std::optional<QString> gpsLatitudeRef;
    std::optional<double> gpsLongitude;
    std::optional<QString> gpsLongitudeRef;

    friend bool operator==(const ImageMetadataFields &, const ImageMetadataFields &) = default;
};

// A re-encoded image, the bitmap it was encoded from (8-bit sRGB, upright) and the source's metadata.
struct EncodedImage
{
    QByteArray jpegData;
    QImage image;
    ImageMetadataFields metadata;
};

enum class ImageCodecFailure {
    Unreadable,     // no decoder takes the bytes
    Damaged,        // the header was read, but the pixels are cut short or broken
    EncodingFailed, // the JPEG encoder failed
    TooManyPixels,  // the header promises more than the limit; no pixel was decoded
    NoWorker,       // tolvane-photo-worker is missing or could not be started
    Crashed,        // killed by a signal: a fault, abort() on exhausted memory, the CPU limit
    TimedOut,       // still busy at the deadline, and killed
    BadReply,       // exited without a complete, well-formed reply, or with a failure status
};

// Decoding happens in tolvane-photo-worker, one process per photo, sandboxed (see src/worker):
// the composer never links an image codec. This is the composer's side: it starts the worker,
// hands it the bytes over a socket pair, reads the reply and reaps it, killing it at the deadline.
// Blocking; safe from any thread.
class ImageCodecProcess
{
public:
    struct Limits
    {
        int maxSide = 0;
        int quality = 0; // 1 to 100
        qint64 maxPixels = 0;
    };

    struct Options
    {
        QString workerPath;
        std::chrono::milliseconds deadline{30'000};
        QStringList workerArguments;
    };

    // Decodes, applies the orientation, scales so that neither side exceeds `maxSide` (never up),
    // converts to sRGB and encodes a baseline JPEG without any metadata. A header that promises
    // more than `maxPixels` is refused before decoding; data that ends before its last pixel is
    // refused, not padded.
    static std::expected<EncodedImage, ImageCodecFailure> encodeJpegThumbnail(const QByteArray &data,
                                                                              const Limits &limits);
    static std::expected<EncodedImage, ImageCodecFailure>
    encodeJpegThumbnail(const QByteArray &data, const Limits &limits, const Options &options);

    // Runs the worker with a probing test switch and returns what it reported: the same act
    // before and after its lockdown.
    static std::expected<std::pair<qint64, qint64>, ImageCodecFailure> probe(const Options &options);

    // $TOLVANE_PHOTO_WORKER if set; else the worker next to this executable (a build tree); else
    // the installed one under libexec.
    static QString locateWorker();

    // The options every photo is decoded with: the located worker and the default deadline, or
    // what a test set instead.
    static Options defaultOptions();
    static void setDefaultOptionsForTesting(std::optional<Options> options);
};
