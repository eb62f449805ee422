#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <sys/resource.h>

// A storage folder whose room a test takes away and gives back.
//
// Tmpfs: a small tmpfs mounted for the test (needs root), filled by a file beside the folder, so
// writes fail as on a full disk (ENOSPC). The mount lives in a mount namespace of the test's own
// where the kernel allows one, so it goes away with the process whatever happens; it is unmounted
// when this goes away in any case.
// FileSizeLimit: works anywhere. The process's file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored)
// makes writes past it fail (EFBIG) through the same paths. It holds for every file the process
// writes, so "no room" still lets files grow to 1 KiB: the test's capture of its own output is one.
class ScarceFolder
{
public:
    enum class Method { Tmpfs, FileSizeLimit };

    // Nothing when the method cannot be used here; `reason` then says why in one line.
    static std::unique_ptr<ScarceFolder> make(Method method, QString *reason);
    ~ScarceFolder();
    ScarceFolder(const ScarceFolder &) = delete;
    ScarceFolder &operator=(const ScarceFolder &) = delete;

    // The storage folder, empty at first.
    QString path() const { return m_folder; }

    // Leaves room for about `bytes` more (whole pages on the tmpfs; the largest file size under the
    // limit). False, with `error`, when the room could not be taken.
    bool leaveRoomFor(qint64 bytes, QString *error);
    bool takeAllRoom(QString *error);
    void giveRoomBack();

private:
    explicit ScarceFolder(Method method);

    Method m_method;
    QTemporaryDir m_root;
    QString m_mountPoint;
    QString m_folder;
    bool m_limited = false;
    rlimit m_savedLimit{};
    void (*m_savedHandler)(int) = nullptr;
};
