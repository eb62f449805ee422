/*
 * Keeps one image in a file as a short header followed by raw pixel rows, and hands it back only
 * when everything in the header fits. store() flattens the image to four bytes a pixel and writes
 * it with its key; load() reads the same fields in the same order, checks them and rebuilds the
 * image. Neither method changes the object: the path fixed at construction is all they share.
 */
#include "platform/CachedImage.h"

#include "platform/AtomicFile.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcCache, "tolvane.cache")

constexpr quint32 kMagic = 0x544c5649; // "TLVI"
// Raise this when the field order or the pixel layout changes, so that load() turns older files
// down instead of misreading them.
constexpr quint32 kVersion = 1;
constexpr int kMaximumSide = 4096;

} // namespace

CachedImage::CachedImage(const QString &fileName, const QString &folder)
    : m_path(QDir(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : folder)
                 .filePath(fileName))
{}

QImage CachedImage::load(const QString &key) const
{
    const AtomicFile::ReadResult read = AtomicFile::read(m_path, kMaximumBytes);
    if (read.status != AtomicFile::ReadResult::Status::Read)
        return {};
    QDataStream in(read.bytes);
    quint32 magic = 0;
    quint32 version = 0;
    QString storedKey;
    qint32 width = 0;
    qint32 height = 0;
    double devicePixelRatio = 0;
    QByteArray pixels;
    in >> magic >> version >> storedKey >> width >> height >> devicePixelRatio >> pixels;
    // These checks must come before the copy below, which trusts width and height. A 2 by 3 image
    // needs exactly 24 bytes of pixels; the product is taken in qsizetype so it is not computed in
    // int.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || storedKey != key ||
        width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide || devicePixelRatio < 1 ||
        pixels.size() != qsizetype(width) * height * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Rows are packed without gaps: at width 100, row 2 starts at byte 800.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * width * 4, size_t(width) * 4);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void CachedImage::store(const QString &key, const QImage &image) const
{
    // One fixed format gives the four bytes a pixel that load() counts on. A null image is written
    // with zero sides, which load() answers with a null image.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray rows;
    rows.reserve(qsizetype(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y)
        rows.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << kVersion << key << qint32(pixels.width()) << qint32(pixels.height())
        << double(pixels.devicePixelRatio()) << rows;
    AtomicFile::ensureDirectory(QFileInfo(m_path).absolutePath());
    if (const auto written = AtomicFile::write(m_path, bytes); !written)
        qCWarning(lcCache).noquote() << "could not keep" << m_path << ":" << written.error();
}
