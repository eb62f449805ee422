/*
 * Raises real signals in the test's own process and checks what a UnixSignalWatch does with them
 * while it lives and once it is gone. Signal handling belongs to the whole process, so each watch
 * lives no longer than its test or an inner block, and the tests that change SIGHUP set SIG_DFL as
 * their last step.
 */
#include "platform/UnixSignalWatch.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_caughtBefore = 0;

void catchBefore(int signalNumber)
{
    g_caughtBefore = signalNumber;
}

} // namespace

class UnixSignalWatchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void raisedSignal_arrivesOnTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void raisedSignal_arrivesOnTheEventLoop()
    {
        QFETCH(int, signalNumber);
        UnixSignalWatch watch({SIGTERM, SIGINT, SIGHUP});
        QVERIFY(watch.isWatching());
        QSignalSpy received(&watch, &UnixSignalWatch::received);
        // The process lives on: without the watch this would end the test.
        QCOMPARE(std::raise(signalNumber), 0);
        // wait() counts only what arrives while it spins the event loop, so an emission made
        // inside raise() itself would fail here.
        QVERIFY(received.wait());
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), signalNumber);
    }

    // Started under nohup, a hangup is not meant to end the composer.
    void signalIgnoredAtStart_staysIgnored()
    {
        std::signal(SIGHUP, SIG_IGN);
        {
            UnixSignalWatch watch({SIGHUP});
            QVERIFY(watch.isWatching());
            struct sigaction current = {};
            QCOMPARE(::sigaction(SIGHUP, nullptr, &current), 0);
            QVERIFY(current.sa_handler == SIG_IGN);
        }
        std::signal(SIGHUP, SIG_DFL);
    }

    void goneWatch_handsTheSignalBack()
    {
        std::signal(SIGHUP, &catchBefore);
        {
            UnixSignalWatch watch({SIGHUP});
            QVERIFY(watch.isWatching());
        }
        // Cleared once the watch is gone, so only the raise below can set it, and only if the
        // earlier handler is back.
        g_caughtBefore = 0;
        QCOMPARE(std::raise(SIGHUP), 0);
        QCOMPARE(int(g_caughtBefore), int(SIGHUP));
        std::signal(SIGHUP, SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(UnixSignalWatchTest)
#include "UnixSignalWatchTest.moc"
