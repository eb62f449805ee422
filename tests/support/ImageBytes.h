#pragma once

#include <QByteArray>
#include <QColor>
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
// A GIF of one colour, written by hand: Qt reads GIF but cannot write it.
QByteArray gif(int width, int height, QColor colour);
// Pixels that do not compress, so that a file cut in half is cut inside its pixel data.
QImage speckled(int width, int height);

} // namespace ImageBytes
