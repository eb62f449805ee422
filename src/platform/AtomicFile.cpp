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
    const auto fail = [&file] {
        // Qt has no description for a write that stopped short ("Unknown error"); the system has.
        const int savedErrno = errno;
        const QString error =
            savedErrno != 0 ? QString::fromLocal8Bit(std::strerror(savedErrno)) : file.errorString();
        file.cancelWriting();
        return std::unexpected(error);
    };
    // QSaveFile::commit renames the temporary file over the target even when flushing its buffer
    // failed, and it ignores a failed sync: a small file saved on a full disk replaced the old one
    // with an empty file and reported success. So the flush and the sync happen here first.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return fail();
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
