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

    enum class Attempt {
        Acquired,
        HeldElsewhere,
        // The file could not be made or opened (a read-only folder, say): nobody can hold the
        // lock, and waiting does not help. errorNumber() says why.
        Failed,
    };

    // Takes it unless a live process holds it, trying for up to `timeoutMs`; a failure ends the
    // wait at once.
    Attempt acquire(int timeoutMs = 0);
    bool tryAcquire(int timeoutMs = 0) { return acquire(timeoutMs) == Attempt::Acquired; }
    void release();
    bool isHeld() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // The errno of the last failed attempt, and its text; 0 after any other outcome.
    int errorNumber() const { return m_error; }
    QString errorString() const;

private:
    Attempt tryOnce();

    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};
