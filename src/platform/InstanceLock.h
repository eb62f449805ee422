#pragma once

#include <QString>

// The claim on one data folder: whoever holds it is the composer, the only process that writes
// the draft, the queue, the history and the settings. An advisory lock (flock) on a file in the
// folder, held through an open descriptor for the life of the process, so it works with or without
// a session bus. The kernel drops it when its process ends however it ends, so a composer that was
// killed leaves nothing that needs recognising (its file stays behind and is simply locked again).
// The file names the holder's process (the QLockFile layout: process id, program, host) for
// whoever looks, and goes with a release.
class InstanceLock
{
public:
    static constexpr auto kFileName = "composer.lock";

    // The lock of `folder`, not yet taken.
    explicit InstanceLock(const QString &folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes it unless a live process holds it, trying for up to `timeoutMs`.
    bool tryAcquire(int timeoutMs = 0);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    QString path() const { return m_path; }

private:
    bool tryOnce();

    QString m_path;
    int m_fd = -1;
};
