#pragma once

// The bytes the composer and tolvane-photo-worker exchange over their socket. Plain C++ without Qt,
// as the worker links nothing but the image codecs. Both ends are the same build on the same
// machine, so numbers travel in host byte order.
//
//   request: magic "TPWQ", max side u32, quality u32, max pixels u64, data size u64, the data
//   reply:   magic "TPWR", body size u64, then the body:
//            status u32, and for Encoded: the seven metadata fields (each a presence byte, then a
//            text as size u32 + bytes or a number as 8 bytes), width u32, height u32, JPEG size
//            u64, the JPEG; for Probe: two i64.
//
// The bitmap does not travel on the socket: the worker writes it into a shared memory file the
// composer hands it (sealed against resizing), rows of rowStride(width) bytes, RGB.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ImageCodecFrame {

inline constexpr std::uint32_t kRequestMagic = 0x51575054; // "TPWQ"
inline constexpr std::uint32_t kReplyMagic = 0x52575054;   // "TPWR"
inline constexpr std::size_t kRequestHeaderSize = 28;
inline constexpr std::size_t kReplyHeaderSize = 12;
// The most image bytes one request carries; the composer refuses larger photos unsent.
inline constexpr std::uint64_t kMaxDataSize = std::uint64_t{512} * 1024 * 1024;
// Metadata texts longer than this are no dates or references; the reader refuses them.
inline constexpr std::uint32_t kMaxTextSize = 4096;

struct Request
{
    std::uint32_t maxSide = 0;
    std::uint32_t quality = 0;
    std::uint64_t maxPixels = 0;
};

enum class Status : std::uint32_t {
    Encoded = 0,
    Unreadable = 1,     // no decoder takes the bytes, or decoding failed
    EncodingFailed = 2, // the JPEG encoder failed
    TooManyPixels = 3,  // the header promises more pixels than allowed; nothing was decoded
    Probe = 4,          // the answer of a test switch
    Damaged = 5,        // the header was read, but the pixels behind it are cut short or broken
};

// The image's own metadata, as the file stores it: texts and numbers before any interpretation.
struct MetadataFields
{
    // Each date is present only when its entry is a text.
    std::optional<std::string> exifDateTimeOriginal;
    std::optional<std::string> exifDateTimeDigitized;
    std::optional<std::string> tiffDateTime;
    // Degrees as stored (degrees, minutes and seconds summed); present only when the entry is a number.
    std::optional<double> gpsLatitude;
    std::optional<std::string> gpsLatitudeRef;
    std::optional<double> gpsLongitude;
    std::optional<std::string> gpsLongitudeRef;
};

// A reply's body, parsed. The JPEG and the pixels are views into the body they were read from.
struct Reply
{
    Status status = Status::Unreadable;
    MetadataFields metadata;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::byte> jpeg;
    std::int64_t probeBefore = 0;
    std::int64_t probeAfter = 0;
};

std::vector<std::byte> encodeRequestHeader(const Request &request, std::uint64_t dataSize);
// False unless the bytes are a request header; `dataSize` is the size of the data that follows.
bool decodeRequestHeader(std::span<const std::byte> bytes, Request &request, std::uint64_t &dataSize);

// A reply with a status and nothing else (every failure, and the statuses that carry no image).
std::vector<std::byte> encodeStatusReply(Status status);
std::vector<std::byte> encodeProbeReply(std::int64_t before, std::int64_t after);
// An Encoded reply.
std::vector<std::byte> encodeImageReply(const MetadataFields &metadata, std::uint32_t width,
                                        std::uint32_t height, std::span<const std::byte> jpeg);

// Bytes per row of the shared bitmap: RGB, padded to four bytes like a QImage's rows, so the
// composer can show it where it lies.
constexpr std::size_t rowStride(std::uint32_t width)
{
    return (std::size_t{width} * 3 + 3) & ~std::size_t{3};
}
// The size of the shared bitmap for images of at most `maxSide` on either side.
constexpr std::size_t pixelBufferSize(std::uint32_t maxSide)
{
    return rowStride(maxSide) * maxSide;
}

// The body size a reply header announces; nothing when the bytes are no reply header.
std::optional<std::uint64_t> decodeReplyHeader(std::span<const std::byte> bytes);
// The body parsed, checked to the last byte: every size in range, nothing missing, nothing left
// over, and neither side above `maxSide`.
std::optional<Reply> decodeReplyBody(std::span<const std::byte> body, std::uint32_t maxSide);

} // namespace ImageCodecFrame
