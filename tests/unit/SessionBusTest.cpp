#include "platform/SessionBus.h"

#include <QDir>
#include <QFile>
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
        QFile::remove(m_runtime.filePath(u"bus"_s));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void disableAutolaunch_onlyWithoutABus_data()
    {
        QTest::addColumn<QByteArray>("address"); // empty: unset
        QTest::addColumn<bool>("hasBusSocket");
        QTest::addColumn<QByteArray>("expectedAddress");
        QTest::addColumn<bool>("available");
        QTest::newRow("nothing") << QByteArray() << false << QByteArray("disabled:") << false;
        QTest::newRow("user bus socket") << QByteArray() << true << QByteArray() << true;
        QTest::newRow("address given") << QByteArray("unix:path=/run/user/1000/bus") << false
                                       << QByteArray("unix:path=/run/user/1000/bus") << true;
        QTest::newRow("already disabled")
            << QByteArray("disabled:") << true << QByteArray("disabled:") << false;
    }
    void disableAutolaunch_onlyWithoutABus()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, hasBusSocket);
        QFETCH(QByteArray, expectedAddress);
        QFETCH(bool, available);
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        if (hasBusSocket) {
            // Only its presence is looked at; a plain file stands in for the socket.
            QFile bus(m_runtime.filePath(u"bus"_s));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        SessionBus::disableAutolaunchWithoutBus();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expectedAddress);
        QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !expectedAddress.isEmpty());
        QCOMPARE(SessionBus::isAvailable(), available);
    }
};

QTEST_GUILESS_MAIN(SessionBusTest)
#include "SessionBusTest.moc"
