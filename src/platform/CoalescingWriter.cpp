#include "platform/CoalescingWriter.h"

CoalescingWriter::~CoalescingWriter()
{
    waitForPendingWrites();
    // jthread's destructor asks run() to stop and joins it.
}

void CoalescingWriter::submit(Write write)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(write);
        ++m_submitted;
        if (!m_thread.joinable())
            m_thread = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    }
    m_changed.notify_all();
}

void CoalescingWriter::waitForPendingWrites()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_submitted;
    m_changed.wait(lock, [&] { return m_written >= target; });
}

bool CoalescingWriter::hasPendingWrites()
{
    const std::lock_guard lock(m_mutex);
    return m_written < m_submitted;
}

void CoalescingWriter::run(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (true) {
        if (!m_changed.wait(lock, stop, [&] { return m_waiting.has_value(); }))
            return;
        Write write = std::move(*m_waiting);
        m_waiting.reset();
        // Taking the write covers every submit up to now: the ones before it were replaced.
        const std::uint64_t number = m_submitted;
        lock.unlock();
        write();
        // Its captures (a whole queue, say) go now, not when the next write comes.
        write = nullptr;
        lock.lock();
        m_written = number;
        m_changed.notify_all();
    }
}
