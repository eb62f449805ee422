// Runs inside the test network namespace (run-isolated --netns): avahi-daemon there sees only
// the veth interface "va", and avahi-publish advertises the phones.
#include "platform/AvahiDnsSdBrowser.h"
#include "services/DeviceDiscoveryService.h"
#include "support/PhoneSimProcess.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// In milliseconds. It is an upper bound, not a delay: each wait ends as soon as its condition
// holds.
constexpr int DiscoveryTimeout = 20000;
// Used for advertising and for the direct browsing below. DeviceDiscoveryService is not told this
// type, so it has to equal the one the service browses for itself.
const QString InboxType = QStringLiteral("_tolvane-inbox._tcp");

// Keeps the order of the list, so comparing the result with expected names checks the sorting as
// well.
QStringList names(const QList<DiscoveredDevice> &devices)
{
    QStringList result;
    for (const DiscoveredDevice &device : devices)
        result.append(device.name);
    return result;
}

// A shell word that prints exactly these bytes, whatever they are (also bytes that are not UTF-8).
QString shellBytes(const QByteArray &bytes)
{
    // Each byte becomes a backslash and three octal digits: "A" (65) gives \101 and 0xff gives
    // \377. No byte of a name can therefore act as shell syntax. The cast to uchar matters where
    // char is signed, since 0xff would otherwise turn into a huge number.
    QString escaped;
    for (char c : bytes)
        escaped += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    // The double quotes keep the printed bytes one argument even when they contain spaces, as in
    // "iPhone 10".
    return QStringLiteral("\"$(printf '%1')\"").arg(escaped);
}

// Returns the first address of that protocol on "va", or a null address when the interface does
// not exist or has none; callers test for null.
QHostAddress vaAddress(QAbstractSocket::NetworkLayerProtocol protocol)
{
    const QNetworkInterface va = QNetworkInterface::interfaceFromName(QStringLiteral("va"));
    for (const QNetworkAddressEntry &entry : va.addressEntries()) {
        if (entry.ip().protocol() == protocol)
            return entry.ip();
    }
    return {};
}

} // namespace

// The tests share one real daemon. Each advertises with publish(), waits with
// waitUntilEstablished() until the daemon has registered the name, then watches the browsing side
// follow. Whatever a test leaves behind would show up in the next one, so cleanup() withdraws the
// publishers, brings the daemon back and waits for an empty network.
class DeviceDiscoveryIntegrationTest : public QObject
{
    Q_OBJECT
private:
    // Advertises one instance until the test ends or withdraw() is called; -f keeps it alive
    // across a daemon restart, so it registers again with the new daemon.
    QProcess *publish(const QByteArray &name, quint16 port, const QList<QByteArray> &txt = {})
    {
        // exec replaces the shell with avahi-publish, so terminate() in withdraw() reaches the
        // publisher itself and not a shell around it.
        QString command =
            QStringLiteral("exec avahi-publish -f -s %1 %2 %3").arg(shellBytes(name), InboxType).arg(port);
        for (const QByteArray &entry : txt)
            command += u' ' + shellBytes(entry);
        auto process = std::make_unique<QProcess>();
        // waitUntilEstablished() reads a single channel, so the message must arrive there
        // whichever stream it was printed to.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        QProcess *started = process.get();
        // m_publishers takes ownership, and the returned pointer is valid until cleanup() clears
        // it. The raw pointer is fetched before the move because the unique_ptr is null
        // afterwards.
        m_publishers.push_back(std::move(process));
        return started;
    }

    static bool waitUntilEstablished(QProcess *publisher)
    {
        // The message can arrive in pieces, so the output is collected across polls. readAll()
        // drains the process, so this wait is meant to be used once per publisher.
        QByteArray output;
        return QTest::qWaitFor(
            [&] {
                output += publisher->readAll();
                return output.contains("Established under name");
            },
            DiscoveryTimeout);
    }

    static void withdraw(QProcess *publisher)
    {
        // When the publisher exits, the daemon drops its registration. Calling this twice is
        // harmless, which cleanup() relies on for publishers a test has already withdrawn.
        publisher->terminate();
        publisher->waitForFinished(5000);
    }

    static bool runNetns(const char *command)
    {
        QProcess script;
        // Shows the script's own messages in the test output, where they explain a failed start or
        // stop.
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(qEnvironmentVariable("TOLVANE_SOURCE_DIR") +
                         QStringLiteral("/scripts/test-services/netns"),
                     {QString::fromLatin1(command)});
        // waitForFinished() is also false when the script could not be started. The exit code
        // means something only after a normal exit, so that is checked first.
        return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit &&
               script.exitCode() == 0;
    }

    // A withdrawn instance lingers a moment in the daemon's cache (a goodbye expires after one
    // second); the next test must not see it.
    static bool waitUntilNothingAdvertised()
    {
        return QTest::qWaitFor(
            [] {
                // With -t the browser exits after listing what is known, and with -p each found
                // instance is a line starting with "+;". A failed run, for example while the
                // daemon is still starting, counts as "not yet" and is tried again.
                QProcess browse;
                browse.start(QStringLiteral("avahi-browse"),
                             {QStringLiteral("-t"), QStringLiteral("-p"), InboxType});
                return browse.waitForFinished(10000) && browse.exitCode() == 0 &&
                       !browse.readAllStandardOutput().contains("+;");
            },
            DiscoveryTimeout);
    }

    std::vector<std::unique_ptr<QProcess>> m_publishers;

private Q_SLOTS:
    void initTestCase()
    {
        // These checks make a wrong environment fail at once with a clear message, not later as a
        // series of timeouts.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("avahi-publish")).isEmpty(),
                 "avahi-publish (Debian package avahi-utils) is needed as the advertising peer");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"),
                 "not run through run-isolated --netns");
        // runNetns() builds the path of its script from this variable.
        QVERIFY2(!qEnvironmentVariableIsEmpty("TOLVANE_SOURCE_DIR"), "TOLVANE_SOURCE_DIR is not set");
        QVERIFY2(!vaAddress(QAbstractSocket::IPv4Protocol).isNull(),
                 "no interface va: not inside the test namespace");
    }

    void cleanup()
    {
        // The publishers go before the daemon is started, because -f would let them register again
        // with a new daemon.
        for (const auto &publisher : m_publishers)
            withdraw(publisher.get());
        m_publishers.clear();
        // A test that failed half-way may have left the daemon stopped.
        QVERIFY(runNetns("avahi-start"));
        QVERIFY(waitUntilNothingAdvertised());
    }

    void advertisedInstances_becomeDevicesWithTheirIdsAndEndpoints()
    {
        // A real listener on a port chosen by the system, so the discovered endpoint can be
        // connected to at the end.
        QTcpServer inbox;
        QVERIFY(inbox.listen(QHostAddress::AnyIPv4));
        const quint16 port = inbox.serverPort();
        // Covers the ways an id can be given or be unusable: a normal value, no deviceId key, an
        // empty value, a key in capitals, bytes that are not UTF-8, and no TXT data at all.
        const QList<QProcess *> publishers{
            publish("Anna’s iPhone", port, {"v=1", "deviceId=4F1C-ANNA"}),
            publish("Ben", port, {"v=1"}),
            publish("Cleo", port, {"deviceId="}),
            publish("Dora", port, {"DEVICEID=dora-7"}),
            publish("Eve.v2", port, {"deviceId=\xff\xfe"}),
            publish("<b>Fay</b> & co", port),
        };
        for (QProcess *publisher : publishers)
            QVERIFY(waitUntilEstablished(publisher));

        DeviceDiscoveryService service;
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), DiscoveryTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(service.devices().size(), publishers.size(), DiscoveryTimeout);

        // Anna and Dora keep the advertised id, so the key is matched without regard to case. The
        // other four fall back to instance name, type and domain, as in
        // "Ben._tolvane-inbox._tcp.local". The dot in "Eve.v2" and the spaces and markup in Fay's
        // name stay unescaped in that id.
        const QHash<QString, QString> expected{
            {QStringLiteral("Anna’s iPhone"), QStringLiteral("4F1C-ANNA")},
            {QStringLiteral("Ben"), QStringLiteral("Ben._tolvane-inbox._tcp.local")},
            {QStringLiteral("Cleo"), QStringLiteral("Cleo._tolvane-inbox._tcp.local")},
            {QStringLiteral("Dora"), QStringLiteral("dora-7")},
            {QStringLiteral("Eve.v2"), QStringLiteral("Eve.v2._tolvane-inbox._tcp.local")},
            {QStringLiteral("<b>Fay</b> & co"), QStringLiteral("<b>Fay</b> & co._tolvane-inbox._tcp.local")},
        };
        for (const DiscoveredDevice &device : service.devices()) {
            QVERIFY2(expected.contains(device.name), qPrintable(device.name));
            QCOMPARE(device.id, expected.value(device.name));
            QCOMPARE(device.endpoint.address, vaAddress(QAbstractSocket::IPv4Protocol));
            QCOMPARE(device.endpoint.port, port);
            QCOMPARE(device.endpoint.hostName, QStringLiteral("tolvane-test.local"));
        }

        // The endpoint is what the transport connects to.
        const Endpoint endpoint = service.devices().first().endpoint;
        QTcpSocket socket;
        socket.connectToHost(endpoint.address, endpoint.port);
        QVERIFY(socket.waitForConnected(5000));
    }

    void names_sortNumericallyAndWithoutCase()
    {
        // run-isolated runs the tests in the C locale, where Qt's collator alone would put
        // "iPhone 10" first.
        for (const char *name : {"iPhone 10", "Bob", "iPhone 9", "alice"})
            QVERIFY(waitUntilEstablished(publish(name, 8421, {"deviceId=" + QByteArray(name).toHex()})));

        DeviceDiscoveryService service;
        service.start();
        // Plain byte order would put "Bob" before "alice", since capitals come first, and "iPhone
        // 10" before "iPhone 9", since "1" is less than "9".
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()),
                                  (QStringList{QStringLiteral("alice"), QStringLiteral("Bob"),
                                               QStringLiteral("iPhone 9"), QStringLiteral("iPhone 10")}),
                                  DiscoveryTimeout);
    }

    void withdrawnInstance_disappears_andTakesTheSelection()
    {
        QProcess *anna = publish("Anna", 8421, {"deviceId=anna"});
        QVERIFY(waitUntilEstablished(anna));
        QVERIFY(waitUntilEstablished(publish("Ben", 8421, {"deviceId=ben"})));
        DeviceDiscoveryService service;
        service.start();
        QTRY_COMPARE_WITH_TIMEOUT(service.devices().size(), 2, DiscoveryTimeout);
        // Both phones are already listed, so the selection refers to a known device and can be
        // seen to vanish with it.
        service.setSelectedDeviceId(QStringLiteral("anna"));
        QVERIFY(service.selectedDevice());

        withdraw(anna);
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()), QStringList{QStringLiteral("Ben")},
                                  DiscoveryTimeout);
        // Checked without a further wait: by the time Anna has left the list, the selection must
        // be gone too.
        QVERIFY(!service.selectedDeviceId());
    }

    void daemonRestart_emptiesTheList_thenListsWhatIsStillThere()
    {
        QVERIFY(waitUntilEstablished(publish("Anna", 8421, {"deviceId=anna"})));
        QProcess *ben = publish("Ben", 8421, {"deviceId=ben"});
        QVERIFY(waitUntilEstablished(ben));
        DeviceDiscoveryService service;
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), DiscoveryTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(service.devices().size(), 2, DiscoveryTimeout);
        service.setSelectedDeviceId(QStringLiteral("anna"));

        // Nothing vouches for the phones while the daemon is gone: none is listed or chosen.
        QVERIFY(runNetns("avahi-stop"));
        QTRY_VERIFY_WITH_TIMEOUT(!service.isBrowsing(), DiscoveryTimeout);
        // Neither this nor the next check waits, so the list and the selection must already be
        // cleared when isBrowsing() turns false.
        QCOMPARE(service.devices().size(), 0);
        QVERIFY(!service.selectedDeviceId());
        // Ben leaves while there is no daemon to tell.
        withdraw(ben);

        // Anna's publisher is still running and registers again by itself because of -f; Ben's has
        // ended, so only Anna may return.
        QVERIFY(runNetns("avahi-start"));
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), DiscoveryTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()), QStringList{QStringLiteral("Anna")},
                                  DiscoveryTimeout);

        // And it keeps browsing: a phone that comes now is found.
        QVERIFY(waitUntilEstablished(publish("Cleo", 8421, {"deviceId=cleo"})));
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()),
                                  (QStringList{QStringLiteral("Anna"), QStringLiteral("Cleo")}),
                                  DiscoveryTimeout);
    }

    void startWithoutDaemon_waitsForIt()
    {
        QVERIFY(runNetns("avahi-stop"));
        DeviceDiscoveryService service;
        service.start();
        // start() has to return without a daemon and leave the service waiting, not browsing.
        QVERIFY(!service.isBrowsing());

        QVERIFY(runNetns("avahi-start"));
        // Published only now, so the registration goes to the daemon that has just been started.
        QVERIFY(waitUntilEstablished(publish("Anna", 8421, {"deviceId=anna"})));
        QTRY_VERIFY_WITH_TIMEOUT(service.isBrowsing(), DiscoveryTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()), QStringList{QStringLiteral("Anna")},
                                  DiscoveryTimeout);
    }

    void ipv6LinkLocalEndpoint_carriesItsInterface()
    {
        // A link-local address is valid on one link only, so connecting to it needs the interface
        // name as its scope. The test checks that the browser supplies it.
        const QHostAddress linkLocal = vaAddress(QAbstractSocket::IPv6Protocol);
        if (linkLocal.isNull() || !linkLocal.isLinkLocal())
            QSKIP("va has no IPv6 link-local address (IPv6 is off in this kernel)");
        QTcpServer inbox;
        QVERIFY(inbox.listen(QHostAddress::AnyIPv6));
        QVERIFY(waitUntilEstablished(publish("Six", inbox.serverPort(), {"deviceId=six"})));

        // Uses the browser directly in order to ask for IPv6; the devices checked in the first
        // test carry the IPv4 address.
        AvahiDnsSdBrowser browser(InboxType, AvahiDnsSdBrowser::AddressFamily::IPv6);
        // Attached before start(), so that no early result is missed.
        QSignalSpy resultsSpy(&browser, &DnsSdBrowser::resultsChanged);
        browser.start();
        QTRY_VERIFY_WITH_TIMEOUT(!resultsSpy.isEmpty(), DiscoveryTimeout);
        // The signal carries the list of results as its first argument; the last emission holds
        // the newest state.
        const auto results = resultsSpy.last().first().value<QList<DnsSdBrowseResult>>();
        QCOMPARE(results.size(), 1);
        const DnsSdBrowseResult &six = results.first();
        QCOMPARE(six.txtRecord.value("deviceId"), std::optional(QByteArray("six")));
        QVERIFY2(six.address.isLinkLocal(), qPrintable(six.address.toString()));
        QCOMPARE(six.address.scopeId(), QStringLiteral("va"));

        QTcpSocket socket;
        // The connection proves that the scope is usable and not just present in the address.
        socket.connectToHost(six.address, six.port);
        QVERIFY2(socket.waitForConnected(5000), qPrintable(socket.errorString()));
    }

    void manyInstances_areCappedNotFatal()
    {
        // More instances than the browser keeps: it lists a bounded number and stays responsive.
        constexpr int Advertised = 140;
        QList<QProcess *> publishers;
        for (int i = 0; i < Advertised; ++i)
            publishers.append(
                publish("Flood " + QByteArray::number(i), 8421, {"deviceId=flood-" + QByteArray::number(i)}));
        // All publishers are started before the first wait, so they register side by side. Their
        // output stays buffered in each QProcess until it is read here.
        for (QProcess *publisher : publishers)
            QVERIFY(waitUntilEstablished(publisher));

        DeviceDiscoveryService service;
        service.start();
        QTRY_COMPARE_WITH_TIMEOUT(service.devices().size(), 128, 60000);
        // Reaching 128 does not prove a cap, since the count could pass through it on the way to
        // 140. After another second it must still be 128.
        QTest::qWait(1000);
        QCOMPARE(service.devices().size(), 128);

        service.stop();
        // stop() has to empty the list before it returns, as nothing here waits for it.
        QVERIFY(service.devices().isEmpty());
    }

    void flood_neverHidesAPhoneThatComesLater_norPushesOutTheTrustedOne()
    {
        DeviceDiscoveryService service;
        // Phones to keep are named by instance name, "My Phone", and not by the id "mine". The
        // name is set before browsing begins, so it is known when the phone is found.
        service.setKeptInstanceNames({QStringLiteral("My Phone")});
        service.start();
        QVERIFY(waitUntilEstablished(publish("My Phone", 8421, {"deviceId=mine"})));
        // Waiting here makes sure the phone is listed before the flood starts, which makes it the
        // oldest entry.
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()), QStringList{QStringLiteral("My Phone")},
                                  DiscoveryTimeout);

        // Others fill the list to its cap and beyond; the trusted phone is the oldest there.
        constexpr int Cap = 128;
        // 128 flood instances and "My Phone" make 129, one more than fits, so the list is full
        // with something left over.
        QList<QProcess *> flood;
        for (int i = 0; i < Cap; ++i)
            flood.append(
                publish("Flood " + QByteArray::number(i), 8421, {"deviceId=flood-" + QByteArray::number(i)}));
        for (QProcess *publisher : flood)
            QVERIFY(waitUntilEstablished(publisher));
        QTRY_COMPARE_WITH_TIMEOUT(service.devices().size(), Cap, 60000);

        // A phone that comes after the flood is listed too.
        QVERIFY(waitUntilEstablished(publish("Late Phone", 8421, {"deviceId=late"})));
        // The list is full, so this phone can appear only if another entry gives way. The checks
        // below show that it was not "My Phone" and that the count is still 128.
        QTRY_VERIFY_WITH_TIMEOUT(names(service.devices()).contains(QStringLiteral("Late Phone")),
                                 DiscoveryTimeout);
        QVERIFY(names(service.devices()).contains(QStringLiteral("My Phone")));
        QCOMPARE(service.devices().size(), Cap);
    }

    void phoneSim_isFoundWithItsIdAndPort()
    {
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        QTemporaryDir folder;
        // Port 0 lets the system choose a free port; the real number is read from the READY line
        // below.
        PhoneSimProcess sim(QStringLiteral("iPhone 9"), QStringLiteral("sim-9"), QStringLiteral("1234"),
                            folder.path(), {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(sim.start());
        const QRegularExpression ready(QStringLiteral("READY port=(\\d+)"));
        // The output is examined once without waiting, so start() must not return before the READY
        // line has been printed.
        const auto match = ready.match(QString::fromUtf8(sim.output()));
        QVERIFY(match.hasMatch());
        DeviceDiscoveryService service;
        service.start();
        // Searches the current list anew on each call, so it can be polled for both arrival and
        // departure. It returns a copy, which stays valid when the list changes.
        const auto sim9 = [&]() -> std::optional<DiscoveredDevice> {
            for (const DiscoveredDevice &d : service.devices())
                if (d.id == QLatin1String("sim-9"))
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sim9().has_value(), DiscoveryTimeout);
        const DiscoveredDevice device = *sim9();
        QCOMPARE(device.name, QStringLiteral("iPhone 9"));
        QCOMPARE(device.endpoint.port, match.captured(1).toUShort());
        sim.stop();
        // Stopping the process must also remove its advertisement, or the phone would stay listed.
        QTRY_VERIFY_WITH_TIMEOUT(!sim9().has_value(), DiscoveryTimeout);
    }

    void phoneSim_advertisesAgainAfterTheDaemonRestarts()
    {
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        QTemporaryDir folder;
        PhoneSimProcess sim(QStringLiteral("iPhone 9"), QStringLiteral("sim-9"), QStringLiteral("1234"),
                            folder.path(), {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(sim.start());
        DeviceDiscoveryService service;
        service.start();
        // The phone must be listed before the daemon stops; otherwise its later appearance could
        // be a first registration and prove nothing about a repeated one.
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()), QStringList{QStringLiteral("iPhone 9")},
                                  DiscoveryTimeout);

        QVERIFY(runNetns("avahi-stop"));
        // Seeing the list empty in between shows that the next match comes from the new daemon and
        // not from a stale entry.
        QTRY_VERIFY_WITH_TIMEOUT(service.devices().isEmpty(), DiscoveryTimeout);
        QVERIFY(runNetns("avahi-start"));
        QTRY_COMPARE_WITH_TIMEOUT(names(service.devices()), QStringList{QStringLiteral("iPhone 9")},
                                  DiscoveryTimeout);
        // One message belongs to the first registration and at least one more to the restarted
        // daemon.
        QVERIFY2(sim.output().count("advertised as") >= 2, sim.output().constData());
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(DeviceDiscoveryIntegrationTest)
#include "DeviceDiscoveryIntegrationTest.moc"
