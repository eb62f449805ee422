#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <expected>
#include <optional>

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

// What the file's header tells without decoding any pixels.
struct ImageHeader
{
    qint64 width = 0;
    qint64 height = 0;
    ImageMetadataFields metadata;
};

// A re-encoded image and the bitmap it was encoded from (8-bit sRGB, upright).
struct EncodedImage
{
    QByteArray jpegData;
    QImage image;
};

enum class ImageCodecError {
    Unreadable,     // no decoder takes the bytes, or decoding failed
    EncodingFailed, // the JPEG encoder failed
};

// libvips and libexif behind a small interface. Every call is safe from any thread. Decoders that
// libvips marks as untrusted (ImageMagick, PDF, SVG and the like) are never used, so only the
// well-fuzzed still-image loaders see outside bytes.
class ImageCodec
{
public:
    // Reads the header and the EXIF block; decodes no pixels.
    static std::expected<ImageHeader, ImageCodecError> readHeader(const QByteArray &data);

    // Decodes, applies the orientation, scales so that neither side exceeds `maxSide` (never up),
    // converts to sRGB with the embedded colour profile, and encodes a baseline JPEG at `quality`
    // (1 to 100) that carries no metadata at all: no EXIF, GPS, XMP or colour profile.
    static std::expected<EncodedImage, ImageCodecError> encodeJpegThumbnail(const QByteArray &data,
                                                                            int maxSide, int quality);
};
