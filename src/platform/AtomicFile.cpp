#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
// The counter within one second runs -01 to -99: two digits, so the names sort as they count.
constexpr int kMaximumCounter = 99;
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
    // A file gone meanwhile leaves nothing to protect: the write may go ahead.
    if (auto kept = keepAside(path); !kept && isUnkept(path))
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

// Where a copy stands among the copies of its file: its UTC second, then its counter within it.
struct KeptPlace
{
    QDateTime stamp;
    int counter = 0;
};

// The part after "<name>.unreadable-" of a name this code makes: yyyyMMddTHHmmssZ[-NN].
std::optional<KeptPlace> parseKeptSuffix(const QString &suffix)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8})T(\\d{6})Z(?:-(\\d\\d))?$"));
    const QRegularExpressionMatch match = pattern.match(suffix);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(match.captured(2), QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return KeptPlace{QDateTime(date, time, Qt::UTC), match.hasCaptured(3) ? match.captured(3).toInt() : 0};
}

QString keptName(const QString &fileName, const KeptPlace &place)
{
    QString name = fileName + kKeptInfix + place.stamp.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (place.counter > 0)
        name += QStringLiteral("-%1").arg(place.counter, 2, 10, QLatin1Char('0'));
    return name;
}

// The first place that sorts after `place`: the next counter, or the next second after the last.
KeptPlace nextPlace(KeptPlace place)
{
    if (place.counter < kMaximumCounter) {
        ++place.counter;
    } else {
        place.stamp = place.stamp.addSecs(1);
        place.counter = 0;
    }
    return place;
}

// The copies of the file at `path`, oldest first (the names sort as their times do). Only names
// of the form made here count: anything else in the folder is neither ordered by nor pruned.
QStringList keptCopies(const QString &path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + kKeptInfix;
    QStringList names = QDir(info.absolutePath())
                            .entryList({prefix + QLatin1Char('*')},
                                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([&](const QString &name) { return !parseKeptSuffix(name.mid(prefix.size())); });
    std::sort(names.begin(), names.end());
    return names;
}

struct KeepFailure
{
    QString reason;
    bool isGone = false; // nothing at the path: nothing to keep, nothing to protect
};

std::expected<QString, KeepFailure> makeKeptCopy(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray original = native(path);
    struct stat before
    {
    };
    if (::lstat(original.constData(), &before) != 0) {
        const int error = errno;
        return std::unexpected(KeepFailure{systemError(error), error == ENOENT});
    }

    // The new copy must sort after every copy there is, whatever the clock says: pruning keeps
    // the last three names, and a copy sorting before a copy stamped in the future (the clock set
    // back, a folder from another machine) would be the first to go.
    KeptPlace place{QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC), 0};
    const QStringList existing = keptCopies(path);
    if (!existing.isEmpty()) {
        const KeptPlace newest =
            *parseKeptSuffix(existing.last().mid(info.fileName().size() + kKeptInfix.size()));
        if (newest.stamp >= place.stamp)
            place = nextPlace(newest);
    }
    for (int attempt = 0; attempt <= kMaximumCounter; ++attempt, place = nextPlace(place)) {
        if (place.stamp.date().year() > 9999)
            return std::unexpected(
                KeepFailure{QStringLiteral("no file name left that sorts after %1").arg(existing.last())});
        const QString name = keptName(info.fileName(), place);
        const QByteArray copy = native(QDir(info.absolutePath()).filePath(name));
        // A second name for the same bytes: nothing is copied, and the file itself stays in place
        // until its successor replaces it. Where hard links are not to be had, the file moves.
        bool moved = false;
        if (::link(original.constData(), copy.constData()) != 0) {
            const int error = errno;
            if (error == EEXIST)
                continue;
            if (error == ENOENT)
                return std::unexpected(KeepFailure{systemError(error), true});
            if (::rename(original.constData(), copy.constData()) != 0) {
                const int renameError = errno;
                return std::unexpected(KeepFailure{systemError(renameError), renameError == ENOENT});
            }
            moved = true;
        }
        // Only what is on disk under the new name counts as kept: the same kind of file, every byte.
        struct stat kept
        {
        };
        if (::lstat(copy.constData(), &kept) != 0 || (kept.st_mode & S_IFMT) != (before.st_mode & S_IFMT) ||
            kept.st_size != before.st_size) {
            // A link of ours goes again; a moved file stays under its new name, as it is.
            if (!moved)
                ::unlink(copy.constData());
            return std::unexpected(
                KeepFailure{QStringLiteral("the copy %1 does not match the file").arg(name)});
        }
        // Only a regular file's mode: chmod on a kept link would change what it points at.
        if (S_ISREG(kept.st_mode))
            ::chmod(copy.constData(), kFileMode);
        // The new name reaches the disk before anything replaces the file.
        if (auto synced = syncDirectory(info.absolutePath()); !synced)
            return std::unexpected(KeepFailure{synced.error()});
        return name;
    }
    return std::unexpected(KeepFailure{QStringLiteral("every name for a copy is taken")});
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
    auto kept = makeKeptCopy(path);
    // A file gone already has nothing left to keep or to protect.
    setUnkept(path, !kept && !kept.error().isGone);
    if (!kept)
        return std::unexpected(kept.error().reason);
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList copies = keptCopies(path);
    for (qsizetype i = 0; i + kKeptCopies < copies.size(); ++i)
        QFile::remove(QDir(folder).filePath(copies.at(i)));
    return *kept;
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
