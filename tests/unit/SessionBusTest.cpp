/*
 * Checks what SessionBus does to the session bus address in the environment when an address is
 * given, when a socket or a plain file lies at the runtime folder's bus path, and when there is
 * nothing. The environment belongs to the whole process, so init() resets it before each row. The
 * row then sets up its own case, and disableAutolaunchWithoutBus() runs before the variable and
 * isAvailable() are compared.
 */
#include "platform/SessionBus.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class SessionBusTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_runtime.isValid());
        // The folder lasts as long as the test object, so a plain file made by one row would still
        // be there in the next.
        QFile::remove(m_runtime.filePath(u"bus"_s));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void disableAutolaunch_onlyWithoutABus_data()
    {
        QTest::addColumn<QByteArray>("address"); // empty: unset
        QTest::addColumn<QString>("runtimeBus"); // what $XDG_RUNTIME_DIR/bus is: "", "socket", "file"
        QTest::addColumn<QByteArray>("expectedAddress");
        QTest::addColumn<bool>("available");
        const QByteArray disabled = SessionBus::kDisabledAddress;
        const QByteArray given = "unix:path=/run/user/1000/bus";
        QTest::newRow("nothing") << QByteArray() << u""_s << disabled << false;
        QTest::newRow("user bus socket") << QByteArray() << u"socket"_s << QByteArray() << true;
        // libdbus would not take a plain file there for a bus, and would autolaunch.
        QTest::newRow("plain file as the bus") << QByteArray() << u"file"_s << disabled << false;
        QTest::newRow("address given") << given << u""_s << given << true;
        // A disabled address counts as given: it stays although a socket is listening, and the bus
        // is reported as not available.
        QTest::newRow("already disabled") << disabled << u"socket"_s << disabled << false;
    }
    void disableAutolaunch_onlyWithoutABus()
    {
        QFETCH(QByteArray, address);
        QFETCH(QString, runtimeBus);
        QFETCH(QByteArray, expectedAddress);
        QFETCH(bool, available);
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        const QString busPath = m_runtime.filePath(u"bus"_s);
        // Declared outside the branch so that the socket is still listening when the calls below
        // look for it.
        QLocalServer bus;
        if (runtimeBus == u"socket"_s) {
            bus.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY2(bus.listen(busPath), qPrintable(bus.errorString()));
        } else if (runtimeBus == u"file"_s) {
            QFile file(busPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SessionBus::disableAutolaunchWithoutBus();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expectedAddress);
        // qgetenv() returns an empty array both for an unset variable and for an empty one, so
        // this tells them apart.
        QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !expectedAddress.isEmpty());
        QCOMPARE(SessionBus::isAvailable(), available);
    }
};

QTEST_GUILESS_MAIN(SessionBusTest)
#include "SessionBusTest.moc"
