/*
 * Blocks writes to a folder in one of two ways, chosen by the effective user, and remembers which
 * one it applied. Root goes through prepare() and then two mount calls; other users get a chmod.
 * makeWritable() undoes just what the flags record, so the destructor can call it again without
 * harm.
 */
#include "ReadOnlyFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all instances: the namespace is set up once and later calls to prepare() return early.
bool g_prepared = false;

// Reads errno, so it has to come straight after the call that failed.
QString lastError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString path)
    : m_path(std::move(path))
{}

ReadOnlyFolder::~ReadOnlyFolder()
{
    makeWritable();
}

bool ReadOnlyFolder::prepare(QString *whyNot)
{
    if (::geteuid() != 0 || g_prepared)
        return true;
    // A mount namespace of our own whose mounts do not propagate back to the host's.
    if (::unshare(CLONE_NEWNS) != 0) {
        *whyNot = lastError("unshare(CLONE_NEWNS)");
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *whyNot = lastError("making / private");
        return false;
    }
    g_prepared = true;
    return true;
}

bool ReadOnlyFolder::makeReadOnly(QString *whyNot)
{
    const QByteArray path = QFile::encodeName(m_path);
    if (::geteuid() != 0) {
        if (::chmod(path.constData(), 0500) != 0) {
            *whyNot = lastError("chmod");
            return false;
        }
        m_chmodded = true;
        return true;
    }
    if (!prepare(whyNot))
        return false;
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        *whyNot = lastError("bind mount");
        return false;
    }
    // Set before the remount, so that makeWritable() takes the bind mount away again if the
    // remount fails.
    m_mounted = true;
    // The first bind ignores the read-only flag, so it takes this second call.
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        *whyNot = lastError("read-only remount");
        makeWritable();
        return false;
    }
    return true;
}

void ReadOnlyFolder::makeWritable()
{
    const QByteArray path = QFile::encodeName(m_path);
    // The lazy unmount works even while something still has a file open in the folder.
    if (m_mounted) {
        ::umount2(path.constData(), MNT_DETACH);
        m_mounted = false;
    }
    // Sets 0700 whatever the mode was before.
    if (m_chmodded) {
        ::chmod(path.constData(), 0700);
        m_chmodded = false;
    }
}
