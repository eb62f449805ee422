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
    png.replace(29, 4, be32(crc32(png.mid(12, 17))));
    return png;
}

} // namespace ImageBytes
