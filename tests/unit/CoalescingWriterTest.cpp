/*
 * Checks a writer that runs submitted jobs one at a time off the calling thread and lets a newer
 * job take the place of one still waiting. The jobs record their numbers under a mutex, and the
 * tests compare that record once waitForPendingWrites() or the destructor has returned.
 */
#include "platform/CoalescingWriter.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

class CoalescingWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void burstWhileWriting_runsOnlyTheLatestNext()
    {
        std::mutex mutex;
        std::vector<int> ran;
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        CoalescingWriter writer;
        writer.submit([&] {
            started.set_value();
            released.wait();
            const std::lock_guard lock(mutex);
            ran.push_back(0);
        });
        // Job 0 must be running before the burst begins; while still waiting it could be replaced
        // itself. It then blocks until release, so jobs 1 to 50 all pile up behind it and only 50
        // is left to run.
        started.get_future().wait();
        for (int i = 1; i <= 50; ++i)
            writer.submit([&, i] {
                const std::lock_guard lock(mutex);
                ran.push_back(i);
            });
        release.set_value();
        writer.waitForPendingWrites();
        const std::lock_guard lock(mutex);
        QCOMPARE(ran, (std::vector<int>{0, 50}));
    }

    void neverTwoAtOnce_andInOrder()
    {
        std::atomic<int> running = 0;
        std::atomic<int> mostAtOnce = 0;
        std::mutex mutex;
        std::vector<int> ran;
        CoalescingWriter writer;
        for (int i = 0; i < 200; ++i) {
            writer.submit([&, i] {
                // The increment counts the job itself, so an overlap of two jobs would record 2.
                mostAtOnce = std::max(mostAtOnce.load(), ++running);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                {
                    const std::lock_guard lock(mutex);
                    ran.push_back(i);
                }
                --running;
            });
            // The pauses let some jobs start before the next is submitted. Which numbers get
            // dropped depends on timing, so only the order and the last job, 199, are checked.
            if (i % 7 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        writer.waitForPendingWrites();
        QCOMPARE(mostAtOnce.load(), 1);
        const std::lock_guard lock(mutex);
        QVERIFY(std::is_sorted(ran.begin(), ran.end()));
        QCOMPARE(ran.back(), 199);
    }

    void destructor_waitsForTheLastWrite()
    {
        // Declared outside the writer's scope because the job still writes to it while the
        // destructor waits.
        bool written = false;
        {
            CoalescingWriter writer;
            writer.submit([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                written = true;
            });
        }
        QVERIFY(written);
    }

    void waitWithNothingAsked_returnsAtOnce()
    {
        CoalescingWriter writer;
        writer.waitForPendingWrites();
    }
};

QTEST_GUILESS_MAIN(CoalescingWriterTest)
#include "CoalescingWriterTest.moc"
