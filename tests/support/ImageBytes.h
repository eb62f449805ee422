#pragma once

#include <QByteArray>
#include <QImage>

// Image files built byte by byte for the photo tests.
namespace ImageBytes {

// The image saved in format ("PNG", "JPEG" …).
QByteArray encoded(const QImage &image, const char *format);
// Big-endian, as PNG stores its numbers.
QByteArray be32(quint32 value);
// PNG's CRC-32 of a chunk's type and data.
quint32 crc32(const QByteArray &bytes);
// A small, valid PNG whose header claims another size: decoded, it would need that many pixels.
QByteArray pngClaiming(quint32 width, quint32 height);

} // namespace ImageBytes
