// Runs inside the test network namespace (run-isolated --netns): the real composer, the simulated
// phone advertised through the namespace's avahi-daemon, and that daemon stopped and started again
// while the composer runs.
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "support/LiveComposerRig.h"
#include "support/PhoneSimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSimId = QStringLiteral("restart-phone");
const QString kSimName = QStringLiteral("Restart Phone");
const QString kCode = QStringLiteral("5173");
constexpr int kDiscoveryTimeoutMs = 20000;

bool runNetns(const char *command)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(qEnvironmentVariable("TOLVANE_SOURCE_DIR") + QStringLiteral("/scripts/test-services/netns"),
                 {QString::fromLatin1(command)});
    return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

} // namespace

class AvahiRestartDeliveryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("TOLVANE_PHONE_SIM"), "TOLVANE_PHONE_SIM is not set");
        QVERIFY2(!qEnvironmentVariableIsEmpty("TOLVANE_SOURCE_DIR"), "TOLVANE_SOURCE_DIR is not set");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"),
                 "not run through run-isolated --netns");
    }

    void cleanup()
    {
        // A test that failed half-way may have left the daemon stopped.
        QVERIFY(runNetns("avahi-start"));
    }

    void daemonRestart_phoneIsFoundAgain_andTheQueueGoesOutByItself()
    {
        QTemporaryDir root;
        const QString simFolder = root.filePath(QStringLiteral("inbox"));
        PhoneSimProcess sim(kSimName, kSimId, kCode, simFolder);
        QVERIFY(sim.start());

        LiveComposerRig rig(root.path());
        ComposerViewModel &model = rig.model();
        PendingQueueStore &queueStore = rig.queueStore;
        DeviceDiscoveryService &discovery = rig.discovery;
        QStringList toasts;
        connect(model.toast(), &ComposerToast::messageChanged, this, [&] {
            if (model.toast()->message())
                toasts.append(*model.toast()->message());
        });
        const auto simVisible = [&] {
            return std::ranges::any_of(model.pairing()->discoveredDevices(),
                                       [](const DiscoveredDevice &d) { return d.id == kSimId; });
        };

        // Pair with the phone. Another test's phone may still be on its way out of the daemon's
        // cache: ours is the one with our id on the port this run printed.
        const auto ours = [&]() -> std::optional<DiscoveredDevice> {
            for (const DiscoveredDevice &d : model.pairing()->discoveredDevices())
                if (d.id == kSimId && d.endpoint.port == sim.port())
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ours().has_value(), kDiscoveryTimeoutMs);
        model.requestPairDevice(*ours());
        model.setPairingCode(kCode);
        model.confirmPairingCode();
        QTRY_VERIFY_WITH_TIMEOUT(!model.pairing()->isVerifyingPairingCode(), 10000);
        QCOMPARE(model.pairing()->selectedDeviceId(), std::optional(kSimId));

        // The phone goes away, then the daemon does: with nobody to ask, the moment is queued.
        sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(model.pairing()->discoveredDevices().isEmpty(), kDiscoveryTimeoutMs);
        QVERIFY(runNetns("avahi-stop"));
        QTRY_VERIFY_WITH_TIMEOUT(!discovery.isBrowsing(), kDiscoveryTimeoutMs);
        model.setText(QStringLiteral("written while nothing could be found"));
        const QString queuedId = JsonForms::uuidText(model.draft()->draftId());
        model.handleSendTapped();
        QCOMPARE(model.delivery()->pendingQueue().size(), 1);
        QVERIFY(model.draft()->text().isEmpty());

        // The phone is back before the daemon is, so only the daemon's return can show it.
        PhoneSimProcess again(kSimName, kSimId, kCode, simFolder);
        QVERIFY(again.start());
        QVERIFY(model.pairing()->discoveredDevices().isEmpty());
        QVERIFY(runNetns("avahi-start"));
        QTRY_VERIFY_WITH_TIMEOUT(discovery.isBrowsing(), kDiscoveryTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(simVisible(), kDiscoveryTimeoutMs);

        // The trusted phone is reconnected and the queue goes out with no one asking.
        QTRY_VERIFY_WITH_TIMEOUT(model.delivery()->pendingQueue().isEmpty(), kDiscoveryTimeoutMs);
        QCOMPARE(model.pairing()->selectedDeviceId(), std::optional(kSimId));
        QVERIFY(queueStore.loadAll().isEmpty());
        QCOMPARE(JsonForms::uuidText(model.delivery()->sentHistory().first().id), queuedId);
        QTRY_COMPARE_WITH_TIMEOUT(again.storedIds(), QStringList{queuedId}, 5000);
        QVERIFY(toasts.contains(L10n::format("🚀 已自动将 %d 条待发感悟同步到「%@」",
                                             {qsizetype(1), DeviceName::isolated(kSimName)})));

        // The daemon restarts under a phone that stays: it is there again afterwards, still the
        // chosen one, and takes the next moment.
        QVERIFY(runNetns("avahi-stop"));
        QTRY_VERIFY_WITH_TIMEOUT(!discovery.isBrowsing(), kDiscoveryTimeoutMs);
        QVERIFY(runNetns("avahi-start"));
        QTRY_VERIFY_WITH_TIMEOUT(discovery.isBrowsing(), kDiscoveryTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(simVisible() && model.pairing()->isPhoneOnline() &&
                                     !model.pairing()->isVerifyingPairingCode(),
                                 kDiscoveryTimeoutMs);
        QCOMPARE(model.pairing()->selectedDeviceId(), std::optional(kSimId));
        model.setText(QStringLiteral("after the restart"));
        const QString nextId = JsonForms::uuidText(model.draft()->draftId());
        model.handleSendTapped();
        QTRY_VERIFY_WITH_TIMEOUT(!model.delivery()->isSending(), 15000);
        QCOMPARE(model.toast()->message(),
                 std::optional(L10n::format("✅ 已同步到「%@」", {DeviceName::isolated(kSimName)})));
        QTRY_COMPARE_WITH_TIMEOUT(again.storedIds(), (QStringList{queuedId, nextId}), 5000);
    }
};

QTEST_GUILESS_MAIN(AvahiRestartDeliveryTest)
#include "AvahiRestartDeliveryTest.moc"
