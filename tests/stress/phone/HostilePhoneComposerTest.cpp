// The composer with its real phone link against a phone that misbehaves: whatever the phone does,
// the moment stays in the composer or in the queue, the composer is not left busy, and the next
// exchange with a phone that behaves goes through.
#include "services/DeviceName.h"
#include "services/L10n.h"
#include "services/MomentSenderService.h"
#include "support/ComposerTestRig.h"
#include "support/HostileReplies.h"
#include "support/PeakMemoryProbe.h"
#include "support/ScriptedPeer.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <memory>

using namespace std::chrono_literals;
using namespace HostileReplies;
using Script = ScriptedPeer::Script;

// Runs the real composer model and sender against a scripted peer, swapping the peer's replies
// between well-behaved and hostile in mid-test. Three table-driven tests cover a direct send, an
// automatic queue flush and a pairing check, and a fourth covers an accepted delivery with a
// deeply nested body. The table-driven ones switch to a hostile script, wait for the operation to
// end, check the error shown and that nothing was lost, then restore the honest script and repeat
// the operation successfully. The rig, sender and peer are rebuilt for each row, so no state
// carries over. The metatype declarations let scripts and errors travel as test data columns.
Q_DECLARE_METATYPE(ScriptedPeer::Script)
Q_DECLARE_METATYPE(MomentSendError)

namespace {

// The trusted-phone record and the discovered device both use this id, which is how the composer
// matches one to the other.
const QString kPhoneId = QStringLiteral("hostile-phone");
const QString kPhoneName = QStringLiteral("Hostile Phone");
const QString kCode = QStringLiteral("1234");
// Holds a line break, markup and non-ASCII text, so comparing the draft with it after a failure
// also shows that the text came back unaltered.
const QString kText = QStringLiteral("## 今天\n**别弄丢**这一条");
constexpr std::chrono::milliseconds kLimit = 1000ms;
// A result due at the time limit may come this much later on a loaded machine.
constexpr int kWaitMs = int(kLimit.count()) + 3000;
// Well below 100 MB, so holding the whole of the oversized reply in memory would break the bound.
constexpr qint64 kPeakGrowthBound = 64 * 1024 * 1024;

// Answers every endpoint: the check accepts, the ping names a level, a delivery is stored.
Script honest()
{
    // One body serves every request. The "deep" level matters: connectedModel() waits for it as
    // the sign that the ping has been answered.
    return Script::answering(ScriptedPeer::httpReply(200, R"({"status":"ok","polishLevel":"deep"})"));
}

// The toast of a failed direct send. A failed automatic flush words its toast differently, so that
// test builds its own.
QString warning(const MomentSendError &error)
{
    return QStringLiteral("⚠️ ") + error.description();
}

// The failures a hostile phone causes, by name, for the tables below.
void addHostileRows(std::initializer_list<QByteArrayView> names)
{
    // The column names must match the names and types that the tests pass to QFETCH.
    QTest::addColumn<Script>("script");
    QTest::addColumn<MomentSendError>("error");
    const MomentSendError timeout = MomentSendError::timeout();
    const MomentSendError invalid = MomentSendError::invalidResponse();
    // The whole table is built on each call and filtered afterwards. Trickled bytes run into the
    // 1000 ms limit and so count as a timeout, while replies that arrive but cannot be parsed are
    // invalid. The 503 row expects "HTTP 503" and not "believed": the error text inside the overly
    // nested body must not reach the user.
    const struct
    {
        const char *name;
        Script script;
        MomentSendError error;
    } rows[] = {
        {"never answers", Script::silent(), timeout},
        {"one byte a second", oneByteASecond(), timeout},
        {"100 MB", hundredMegabytes(), invalid},
        {"closes in the head", closingInTheHead(), invalid},
        {"closes after the request", Script::answering({}), MomentSendError::closedWithoutReply()},
        {"LF line ends", lfLineEnds(), invalid},
        {"garbage", Script::answering(garbage(4096, 7)), invalid},
        {"status line of 10 000 characters", longStatusLine(), invalid},
        {"JSON 100 000 deep in a 503",
         Script::answering(head("HTTP/1.1 503 Busy") + "{\"error\":\"believed\",\"deep\":" + deepArrays() +
                           '}'),
         MomentSendError::serverError(QStringLiteral("HTTP 503"))},
    };
    // Rows come out in table order, whatever the order of the names. A name must equal a row's
    // name exactly; one that matches nothing is passed over silently, so renaming a row means
    // updating the callers too.
    for (const auto &row : rows)
        if (std::ranges::find(names, QByteArrayView(row.name)) != names.end())
            QTest::newRow(row.name) << row.script << row.error;
}

} // namespace

class HostilePhoneComposerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<MomentSenderService> m_sender;
    std::unique_ptr<ScriptedPeer> m_peer;
    std::unique_ptr<PeakMemoryProbe> m_memory;

    // Reads the port from the current peer, so it can be called only while m_peer exists.
    DiscoveredDevice phone() const { return ComposerTestRig::phone(kPhoneId, kPhoneName, m_peer->port()); }

    // Each test holds the model in a local variable, so it is destroyed before cleanup() takes
    // down the sender and the rig it was built on.
    std::unique_ptr<ComposerViewModel> makeModel()
    {
        ComposerDependencies dependencies{
            m_rig->draftStore,        m_rig->pendingQueueStore, m_rig->sentHistoryStore,
            m_rig->trustedPhoneStore, m_rig->pairingCodeStore,  *m_sender,
            m_rig->polisher,          m_rig->settings,          m_rig->discovery};
        auto model = std::make_unique<ComposerViewModel>(dependencies);
        m_rig->pairingCodeEntry.watch(*model);
        // Lets work already posted to the event loop run before the test acts on the model.
        QCoreApplication::processEvents();
        return model;
    }

    // A composer connected to the trusted phone, the check and the ping done.
    std::unique_ptr<ComposerViewModel> connectedModel()
    {
        // Trust is stored before the model exists and before the phone appears, so the composer
        // connects by itself with no code entry.
        m_rig->trustedPhoneStore.trust(kPhoneId, kPhoneName, kCode);
        auto model = makeModel();
        m_rig->showPhones({phone()});
        // The QTRY macros leave the enclosing function with a plain return, which a function
        // returning a pointer cannot do, so they sit in a void lambda. Waiting for both conditions
        // keeps the connection's own check and ping from meeting the hostile script that the test
        // sets next.
        [&] {
            QTRY_VERIFY(model->pairing()->isPhoneOnline());
            QTRY_COMPARE(model->polishing()->syncedPolishConfig().level, PolishLevel::Deep);
        }();
        return model;
    }

    // Replaces the previous probe, so growth is measured for this operation alone. Call it after
    // connecting and just before the hostile exchange.
    void startMeasuring() { m_memory = std::make_unique<PeakMemoryProbe>(); }
    void checkMemory()
    {
        // A negative figure fails too; otherwise it would slip under the upper bound.
        const qint64 growth = m_memory->growthBytes();
        qInfo("peak memory +%.2f MiB", double(growth) / (1024 * 1024));
        QVERIFY(growth >= 0);
        QVERIFY2(growth < kPeakGrowthBound, qPrintable(QStringLiteral("%1 bytes").arg(growth)));
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ComposerTestRig>();
        // Both limits are cut to one second, so that the timeout rows end well within kWaitMs.
        m_sender = std::make_unique<MomentSenderService>(m_rig->settings, MomentSenderLimits{kLimit, kLimit});
        m_peer = std::make_unique<ScriptedPeer>(honest());
    }
    void cleanup()
    {
        // Takes things down in the reverse order of init(): the sender was built on the rig's
        // settings, so the rig goes last.
        m_peer.reset();
        m_sender.reset();
        m_rig.reset();
    }

    void hostileDelivery_keepsTheMomentInTheComposer_data()
    {
        addHostileRows({"never answers", "one byte a second", "100 MB", "closes in the head",
                        "closes after the request", "LF line ends", "garbage",
                        "status line of 10 000 characters", "JSON 100 000 deep in a 503"});
    }
    void hostileDelivery_keepsTheMomentInTheComposer()
    {
        QFETCH(Script, script);
        QFETCH(MomentSendError, error);
        auto model = connectedModel();
        model->setText(kText);
        const QUuid draftId = model->draft()->draftId();

        m_peer->setScript(script);
        startMeasuring();
        model->handleSendTapped();
        // Sending must have begun before the wait below, or that wait would pass at once without
        // any exchange.
        QVERIFY(model->delivery()->isSending());
        QTRY_VERIFY_WITH_TIMEOUT(!model->delivery()->isSending(), kWaitMs);
        checkMemory();
        QCOMPARE(model->toast()->message(), std::optional(warning(error)));
        QCOMPARE(model->draft()->text(), kText);
        // The draft keeps its id through the failure, so the retry sends the same moment, and the
        // history entry checked at the end carries this id.
        QCOMPARE(model->draft()->draftId(), draftId);
        QVERIFY(model->delivery()->sentHistory().isEmpty());
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        QVERIFY(!model->draft()->isEditingLocked());
        QVERIFY(model->pairing()->isPhoneOnline());
        QVERIFY(model->delivery()->canSend());

        // The same moment goes out once the phone behaves.
        m_peer->setScript(honest());
        model->handleSendTapped();
        QTRY_VERIFY_WITH_TIMEOUT(!model->delivery()->isSending(), kWaitMs);
        QCOMPARE(model->toast()->message(),
                 std::optional(L10n::format("✅ 已同步到「%@」", {DeviceName::isolated(kPhoneName)})));
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        QCOMPARE(model->delivery()->sentHistory().first().id, draftId);
        QVERIFY(model->draft()->text().isEmpty());
    }

    void deeplyNestedAcceptance_countsAsDeliveredButNotAsDuplicate()
    {
        // The phone says 200; the body it sends with it, nested 100 000 deep, is no reply object, so
        // its "duplicate" is not believed and nothing breaks on the way.
        auto model = connectedModel();
        model->setText(kText);
        const QUuid draftId = model->draft()->draftId();
        m_peer->setScript(Script::answering(head("HTTP/1.1 200 OK") +
                                            "{\"duplicate\":true,\"deep\":" + deepObjects() + '}'));
        model->handleSendTapped();
        QTRY_VERIFY_WITH_TIMEOUT(!model->delivery()->isSending(), kWaitMs);
        // The ordinary success toast and one history entry show that the 200 status alone settled
        // the delivery.
        QCOMPARE(model->toast()->message(),
                 std::optional(L10n::format("✅ 已同步到「%@」", {DeviceName::isolated(kPhoneName)})));
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        QCOMPARE(model->delivery()->sentHistory().first().id, draftId);
    }

    void hostileFlush_keepsTheMomentsQueued_data()
    {
        addHostileRows(
            {"never answers", "100 MB", "closes after the request", "garbage", "JSON 100 000 deep in a 503"});
    }
    void hostileFlush_keepsTheMomentsQueued()
    {
        QFETCH(Script, script);
        QFETCH(MomentSendError, error);
        const auto item = [](const QString &body, int minutesAgo) {
            const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            return PendingMomentItem{
                MomentTransferPayload{QUuid::createUuid(), body, at, std::nullopt, false}, at, std::nullopt};
        };
        // Saved newest first, before the model is made, so that the model loads them at its start.
        m_rig->pendingQueueStore.saveAll(
            {item(QStringLiteral("newer"), 1), item(QStringLiteral("older"), 2)});
        // As the composer will hold them, in the precision the file keeps.
        const QList<PendingMomentItem> queued = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(queued.size(), 2);
        // Off until the phone turns hostile, so the flush comes at a moment the test chooses.
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        auto model = connectedModel();

        m_peer->setScript(script);
        startMeasuring();
        // Created before the flush is enabled so that it catches the first change too. The phone
        // is already online, and turning the setting on is enough to start a flush after its
        // delay.
        QSignalSpy flushing(model->delivery(), &Delivery::isFlushingQueueChanged);
        model->setAutoFlushOnConnect(true);
        // On, then off again: the automatic flush ran and ended.
        QTRY_COMPARE_WITH_TIMEOUT(flushing.size(), 2, kWaitMs + ComposerViewModel::kAutoFlushDelayMs);
        QVERIFY(!model->delivery()->isFlushingQueue());
        checkMemory();
        QCOMPARE(model->toast()->message(),
                 std::optional(L10n::format("⚠️ 自动补发中断：%@", {error.description()})));
        // The queue is sent oldest first and stops at the first failure. With "newer" then "older"
        // in the list, only the last entry gets an error, and "newer" stays exactly as it was
        // loaded. The same must hold in memory and on disk.
        QList<PendingMomentItem> expected = queued;
        expected.last().lastError = error.description();
        QCOMPARE(model->delivery()->pendingQueue(), expected);
        QCOMPARE(m_rig->pendingQueueStore.loadAll(), expected);
        QVERIFY(model->delivery()->sentHistory().isEmpty());
        QVERIFY(model->pairing()->isPhoneOnline());

        // The next flush, once the phone behaves, delivers both.
        m_peer->setScript(honest());
        model->sendAllPending(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->delivery()->isFlushingQueue(), kWaitMs);
        QCOMPARE(model->toast()->message(),
                 std::optional(L10n::format("✅ 已将 %d 条待发感悟同步到「%@」",
                                            {qsizetype(2), DeviceName::isolated(kPhoneName)})));
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        QVERIFY(m_rig->pendingQueueStore.loadAll().isEmpty());
        QCOMPARE(model->delivery()->sentHistory().size(), 2);
    }

    void hostileCheck_endsThePairingAttempt_data()
    {
        addHostileRows({"never answers", "one byte a second", "100 MB", "closes in the head"});
    }
    void hostileCheck_endsThePairingAttempt()
    {
        QFETCH(Script, script);
        QFETCH(MomentSendError, error);
        // The phone is not trusted here, so showing it only lists it, and pairing has to go
        // through the code entry.
        auto model = makeModel();
        m_rig->showPhones({phone()});
        QTRY_COMPARE(model->pairing()->discoveredDevices().size(), 1);
        model->setText(kText);

        m_peer->setScript(script);
        startMeasuring();
        model->requestPairDevice(phone());
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        model->setPairingCode(kCode);
        model->confirmPairingCode();
        QVERIFY(model->pairing()->isVerifyingPairingCode());
        QTRY_VERIFY_WITH_TIMEOUT(!model->pairing()->isVerifyingPairingCode(), kWaitMs);
        checkMemory();
        QCOMPARE(model->pairing()->pairingErrorMessage(), std::optional(error.description()));
        // The code entry stays open after the failure and nothing is selected or trusted, so the
        // user can try again.
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        QVERIFY(!model->pairing()->selectedDeviceId());
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(kPhoneId));
        QCOMPARE(model->draft()->text(), kText);

        // Trying again with a phone that behaves pairs.
        m_peer->setScript(honest());
        // The code is not set again: the one entered before the failed attempt must still be there
        // for this confirmation to pair.
        model->confirmPairingCode();
        QTRY_VERIFY_WITH_TIMEOUT(!model->pairing()->isVerifyingPairingCode(), kWaitMs);
        QCOMPARE(model->pairing()->selectedDeviceId(), std::optional(kPhoneId));
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(kPhoneId));
        QVERIFY(!m_rig->pairingCodeEntry.isShowing);
    }
};

// Supplies an event loop without a GUI, which the timers, sockets and QTRY waits need.
QTEST_GUILESS_MAIN(HostilePhoneComposerTest)
#include "HostilePhoneComposerTest.moc"
