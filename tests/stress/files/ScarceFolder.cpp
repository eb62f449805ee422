/*
 * Provides a folder whose room can be taken away and given back, either by filling a small tmpfs
 * with a filler file or by lowering the process's file-size limit. make() sets the folder up and
 * reports a reason when it cannot; leaveRoomFor() and takeAllRoom() restrict it, and
 * giveRoomBack() undoes that. The destructor also gives the room back and removes the mount. The
 * limit and the signal setting that goes with it belong to the whole process, so they affect files
 * outside the folder too.
 */
#include "ScarceFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 kTmpfsSize = 2 * 1024 * 1024;
// The limit is never set lower than this, so even takeAllRoom() lets files of up to 1 KiB through;
// content meant to fail has to be longer.
constexpr qint64 kLeastFileSizeLimit = 1024;

// Reads errno, so it has to be called before anything else that may change it, close() included.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Once per process: a mount namespace of our own whose mounts do not propagate back, so a test that
// dies mid-way leaves no mount behind. Where this is refused the mount is made where we are and the
// destructor's unmount is the only guard.
void enterPrivateMountNamespace()
{
    static const bool entered = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    Q_UNUSED(entered);
}

} // namespace

ScarceFolder::ScarceFolder(Method method)
    : m_method(method)
{}

std::unique_ptr<ScarceFolder> ScarceFolder::make(Method method, QString *reason)
{
    std::unique_ptr<ScarceFolder> folder(new ScarceFolder(method));
    if (!folder->m_root.isValid()) {
        *reason = QStringLiteral("no temporary folder: %1").arg(folder->m_root.errorString());
        return nullptr;
    }
    QString base = folder->m_root.path();
    if (method == Method::Tmpfs) {
        enterPrivateMountNamespace();
        folder->m_mountPoint = folder->m_root.filePath(QStringLiteral("room"));
        QDir().mkpath(folder->m_mountPoint);
        const QByteArray target = QFile::encodeName(folder->m_mountPoint);
        const QByteArray options = "size=" + QByteArray::number(kTmpfsSize) + ",mode=0700";
        if (::mount("tolvane-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    options.constData()) != 0) {
            *reason = QStringLiteral("cannot mount a tmpfs (%1)").arg(systemError());
            // Cleared so that the destructor does not try to unmount something that was never
            // mounted.
            folder->m_mountPoint.clear();
            return nullptr;
        }
        base = folder->m_mountPoint;
    }
    folder->m_folder = QDir(base).filePath(QStringLiteral("TolvaneMac"));
    if (!QDir().mkpath(folder->m_folder)) {
        *reason = QStringLiteral("cannot create %1").arg(folder->m_folder);
        return nullptr;
    }
    return folder;
}

ScarceFolder::~ScarceFolder()
{
    // The filler is removed through its path on the mount, so this comes before the unmount.
    // MNT_DETACH lets the unmount succeed even while a file there is still open.
    giveRoomBack();
    if (!m_mountPoint.isEmpty())
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

bool ScarceFolder::leaveRoomFor(qint64 bytes, QString *error)
{
    if (m_method == Method::FileSizeLimit) {
        // The original limit is saved only the first time; a second call would otherwise save the
        // lowered one and giveRoomBack() would restore that.
        if (!m_limited) {
            if (::getrlimit(RLIMIT_FSIZE, &m_savedLimit) != 0) {
                *error = systemError();
                return false;
            }
            // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG,
            // which the code under test can report.
            m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        }
        // Only the soft limit changes. Lowering the hard one as well would keep an unprivileged
        // process from raising it again.
        const rlimit limit{rlim_t(std::max(bytes, kLeastFileSizeLimit)), m_savedLimit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            *error = systemError();
            return false;
        }
        m_limited = true;
        return true;
    }

    // Fill the tmpfs to the last page, then hand back the pages asked for.
    const QByteArray filler = QFile::encodeName(QDir(m_mountPoint).filePath(QStringLiteral("filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    const QByteArray chunk(64 * 1024, 'x');
    qint64 size = 0;
    // A write may be cut short when little space is left, so the bytes actually written are added
    // up and the loop goes on until nothing more fits.
    for (;;) {
        const ssize_t written = ::write(fd, chunk.constData(), size_t(chunk.size()));
        if (written > 0) {
            size += written;
            continue;
        }
        if (written < 0 && errno != ENOSPC) {
            *error = systemError();
            ::close(fd);
            return false;
        }
        break;
    }
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    // Rounded up to whole pages, the unit a tmpfs hands out: with 4096-byte pages, 1 byte frees
    // 4096, 4097 free 8192 and 0 frees nothing.
    const qint64 freed = (bytes + page - 1) / page * page;
    const bool ok = ::ftruncate(fd, std::max<qint64>(0, size - freed)) == 0;
    if (!ok)
        *error = systemError();
    ::close(fd);
    struct statvfs info
    {
    };
    // Checks the result with the file system itself: more free space than was handed back would
    // let a save succeed that the test expects to fail.
    if (ok && ::statvfs(filler.constData(), &info) == 0 && qint64(info.f_bavail * info.f_frsize) > freed) {
        *error = QStringLiteral("the tmpfs still has %1 bytes free").arg(info.f_bavail * info.f_frsize);
        return false;
    }
    return ok;
}

bool ScarceFolder::takeAllRoom(QString *error)
{
    return leaveRoomFor(0, error);
}

void ScarceFolder::giveRoomBack()
{
    // The limit is raised before the signal handling is restored, so no write can meet the low
    // limit with the default action in place.
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        std::signal(SIGXFSZ, m_savedHandler);
        m_limited = false;
    }
    if (!m_mountPoint.isEmpty())
        QFile::remove(QDir(m_mountPoint).filePath(QStringLiteral("filler")));
}
