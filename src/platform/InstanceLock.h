#pragma once

#include <QLockFile>
#include <QString>

// The claim on one data folder: whoever holds it is the composer, the only process that writes
// the draft, the queue, the history and the settings. A lock file held for the life of the
// process, so it works with or without a session bus. One left behind by a process that was
// killed is recognised by its dead process and taken over at once.
class InstanceLock
{
public:
    static constexpr auto kFileName = "composer.lock";

    // The lock of `folder`, not yet taken.
    explicit InstanceLock(const QString &folder);

    // Takes it unless a live process holds it, trying for up to `timeoutMs`.
    bool tryAcquire(int timeoutMs = 0);
    void release();
    bool isHeld() const { return m_lock.isLocked(); }
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
