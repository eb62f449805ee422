#include "platform/BoundedFileRead.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace BoundedFileRead {

namespace {

using Result = std::expected<QByteArray, Error>;

constexpr qint64 kPieceBytes = 1 << 20;

// What the reading thread and the caller share. The caller may give up and leave; whichever of
// the two goes last frees it.
struct Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    quint64 progress = 0;
    Result result;
};

Result systemError(int error)
{
    return std::unexpected(Error{Error::Kind::System, error});
}

Result failure(Error::Kind kind)
{
    return std::unexpected(Error{kind, 0});
}

Result readDescriptor(int fd, const Limits &limits, Shared &shared)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return systemError(errno);
    const bool regular = S_ISREG(status.st_mode);
    if (!regular && !limits.acceptsNonRegularFiles)
        return failure(Error::Kind::NotRegularFile);
    if (regular && status.st_size > limits.maxBytes)
        return failure(Error::Kind::TooLarge);
    // O_NONBLOCK was there only so that opening a FIFO cannot hang; reads may wait, on a thread
    // that nobody waits for past the stall limit.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        return systemError(errno);

    QByteArray bytes;
    if (regular)
        bytes.reserve(qsizetype(status.st_size));
    for (;;) {
        // One byte past the limit is enough to know the file is too large (it may have grown).
        const qint64 wanted = std::min(kPieceBytes, limits.maxBytes + 1 - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(wanted));
        const ssize_t got = ::read(fd, bytes.data() + start, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(start);
                continue;
            }
            return systemError(errno);
        }
        bytes.resize(start + qsizetype(got));
        if (got == 0)
            return bytes;
        if (bytes.size() > limits.maxBytes)
            return failure(Error::Kind::TooLarge);
        {
            const std::lock_guard lock(shared.mutex);
            ++shared.progress;
        }
        shared.changed.notify_all();
    }
}

void readOnItsOwn(std::shared_ptr<Shared> shared, QByteArray path, Limits limits)
{
    Result result;
    // Opening can hang too (an automounted share that is gone), so it happens here as well.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result = systemError(errno);
    } else {
        result = readDescriptor(fd, limits, *shared);
        ::close(fd);
    }
    {
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done = true;
    }
    shared->changed.notify_all();
}

} // namespace

std::expected<QByteArray, Error> read(const QString &path, const Limits &limits)
{
    auto shared = std::make_shared<Shared>();
    // A thread of its own, detached: a read stuck in the kernel cannot be interrupted, and a
    // thread that is joined or reused while it is stuck would take every later photo with it.
    try {
        std::thread(readOnItsOwn, shared, QFile::encodeName(path), limits).detach();
    } catch (const std::system_error &error) {
        return systemError(error.code().value());
    }

    std::unique_lock lock(shared->mutex);
    quint64 seen = shared->progress;
    while (!shared->done) {
        const bool moved = shared->changed.wait_for(lock, limits.stallLimit,
                                                    [&] { return shared->done || shared->progress != seen; });
        if (!moved)
            return failure(Error::Kind::Stalled);
        seen = shared->progress;
    }
    return std::move(shared->result);
}

} // namespace BoundedFileRead
