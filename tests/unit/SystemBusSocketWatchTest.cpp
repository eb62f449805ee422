/*
 * Checks how SystemBusSocketWatch gets a socket path from a bus address, and how it waits for that
 * socket to appear. The waiting goes in rounds: arm() sets the watch, the descriptor becomes
 * readable on a change, and consume() reads the change and tells whether it matters. After each
 * step towards the socket the watch has to be armed again, until arm() returns false because
 * nothing is left to wait for.
 */
#include "platform/SystemBusSocketWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

// Whether the watch has something to read within `ms`.
bool readable(const SystemBusSocketWatch &watch, int ms = 1000)
{
    // poll() returns 0 on a timeout and -1 on an error, so both count as nothing to read.
    pollfd entry{watch.fd(), POLLIN, 0};
    return ::poll(&entry, 1, ms) == 1;
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class SystemBusSocketWatchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void socketPath_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("libdbus's default") << QByteArray() << QByteArray("/var/run/dbus/system_bus_socket");
        QTest::newRow("plain") << QByteArray("unix:path=/run/dbus/system_bus_socket")
                               << QByteArray("/run/dbus/system_bus_socket");
        // The path is found behind another key, %20 becomes a space, and the closing semicolon
        // does not count as a second address.
        QTest::newRow("with a guid, escaped")
            << QByteArray("unix:guid=00ff,path=/tmp/my%20bus;") << QByteArray("/tmp/my bus");
        QTest::newRow("abstract") << QByteArray("unix:abstract=/tmp/dbus-x") << QByteArray();
        QTest::newRow("tcp") << QByteArray("tcp:host=localhost,port=1234") << QByteArray();
        // Two addresses give no path at all, not the first of them.
        QTest::newRow("two to try") << QByteArray("unix:path=/a;unix:path=/b") << QByteArray();
    }

    void socketPath()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, path);
        QCOMPARE(SystemBusSocketWatch::socketPath(address), path);
    }

    void wakesOnlyForTheWayToTheSocket()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Neither run nor run/dbus exists yet, so the watch has to begin at the root folder, the
        // nearest one that is there.
        SystemBusSocketWatch watch(QFile::encodeName(root.filePath(u"run/dbus/socket"_s)));
        QVERIFY(watch.arm());

        // Something else in the watched folder: read, but no reason to try again.
        touch(root.filePath(u"unrelated"_s));
        QVERIFY(readable(watch));
        QVERIFY(!watch.consume());

        QVERIFY(QDir(root.path()).mkpath(u"run/dbus"_s));
        QVERIFY(readable(watch));
        QVERIFY(watch.consume());
        // One step on: now the folder of the socket is watched.
        QVERIFY(watch.arm());
        // Silence and a change that does not matter are both fine here. The wait is short because
        // a quiet descriptor uses up the whole timeout.
        QVERIFY(!readable(watch, 50) || !watch.consume());

        touch(root.filePath(u"run/dbus/socket"_s));
        QVERIFY(readable(watch));
        QVERIFY(watch.consume());
        // It is there: nothing left to wait for.
        QVERIFY(!watch.arm());
    }

    void nothingToWaitFor_whenThereIsNoPath()
    {
        // With round brackets outside, this line would declare a function instead of a variable.
        SystemBusSocketWatch watch{QByteArray()};
        QVERIFY(!watch.arm());
        QCOMPARE(watch.fd(), -1);
    }
};

QTEST_GUILESS_MAIN(SystemBusSocketWatchTest)
#include "SystemBusSocketWatchTest.moc"
