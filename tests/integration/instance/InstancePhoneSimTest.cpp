// `tolvane send` against phone-sim, found through the test namespace's avahi-daemon, with the
// composer in this process: delivered to a trusted phone, queued while it is away and sent when it
// is back, and queued with its error when the phone fails the delivery.

#include "app/InstanceHost.h"
#include "app/TolvaneApp.h"
#include "platform/AtomicFile.h"
#include "platform/InstanceLock.h"
#include "platform/InstanceServer.h"
#include "support/LiveComposerRig.h"
#include "support/PhoneSimProcess.h"
#include "support/TolvaneCommand.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSimId = u"instance-phone"_s;
const QString kSimName = u"Instance Phone"_s;
const QString kCode = u"5173"_s;

} // namespace

class InstancePhoneSimTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void send_deliversQueuesAndFlushes()
    {
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        QTemporaryDir root;
        const QString inbox = root.filePath(u"inbox"_s);
        auto sim = std::make_unique<PhoneSimProcess>(kSimName, kSimId, kCode, inbox);
        QVERIFY(sim->start());

        LiveComposerRig rig(root.path());
        ComposerViewModel &model = rig.model();
        TolvaneApp shell(model);
        InstanceLock lock(AtomicFile::storageDirectory());
        QVERIFY(lock.tryAcquire());
        InstanceHost host(shell);
        QVERIFY(host.listen(InstanceServer::socketPathFor(AtomicFile::storageDirectory())));

        // This run's phone, told from an earlier run's that the daemon may still list by its port.
        auto simDevice = [&]() -> std::optional<DiscoveredDevice> {
            for (const DiscoveredDevice &d : model.pairing()->discoveredDevices())
                if (d.id == kSimId && d.endpoint.port == sim->port())
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(simDevice().has_value(), 30000);
        model.requestPairDevice(*simDevice());
        model.setPairingCode(kCode);
        model.confirmPairingCode();
        QTRY_VERIFY_WITH_TIMEOUT(!model.pairing()->isVerifyingPairingCode(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(model.pairing()->isPhoneOnline(), 10000);

        // Online: delivered and in the history.
        const TolvaneCommand delivered = TolvaneCommand::run({u"send"_s, u"**到了**"_s}, {}, 30000);
        QCOMPARE(delivered.exitCode, 0);
        QCOMPARE(delivered.outText(), u"已送达「%1」"_s.arg(kSimName));
        QCOMPARE(model.delivery()->sentHistory().size(), 1);
        QCOMPARE(sim->storedIds(),
                 QStringList{JsonForms::uuidText(model.delivery()->sentHistory().first().id)});

        // Away: queued.
        sim->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model.pairing()->isPhoneOnline(), 30000);
        const TolvaneCommand queued = TolvaneCommand::run({u"send"_s, u"while away"_s}, {}, 30000);
        QCOMPARE(queued.exitCode, 0);
        QCOMPARE(queued.outText(), u"已暂存待发队列"_s);
        QCOMPARE(rig.queueStore.loadAll().size(), 1);

        // Back: the queue goes out by itself.
        sim = std::make_unique<PhoneSimProcess>(kSimName, kSimId, kCode, inbox);
        QVERIFY(sim->start());
        QTRY_VERIFY_WITH_TIMEOUT(model.delivery()->pendingQueue().isEmpty(), 40000);
        QCOMPARE(model.delivery()->sentHistory().first().body, u"while away"_s);

        // A phone that fails the delivery: queued with the phone's error.
        sim->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model.pairing()->isPhoneOnline(), 30000);
        sim = std::make_unique<PhoneSimProcess>(
            kSimName, kSimId, kCode, inbox,
            QStringList{u"--only"_s, u"moments"_s, u"--status"_s, u"500"_s, u"--error"_s, u"disk full"_s});
        QVERIFY(sim->start());
        QTRY_VERIFY_WITH_TIMEOUT(model.pairing()->isPhoneOnline(), 30000);
        const TolvaneCommand failed = TolvaneCommand::run({u"send"_s, u"into a full disk"_s}, {}, 30000);
        QCOMPARE(failed.exitCode, 0);
        QCOMPARE(failed.outText(), u"已暂存待发队列"_s);
        rig.queueStore.waitForPendingWrites();
        const QList<PendingMomentItem> stored = rig.queueStore.loadAll();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().payload.body, u"into a full disk"_s);
        QVERIFY(stored.first().lastError.has_value());
        QVERIFY2(stored.first().lastError->contains(u"disk full"_s), qPrintable(*stored.first().lastError));
    }
};

QTEST_MAIN(InstancePhoneSimTest)
#include "InstancePhoneSimTest.moc"
