#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

const QString kFolderName = QStringLiteral("TolvaneMac");
const QString kKeptInfix = QStringLiteral(".unreadable-");
constexpr int kKeptCopies = 3;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Files whose unreadable content could not be kept aside yet; they must not be replaced.
std::mutex g_unkeptMutex;
QSet<QString> g_unkept;

bool isUnkept(const QString &path)
{
    const std::lock_guard lock(g_unkeptMutex);
    return g_unkept.contains(path);
}

void setUnkept(const QString &path, bool unkept)
{
    const std::lock_guard lock(g_unkeptMutex);
    if (unkept)
        g_unkept.insert(path);
    else
        g_unkept.remove(path);
}

// A file still waiting for its copy gets another try; only then may it be replaced.
std::expected<void, QString> mayReplace(const QString &path)
{
    if (!isUnkept(path))
        return {};
    if (auto kept = keepAside(path); !kept)
        return std::unexpected(
            QStringLiteral("an unreadable file could not be kept aside (%1)").arg(kept.error()));
    return {};
}

// The rename of a new file into place does not reach the disk until the folder entry is synced;
// without this a power cut right after a save can bring back the old file (or none) on ext4 and XFS.
std::expected<void, QString> syncDirectory(const QString &directory)
{
    const int fd = ::open(native(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(systemError(errno));
    const int result = ::fsync(fd);
    const int savedErrno = errno;
    ::close(fd);
    if (result != 0)
        return std::unexpected(systemError(savedErrno));
    return {};
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QStringList keptCopies(const QString &path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + kKeptInfix;
    QStringList names =
        QDir(info.absolutePath())
            .entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    // The suffix is a UTC time (and a counter within one second): newest sorts last.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

void ensureDirectory(const QString &directory)
{
    if (QFileInfo::exists(directory))
        return;
    const QFileInfo info(directory);
    QDir().mkpath(info.absolutePath());
    // mkdir's mode goes through the umask; the chmod makes it 0700 whatever the umask.
    if (::mkdir(native(directory).constData(), kFolderMode) == 0)
        ::chmod(native(directory).constData(), kFolderMode);
}

QString storageDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    QString path = QDir(base).filePath(kFolderName);
    ensureDirectory(path);
    return path;
}

std::expected<void, QString> write(const QString &path, const QByteArray &bytes)
{
    if (auto allowed = mayReplace(path); !allowed)
        return allowed;
    // Not QSaveFile: it follows a symbolic link at the target and replaces the file it names, which
    // may lie anywhere. Renaming our own temporary file over the name replaces the link itself.
    const QFileInfo info(path);
    QByteArray pattern = native(
        QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(systemError(errno));
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(pattern.constData());
        return std::unexpected(systemError(error));
    };
    if (::fchmod(fd, kFileMode) != 0)
        return fail(errno);
    // The data and then the rename: a crash in between leaves the old file whole.
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return std::unexpected(systemError(error));
    }
    if (::rename(pattern.constData(), native(path).constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return std::unexpected(systemError(error));
    }
    return syncDirectory(info.absolutePath());
}

ReadResult read(const QString &path, qint64 maximumBytes)
{
    ReadResult result;
    // O_NOFOLLOW: a link is not ours to follow (it may lead anywhere, /dev/zero say); O_NONBLOCK:
    // opening a FIFO must not wait for a writer. Nothing is read before fstat says what this is.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return result;
        result.status = ReadResult::Status::Unreadable;
        result.reason = error == ELOOP ? QStringLiteral("a symbolic link") : systemError(error);
        return result;
    }
    result.status = ReadResult::Status::Unreadable;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0) {
        result.reason = systemError(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.reason = QStringLiteral("not a regular file");
        ::close(fd);
        return result;
    }
    if (status.st_size > maximumBytes) {
        result.reason = QStringLiteral("%1 bytes, more than %2").arg(status.st_size).arg(maximumBytes);
        ::close(fd);
        return result;
    }
    // Room for the size fstat gave and one byte more, which stays unused unless the file grew
    // meanwhile; then it goes on in small steps, and one byte past the bound is enough to tell.
    QByteArray bytes(qsizetype(status.st_size + 1), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled <= maximumBytes) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(maximumBytes + 1, filled + 65536)));
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.reason = systemError(errno);
            ::close(fd);
            return result;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (filled > maximumBytes) {
        result.reason = QStringLiteral("more than %1 bytes").arg(maximumBytes);
        return result;
    }
    bytes.resize(qsizetype(filled));
    result.status = ReadResult::Status::Read;
    result.bytes = std::move(bytes);
    return result;
}

std::expected<QString, QString> keepAside(const QString &path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = info.fileName() + kKeptInfix + stamp;
    QString name;
    int error = 0;
    // The names sort oldest first, so a new copy must sort after every copy there is (a name freed
    // by pruning within the same second is not reused).
    const QStringList existing = keptCopies(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = attempt == 0 ? base : base + QStringLiteral("-%1").arg(attempt, 2, 10, QLatin1Char('0'));
        if (!existing.isEmpty() && name <= existing.last())
            continue;
        const QByteArray copy = native(QDir(info.absolutePath()).filePath(name));
        // A second name for the same bytes: nothing is copied, and the file itself stays in place
        // until its successor replaces it. Where hard links are not to be had, the file moves.
        error = ::link(native(path).constData(), copy.constData()) == 0 ? 0 : errno;
        if (error == EEXIST)
            continue;
        if (error != 0 && error != ENOENT && ::rename(native(path).constData(), copy.constData()) == 0)
            error = 0;
        // Only a regular file's mode: chmod on a kept link would change what it points at.
        struct stat kept
        {
        };
        if (error == 0 && ::lstat(copy.constData(), &kept) == 0 && S_ISREG(kept.st_mode))
            ::chmod(copy.constData(), kFileMode);
        break;
    }
    if (error == ENOENT) {
        // Gone already: there is nothing left to keep or to protect.
        setUnkept(path, false);
        return std::unexpected(systemError(error));
    }
    if (error != 0) {
        setUnkept(path, true);
        return std::unexpected(systemError(error));
    }
    setUnkept(path, false);
    const QStringList copies = keptCopies(path);
    for (qsizetype i = 0; i + kKeptCopies < copies.size(); ++i)
        QFile::remove(QDir(info.absolutePath()).filePath(copies.at(i)));
    return name;
}

void remove(const QString &path)
{
    if (!mayReplace(path))
        return;
    ::unlink(native(path).constData());
}

QStringList tightenPermissions(const QString &directory)
{
    QStringList changed;
    const QByteArray folder = native(directory);
    struct stat status
    {
    };
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return changed;
    if ((status.st_mode & 0077) != 0 && ::chmod(folder.constData(), kFolderMode) == 0)
        changed.append(QStringLiteral("."));
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return changed;
    while (const dirent *entry = ::readdir(entries)) {
        struct stat file
        {
        };
        // Links are left alone: chmod would change what they point at.
        if (::fstatat(::dirfd(entries), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode))
            continue;
        if ((file.st_mode & 0077) != 0 && ::fchmodat(::dirfd(entries), entry->d_name, kFileMode, 0) == 0)
            changed.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(entries);
    changed.sort();
    return changed;
}

} // namespace AtomicFile
