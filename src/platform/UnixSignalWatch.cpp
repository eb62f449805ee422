#include "platform/UnixSignalWatch.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Read by the handler: a lock-free atomic is all it may touch besides write().
std::atomic<int> g_writeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe drops the byte: the signals before it are still waiting to be read.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct UnixSignalWatch::Previous
{
    std::vector<std::pair<int, struct sigaction>> actions;
};

UnixSignalWatch::UnixSignalWatch(const QList<int> &signalNumbers, QObject *parent)
    : QObject(parent)
    , m_previous(std::make_unique<Previous>())
{
    int fds[2];
    // Non-blocking both ways: the handler must never wait, and a drain stops when it is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_replacedWriteFd = g_writeFd.exchange(m_writeFd);

    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls elsewhere in the process carry on as if nothing happened.
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers) {
        struct sigaction previous = {};
        if (::sigaction(number, nullptr, &previous) != 0) {
            // All or none: a signal caught with nobody reading the pipe would be swallowed.
            restoreHandlers();
            return;
        }
        // Ignored by whoever started us (nohup, a background job): that was meant for us too.
        if (previous.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(number, &action, nullptr) != 0) {
            restoreHandlers();
            return;
        }
        m_previous->actions.emplace_back(number, previous);
    }

    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatch::drain);
}

UnixSignalWatch::~UnixSignalWatch()
{
    restoreHandlers();
    if (m_writeFd >= 0) {
        g_writeFd.store(m_replacedWriteFd);
        ::close(m_writeFd);
    }
    if (m_readFd >= 0)
        ::close(m_readFd);
}

void UnixSignalWatch::restoreHandlers()
{
    for (const auto &[number, previous] : m_previous->actions)
        ::sigaction(number, &previous, nullptr);
    m_previous->actions.clear();
}

void UnixSignalWatch::drain()
{
    unsigned char numbers[64];
    ssize_t count = 0;
    while ((count = ::read(m_readFd, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(numbers[i]);
    }
}
