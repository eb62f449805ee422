#include "platform/ImageCodec.h"

#include <QColorSpace>
#include <QLoggingCategory>

#include <libexif/exif-data.h>
#include <vips/vips8>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcImageCodec, "tolvane.imagecodec")

constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kExifHeaderSize = sizeof kExifHeader;

void ensureStarted() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (vips_init("tolvane") != 0) {
            qCWarning(lcImageCodec) << "libvips failed to start:" << vips_error_buffer();
            vips_error_clear();
        }
        // Photos come from anywhere: keep ImageMagick, PDF, SVG and the other loaders that libvips
        // does not consider safe for hostile input out of reach.
        vips_block_untrusted_set(TRUE);
        // A cached load is keyed by the buffer's address, so a later photo that happens to land at
        // the same address could be answered with an earlier one. Caching buys nothing here.
        vips_cache_set_max(0);
    });
}

// Clears libvips' error buffer, which is process-wide and would otherwise only grow.
QByteArray takeVipsError(const vips::VError &error) {
    QByteArray text(error.what());
    vips_error_clear();
    return text.trimmed();
}

// A blob over the caller's bytes (no copy). libvips reads them while the blob lives.
class BorrowedBlob {
public:
    explicit BorrowedBlob(const QByteArray &data)
        : m_blob(vips_blob_new(nullptr, data.constData(), static_cast<size_t>(data.size()))) {}
    ~BorrowedBlob() { vips_area_unref(&m_blob->area); }
    BorrowedBlob(const BorrowedBlob &) = delete;
    BorrowedBlob &operator=(const BorrowedBlob &) = delete;

    VipsBlob *get() const { return m_blob; }

private:
    VipsBlob *m_blob;
};

bool startsWithTiffHeader(const unsigned char *bytes, size_t size) {
    return size >= 8 && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
                         (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42));
}

ExifEntry *entryIn(ExifData *exif, ExifIfd ifd, int tag) {
    ExifContent *content = exif->ifd[ifd];
    return content ? exif_content_get_entry(content, static_cast<ExifTag>(tag)) : nullptr;
}

std::optional<QString> textOf(const ExifEntry *entry) {
    if (!entry || entry->format != EXIF_FORMAT_ASCII)
        return std::nullopt;
    if (!entry->data)
        return QString();
    const auto *chars = reinterpret_cast<const char *>(entry->data);
    // The stored text ends at its terminating NUL; the count includes it.
    const size_t length = strnlen(chars, entry->size);
    return QString::fromUtf8(chars, static_cast<qsizetype>(length));
}

std::optional<double> componentOf(const ExifEntry *entry, unsigned long index, ExifByteOrder order) {
    const unsigned char *at = entry->data + index * exif_format_get_size(entry->format);
    switch (entry->format) {
    case EXIF_FORMAT_RATIONAL: {
        const ExifRational r = exif_get_rational(at, order);
        if (r.denominator == 0)
            return std::nullopt;
        return static_cast<double>(r.numerator) / r.denominator;
    }
    case EXIF_FORMAT_SRATIONAL: {
        const ExifSRational r = exif_get_srational(at, order);
        if (r.denominator == 0)
            return std::nullopt;
        return static_cast<double>(r.numerator) / r.denominator;
    }
    case EXIF_FORMAT_SHORT:
        return exif_get_short(at, order);
    case EXIF_FORMAT_LONG:
        return exif_get_long(at, order);
    case EXIF_FORMAT_SLONG:
        return exif_get_slong(at, order);
    default:
        return std::nullopt;
    }
}

// Degrees, minutes and seconds (any leading part of them) as one number of degrees. The sign of
// the degrees carries over to the whole.
std::optional<double> degreesOf(const ExifEntry *entry, ExifByteOrder order) {
    if (!entry || !entry->data || entry->components == 0)
        return std::nullopt;
    const unsigned long count = std::min<unsigned long>(entry->components, 3);
    const unsigned char formatSize = exif_format_get_size(entry->format);
    if (formatSize == 0 || entry->size < count * formatSize)
        return std::nullopt;
    double magnitude = 0;
    double unit = 1;
    bool negative = false;
    for (unsigned long i = 0; i < count; ++i) {
        const std::optional<double> part = componentOf(entry, i, order);
        if (!part || !std::isfinite(*part))
            return std::nullopt;
        if (i == 0)
            negative = *part < 0;
        magnitude += std::abs(*part) / unit;
        unit *= 60;
    }
    return negative ? -magnitude : magnitude;
}

ImageMetadataFields fieldsFromExif(const unsigned char *bytes, size_t size) {
    // libexif takes the block in its JPEG APP1 form: "Exif\0\0", then the TIFF structure. HEIF
    // stores a four-byte offset in front of it, PNG and WebP may store the TIFF structure bare.
    QByteArray withHeader;
    if (size >= kExifHeaderSize && std::memcmp(bytes, kExifHeader, kExifHeaderSize) == 0) {
        // already in the expected form
    } else if (size >= 4 + kExifHeaderSize && std::memcmp(bytes + 4, kExifHeader, kExifHeaderSize) == 0) {
        bytes += 4;
        size -= 4;
    } else if (startsWithTiffHeader(bytes, size)) {
        withHeader.reserve(static_cast<qsizetype>(kExifHeaderSize + size));
        withHeader.append(reinterpret_cast<const char *>(kExifHeader), kExifHeaderSize);
        withHeader.append(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
        bytes = reinterpret_cast<const unsigned char *>(withHeader.constData());
        size = static_cast<size_t>(withHeader.size());
    } else {
        return {};
    }
    if (size > UINT_MAX)
        return {};

    ExifData *exif = exif_data_new();
    if (!exif)
        return {};
    // Following the specification would make libexif add the "mandatory" entries it finds
    // missing, dates of its own among them.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, bytes, static_cast<unsigned int>(size));
    const ExifByteOrder order = exif_data_get_byte_order(exif);

    ImageMetadataFields fields;
    fields.exifDateTimeOriginal = textOf(entryIn(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL));
    fields.exifDateTimeDigitized = textOf(entryIn(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED));
    fields.tiffDateTime = textOf(entryIn(exif, EXIF_IFD_0, EXIF_TAG_DATE_TIME));
    fields.gpsLatitude = degreesOf(entryIn(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE), order);
    fields.gpsLatitudeRef = textOf(entryIn(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF));
    fields.gpsLongitude = degreesOf(entryIn(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE), order);
    fields.gpsLongitudeRef = textOf(entryIn(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE_REF));
    exif_data_unref(exif);
    return fields;
}

vips::VImage thumbnail(const BorrowedBlob &blob, int maxSide, bool toSrgb) {
    vips::VOption *options = vips::VImage::option()->set("height", maxSide)->set("size", VIPS_SIZE_DOWN);
    if (toSrgb)
        options = options->set("export_profile", "srgb");
    return vips::VImage::thumbnail_buffer(blob.get(), maxSide, options);
}

// 8-bit sRGB, three bands. Transparency is laid over white, as a JPEG has none and a black
// background would swallow dark logos and screenshots.
vips::VImage toOpaqueSrgb(vips::VImage image) {
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha())
        image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    if (image.bands() > 3)
        image = image.extract_band(0, vips::VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

} // namespace

std::expected<ImageHeader, ImageCodecError> ImageCodec::readHeader(const QByteArray &data) {
    ensureStarted();
    if (data.isEmpty())
        return std::unexpected(ImageCodecError::Unreadable);
    try {
        const vips::VImage image =
            vips::VImage::new_from_buffer(data.constData(), static_cast<size_t>(data.size()), "",
                                          vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        ImageHeader header;
        header.width = image.width();
        header.height = image.height();
        if (image.get_typeof(VIPS_META_EXIF_NAME) != 0) {
            size_t length = 0;
            const void *blob = image.get_blob(VIPS_META_EXIF_NAME, &length);
            header.metadata = fieldsFromExif(static_cast<const unsigned char *>(blob), length);
        } else {
            // libvips keeps a TIFF file's tags to itself; the file is one TIFF structure, so the
            // EXIF reader can walk it directly.
            const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
            if (startsWithTiffHeader(bytes, static_cast<size_t>(data.size())))
                header.metadata = fieldsFromExif(bytes, static_cast<size_t>(data.size()));
        }
        return header;
    } catch (const vips::VError &error) {
        qCDebug(lcImageCodec) << "header unreadable:" << takeVipsError(error);
        return std::unexpected(ImageCodecError::Unreadable);
    }
}

std::expected<EncodedImage, ImageCodecError> ImageCodec::encodeJpegThumbnail(const QByteArray &data,
                                                                             int maxSide, int quality) {
    ensureStarted();
    if (data.isEmpty())
        return std::unexpected(ImageCodecError::Unreadable);
    const BorrowedBlob blob(data);

    vips::VImage image;
    try {
        // Only an embedded profile calls for a colour transform. Without one the pixels already
        // are sRGB, and libvips' profile round trip would shift saturated colours (pure blue
        // comes back with a third of red).
        const bool hasProfile =
            vips::VImage::new_from_buffer(data.constData(), static_cast<size_t>(data.size()), "",
                                          vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL))
                .get_typeof(VIPS_META_ICC_NAME) != 0;
        // Pixels are materialised here: the preview and the encoder both read them, and a
        // sequential pipeline could not be read twice.
        image = toOpaqueSrgb(thumbnail(blob, maxSide, hasProfile)).copy_memory();
    } catch (const vips::VError &error) {
        // A broken colour profile must not cost the user the photo: take the pixels as they are.
        qCDebug(lcImageCodec) << "colour-managed decode failed, retrying without:" << takeVipsError(error);
        try {
            image = toOpaqueSrgb(thumbnail(blob, maxSide, false)).copy_memory();
        } catch (const vips::VError &retryError) {
            qCDebug(lcImageCodec) << "decode failed:" << takeVipsError(retryError);
            return std::unexpected(ImageCodecError::Unreadable);
        }
    }

    const int width = image.width();
    const int height = image.height();
    if (image.bands() != 3 || image.format() != VIPS_FORMAT_UCHAR || width <= 0 || height <= 0)
        return std::unexpected(ImageCodecError::Unreadable);

    EncodedImage result;
    result.image = QImage(static_cast<const uchar *>(image.data()), width, height,
                          static_cast<qsizetype>(width) * 3, QImage::Format_RGB888)
                       .copy();
    if (result.image.isNull())
        return std::unexpected(ImageCodecError::EncodingFailed);
    result.image.setColorSpace(QColorSpace::SRgb);

    try {
        // Baseline (not interlaced) and stripped: no EXIF, GPS, XMP, IPTC or ICC profile.
        VipsBlob *jpeg = image.jpegsave_buffer(
            vips::VImage::option()->set("Q", quality)->set("strip", true)->set("interlace", false));
        result.jpegData =
            QByteArray(static_cast<const char *>(jpeg->area.data), static_cast<qsizetype>(jpeg->area.length));
        vips_area_unref(&jpeg->area);
    } catch (const vips::VError &error) {
        qCWarning(lcImageCodec) << "JPEG encoding failed:" << takeVipsError(error);
        return std::unexpected(ImageCodecError::EncodingFailed);
    }
    if (result.jpegData.isEmpty())
        return std::unexpected(ImageCodecError::EncodingFailed);
    return result;
}
