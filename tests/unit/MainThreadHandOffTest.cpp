/*
 * Checks that a callable posted from a worker thread runs on the thread of its context object, and
 * not at all once that object is gone. Both tests join the worker first, so the call is already
 * posted when the main thread next handles events.
 */
#include "platform/MainThreadHandOff.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

class MainThreadHandOffTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What a worker made arrives whole on the main thread (the tsan build checks the ordering).
    void post_runsOnTheContextsThreadWithWhatWasCaptured()
    {
        QObject context;
        QString received;
        QThread *ranOn = nullptr;
        std::thread worker([&context, &received, &ranOn] {
            QString made = QStringLiteral("made on the writer's thread ").repeated(64);
            // The text is captured by value, as the worker's local is gone by the time this runs.
            MainThreadHandOff::post(&context, [&received, &ranOn, made] {
                received = made;
                ranOn = QThread::currentThread();
            });
        });
        worker.join();
        QTRY_VERIFY(!received.isEmpty());
        QCOMPARE(received, QStringLiteral("made on the writer's thread ").repeated(64));
        QCOMPARE(ranOn, QThread::currentThread());
    }

    void post_whenTheContextIsGone_runsNothing()
    {
        auto context = std::make_unique<QObject>();
        bool ran = false;
        std::thread worker(
            [&context, &ran] { MainThreadHandOff::post(context.get(), [&ran] { ran = true; }); });
        worker.join();
        // Destroyed after the post but before any event is handled, so the call is still pending
        // at that moment.
        context.reset();
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }
};

QTEST_GUILESS_MAIN(MainThreadHandOffTest)
#include "MainThreadHandOffTest.moc"
