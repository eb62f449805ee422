#include "platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRetryIntervalMs = 10;
constexpr int kReopenAttempts = 8;

QByteArray processName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return comm.readAll().trimmed();
}

// The file still is the one at the path: a lock taken on a file that was removed and replaced
// meanwhile guards nothing. Gives the file's size.
std::optional<qint64> sizeIfSameFile(int fd, const QByteArray &path)
{
    struct stat held = {};
    struct stat named = {};
    if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return std::nullopt;
    return qint64(held.st_size);
}

} // namespace

InstanceLock::InstanceLock(const QString &folder)
    : m_path(QDir(folder).filePath(QString::fromLatin1(kFileName)))
{}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Attempt InstanceLock::acquire(int timeoutMs)
{
    if (isHeld())
        return Attempt::Acquired;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const Attempt attempt = tryOnce();
        if (attempt != Attempt::HeldElsewhere || deadline.hasExpired())
            return attempt;
        QThread::msleep(std::min<qint64>(kRetryIntervalMs, deadline.remainingTime()));
    }
}

QString InstanceLock::errorString() const
{
    return m_error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(m_error));
}

InstanceLock::Attempt InstanceLock::tryOnce()
{
    m_error = 0;
    const QByteArray path = QFile::encodeName(m_path);
    // A holder that quits removes the file while it still holds it; whoever locked that file
    // meanwhile holds nothing and opens the path again.
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        // Owner-only from the start, like everything else in the data folder.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            m_error = errno;
            return Attempt::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Anything but "somebody holds it" (no locks on this file system) is as final.
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK || error == EINTR)
                return Attempt::HeldElsewhere;
            m_error = error;
            return Attempt::Failed;
        }
        const std::optional<qint64> size = sizeIfSameFile(fd, path);
        if (!size) {
            ::close(fd);
            continue;
        }
        // A file left by an older build may have been made with the umask's mode.
        ::fchmod(fd, 0600);
        const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n' + processName() + '\n' +
                                  QSysInfo::machineHostName().toUtf8() + '\n';
        // Only informative: the lock is the flock, which the kernel keeps whatever the file says.
        // Written over the last holder's words in place, cut only when those were longer (cutting
        // a file costs more than writing a line).
        const bool described = ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) == holder.size() &&
                               (*size <= holder.size() || ::ftruncate(fd, holder.size()) == 0);
        Q_UNUSED(described);
        m_fd = fd;
        return Attempt::Acquired;
    }
    return Attempt::HeldElsewhere;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a start that opened it meanwhile finds it gone once it has the
    // lock, and opens the path anew.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}
