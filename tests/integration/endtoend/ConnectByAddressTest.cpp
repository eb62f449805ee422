// Connecting by address to the simulated phone, the composer built as the app builds it. Runs in
// the test network namespace, so the name that does not resolve is asked of no real resolver.
#include "platform/StoredSettings.h"
#include "services/ManualPhoneList.h"
#include "support/ComposerTestRig.h"
#include "support/LiveComposerRig.h"
#include "support/PhoneSimProcess.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTimeout = 15000;
const QString kCode = u"2468"_s;

// Port 0 leaves the choice of a free port to the system, so callers read sim.port() after start.
// Without advertising, this simulator can be reached only by its address.
QStringList simArguments(const QString &folder, const QStringList &extra = {})
{
    // Every address of the namespace, so that both 127.0.0.1 and ::1 reach it.
    return QStringList{u"--no-advertise"_s, u"--port"_s, u"0"_s, u"--code"_s, kCode, u"--folder"_s, folder} +
           extra;
}

} // namespace

// One data-driven test takes a working address through pairing, sending and a second launch; the
// other checks that failing input leaves no trace. Rows hold placeholders for ports, which are
// known only once the processes run.
class ConnectByAddressTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips every test of the class.
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"),
                 "not run through run-isolated --netns");
    }

    void connect_pairsSendsAndIsRemembered_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("IPv4") << u"127.0.0.1:%1"_s << u"127.0.0.1:%1"_s;
        QTest::newRow("IPv6 in brackets") << u"[::1]:%1"_s << u"[::1]:%1"_s;
        // Host names are shown in lower case: with port 40123, LocalHost:40123 becomes
        // localhost:40123 and the phone's id address:localhost:40123.
        QTest::newRow("name") << u"LocalHost:%1"_s << u"localhost:%1"_s;
    }
    void connect_pairsSendsAndIsRemembered()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QTemporaryDir root;
        PhoneSimProcess sim(simArguments(root.filePath(u"inbox"_s)));
        QVERIFY2(sim.start(), qPrintable(sim.error()));
        typed = typed.arg(sim.port());
        shown = shown.arg(sim.port());

        {
            // This rig ends with the block, before the second one opens the same folder, so the
            // second sees only what was stored. The simulator outlives both.
            LiveComposerRig rig(root.path());
            ComposerViewModel &model = rig.model();
            PairingCodeEntryProbe pairingCodeEntry;
            pairingCodeEntry.watch(model);
            model.connectByAddress(typed);
            // The code is asked for only after the address has been checked over the network,
            // hence the wait.
            QTRY_VERIFY_WITH_TIMEOUT(pairingCodeEntry.isShowing, kTimeout);
            QVERIFY(!model.pairing()->addressErrorMessage());
            const auto phone = model.pairing()->pairingTargetDevice();
            QVERIFY(phone);
            QCOMPARE(phone->id, u"address:"_s + shown);
            QCOMPARE(phone->name, shown);
            QVERIFY(phone->isEnteredByHand);

            model.setPairingCode(kCode);
            model.confirmPairingCode();
            QTRY_COMPARE_WITH_TIMEOUT(model.pairing()->selectedDeviceId(), std::optional<QString>(phone->id),
                                      kTimeout);
            QVERIFY(rig.trusted.isTrusted(phone->id));

            model.setText(u"按地址送达的一条"_s);
            model.handleSendTapped();
            QTRY_VERIFY_WITH_TIMEOUT(!model.delivery()->isSending(), kTimeout);
            QCOMPARE(model.delivery()->sentHistory().size(), 1);
            QCOMPARE(sim.storedIds().size(), 1);
        }

        // The next launch lists it again once it answers, marked as entered by hand.
        LiveComposerRig rig(root.path());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().pairing()->discoveredDevices().isEmpty(), kTimeout);
        // A copy, so that the iterator and end() belong to the same list even if the model's
        // changes.
        const auto listed = rig.model().pairing()->discoveredDevices();
        const auto it = std::ranges::find(listed, u"address:"_s + shown, &DiscoveredDevice::id);
        QVERIFY(it != listed.end());
        QVERIFY(it->isEnteredByHand);
        QCOMPARE(it->endpoint.port, sim.port());
    }

    void badInput_saysWhyAndChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << u"  "_s << u"请输入手机的地址"_s;
        // Narrowed to 16 bits, 70000 would wrap to 4464, a valid port, so the range has to be
        // checked before that.
        QTest::newRow("port out of range") << u"127.0.0.1:70000"_s << u"端口须是 1 到 65535 之间的数字"_s;
        // The .invalid domain is reserved and never resolves. The port is the running simulator's,
        // which leaves the name as the only thing wrong.
        QTest::newRow("name that does not resolve")
            << u"no-such-phone.invalid:{sim}"_s << u"找不到名为「no-such-phone.invalid」的主机"_s;
        QTest::newRow("nothing listening")
            << u"127.0.0.1:{closed}"_s
            << u"127.0.0.1:{closed} 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台"_s;
        // Here the connection succeeds and the reply is what fails, yet the message is the same as
        // for a closed port.
        QTest::newRow("not a phone")
            << u"[::1]:{garbage}"_s
            << u"[::1]:{garbage} 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台"_s;
    }
    void badInput_saysWhyAndChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTemporaryDir root;
        PhoneSimProcess sim(simArguments(root.filePath(u"inbox"_s)));
        QVERIFY2(sim.start(), qPrintable(sim.error()));
        // Something that answers, but not as a phone.
        PhoneSimProcess garbage(simArguments(root.filePath(u"garbage"_s), {u"--garbage"_s}));
        QVERIFY2(garbage.start(), qPrintable(garbage.error()));
        quint16 closedPort = 0;
        {
            // Listening briefly yields a port that is free, and leaving the block closes it again.
            // Both simulators already hold their ports, so neither can be given this one.
            QTcpServer server;
            QVERIFY(server.listen(QHostAddress::LocalHost));
            closedPort = server.serverPort();
        }
        for (QString *text : {&typed, &message}) {
            text->replace(u"{sim}"_s, QString::number(sim.port()));
            text->replace(u"{closed}"_s, QString::number(closedPort));
            text->replace(u"{garbage}"_s, QString::number(garbage.port()));
        }

        LiveComposerRig rig(root.path());
        ComposerViewModel &model = rig.model();
        PairingCodeEntryProbe pairingCodeEntry;
        pairingCodeEntry.watch(model);
        model.connectByAddress(typed);
        // Covers input refused at once as well as failures that come back from the network later.
        QTRY_VERIFY_WITH_TIMEOUT(model.pairing()->addressErrorMessage().has_value(), kTimeout);
        QCOMPARE(*model.pairing()->addressErrorMessage(), message);
        QVERIFY(!model.pairing()->isCheckingAddress());
        QVERIFY(!pairingCodeEntry.isShowing);
        QVERIFY(model.pairing()->manualPhones().addresses().isEmpty());
        QVERIFY(rig.discovery.manualDevices().isEmpty());
        // The folder is new, so even an empty list written under this key would have come from the
        // failed attempt.
        QVERIFY(!rig.settings.contains(StoredSettings::manualPhones.key()));
    }
};

QTEST_MAIN(ConnectByAddressTest)
#include "ConnectByAddressTest.moc"
