#pragma once

#include "platform/ImageCodecFrame.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

// What the file's header tells without decoding any pixels.
struct ImageHeader
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool hasColourProfile = false;
    ImageCodecFrame::MetadataFields metadata;
};

// A re-encoded image and the size of the bitmap it was encoded from.
struct EncodedImage
{
    std::vector<std::byte> jpegData;
    int width = 0;
    int height = 0;
};

enum class ImageCodecError {
    Unreadable,     // no decoder takes the bytes
    Damaged,        // the header was read, but decoding the pixels failed (a file cut short, say)
    EncodingFailed, // the JPEG encoder failed
};

// libvips and libexif behind a small interface; only tolvane-photo-worker links them. Decoders
// that libvips marks as untrusted (ImageMagick, PDF, SVG and the like) are never used, so only the
// well-fuzzed still-image loaders see outside bytes.
class ImageCodec
{
public:
    // Starts libvips and loads its modules (HEIF among them). Call it before the sandbox closes:
    // afterwards no file can be opened.
    static bool start(const char *programName);

    // Reads the header and the EXIF block; decodes no pixels.
    static std::expected<ImageHeader, ImageCodecError> readHeader(std::span<const std::byte> data);

    // Decodes, applies the orientation, scales so that neither side exceeds `maxSide` (never up),
    // converts to sRGB with the embedded colour profile (when `header` says there is one), and
    // encodes a baseline JPEG at `quality` (1 to 100) that carries no metadata at all: no EXIF,
    // GPS, XMP or colour profile. The bitmap (8-bit sRGB, upright) lands in `pixels`, rows of
    // ImageCodecFrame::rowStride(width) bytes; it must hold ImageCodecFrame::pixelBufferSize(maxSide).
    // Data that ends before its last pixel is refused as damaged, never padded with made-up rows.
    static std::expected<EncodedImage, ImageCodecError> encodeJpegThumbnail(std::span<const std::byte> data,
                                                                            const ImageHeader &header,
                                                                            int maxSide, int quality,
                                                                            std::span<std::byte> pixels);
};
