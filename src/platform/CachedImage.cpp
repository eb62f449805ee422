#include "platform/CachedImage.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcCache, "tolvane.cache")

// The PNG text chunk that holds the key.
constexpr auto kKeyText = "Key";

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
    QImage image = QImage::fromData(read.bytes, "PNG");
    if (image.isNull() || image.text(QString::fromLatin1(kKeyText)) != key)
        return {};
    return image;
}

void CachedImage::store(const QString &key, const QImage &image) const
{
    QImage keyed = image;
    keyed.setText(QString::fromLatin1(kKeyText), key);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!keyed.save(&buffer, "PNG")) {
        qCWarning(lcCache) << "could not encode" << m_path;
        return;
    }
    AtomicFile::ensureDirectory(QFileInfo(m_path).absolutePath());
    if (const auto written = AtomicFile::write(m_path, bytes); !written)
        qCWarning(lcCache).noquote() << "could not keep" << m_path << ":" << written.error();
}
