// Runs inside the test network namespace (run-isolated --netns), against its avahi-daemon: what
// the composer says while no phone is found, as the daemon goes away, comes back, or was never
// installed, and on a machine without a network.
#include "platform/AvahiDnsSdBrowser.h"
#include "platform/DnsSdEnvironment.h"
#include "services/DeviceDiscoveryService.h"
#include "services/DiscoveryDiagnosis.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Cause = DiscoveryDiagnosis::Cause;

namespace {

constexpr int kTimeout = 20000;
// Set in the copy of this test that runs in a network namespace of its own.
constexpr const char *kNoNetworkChild = "TOLVANE_DIAGNOSIS_NO_NETWORK_CHILD";

bool runNetns(const char *command)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(qEnvironmentVariable("TOLVANE_SOURCE_DIR") + u"/scripts/test-services/netns"_s,
                 {QString::fromLatin1(command)});
    return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

// Browses for a service type of this test's own: a phone that another test advertises in the
// shared namespace meanwhile must not end the quiet period this test waits through.
QString ownServiceType()
{
    return u"_tlvdiag%1._tcp"_s.arg(QCoreApplication::applicationPid());
}

DeviceDiscoveryService::BrowserFactory ownTypeBrowser()
{
    return [](const QString &) -> std::unique_ptr<DnsSdBrowser> {
        return std::make_unique<AvahiDnsSdBrowser>(ownServiceType());
    };
}

} // namespace

class DiscoveryDiagnosisIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"),
                 "not run through run-isolated --netns");
        if (qEnvironmentVariableIsSet(kNoNetworkChild))
            return;
        QVERIFY2(!qEnvironmentVariableIsEmpty("TOLVANE_SOURCE_DIR"), "TOLVANE_SOURCE_DIR is not set");
        QVERIFY2(DnsSdEnvironment().isResponderInstalled(), "avahi-daemon is not installed");
    }

    void cleanup()
    {
        if (!qEnvironmentVariableIsSet(kNoNetworkChild))
            QVERIFY(runNetns("avahi-start"));
    }

    void quietNetwork_namesTheLikelyCausesAfterTenSeconds()
    {
        if (qEnvironmentVariableIsSet(kNoNetworkChild))
            QSKIP("run in the parent only");
        DeviceDiscoveryService service(ownTypeBrowser());
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), kTimeout);
        QCOMPARE(service.diagnosis().cause(), Cause::Searching);
        QTRY_COMPARE_WITH_TIMEOUT(service.diagnosis().cause(), Cause::NothingAnswers,
                                  DiscoveryDiagnosis::kQuietBrowsingMs + 5000);
    }

    void daemonStopped_isNamedWithTheCommand_andGoesWhenItIsBack()
    {
        if (qEnvironmentVariableIsSet(kNoNetworkChild))
            QSKIP("run in the parent only");
        DeviceDiscoveryService service(ownTypeBrowser());
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), kTimeout);

        QVERIFY(runNetns("avahi-stop"));
        QTRY_COMPARE_WITH_TIMEOUT(service.diagnosis().cause(), Cause::ResponderStopped, kTimeout);
        QCOMPARE(service.diagnosis().startCommand(), QFileInfo(u"/run/systemd/system"_s).isDir()
                                                         ? u"sudo systemctl start avahi-daemon"_s
                                                         : u"sudo avahi-daemon -D"_s);

        // Started again: browsing resumes by itself, and a phone that advertises is found.
        QVERIFY(runNetns("avahi-start"));
        QTRY_COMPARE_WITH_TIMEOUT(service.diagnosis().cause(), Cause::Searching, kTimeout);
        QProcess publisher;
        publisher.start(u"avahi-publish"_s, {u"-s"_s, u"Diagnosis Phone"_s, ownServiceType(), u"9321"_s,
                                             u"deviceId=diagnosis-phone"_s});
        QTRY_COMPARE_WITH_TIMEOUT(service.diagnosis().cause(), Cause::None, kTimeout);
        publisher.terminate();
        publisher.waitForFinished(5000);
    }

    void daemonNotInstalled_isNamedAsSuch()
    {
        if (qEnvironmentVariableIsSet(kNoNetworkChild))
            QSKIP("run in the parent only");
        // The daemon's program is looked for where this machine has none.
        QTemporaryDir noPrograms;
        QVERIFY(runNetns("avahi-stop"));
        DeviceDiscoveryService service(ownTypeBrowser());
        service.diagnosis().setEnvironment(
            DnsSdEnvironment(DnsSdEnvironment::Paths{{noPrograms.path()}, u"/run/systemd/system"_s, {}}));
        service.start();
        QTRY_COMPARE_WITH_TIMEOUT(service.diagnosis().cause(), Cause::ResponderMissing, kTimeout);
        QCOMPARE(service.isBrowsing(), false);
    }

    // In a network namespace of its own, with nothing but a loopback interface that is down; the
    // daemon is still reachable, its bus being a file.
    void noInterface_isNamed()
    {
        if (!qEnvironmentVariableIsSet(kNoNetworkChild)) {
            if (QStandardPaths::findExecutable(u"unshare"_s).isEmpty())
                QSKIP("unshare (util-linux) is missing");
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kNoNetworkChild), u"1"_s);
            child.setProcessEnvironment(environment);
            child.start(u"unshare"_s,
                        {u"--net"_s, QCoreApplication::applicationFilePath(), u"noInterface_isNamed"_s});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            return;
        }
        QVERIFY(!DnsSdEnvironment::anyInterfaceHasAddress());
        DeviceDiscoveryService service(ownTypeBrowser());
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), kTimeout);
        QCOMPARE(service.diagnosis().cause(), Cause::NoNetwork);
    }
};

QTEST_GUILESS_MAIN(DiscoveryDiagnosisIntegrationTest)
#include "DiscoveryDiagnosisIntegrationTest.moc"
