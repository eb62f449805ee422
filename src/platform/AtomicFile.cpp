#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

const QString kFolderName = QStringLiteral("TolvaneMac");

// QSaveFile renames the temporary file over the target but does not sync the folder entry; without
// this a power cut right after a save can bring back the old file (or none) on ext4 and XFS.
std::expected<void, QString> syncDirectory(const QString &directory)
{
    const QByteArray native = QFile::encodeName(directory);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    const int result = ::fsync(fd);
    const int savedErrno = errno;
    ::close(fd);
    if (result != 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(savedErrno)));
    return {};
}

} // namespace

QString storageDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString path = QDir(base).filePath(kFolderName);
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    return path;
}

std::expected<void, QString> write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return std::unexpected(error);
    }
    // QSaveFile::commit flushes and fsyncs the temporary file before the rename.
    if (!file.commit())
        return std::unexpected(file.errorString());
    return syncDirectory(QFileInfo(path).absolutePath());
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void remove(const QString &path)
{
    QFile::remove(path);
}

} // namespace AtomicFile
