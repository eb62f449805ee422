#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Runs writes on a thread of its own, one at a time and in the order they were asked for. A write
// still waiting when a newer one arrives is dropped for it: each write replaces a whole file, so
// only the latest content matters, and a burst of changes costs one or two writes instead of one
// each. The thread starts with the first write.
class CoalescingWriter
{
public:
    using Write = std::function<void()>;

    CoalescingWriter() = default;
    // Waits for every write asked for, so nothing is lost when the owner goes away at quit.
    ~CoalescingWriter();
    CoalescingWriter(const CoalescingWriter &) = delete;
    CoalescingWriter &operator=(const CoalescingWriter &) = delete;

    // Returns at once; `write` runs on the writer's thread unless a newer one replaces it first.
    void submit(Write write);
    // Returns once every write asked for before the call has run, or been replaced by one that
    // has. Any thread may wait, the writer's own excepted.
    void waitForPendingWrites();
    // True while a write asked for has not run yet (or is running).
    bool hasPendingWrites();

private:
    void run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<Write> m_waiting;
    // Every submit gets the next number; m_written is the number of the latest write that ran.
    std::uint64_t m_submitted = 0;
    std::uint64_t m_written = 0;
    std::jthread m_thread;
};
