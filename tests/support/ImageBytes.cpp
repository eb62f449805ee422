/*
 * Produces image files and pixel data in memory. The PNG helper lets Qt encode a real picture and
 * then patches its header, while the GIF is assembled entirely by hand.
 */
#include "support/ImageBytes.h"

#include <QBuffer>

namespace ImageBytes {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray be32(quint32 value)
{
    // Highest byte first: 0x01020304 becomes 01 02 03 04.
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngClaiming(quint32 width, quint32 height)
{
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray png = encoded(image, "PNG");
    // The IHDR chunk starts at 8: length, "IHDR", width, height, ..., CRC over type and data.
    png.replace(16, 4, be32(width));
    png.replace(20, 4, be32(height));
    // The checksum covers 4 bytes of type and 13 of data, from 12 up to 29, where it is stored
    // itself. It must be computed after both sizes are patched, or a reader would reject the file
    // for its checksum before its size matters.
    png.replace(29, 4, be32(crc32(png.mid(12, 17))));
    return png;
}

QByteArray gif(int width, int height, QColor colour)
{
    QByteArray bytes("GIF89a");
    const auto le16 = [&bytes](int value) {
        bytes.append(char(value & 0xff)).append(char(value >> 8));
    };
    le16(width);
    le16(height);
    bytes.append(char(0x80)).append('\0').append('\0'); // a global table of two colours
    // The chosen colour is entry 0, the index every pixel uses; entry 1 is black and fills up the
    // table.
    bytes.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    bytes.append(3, '\0');
    bytes.append(',');
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    bytes.append('\0');

    // Codes of three bits: a clear code before every second pixel keeps the table from growing,
    // so no compression is needed.
    constexpr quint32 kClear = 4;
    constexpr quint32 kEnd = 5;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs codes from the lowest bit upwards. A single pixel gives the codes 4, 0, 5, nine bits
    // in all: first the byte 0x44, then 0x01 from the leftover bit.
    const auto put = [&](quint32 code) {
        bits |= code << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (int pixel = 0; pixel < width * height; ++pixel) {
        if (pixel % 2 == 0)
            put(kClear);
        put(0);
    }
    put(kEnd);
    if (bitCount > 0)
        data.append(char(bits & 0xff));

    bytes.append(char(2)); // the smallest code size
    // A block's length is stored in one byte, hence at most 255 bytes each; an empty block ends
    // the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        bytes.append(char(block.size())).append(block);
    }
    bytes.append('\0').append(';');
    return bytes;
}

QImage speckled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    // The start value must not be zero, because shifts and XORs would then yield only zeros. Being
    // fixed, it gives the same picture on each run.
    quint32 state = 2463534242u;
    for (int y = 0; y < height; ++y) {
        // Fetched per row, since QImage pads rows to four bytes and the pixels are not contiguous
        // for every width.
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[x] = uchar(state);
        }
    }
    return image;
}

} // namespace ImageBytes
