#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>

InstanceLock::InstanceLock(const QString &folder)
    : m_path(QDir(folder).filePath(QString::fromLatin1(kFileName)))
    , m_lock(m_path)
{
    // No age makes a lock stale: a composer runs for weeks. Only a lock whose process is gone
    // (or is another program now) is, and that one is removed on the spot.
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::tryAcquire(int timeoutMs)
{
    if (m_lock.isLocked())
        return true;
    if (!m_lock.tryLock(timeoutMs))
        return false;
    // QLockFile writes it with the umask's mode; like everything else in the data folder it is
    // the owner's alone (the start-up check would otherwise report it at every launch).
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void InstanceLock::release()
{
    m_lock.unlock();
}
