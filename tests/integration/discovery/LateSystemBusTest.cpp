// Runs inside the test network namespace (run-isolated --netns). The browser starts while the
// system bus is nowhere and must find the phones once the bus's socket appears, without retrying
// on a clock meanwhile. Its own process: libdbus reads the bus address once per process.
#include "platform/AvahiDnsSdBrowser.h"
#include "platform/SystemBusSocketWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int DiscoveryTimeout = 20000;
const QString InboxType = QStringLiteral("_tolvane-inbox._tcp");

} // namespace

class LateSystemBusTest : public QObject
{
    Q_OBJECT
private:
    QByteArray m_realAddress;
    QByteArray m_realSocket;
    QTemporaryDir m_root;
    QString m_socket;

private Q_SLOTS:
    void initTestCase()
    {
        m_realAddress = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        QVERIFY2(!m_realAddress.isEmpty(), "not run through run-isolated --netns");
        m_realSocket = SystemBusSocketWatch::socketPath(m_realAddress);
        QVERIFY2(!m_realSocket.isEmpty(), m_realAddress.constData());
        QVERIFY(m_root.isValid());
        // Set before anything asks libdbus for the system bus.
        m_socket = m_root.filePath(QStringLiteral("run/dbus/system_bus_socket"));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_socket));
    }

    void startWithoutSystemBus_findsPhonesOnceTheBusComes()
    {
        QTcpServer inbox;
        QVERIFY(inbox.listen(QHostAddress::AnyIPv4));
        QProcess publisher;
        publisher.setProcessChannelMode(QProcess::MergedChannels);
        // The peer is on the namespace's bus all along.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromLocal8Bit(m_realAddress));
        publisher.setProcessEnvironment(environment);
        publisher.start(QStringLiteral("avahi-publish"),
                        {QStringLiteral("-s"), QStringLiteral("Late Bus"), InboxType,
                         QString::number(inbox.serverPort()), QStringLiteral("deviceId=late-bus")});
        QByteArray output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += publisher.readAll();
                return output.contains("Established under name");
            },
            DiscoveryTimeout));

        AvahiDnsSdBrowser browser(InboxType);
        QSignalSpy states(&browser, &DnsSdBrowser::stateChanged);
        QSignalSpy results(&browser, &DnsSdBrowser::resultsChanged);
        const auto lastState = [&] {
            return states.last().at(0).value<DnsSdBrowser::State>();
        };
        browser.start();
        QTRY_VERIFY(!states.isEmpty());
        QCOMPARE(lastState(), DnsSdBrowser::State::Waiting);
        // Nothing comes by itself.
        QTest::qWait(4000);
        QCOMPARE(lastState(), DnsSdBrowser::State::Waiting);
        QVERIFY(results.isEmpty());

        // The bus appears: its folder first, then the socket (a link to the namespace's bus).
        QVERIFY(QDir().mkpath(QFileInfo(m_socket).path()));
        QVERIFY(QFile::link(QFile::decodeName(m_realSocket), m_socket));
        // At once, not at the next turn of a retry clock (which, backing off 1, 2, 4 s, would
        // come 3 s from now).
        QTRY_COMPARE_WITH_TIMEOUT(lastState(), DnsSdBrowser::State::Ready, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!results.isEmpty() &&
                                     results.last().at(0).value<QList<DnsSdBrowseResult>>().size() == 1,
                                 DiscoveryTimeout);

        browser.cancel();
        publisher.terminate();
        publisher.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(LateSystemBusTest)
#include "LateSystemBusTest.moc"
