/*
 * Drives the composer's view model against a simulated phone process, found through the avahi
 * daemon, first through pairing, sending, queueing and flushing, then through the phone states as
 * phone and daemon come and go. Each test has its own folder, simulator and rig, but both use one
 * phone id and one daemon. Steps build on each other: sending needs a paired phone, and a moment
 * is queued only after discovery has dropped the phone. Discovery and replies arrive through the
 * event loop, so such steps poll with a timeout.
 */
#include "support/ComposerTestRig.h"
#include "support/LiveComposerRig.h"
#include "support/PhoneSimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSimId = QStringLiteral("e2e-phone");
const QString kSimName = QStringLiteral("E2E Phone");

// True only for a script that ended normally with code 0 within 30 s. A script that cannot be
// started also makes waitForFinished return false, so the caller's QVERIFY catches it.
bool runNetns(const QString &command)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(qEnvironmentVariable("TOLVANE_SOURCE_DIR") + QStringLiteral("/scripts/test-services/netns"),
                 {command});
    return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

} // namespace

class ComposerEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pairSendQueueAndFlushByItself()
    {
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        QTemporaryDir root;
        const QString simFolder = root.filePath(QStringLiteral("inbox"));
        PhoneSimProcess sim(kSimName, kSimId, QStringLiteral("4826"), simFolder);
        QVERIFY(sim.start());

        LiveComposerRig rig(root.path());
        ComposerViewModel &model = rig.model();
        PairingCodeEntryProbe pairingCodeEntry;
        // Attached before pairing is requested, because the probe is read right after
        // requestPairDevice with no wait.
        pairingCodeEntry.watch(model);
        TrustedPhoneStore &trusted = rig.trusted;
        PendingQueueStore &queueStore = rig.queueStore;

        // Launch: the phone shows up; pair with the code it printed.
        // The port tells this run's phone from an earlier run's that the daemon may still list.
        auto simDevice = [&]() -> std::optional<DiscoveredDevice> {
            for (const DiscoveredDevice &d : model.pairing()->discoveredDevices())
                if (d.id == kSimId && d.endpoint.port == sim.port())
                    return d;
            return std::nullopt;
        };
        // The lambda searches the current list at each poll and returns a copy, so the device
        // stays valid when the list changes.
        QTRY_VERIFY_WITH_TIMEOUT(simDevice().has_value(), 30000);
        QCOMPARE(simDevice()->name, kSimName);
        model.requestPairDevice(*simDevice());
        QVERIFY(pairingCodeEntry.isShowing);
        model.setPairingCode(QStringLiteral("4826"));
        model.confirmPairingCode();
        // The end of verification says nothing about its outcome; the selected id and the trust
        // entry below show that the code was accepted.
        QTRY_VERIFY_WITH_TIMEOUT(!model.pairing()->isVerifyingPairingCode(), 10000);
        QCOMPARE(model.pairing()->selectedDeviceId(), std::optional<QString>(kSimId));
        QVERIFY(trusted.isTrusted(kSimId));

        // Send one moment.
        model.setText(QStringLiteral("## 第一条\n**hello** from the composer"));
        // Read before the send, while the draft is still the one being sent; the history entry and
        // the stored file are matched against it.
        const QString firstId = JsonForms::uuidText(model.draft()->draftId());
        model.handleSendTapped();
        QTRY_VERIFY_WITH_TIMEOUT(!model.delivery()->isSending(), 15000);
        QCOMPARE(model.delivery()->sentHistory().size(), 1);
        QCOMPARE(JsonForms::uuidText(model.delivery()->sentHistory().first().id), firstId);
        // The id may be stored in either letter case, which matters on a case-sensitive file
        // system.
        QVERIFY(QFile::exists(QDir(simFolder).filePath(firstId + QStringLiteral(".json"))) ||
                QFile::exists(QDir(simFolder).filePath(firstId.toLower() + QStringLiteral(".json"))));

        // The phone goes away: two moments wait in the queue.
        sim.stop();
        // Tapping send while the phone is still listed could try its old endpoint instead of
        // queueing.
        QTRY_VERIFY_WITH_TIMEOUT(model.pairing()->discoveredDevices().isEmpty(), 30000);
        QStringList queuedIds;
        for (const QString &text : {QStringLiteral("older"), QStringLiteral("newer")}) {
            model.setText(text);
            queuedIds.append(JsonForms::uuidText(model.draft()->draftId()));
            model.handleSendTapped();
        }
        // Checked without a wait: both moments must be queued by the time handleSendTapped
        // returns.
        QCOMPARE(model.delivery()->pendingQueue().size(), 2);

        // It comes back: the trusted phone is reconnected and the queue goes out by itself, oldest first.
        PhoneSimProcess again(kSimName, kSimId, QStringLiteral("4826"), simFolder);
        QVERIFY(again.start());
        QTRY_VERIFY_WITH_TIMEOUT(model.delivery()->pendingQueue().isEmpty(), 40000);
        QCOMPARE(model.pairing()->selectedDeviceId(), std::optional<QString>(kSimId));
        // One moment sent directly plus the two from the queue.
        QCOMPARE(model.delivery()->sentHistory().size(), 3);
        // The folder already holds the first moment, yet only the two queued ids are expected, in
        // the order they were written: storedIds has to cover this process alone.
        QTRY_COMPARE_WITH_TIMEOUT(again.storedIds(), queuedIds, 5000);
        QVERIFY(queueStore.loadAll().isEmpty());
    }

    // The phone's one state through all five, with the real daemon stopped and started under it.
    void phoneState_followsThePhoneAndTheDaemon()
    {
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        using Kind = PhoneState::Kind;
        QTemporaryDir root;
        LiveComposerRig rig(root.path());
        ComposerViewModel &model = rig.model();
        // A reference to the model's own object, so each later read of kind() sees the current
        // state.
        const PhoneState &state = *model.phoneState();
        // The daemon may still list a phone from an earlier run, and NoneFound holds only once the
        // list is empty.
        QTRY_COMPARE_WITH_TIMEOUT(model.pairing()->discoveredDevices().isEmpty(), true, 30000);
        QCOMPARE(state.kind(), Kind::NoneFound);

        PhoneSimProcess sim(kSimName, kSimId, QStringLiteral("4826"), root.filePath(QStringLiteral("inbox")));
        QVERIFY(sim.start());
        // The port tells this run's phone from an earlier run's that the daemon may still list.
        auto simDevice = [&]() -> std::optional<DiscoveredDevice> {
            for (const DiscoveredDevice &d : model.pairing()->discoveredDevices())
                if (d.id == kSimId && d.endpoint.port == sim.port())
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(simDevice().has_value(), 30000);
        QCOMPARE(state.kind(), Kind::FoundNotPaired);
        QCOMPARE(state.sendButton().action, PhoneState::SendAction::AskForPairingCode);
        model.requestPairDevice(*simDevice());
        model.setPairingCode(QStringLiteral("4826"));
        model.confirmPairingCode();
        QTRY_COMPARE_WITH_TIMEOUT(state.kind(), Kind::PairedOnline, 10000);
        model.setText(QStringLiteral("on its way"));
        model.handleSendTapped();
        // Read straight after the tap, before the event loop can deliver the reply that ends the
        // send.
        QCOMPARE(state.kind(), Kind::Sending);
        QTRY_COMPARE_WITH_TIMEOUT(state.kind(), Kind::PairedOnline, 15000);

        // No daemon: nothing vouches for the phone any more.
        QVERIFY(runNetns(QStringLiteral("avahi-stop")));
        QTRY_COMPARE_WITH_TIMEOUT(state.kind(), Kind::PairedOffline, 10000);
        QCOMPARE(state.sendButton().action, PhoneState::SendAction::Queue);
        QVERIFY(runNetns(QStringLiteral("avahi-start")));
        // The simulator was never restarted, so its service has to be advertised and found again
        // under the new daemon.
        QTRY_COMPARE_WITH_TIMEOUT(state.kind(), Kind::PairedOnline, 30000);

        // The phone leaves: its service goes, and the phone with it.
        sim.stop();
        // Pairing outlives the phone's absence, so the state is PairedOffline and not the
        // NoneFound of the start.
        QTRY_COMPARE_WITH_TIMEOUT(state.kind(), Kind::PairedOffline, 10000);
    }
};

QTEST_GUILESS_MAIN(ComposerEndToEndTest)
#include "ComposerEndToEndTest.moc"
