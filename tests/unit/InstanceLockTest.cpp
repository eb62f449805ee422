#include "platform/InstanceLock.h"

#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <memory>
#include <thread>
#include <unistd.h>

class InstanceLockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Where this cannot be had, the tests that need it skip with the reason.
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void oneHolderAtATime_andTheNextAfterARelease()
    {
        QTemporaryDir folder;
        InstanceLock first(folder.path());
        InstanceLock second(folder.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(!second.tryAcquire(30));
        QVERIFY(!second.isHeld());
        QCOMPARE(second.acquire(), InstanceLock::Attempt::HeldElsewhere);
        QCOMPARE(second.errorNumber(), 0);

        // The file names the holder, as QLockFile would, and is the owner's alone.
        QFile file(first.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine().trimmed(), QByteArray::number(qint64(::getpid())));
        QCOMPARE(QFileInfo(first.path()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        first.release();
        QVERIFY(!QFile::exists(first.path()));
        QVERIFY(second.tryAcquire());
    }

    void fileLeftBehind_isNoHolder()
    {
        QTemporaryDir folder;
        // What a killed composer leaves: the file with its (dead) process id, and no lock on it.
        QFile left(QDir(folder.path()).filePath(QString::fromLatin1(InstanceLock::kFileName)));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("999999\ntolvane\nhost\n");
        left.close();
        InstanceLock lock(folder.path());
        QVERIFY(lock.tryAcquire());
    }

    // Nobody can hold the lock of a folder where its file cannot be made; that is no holder, and
    // no waiting changes it.
    void folderThatCannotBeWritten_failsWithTheReason()
    {
        QTemporaryDir folder;
        ReadOnlyFolder readOnly(folder.path());
        QString whyNot;
        if (!readOnly.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        InstanceLock lock(folder.path());
        QCOMPARE(lock.acquire(1000), InstanceLock::Attempt::Failed);
        // Root is refused by the read-only mount, anybody else by the folder's permissions.
        QCOMPARE(lock.errorNumber(), ::geteuid() == 0 ? EROFS : EACCES);
        QVERIFY(!lock.errorString().isEmpty());
        QVERIFY(!lock.isHeld());

        readOnly.makeWritable();
        QCOMPARE(lock.acquire(), InstanceLock::Attempt::Acquired);
        QCOMPARE(lock.errorNumber(), 0);
    }

    void waitingStart_takesTheLockOnceItIsReleased()
    {
        QTemporaryDir folder;
        auto holder = std::make_unique<InstanceLock>(folder.path());
        QVERIFY(holder->tryAcquire());
        std::thread release([&] {
            QThread::msleep(50);
            holder->release();
        });
        InstanceLock waiting(folder.path());
        QVERIFY(waiting.tryAcquire(5000));
        release.join();
    }
};

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "InstanceLockTest.moc"
