#include "worker/ImageCodec.h"

#include <libexif/exif-data.h>
#include <vips/vips8>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gmodule.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The worker's stderr is the composer's. Warnings always go there; the reasons for refusing a
// photo only when TOLVANE_PHOTO_WORKER_DEBUG is set, as bad photos are not the program's fault.
void warn(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "tolvane-photo-worker: %s %s\n", what, detail.c_str());
}

void debug(const char *what, const std::string &detail)
{
    static const bool enabled = std::getenv("TOLVANE_PHOTO_WORKER_DEBUG") != nullptr;
    if (enabled)
        warn(what, detail);
}

constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kExifHeaderSize = sizeof kExifHeader;
constexpr std::size_t kMaxTiffCopy = std::size_t{64} * 1024 * 1024;

std::string takeVipsError(const vips::VError &error)
{
    std::string text(error.what());
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A blob over the caller's bytes (no copy). libvips reads them while the blob lives.
class BorrowedBlob
{
public:
    explicit BorrowedBlob(std::span<const std::byte> data)
        : m_blob(vips_blob_new(nullptr, data.data(), data.size()))
    {}
    ~BorrowedBlob() { vips_area_unref(&m_blob->area); }
    BorrowedBlob(const BorrowedBlob &) = delete;
    BorrowedBlob &operator=(const BorrowedBlob &) = delete;

    VipsBlob *get() const { return m_blob; }

private:
    VipsBlob *m_blob;
};

bool startsWithTiffHeader(const unsigned char *bytes, size_t size)
{
    return size >= 8 && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
                         (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42));
}

ExifEntry *entryIn(ExifData *exif, ExifIfd ifd, int tag)
{
    ExifContent *content = exif->ifd[ifd];
    return content ? exif_content_get_entry(content, static_cast<ExifTag>(tag)) : nullptr;
}

std::optional<std::string> textOf(const ExifEntry *entry)
{
    if (!entry || entry->format != EXIF_FORMAT_ASCII)
        return std::nullopt;
    if (!entry->data)
        return std::string();
    const auto *chars = reinterpret_cast<const char *>(entry->data);
    // The stored text ends at its terminating NUL; the count includes it.
    const size_t length = strnlen(chars, entry->size);
    return std::string(chars, length);
}

std::optional<double> componentOf(const ExifEntry *entry, unsigned long index, ExifByteOrder order)
{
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
std::optional<double> degreesOf(const ExifEntry *entry, ExifByteOrder order)
{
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

ImageCodecFrame::MetadataFields fieldsFromExif(const unsigned char *bytes, size_t size)
{
    // libexif takes the block in its JPEG APP1 form: "Exif\0\0", then the TIFF structure. HEIF
    // stores a four-byte offset in front of it, PNG and WebP may store the TIFF structure bare.
    std::vector<unsigned char> withHeader;
    if (size >= kExifHeaderSize && std::memcmp(bytes, kExifHeader, kExifHeaderSize) == 0) {
        // already in the expected form
    } else if (size >= 4 + kExifHeaderSize && std::memcmp(bytes + 4, kExifHeader, kExifHeaderSize) == 0) {
        bytes += 4;
        size -= 4;
    } else if (startsWithTiffHeader(bytes, size)) {
        withHeader.reserve(kExifHeaderSize + size);
        withHeader.insert(withHeader.end(), kExifHeader, kExifHeader + kExifHeaderSize);
        withHeader.insert(withHeader.end(), bytes, bytes + size);
        bytes = withHeader.data();
        size = withHeader.size();
    } else {
        return {};
    }
    if (size > UINT_MAX)
        return {};

    ExifData *exif = exif_data_new();
    if (!exif)
        return {};
    // Left on, this option makes libexif fill in the entries it deems mandatory with values of
    // its own; only what the file holds is wanted here.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, bytes, static_cast<unsigned int>(size));
    const ExifByteOrder order = exif_data_get_byte_order(exif);

    ImageCodecFrame::MetadataFields fields;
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

// Passes the loader's pixels on unchanged and notes a failed read. Further down, the thumbnail's
// line cache turns a failed read into a warning and carries on with rows it never got, so a file
// cut short would come out padded with grey or black.
int watchGenerate(VipsRegion *out, void *sequence, void *, void *b, gboolean *)
{
    auto *in = static_cast<VipsRegion *>(sequence);
    auto *failed = static_cast<std::atomic<bool> *>(b);
    const VipsRect *rect = &out->valid;
    if (vips_region_prepare(in, rect) != 0) {
        *failed = true;
        return -1;
    }
    return vips_region_region(out, in, rect, rect->left, rect->top);
}

// `source` and `failed` must outlive the result.
vips::VImage watched(const vips::VImage &source, std::atomic<bool> *failed)
{
    VipsImage *in = source.get_image();
    VipsImage *out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr) != 0 ||
        vips_image_generate(out, vips_start_one, watchGenerate, vips_stop_one, in, failed) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    return vips::VImage(out);
}

// The photo's bytes and how its pixels are read.
struct Source
{
    Source(std::span<const std::byte> bytes, const ImageHeader &header, int maxSide)
        : data(bytes)
        , blob(bytes)
    {
        const char *loader = vips_foreign_find_load_buffer(data.data(), data.size());
        if (!loader) {
            vips_error_clear();
            return;
        }
        const std::string_view name(loader);
        // libheif refuses a file that ends early by itself, and the thumbnail operation that
        // reads the file needs less memory for it.
        wholeFileThumbnail = name.starts_with("VipsForeignLoadHeif");
        if (name.starts_with("VipsForeignLoadJpeg")) {
            // libjpeg decodes at a half, a quarter or an eighth of the size for little more than
            // the cost of reading the file. A factor of two at least is left for the scaling that
            // follows, which smooths.
            const double shrink = static_cast<double>(std::max(header.width, header.height)) / maxSide;
            jpegShrink = shrink >= 16 ? 8 : shrink >= 8 ? 4 : shrink >= 4 ? 2 : 1;
        }
    }

    std::span<const std::byte> data;
    BorrowedBlob blob;
    bool wholeFileThumbnail = false;
    int jpegShrink = 1;
};

// The loader is asked to fail on data that ends early: left at its default, it makes up the
// missing rows and reports success.
vips::VImage load(const Source &source)
{
    vips::VOption *options =
        vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    if (source.jpegShrink > 1)
        options = options->set("shrink", source.jpegShrink);
    return vips::VImage::new_from_buffer(source.data.data(), source.data.size(), "", options);
}

// `decoded` receives the loader's image where there is one; it and `decodeFailed` must outlive
// the result. `decodeFailed` tells whether reading the pixels failed.
vips::VImage thumbnail(const Source &source, int maxSide, bool toSrgb, vips::VImage &decoded,
                       std::atomic<bool> *decodeFailed)
{
    vips::VOption *options = vips::VImage::option()->set("height", maxSide)->set("size", VIPS_SIZE_DOWN);
    if (toSrgb)
        options = options->set("export_profile", "srgb");
    if (source.wholeFileThumbnail)
        return vips::VImage::thumbnail_buffer(source.blob.get(), maxSide, options);
    decoded = load(source);
    return watched(decoded, decodeFailed).thumbnail_image(maxSide, options);
}

// 8-bit sRGB, three bands. Transparency is laid over white, as a JPEG has none and a black
// background would swallow dark logos and screenshots.
vips::VImage toOpaqueSrgb(vips::VImage image)
{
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

// Where the pixels flowing into the JPEG encoder are copied on their way: the preview's bitmap.
struct TeeTarget
{
    std::byte *bits = nullptr;
    std::size_t bytesPerLine = 0;
    std::atomic<bool> upstreamFailed{false};
};

// Passes the input's pixels on unchanged (the output region is a window on the input's) and copies
// each row into the preview. The encoder asks for every row once, possibly from several threads at
// a time, always for different rows.
int teeGenerate(VipsRegion *out, void *sequence, void *, void *b, gboolean *)
{
    auto *in = static_cast<VipsRegion *>(sequence);
    auto *target = static_cast<TeeTarget *>(b);
    const VipsRect *rect = &out->valid;
    if (vips_region_prepare(in, rect) != 0) {
        target->upstreamFailed = true;
        return -1;
    }
    if (vips_region_region(out, in, rect, rect->left, rect->top) != 0)
        return -1;
    const size_t rowBytes = static_cast<size_t>(rect->width) * 3;
    for (int y = rect->top; y < rect->top + rect->height; ++y) {
        const VipsPel *from = in->data + static_cast<std::ptrdiff_t>(y - in->valid.top) * in->bpl +
                              static_cast<std::ptrdiff_t>(rect->left - in->valid.left) * 3;
        std::memcpy(target->bits + static_cast<std::size_t>(y) * target->bytesPerLine +
                        static_cast<std::size_t>(rect->left) * 3,
                    from, rowBytes);
    }
    return 0;
}

// The image unchanged, with every pixel that is read from it also landing in `target`. `source`
// and `target` must outlive the result.
vips::VImage teeInto(const vips::VImage &source, TeeTarget *target)
{
    VipsImage *in = source.get_image();
    VipsImage *out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr) != 0 ||
        vips_image_generate(out, vips_start_one, teeGenerate, vips_stop_one, in, target) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    return vips::VImage(out);
}

// One pass: decode, scale, turn, convert and encode, with the bitmap taken from the same stream of
// pixels as the JPEG. Decoding and encoding overlap and the pixels are held only once, in the
// preview. `loaderFailed` tells whether the file's own pixels could not be read, as opposed to
// what was made of them.
std::expected<EncodedImage, ImageCodecError> encodeOnce(const Source &source, int maxSide, int quality,
                                                        bool toSrgb, std::span<std::byte> pixels,
                                                        bool &loaderFailed)
{
    std::atomic<bool> decodeFailed{false};
    struct Report
    {
        const std::atomic<bool> &from;
        bool &to;
        ~Report() { to = from; }
    } report{decodeFailed, loaderFailed};
    vips::VImage decoded;
    vips::VImage image;
    try {
        image = toOpaqueSrgb(thumbnail(source, maxSide, toSrgb, decoded, &decodeFailed));
    } catch (const vips::VError &error) {
        debug("decode failed:", takeVipsError(error));
        return std::unexpected(ImageCodecError::Damaged);
    }
    if (image.bands() != 3 || image.format() != VIPS_FORMAT_UCHAR || image.width() <= 0 ||
        image.height() <= 0)
        return std::unexpected(ImageCodecError::Unreadable);

    EncodedImage result;
    result.width = image.width();
    result.height = image.height();
    TeeTarget target;
    target.bytesPerLine = ImageCodecFrame::rowStride(static_cast<std::uint32_t>(result.width));
    if (result.width > maxSide || result.height > maxSide ||
        pixels.size() < target.bytesPerLine * static_cast<std::size_t>(result.height))
        return std::unexpected(ImageCodecError::EncodingFailed);
    target.bits = pixels.data();

    try {
        // Baseline (not interlaced) and stripped: no EXIF, GPS, XMP, IPTC or ICC profile.
        VipsBlob *jpeg =
            teeInto(image, &target)
                .jpegsave_buffer(
                    vips::VImage::option()->set("Q", quality)->set("strip", true)->set("interlace", false));
        const auto *bytes = static_cast<const std::byte *>(jpeg->area.data);
        result.jpegData.assign(bytes, bytes + jpeg->area.length);
        vips_area_unref(&jpeg->area);
    } catch (const vips::VError &error) {
        if (target.upstreamFailed || decodeFailed) {
            debug("decode failed:", takeVipsError(error));
            return std::unexpected(ImageCodecError::Damaged);
        }
        warn("JPEG encoding failed:", takeVipsError(error));
        return std::unexpected(ImageCodecError::EncodingFailed);
    }
    if (decodeFailed) {
        debug("decode failed:", "the data ends early or is broken");
        return std::unexpected(ImageCodecError::Damaged);
    }
    if (result.jpegData.empty())
        return std::unexpected(ImageCodecError::EncodingFailed);
    return result;
}

} // namespace

bool ImageCodec::start(const char *programName)
{
    // libvips loads every module it finds as it starts: ImageMagick, poppler, OpenSlide and JPEG XL
    // cost half of its start-up, for loaders that are blocked as untrusted or never asked for
    // here. Pointed at a prefix without modules it loads none, and the HEIF one is loaded alone.
    // Where that module is not found (another layout of libvips), libvips loads its own.
    const std::string heifModule = std::string(TOLVANE_VIPS_LIBDIR) + "/vips-modules-" +
                                   std::to_string(vips_version(0)) + "." + std::to_string(vips_version(1)) +
                                   "/vips-heif.so";
    const bool loadHeifAlone = access(heifModule.c_str(), R_OK) == 0;
    if (loadHeifAlone)
        setenv("VIPSHOME", "/dev/null", 1);
    if (vips_init(programName) != 0) {
        warn("libvips failed to start:", vips_error_buffer());
        vips_error_clear();
        return false;
    }
    if (loadHeifAlone && !g_module_open(heifModule.c_str(), G_MODULE_BIND_LAZY))
        warn("cannot load the HEIF module:", g_module_error());
    // Photos come from anywhere: keep ImageMagick, PDF, SVG and the other loaders that libvips
    // does not consider safe for hostile input out of reach.
    vips_block_untrusted_set(TRUE);
    // One photo per process: a cache would only hold memory.
    vips_cache_set_max(0);
    // Asked for now, while the processor count can still be read.
    vips_concurrency_get();
    return true;
}

std::expected<ImageHeader, ImageCodecError> ImageCodec::readHeader(std::span<const std::byte> data)
{
    if (data.empty())
        return std::unexpected(ImageCodecError::Unreadable);
    try {
        const vips::VImage image = vips::VImage::new_from_buffer(
            data.data(), data.size(), "", vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        ImageHeader header;
        header.width = image.width();
        header.height = image.height();
        header.hasColourProfile = image.get_typeof(VIPS_META_ICC_NAME) != 0;
        if (image.get_typeof(VIPS_META_EXIF_NAME) != 0) {
            size_t length = 0;
            const void *blob = image.get_blob(VIPS_META_EXIF_NAME, &length);
            header.metadata = fieldsFromExif(static_cast<const unsigned char *>(blob), length);
        } else {
            // libvips keeps a TIFF file's tags to itself; the file is one TIFF structure, so the
            // EXIF reader can walk it directly. That takes a copy of the file, so a huge scan goes
            // without its date rather than doubling the memory it needs.
            const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
            if (data.size() <= kMaxTiffCopy && startsWithTiffHeader(bytes, data.size()))
                header.metadata = fieldsFromExif(bytes, data.size());
        }
        return header;
    } catch (const vips::VError &error) {
        debug("header unreadable:", takeVipsError(error));
        return std::unexpected(ImageCodecError::Unreadable);
    }
}

std::expected<EncodedImage, ImageCodecError> ImageCodec::encodeJpegThumbnail(std::span<const std::byte> data,
                                                                             const ImageHeader &header,
                                                                             int maxSide, int quality,
                                                                             std::span<std::byte> pixels)
{
    if (data.empty())
        return std::unexpected(ImageCodecError::Unreadable);
    // Only an embedded profile calls for a colour transform. Without one the pixels already are
    // sRGB, and libvips' profile round trip would shift saturated colours (pure blue comes back
    // with a third of red).
    const Source source(data, header, maxSide);
    bool loaderFailed = false;
    auto result = encodeOnce(source, maxSide, quality, header.hasColourProfile, pixels, loaderFailed);
    if (!result && result.error() == ImageCodecError::Damaged && header.hasColourProfile && !loaderFailed) {
        // A broken colour profile must not cost the user the photo: take the pixels as they are.
        debug("retrying without colour management", {});
        result = encodeOnce(source, maxSide, quality, false, pixels, loaderFailed);
    }
    return result;
}
