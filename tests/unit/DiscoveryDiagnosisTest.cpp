/*
 * Checks which single cause the diagnosis gives for an empty device list, and which command it
 * suggests. Input comes from two sides: the fake browser reports states and troubles, while a
 * temporary folder and a flag stand for the machine, which the diagnosis polls while it is
 * watched. init() builds a fresh service for each test, swaps in that environment and only then
 * starts the scan. Effects of a browser report are compared at once; changes to the machine are
 * waited for over a few polling periods.
 */
#include "services/DiscoveryDiagnosis.h"

#include "services/DeviceDiscoveryService.h"
#include "support/FakeDnsSdBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Cause = DiscoveryDiagnosis::Cause;
using State = DnsSdBrowser::State;
using Trouble = DnsSdBrowser::Trouble;

// The machine as the diagnosis sees it: a folder where avahi-daemon may be installed, a marker
// folder for systemd, and a switch for the network.
class DiscoveryDiagnosisTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    // Shared with the network callback, which holds its own copy, so replacing the pointer in
    // init() leaves no callback with a dangling flag.
    std::shared_ptr<bool> m_hasNetwork;
    FakeDnsSdBrowser::Factory m_browsers;
    std::unique_ptr<DeviceDiscoveryService> m_discovery;

    QString sbin() const { return m_root.filePath(u"sbin"_s); }
    QString systemdMarker() const { return m_root.filePath(u"run-systemd-system"_s); }
    QString busSocket() const { return m_root.filePath(u"system_bus_socket"_s); }

    // An empty file with the execute bit set is enough to count as installed; the program is not
    // run.
    void installDaemon()
    {
        QFile program(QDir(sbin()).filePath(u"avahi-daemon"_s));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }

    DiscoveryDiagnosis &diagnosis() { return m_discovery->diagnosis(); }
    // Looks up the newest browser on each call, so after a stop() and start() it refers to the new
    // one.
    FakeDnsSdBrowser *browser() { return m_browsers.last(); }

private Q_SLOTS:
    void init()
    {
        QDir(sbin()).removeRecursively();
        QDir(systemdMarker()).removeRecursively();
        QFile::remove(busSocket());
        // Opening for writing creates the file. A plain file serves as the bus socket, since its
        // presence is what the tests vary.
        QVERIFY(QFile(busSocket()).open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(sbin()));
        m_hasNetwork = std::make_shared<bool>(true);
        m_discovery = std::make_unique<DeviceDiscoveryService>(m_browsers.function());
        // Replaces the real machine's paths and network before start(), so the scan is judged by
        // this test's environment.
        diagnosis().setEnvironment(
            DnsSdEnvironment(DnsSdEnvironment::Paths{{sbin()}, systemdMarker(), busSocket()},
                             [flag = m_hasNetwork] { return *flag; }));
        // As while the window or the tray panel shows it.
        diagnosis().setWatched(true);
        m_discovery->start();
    }

    // Ends the service here, along with its polling, before the next init() clears the folders.
    void cleanup() { m_discovery.reset(); }

    void responderAway_isMissingUntilInstalled_thenStoppedWithTheStartCommand()
    {
        QCOMPARE(diagnosis().cause(), Cause::Searching);
        Q_EMIT browser()->troubleChanged(Trouble::ResponderAbsent, QString());
        browser()->reportState(State::Waiting);
        QCOMPARE(diagnosis().cause(), Cause::ResponderMissing);

        // Noticed by itself, without a new scan.
        installDaemon();
        // Nothing signals the new file, so it shows up at the next poll. Three periods leave room
        // for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis().cause(), Cause::ResponderStopped,
                                  3 * DiscoveryDiagnosis::kRecheckMs);
        // init() leaves the systemd marker out and the bus file in place, which selects this
        // command.
        QCOMPARE(diagnosis().startCommand(), u"sudo avahi-daemon -D"_s);

        // The daemon started: the browser is browsing again.
        browser()->reportState(State::Ready);
        QCOMPARE(diagnosis().cause(), Cause::Searching);
    }

    void startCommand_fitsTheSystem_data()
    {
        QTest::addColumn<bool>("systemd");
        QTest::addColumn<bool>("bus");
        QTest::addColumn<QString>("command");
        QTest::newRow("systemd") << true << true << u"sudo systemctl start avahi-daemon"_s;
        QTest::newRow("no systemd, bus running") << false << true << u"sudo avahi-daemon -D"_s;
        // The daemon exits at once without a system bus to join.
        QTest::newRow("no systemd, no bus")
            << false << false << u"sudo service dbus start && sudo avahi-daemon -D"_s;
    }

    void startCommand_fitsTheSystem()
    {
        QFETCH(bool, systemd);
        QFETCH(bool, bus);
        QFETCH(QString, command);
        installDaemon();
        if (systemd)
            QVERIFY(QDir().mkpath(systemdMarker()));
        if (!bus)
            QVERIFY(QFile::remove(busSocket()));
        Q_EMIT browser()->troubleChanged(Trouble::ResponderAbsent, QString());
        browser()->reportState(State::Waiting);
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis().cause(), Cause::ResponderStopped,
                                  3 * DiscoveryDiagnosis::kRecheckMs);
        // Polled separately from the cause, so the test does not demand that both are up to date
        // at the same moment.
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis().startCommand(), command, 3 * DiscoveryDiagnosis::kRecheckMs);
    }

    void refusal_isNamedWithTheDaemonsWords()
    {
        Q_EMIT browser()->troubleChanged(Trouble::ResponderRefused, u"Access denied"_s);
        browser()->reportState(State::Waiting);
        QCOMPARE(diagnosis().cause(), Cause::ResponderRefused);
        QCOMPARE(diagnosis().refusal(), u"Access denied"_s);

        // A browser that failed for good, with or without a reason, is a refusal too; a rescan
        // starts afresh.
        m_discovery->stop();
        m_discovery->start();
        QCOMPARE(diagnosis().cause(), Cause::Searching);
        // No trouble is reported before this state, so the refusal has no words. The empty text
        // also shows that "Access denied" did not survive the rescan.
        browser()->reportState(State::Failed);
        QCOMPARE(diagnosis().cause(), Cause::ResponderRefused);
        QCOMPARE(diagnosis().refusal(), QString());
    }

    void noNetwork_goesAwayByItself()
    {
        browser()->reportState(State::Ready);
        *m_hasNetwork = false;
        // The flag changes without a signal, so both directions depend on the periodic look at the
        // network.
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis().cause(), Cause::NoNetwork, 3 * DiscoveryDiagnosis::kRecheckMs);
        *m_hasNetwork = true;
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis().cause(), Cause::Searching, 3 * DiscoveryDiagnosis::kRecheckMs);
    }

    // Both faults hold at once here. The responder's is named first, as missing because init()
    // emptied the program folder.
    void responderTrouble_comesBeforeTheNetwork()
    {
        *m_hasNetwork = false;
        Q_EMIT browser()->troubleChanged(Trouble::ResponderAbsent, QString());
        browser()->reportState(State::Waiting);
        QCOMPARE(diagnosis().cause(), Cause::ResponderMissing);
    }

    void quietBrowsing_namesTheLikelyCausesAfterTenSeconds_andARescanStartsOver()
    {
        QElapsedTimer clock;
        clock.start();
        browser()->reportState(State::Ready);
        QCOMPARE(diagnosis().cause(), Cause::Searching);
        // The upper bound has three seconds to spare, and the check below sets the lower one. The
        // clock starts before Ready is reported, so its reading covers the whole quiet period; the
        // 50 ms allow for a timer that fires slightly early.
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis().cause(), Cause::NothingAnswers,
                                  DiscoveryDiagnosis::kQuietBrowsingMs + 3000);
        QVERIFY2(clock.elapsed() >= DiscoveryDiagnosis::kQuietBrowsingMs - 50,
                 qPrintable(QString::number(clock.elapsed())));

        m_discovery->stop();
        m_discovery->start();
        browser()->reportState(State::Ready);
        QCOMPARE(diagnosis().cause(), Cause::Searching);
    }

    void unwatched_looksAgainOnlyWhenWatched()
    {
        // Nobody looks: the machine is not looked at again, so a tray-only composer stays asleep.
        diagnosis().setWatched(false);
        browser()->reportState(State::Ready);
        QCOMPARE(diagnosis().cause(), Cause::Searching);
        *m_hasNetwork = false;
        // Longer than one polling period, so a timer left running would have found the missing
        // network by now.
        QTest::qWait(DiscoveryDiagnosis::kRecheckMs + 200);
        QCOMPARE(diagnosis().cause(), Cause::Searching);
        // Shown again: up to date at once.
        diagnosis().setWatched(true);
        // Compared without waiting: setWatched(true) has to look at the machine before it returns.
        QCOMPARE(diagnosis().cause(), Cause::NoNetwork);
    }

    void phoneListed_isNoCause()
    {
        QSignalSpy changes(&diagnosis(), &DiscoveryDiagnosis::causeChanged);
        browser()->reportState(State::Ready);
        browser()->reportResults({FakeDnsSdBrowser::result(u"Phone"_s, "p1")});
        QCOMPARE(diagnosis().cause(), Cause::None);
        QVERIFY(!changes.isEmpty());
        // A listed phone says enough, whatever else is wrong meanwhile.
        *m_hasNetwork = false;
        QTest::qWait(DiscoveryDiagnosis::kRecheckMs + 200);
        QCOMPARE(diagnosis().cause(), Cause::None);
        browser()->reportResults({});
        // With the last phone gone, the network fault that was hidden behind it shows at once,
        // without another poll.
        QCOMPARE(diagnosis().cause(), Cause::NoNetwork);
    }
};

// Polling and the quiet period need the event loop of a QCoreApplication, but no GUI.
QTEST_GUILESS_MAIN(DiscoveryDiagnosisTest)
#include "DiscoveryDiagnosisTest.moc"
