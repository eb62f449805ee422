/*
 * Turns requests and replies into the flat bytes sent over the socket and parses them back. The
 * encoders append values to a Writer in a fixed order and the decoders pull them from a Reader in
 * that same order, so a field added or moved on one side needs the same change on the other. A
 * reply starts with a short header that announces the body size: decodeReplyHeader reads it first,
 * so the caller knows how much to receive before decodeReplyBody parses the rest. Bad input shows
 * in the return value, and a parsed JPEG stays a view into the body, which has to outlive it.
 */
#include "platform/ImageCodecFrame.h"

#include <algorithm>
#include <cstring>

namespace ImageCodecFrame {

namespace {

class Writer
{
public:
    // Copies the object's own bytes, so the argument's type fixes the width on the wire: 4 bytes
    // for a std::uint32_t, 8 for a std::uint64_t. Callers spell the type out where a literal or a
    // size_t would otherwise decide it.
    template <typename T> void put(T value)
    {
        const auto *bytes = reinterpret_cast<const std::byte *>(&value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof value);
    }
    // Chosen over the template only for exactly this span type. A vector passed here would match
    // the template and have its object bytes written instead of its elements.
    void put(std::span<const std::byte> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void putText(const std::optional<std::string> &text)
    {
        put<std::uint8_t>(text ? 1 : 0);
        if (!text)
            return;
        // Cut to the limit getText enforces, since one longer text would make the reader refuse
        // the whole reply. A text of 5000 bytes goes out as its first 4096.
        const std::size_t size = std::min<std::size_t>(text->size(), kMaxTextSize);
        put<std::uint32_t>(static_cast<std::uint32_t>(size));
        put(std::as_bytes(std::span(text->data(), size)));
    }
    void putNumber(std::optional<double> number)
    {
        put<std::uint8_t>(number ? 1 : 0);
        if (number)
            put(*number);
    }
    void reserve(std::size_t size) { m_bytes.reserve(size); }
    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::byte> take() { return std::move(m_bytes); }

private:
    std::vector<std::byte> m_bytes;
};

// A cursor over borrowed bytes: each successful read drops what it read from the front. A failed
// getText or getNumber may already have consumed its presence byte, so callers give up at the
// first false.
class Reader
{
public:
    explicit Reader(std::span<const std::byte> bytes)
        : m_bytes(bytes)
    {}

    template <typename T> bool get(T &value)
    {
        if (m_bytes.size() < sizeof value)
            return false;
        // Copied rather than cast, as a value can start at any offset, for example right behind a
        // single presence byte.
        std::memcpy(&value, m_bytes.data(), sizeof value);
        m_bytes = m_bytes.subspan(sizeof value);
        return true;
    }
    bool take(std::uint64_t size, std::span<const std::byte> &out)
    {
        // Compared before the casts to size_t, so an announced size beyond what is left is refused
        // and not narrowed first.
        if (m_bytes.size() < size)
            return false;
        out = m_bytes.first(static_cast<std::size_t>(size));
        m_bytes = m_bytes.subspan(static_cast<std::size_t>(size));
        return true;
    }
    bool getText(std::optional<std::string> &text)
    {
        std::uint8_t present = 0;
        // Any presence byte other than 0 or 1 is refused. An absent text leaves `text` as it was,
        // and a present one of size 0 becomes an empty string, not an absent one.
        if (!get(present) || present > 1)
            return false;
        if (!present)
            return true;
        std::uint32_t size = 0;
        std::span<const std::byte> bytes;
        if (!get(size) || size > kMaxTextSize || !take(size, bytes))
            return false;
        text = std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        return true;
    }
    bool getNumber(std::optional<double> &number)
    {
        std::uint8_t present = 0;
        if (!get(present) || present > 1)
            return false;
        if (!present)
            return true;
        double value = 0;
        if (!get(value))
            return false;
        number = value;
        return true;
    }
    bool atEnd() const { return m_bytes.empty(); }

private:
    std::span<const std::byte> m_bytes;
};

// Puts magic (4 bytes) and body size (8 bytes) in front of a finished body. A status reply has a
// body of 4 bytes and so a frame of 16.
std::vector<std::byte> framed(Writer body)
{
    Writer frame;
    frame.reserve(kReplyHeaderSize + body.size());
    frame.put(kReplyMagic);
    frame.put<std::uint64_t>(body.size());
    std::vector<std::byte> bytes = frame.take();
    std::vector<std::byte> rest = body.take();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

} // namespace

// 4 + 4 + 4 + 8 + 8 bytes make the 28 of kRequestHeaderSize. The image data is only announced
// here; the caller sends it after the header.
std::vector<std::byte> encodeRequestHeader(const Request &request, std::uint64_t dataSize)
{
    Writer writer;
    writer.put(kRequestMagic);
    writer.put(request.maxSide);
    writer.put(request.quality);
    writer.put(request.maxPixels);
    writer.put(dataSize);
    return writer.take();
}

bool decodeRequestHeader(std::span<const std::byte> bytes, Request &request, std::uint64_t &dataSize)
{
    Reader reader(bytes);
    std::uint32_t magic = 0;
    // The && chain reads the fields in wire order and stops at the first failure, so `request` may
    // be partly filled when the result is false.
    return reader.get(magic) && magic == kRequestMagic && reader.get(request.maxSide) &&
           reader.get(request.quality) && reader.get(request.maxPixels) && reader.get(dataSize) &&
           reader.atEnd();
}

std::vector<std::byte> encodeStatusReply(Status status)
{
    Writer body;
    body.put(status);
    return framed(std::move(body));
}

std::vector<std::byte> encodeProbeReply(std::int64_t before, std::int64_t after)
{
    Writer body;
    body.put(Status::Probe);
    body.put(before);
    body.put(after);
    return framed(std::move(body));
}

std::vector<std::byte> encodeImageReply(const MetadataFields &metadata, std::uint32_t width,
                                        std::uint32_t height, std::span<const std::byte> jpeg)
{
    // Built in place behind its header, so the JPEG is copied once.
    Writer frame;
    // The 256 is an allowance, not a limit. With all seven fields present, everything but the JPEG
    // and the text characters takes 63 bytes; longer texts just make the vector grow.
    frame.reserve(kReplyHeaderSize + 256 + jpeg.size());
    frame.put(kReplyMagic);
    frame.put<std::uint64_t>(0); // the body size, filled in below
    frame.put(Status::Encoded);
    frame.putText(metadata.exifDateTimeOriginal);
    frame.putText(metadata.exifDateTimeDigitized);
    frame.putText(metadata.tiffDateTime);
    frame.putNumber(metadata.gpsLatitude);
    frame.putText(metadata.gpsLatitudeRef);
    frame.putNumber(metadata.gpsLongitude);
    frame.putText(metadata.gpsLongitudeRef);
    frame.put(width);
    frame.put(height);
    frame.put<std::uint64_t>(jpeg.size());
    frame.put(jpeg);
    std::vector<std::byte> bytes = frame.take();
    const std::uint64_t bodySize = bytes.size() - kReplyHeaderSize;
    // Overwrites the zero placed behind the magic, at offset 4, now that the length of the texts
    // is known.
    std::memcpy(bytes.data() + sizeof kReplyMagic, &bodySize, sizeof bodySize);
    return bytes;
}

std::optional<std::uint64_t> decodeReplyHeader(std::span<const std::byte> bytes)
{
    Reader reader(bytes);
    std::uint32_t magic = 0;
    std::uint64_t size = 0;
    // atEnd makes this accept exactly the header's 12 bytes. The size comes back unjudged, so the
    // caller has to bound it before allocating.
    if (!reader.get(magic) || magic != kReplyMagic || !reader.get(size) || !reader.atEnd())
        return std::nullopt;
    return size;
}

std::optional<Reply> decodeReplyBody(std::span<const std::byte> body, std::uint32_t maxSide)
{
    Reader reader(body);
    Reply reply;
    std::uint32_t status = 0;
    if (!reader.get(status))
        return std::nullopt;
    // Status has a fixed underlying type, so casting an unknown number is well defined and ends in
    // the default branch.
    switch (static_cast<Status>(status)) {
    case Status::Unreadable:
    case Status::EncodingFailed:
    case Status::TooManyPixels:
    case Status::Damaged:
        reply.status = static_cast<Status>(status);
        return reader.atEnd() ? std::optional(reply) : std::nullopt;
    case Status::Probe:
        reply.status = Status::Probe;
        if (!reader.get(reply.probeBefore) || !reader.get(reply.probeAfter) || !reader.atEnd())
            return std::nullopt;
        return reply;
    case Status::Encoded:
        break;
    default:
        return std::nullopt;
    }

    reply.status = Status::Encoded;
    MetadataFields &m = reply.metadata;
    std::uint64_t jpegSize = 0;
    if (!reader.getText(m.exifDateTimeOriginal) || !reader.getText(m.exifDateTimeDigitized) ||
        !reader.getText(m.tiffDateTime) || !reader.getNumber(m.gpsLatitude) ||
        !reader.getText(m.gpsLatitudeRef) || !reader.getNumber(m.gpsLongitude) ||
        !reader.getText(m.gpsLongitudeRef) || !reader.get(reply.width) || !reader.get(reply.height) ||
        !reader.get(jpegSize) || !reader.take(jpegSize, reply.jpeg))
        return std::nullopt;
    // With a `maxSide` of 0 no Encoded reply can pass, since a side would have to be both nonzero
    // and at most 0.
    if (reply.width == 0 || reply.height == 0 || reply.width > maxSide || reply.height > maxSide ||
        reply.jpeg.empty() || !reader.atEnd())
        return std::nullopt;
    return reply;
}

} // namespace ImageCodecFrame
