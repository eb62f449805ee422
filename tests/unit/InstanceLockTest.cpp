#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>
#include <unistd.h>

class InstanceLockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneHolderAtATime_andTheNextAfterARelease()
    {
        QTemporaryDir folder;
        InstanceLock first(folder.path());
        InstanceLock second(folder.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(!second.tryAcquire(30));
        QVERIFY(!second.isHeld());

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
