#include "platform/InstanceLock.h"

#include <QDir>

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
    return m_lock.tryLock(timeoutMs);
}

void InstanceLock::release()
{
    m_lock.unlock();
}
