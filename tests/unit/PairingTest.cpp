/*
 * Tests finding, pairing with and reconnecting to phones, mostly against a scripted sender and in
 * two tests with the real sender against a loopback HTTP peer. A ComposerTestRig holds the stores,
 * the discovery and the fake sender; a test prepares them, builds the whole composer model or the
 * smaller PairingParts, and calls showPhones() to make phones appear. Connecting finishes in the
 * event loop, so results are awaited with QTRY_ checks, while proving that nothing happens
 * automatically takes a fixed wait. Building PairingParts again on the same rig stands for the
 * next launch, as the stores outlive it.
 */
#include "services/ManualPhoneList.h"
#include "services/MomentSenderService.h"
#include "support/ComposerTestRig.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Each call makes a new UUID, so items with equal text stay distinct. The creation time is used
// twice, which makes the item look queued at the moment it was written.
PendingMomentItem queued(const QString &body)
{
    MomentTransferPayload payload{QUuid::createUuid(), body, QDateTime::currentDateTimeUtc(), std::nullopt,
                                  false};
    return PendingMomentItem{payload, payload.createdAt, std::nullopt};
}

// The empty braces build a std::expected<void> that holds success. Together with rejected() it
// gives both arms of a conditional in a verify script the same type, so the lambda's return type
// can be deduced.
std::expected<void, MomentSendError> accepted()
{
    return {};
}

std::expected<void, MomentSendError> rejected()
{
    return std::unexpected(MomentSendError::invalidPairingCode());
}

} // namespace

// Pairing on its own, with the polishing it fetches the phone's settings for, launched the
// way the composer launches it.
struct PairingParts
{
    // Hands over the rig's own fake sender, so verifyScript, holdReplies and the recorded calls of
    // the rig apply to these parts.
    explicit PairingParts(ComposerTestRig &rig)
        : PairingParts(rig, rig.sender)
    {}
    // Talking to whatever `sender` reaches instead of the rig's scripted phone.
    PairingParts(ComposerTestRig &rig, MomentSender &sender)
        : draft(rig.draftStore, photo, toast, [] { return false; })
        , polishing(draft, rig.discovery, sender, rig.polisher, rig.settings, toast)
        , pairing(rig.discovery, rig.trustedPhoneStore, rig.pairingCodeStore, sender, polishing, toast,
                  rig.settings)
    {
        // The probe is attached before binding and discovery start, so a code dialog asked for
        // during the launch is seen too.
        pairingCodeEntry.watch(pairing);
        pairing.bind();
        pairing.startDiscovery();
        // Delivers the events that starting has queued, so a test begins with the launch work
        // already under way.
        QCoreApplication::processEvents();
    }
    // The order of the members matters: they are built from top to bottom, and each takes
    // references to earlier ones. The draft needs photo and toast, polishing needs the draft, and
    // pairing needs polishing. They are destroyed in reverse, so none outlives what it refers to.
    ComposerToast toast;
    PhotoAttachment photo{toast, [] {
                              return false;
                          }};
    ComposerDraft draft;
    Polishing polishing;
    Pairing pairing;
    PairingCodeEntryProbe pairingCodeEntry;
};

class PairingTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    // A new rig for each test leaves behind the trusted phones, queue, settings and sender script
    // of the one before.
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    // Follows a whole launch with one remembered phone: it is verified once with its stored code
    // 2468, without a dialog, its polish settings are taken over and saved, and then the waiting
    // item is sent. Trust, queue and polish settings are prepared before the model is built, as an
    // earlier run would have left them.
    void launch_reconnectsToTrustedPhoneAndFlushesHalfASecondLater()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("2468"));
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("waiting"))});
        m_rig->sender.polishConfig = SyncedPolishConfig{PolishLevel::Deep, PersonalStyle::Roast};
        auto model = m_rig->makeModel();
        m_rig->showPhones({phone});

        QTRY_COMPARE(model->pairing()->selectedDeviceId(), std::optional<QString>(phone.id));
        QCOMPARE(model->pairing()->pairingCode(), QStringLiteral("2468"));
        QVERIFY(!m_rig->pairingCodeEntry.isShowing);
        // Reconnecting by itself is silent; the first toast of this launch is the one about the
        // sent item below.
        QVERIFY(!model->toast()->message());
        QCOMPARE(m_rig->sender.verifyCalls.size(), 1);
        QCOMPARE(m_rig->sender.verifyCalls.first().code, QStringLiteral("2468"));
        QCOMPARE(model->polishing()->syncedPolishConfig(),
                 (SyncedPolishConfig{PolishLevel::Deep, PersonalStyle::Roast}));
        QCOMPARE(m_rig->settings.string(QStringLiteral("tolvane.mac.syncedPolishLevel")),
                 std::optional<QString>(QStringLiteral("deep")));

        // The flush waits half a second after the connection.
        QTest::qWait(250);
        // Looks at 250 ms, halfway through the delay, so a flush made at once would fail here. The
        // check after it allows two seconds, which leaves room for a slow machine.
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->sender.sendCalls.size(), 1, 2000);
        QTRY_VERIFY(model->delivery()->pendingQueue().isEmpty());
        // U+2068 and U+2069 are Unicode isolates around the phone's name, which keep a
        // right-to-left name from reordering the text near it. They are invisible but part of the
        // string, so the comparison fails without them.
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral(
                                                "🚀 已自动将 1 条待发感悟同步到「\u2068Phone\u2069」")));
    }

    // An earlier version's code waits in the settings while the keyring refuses it: the launch
    // shows it and leaves it there for a later launch to move.
    void launch_withEarlierVersionsCodeAndARefusingKeyring_keepsTheCode()
    {
        const QString legacyKey = QStringLiteral("tolvane.mac.pairingPin");
        m_rig->settings.setString(legacyKey, QStringLiteral("5831"));
        m_rig->credentials.setRefusesWrites(true);
        auto model = m_rig->makeModel();
        QCOMPARE(model->pairing()->pairingCode(), QStringLiteral("5831"));
        // Ends the run before looking, so anything the model writes while it is torn down is
        // covered by the checks below.
        model.reset();

        QCOMPARE(m_rig->settings.string(legacyKey), std::optional<QString>(QStringLiteral("5831")));
        m_rig->credentials.setRefusesWrites(false);
        // With writes allowed again, this load stands for the later launch that moves the code.
        QCOMPARE(m_rig->pairingCodeStore.load(), QStringLiteral("5831"));
    }

    // Both phones are trusted with different codes, and the script tells them apart by code alone:
    // 1111 is refused, 2222 accepted. The refusal must cost only the first phone its trust, and
    // pairing must go on to the second, whose code ends up as the current one.
    void twoTrustedPhones_firstRejected_secondSelected()
    {
        const auto first = ComposerTestRig::phone(QStringLiteral("a"), QStringLiteral("Alpha"), 1001);
        const auto second = ComposerTestRig::phone(QStringLiteral("b"), QStringLiteral("Beta"), 1002);
        m_rig->trustedPhoneStore.trust(first.id, first.name, QStringLiteral("1111"),
                                       TrustedPhoneService{first.serviceName, first.endpoint.hostName});
        m_rig->trustedPhoneStore.trust(second.id, second.name, QStringLiteral("2222"));
        m_rig->sender.verifyScript = [](const FakeMomentSender::VerifyCall &call) {
            return call.code == QLatin1String("1111") ? rejected() : accepted();
        };
        PairingParts parts(*m_rig);
        // Set up before the phones appear, because a spy records only signals sent after it was
        // made.
        QSignalSpy notices(&parts.pairing, &Pairing::noticeWorthTelling);
        m_rig->showPhones({first, second});
        QTRY_COMPARE(parts.pairing.selectedDeviceId(), std::optional<QString>(second.id));
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(first.id));
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(second.id));
        QCOMPARE(parts.pairing.pairingCode(), QStringLiteral("2222"));
        // Forgotten without a dialog: worth telling a user who is not looking at the window.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("配对码已被拒绝"));
        // The second argument is the text of the notice; it has to name the phone that was
        // forgotten, and the text is printed if it does not.
        QVERIFY2(notices.first().at(1).toString().contains(first.name),
                 qPrintable(notices.first().at(1).toString()));
    }

    // The copy has the trusted id p1 but another host and port. The trust record also holds a
    // service name and host, and since the host differs, the id alone must not get the remembered
    // 2468 sent. The code then typed for the copy makes it the remembered service.
    void copyOfTheTrustedId_getsNoCode_untilPairedAgain()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"), 1001);
        auto copy = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"), 1002);
        copy.endpoint.hostName = QStringLiteral("other.local");
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("2468"),
                                       TrustedPhoneService{phone.serviceName, phone.endpoint.hostName});
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("waiting"))});
        auto model = m_rig->makeModel();
        m_rig->showPhones({copy});
        // Waits until the phone is listed, so the 700 ms below count from when an automatic
        // connection could have begun.
        QTRY_COMPARE(model->pairing()->discoveredDevices().size(), 1);
        // Past the automatic connection and the flush half a second after it.
        QTest::qWait(700);
        QVERIFY(m_rig->sender.verifyCalls.isEmpty());
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        QCOMPARE(model->pairing()->selectedDeviceId(), std::nullopt);

        // Picking it asks for the code instead of sending the remembered one.
        model->requestPairDevice(copy);
        QVERIFY(m_rig->sender.verifyCalls.isEmpty());
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        QCOMPARE(model->pairing()->pairingCode(), QString());

        // Entering the code makes it the phone.
        model->setPairingCode(QStringLiteral("1357"));
        model->confirmPairingCode();
        QTRY_COMPARE(model->pairing()->selectedDeviceId(), std::optional<QString>(phone.id));
        // The ports tell the two apart: 1002 is the copy, 1001 the phone trusted first.
        QCOMPARE(m_rig->sender.verifyCalls.last().to.port, quint16(1002));
        // Pairing again replaces the remembered host, so from now on other.local is the service
        // that belongs to this id.
        QCOMPARE(m_rig->trustedPhoneStore.rememberedService(phone.id),
                 (TrustedPhoneService{copy.serviceName, QStringLiteral("other.local")}));
    }

    // Two listed services claim the same id. Although one of them matches the remembered service
    // exactly, nothing connects or is sent by itself. Once the user picks the phone, sends have to
    // go to port 1001, so the target cannot be looked up by id alone: that could find the copy on
    // port 1002.
    void twoServicesWithTheTrustedId_nothingAutomatic_sendGoesToTheRemembered()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"), 1001);
        const auto copy = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("AAA Phone"), 1002);
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("2468"),
                                       TrustedPhoneService{phone.serviceName, phone.endpoint.hostName});
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("waiting"))});
        auto model = m_rig->makeModel();
        m_rig->showPhones({phone, copy});
        QTRY_COMPARE(model->pairing()->discoveredDevices().size(), 2);
        QTest::qWait(700);
        QVERIFY(m_rig->sender.verifyCalls.isEmpty());

        // The user picks the phone: connected, but the queue still waits for the user.
        model->requestPairDevice(phone);
        QTRY_COMPARE(model->pairing()->selectedDeviceId(), std::optional<QString>(phone.id));
        QCOMPARE(m_rig->sender.verifyCalls.size(), 1);
        QCOMPARE(m_rig->sender.verifyCalls.first().to.port, quint16(1001));
        // Waits past the flush delay again, now counted from the connection, to show that picking
        // the phone by hand does not start the flush either.
        QTest::qWait(700);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        QCOMPARE(model->delivery()->pendingQueue().size(), 1);

        model->setText(QStringLiteral("hello"));
        model->handleSendTapped();
        // The one call is for the text typed just now, and it goes to the phone the user picked.
        QTRY_COMPARE(m_rig->sender.sendCalls.size(), 1);
        QCOMPARE(m_rig->sender.sendCalls.first().to.port, quint16(1001));
    }

    // The record is made without a service, only id, name and code. The first service that accepts
    // the code is written into it, here the name Phone and the host phone.local, so later launches
    // can compare against them.
    void recordFromBefore_adoptsTheServiceThatAccepts()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("2468"));
        PairingParts parts(*m_rig);
        m_rig->showPhones({phone});
        QTRY_COMPARE(parts.pairing.selectedDeviceId(), std::optional<QString>(phone.id));
        QCOMPARE(m_rig->trustedPhoneStore.rememberedService(phone.id),
                 (TrustedPhoneService{QStringLiteral("Phone"), QStringLiteral("phone.local")}));
    }

    void selectedPhoneDisappears_andComesBack()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        PairingParts parts(*m_rig);
        m_rig->showPhones({phone});
        QTRY_VERIFY(parts.pairing.selectedDeviceId());
        // An empty list means the phone has gone. The selection is dropped, but code and trust
        // stay, and that is what lets it reconnect below without a dialog.
        m_rig->showPhones({});
        QTRY_VERIFY(!parts.pairing.selectedDeviceId());
        QCOMPARE(parts.pairing.pairingCode(), QStringLiteral("1234"));
        m_rig->showPhones({phone});
        QTRY_COMPARE(parts.pairing.selectedDeviceId(), std::optional<QString>(phone.id));
        // One verification for each appearance: coming back means the code is checked again, not
        // that the earlier result is reused.
        QCOMPARE(m_rig->sender.verifyCalls.size(), 2);
    }

    // Everything that is not a digit is dropped first, then the rest is cut to four: "12a34" keeps
    // its 4 and gives "1234", "123456" loses 5 and 6. A shorter result such as "12" is kept as it
    // is, since the user may still be typing.
    void pairingCode_keepsFourNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters dropped") << QStringLiteral("12a34") << QStringLiteral("1234");
        QTest::newRow("fifth digit dropped") << QStringLiteral("123456") << QStringLiteral("1234");
        QTest::newRow("spaces") << QStringLiteral(" 1 2 ") << QStringLiteral("12");
    }
    void pairingCode_keepsFourNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        PairingParts parts(*m_rig);
        parts.pairing.setPairingCode(typed);
        QCOMPARE(parts.pairing.pairingCode(), kept);
        // The composer's own code is stored as it was kept.
        PairingCodeStore again(m_rig->settings, m_rig->credentials);
        QCOMPARE(again.load(), kept);
    }

    void confirm_incompleteCode_makesNoRequest()
    {
        PairingParts parts(*m_rig);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->showPhones({phone});
        QTRY_COMPARE(parts.pairing.discoveredDevices().size(), 1);
        parts.pairing.requestPairDevice(phone);
        QVERIFY(parts.pairingCodeEntry.isShowing);
        // Three digits are one short of a code, so confirming stops at the message and the phone
        // is not asked.
        parts.pairing.setPairingCode(QStringLiteral("123"));
        parts.pairing.confirmPairingCode();
        QCOMPARE(parts.pairing.pairingErrorMessage(),
                 std::optional<QString>(QStringLiteral("请输入手机上显示的 4 位数字配对码")));
        QVERIFY(m_rig->sender.verifyCalls.isEmpty());
    }

    // The code under test is the one sent when confirming, not the one in the field when the reply
    // arrives. Trusting the later 9999 would store a code that the phone has not accepted.
    void confirm_trustsTheCodeThatWasVerified()
    {
        PairingParts parts(*m_rig);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->showPhones({phone});
        QTRY_COMPARE(parts.pairing.discoveredDevices().size(), 1);
        parts.pairing.requestPairDevice(phone);
        parts.pairing.setPairingCode(QStringLiteral("4321"));
        // Holds the phone's answer back until release(), which leaves a gap between request and
        // reply in which the code can be changed.
        m_rig->sender.holdReplies = true;
        parts.pairing.confirmPairingCode();
        QVERIFY(parts.pairing.isVerifyingPairingCode());
        // The user types on while the phone checks the code.
        parts.pairing.setPairingCode(QStringLiteral("9999"));
        m_rig->sender.release();
        QTRY_VERIFY(!parts.pairing.isVerifyingPairingCode());
        QCOMPARE(m_rig->sender.verifyCalls.first().code, QStringLiteral("4321"));
        QCOMPARE(m_rig->trustedPhoneStore.code(phone.id), std::optional<QString>(QStringLiteral("4321")));
        // The field goes back to the verified code too, so the shown code and the trusted one
        // agree.
        QCOMPARE(parts.pairing.pairingCode(), QStringLiteral("4321"));
        QCOMPARE(parts.pairing.selectedDeviceId(), std::optional<QString>(phone.id));
        QVERIFY(!parts.pairingCodeEntry.isShowing);
        QCOMPARE(parts.toast.message(),
                 std::optional<QString>(QStringLiteral("✅ 已配对并连接到「\u2068Phone\u2069」")));
        // Compared with a margin of five seconds because time passes between the pairing and this
        // line.
        QVERIFY(m_rig->trustedPhoneStore.recordsById().value(phone.id).pairedAt.secsTo(
                    QDateTime::currentDateTimeUtc()) < 5);
    }

    // A refused first pairing leaves the dialog open with the sender's own error text, so the user
    // can correct the code and try again. No phone becomes selected.
    void confirm_rejected_showsErrorAndKeepsDialog()
    {
        PairingParts parts(*m_rig);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->showPhones({phone});
        QTRY_COMPARE(parts.pairing.discoveredDevices().size(), 1);
        m_rig->sender.verifyScript = [](const FakeMomentSender::VerifyCall &) {
            return rejected();
        };
        parts.pairing.requestPairDevice(phone);
        parts.pairing.setPairingCode(QStringLiteral("0000"));
        parts.pairing.confirmPairingCode();
        QTRY_VERIFY(!parts.pairing.isVerifyingPairingCode());
        QCOMPARE(parts.pairing.pairingErrorMessage(),
                 std::optional<QString>(MomentSendError::invalidPairingCode().description()));
        QVERIFY(parts.pairingCodeEntry.isShowing);
        QVERIFY(!parts.pairing.selectedDeviceId());
    }

    // Picking a trusted phone first tries its remembered 1234 without asking. When that is
    // refused, the trust is dropped, the field emptied and the dialog opened with the error. The
    // phone is not announced through showPhones(), so no automatic connection runs alongside the
    // picked one.
    void pickTrustedPhone_rejectedCode_forgetsAndAsksAgain()
    {
        PairingParts parts(*m_rig);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        m_rig->sender.verifyScript = [](const FakeMomentSender::VerifyCall &) {
            return rejected();
        };
        parts.pairing.requestPairDevice(phone);
        QTRY_VERIFY(!parts.pairing.isVerifyingPairingCode());
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(phone.id));
        QVERIFY(parts.pairingCodeEntry.isShowing);
        QVERIFY(parts.pairing.pairingCode().isEmpty());
        QCOMPARE(parts.pairing.pairingErrorMessage(),
                 std::optional<QString>(MomentSendError::invalidPairingCode().description()));
    }

    void unpair_withNothingSelected_doesNothing()
    {
        PairingParts parts(*m_rig);
        // The missing toast is the sign that the call returned early, since unpairing a selected
        // phone announces itself.
        parts.pairing.unpairCurrentDevice();
        QVERIFY(!parts.toast.message());
    }

    void unpairAndClearAll()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        PairingParts parts(*m_rig);
        m_rig->showPhones({phone});
        QTRY_VERIFY(parts.pairing.selectedDeviceId());
        // Unpairing clears three things together: the selection, the current code and the trust
        // record. With the record gone, the phone needs its code typed again.
        parts.pairing.unpairCurrentDevice();
        QVERIFY(!parts.pairing.selectedDeviceId());
        QVERIFY(parts.pairing.pairingCode().isEmpty());
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(phone.id));
        QCOMPARE(parts.toast.message(),
                 std::optional<QString>(QStringLiteral("已解除与「\u2068Phone\u2069」的配对")));
        // The only trusted phone is already gone by now, yet clearing still gives its toast.
        parts.pairing.clearAllTrustedPhones();
        QCOMPARE(parts.toast.message(), std::optional<QString>(QStringLiteral("已清除所有已配对设备")));
    }

    void refreshDiscovery_alwaysToasts()
    {
        PairingParts parts(*m_rig);
        // No phone was shown to the rig, so the toast does not depend on the scan finding one.
        parts.pairing.refreshDiscovery();
        QCOMPARE(parts.toast.message(),
                 std::optional<QString>(QStringLiteral("正在重新扫描身旁的「Tolvane」…")));
    }

    void equalPolishSettings_writeNothing()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        // A default-built config equals what applies when nothing is stored, so taking it over
        // changes nothing and must not create the key.
        m_rig->sender.polishConfig = SyncedPolishConfig{};
        PairingParts parts(*m_rig);
        m_rig->showPhones({phone});
        QTRY_VERIFY(parts.pairing.selectedDeviceId());
        // Waits for the ping that fetches the settings; without it the missing key could just mean
        // that nothing had been asked yet.
        QTRY_COMPARE(m_rig->sender.pingCount, 1);
        QVERIFY(!m_rig->settings.contains(QStringLiteral("tolvane.mac.syncedPolishLevel")));
    }

    // The fake sender answers a ping only when it has polish settings to give, so the first line
    // is what makes the typed address count as a phone. The first block pairs by address, and the
    // rest plays the next launch with the same stores.
    void connectByAddress_pairsTheAnsweringPhone_andReconnectsOnTheNextLaunch()
    {
        m_rig->sender.polishConfig = SyncedPolishConfig{};
        // Declared outside the block because the second launch is compared with the phone paired
        // in the first.
        std::optional<DiscoveredDevice> phone;
        {
            PairingParts parts(*m_rig);
            parts.pairing.connectByAddress(QStringLiteral("192.0.2.30:9000"));
            QTRY_VERIFY(parts.pairingCodeEntry.isShowing);
            QVERIFY(!parts.pairing.isCheckingAddress());
            QVERIFY(!parts.pairing.addressErrorMessage());
            phone = parts.pairing.pairingTargetDevice();
            QVERIFY(phone && phone->isEnteredByHand);
            // A phone entered by hand has no advertised id, so its id is built from host and port.
            // Typing the same address again gives the same id, which lets the trust record be
            // found later.
            QCOMPARE(phone->id, QStringLiteral("address:192.0.2.30:9000"));
            QCOMPARE(parts.pairing.discoveredDevices().size(), 1);

            parts.pairing.setPairingCode(QStringLiteral("4321"));
            parts.pairing.confirmPairingCode();
            QTRY_COMPARE(parts.pairing.selectedDeviceId(), std::optional<QString>(phone->id));
            QCOMPARE(m_rig->sender.verifyCalls.last().to, phone->endpoint);
            QVERIFY(m_rig->trustedPhoneStore.isTrusted(phone->id));
        }
        // Remembered: once it answers the ping, the trusted phone is chosen without a dialog.
        m_rig->discovery.stop();
        // The rig's discovery outlives the first parts and would still list the address. With it
        // stopped and emptied, the phone can only return from what was stored.
        m_rig->discovery.setManualDevices({});
        PairingParts parts(*m_rig);
        QTRY_COMPARE(parts.pairing.selectedDeviceId(), std::optional<QString>(phone->id));
        QVERIFY(!parts.pairingCodeEntry.isShowing);
    }

    void connectByAddress_badInputOrSilentHost_saysWhyAndChangesNothing()
    {
        PairingParts parts(*m_rig);
        // Port 0 is just below the allowed range of 1 to 65535, so this is turned down for its
        // form, before any host matters.
        parts.pairing.connectByAddress(QStringLiteral("192.0.2.30:0"));
        QTRY_VERIFY(parts.pairing.addressErrorMessage());
        QCOMPARE(*parts.pairing.addressErrorMessage(), QStringLiteral("端口须是 1 到 65535 之间的数字"));
        // No ping answer (the fake has no polish settings to give).
        parts.pairing.connectByAddress(QStringLiteral("192.0.2.31"));
        QTRY_VERIFY(!parts.pairing.isCheckingAddress());
        // No port was typed, so the message shows the default 8421 filled in. Starting with the
        // new address also shows that the earlier port error was replaced.
        QVERIFY(parts.pairing.addressErrorMessage()->startsWith(QStringLiteral("192.0.2.31:8421 ")));
        QVERIFY(parts.pairing.discoveredDevices().isEmpty());
        // An address that did not answer is neither listed nor remembered, so the next launch will
        // not try it.
        QVERIFY(parts.pairing.manualPhones().addresses().isEmpty());
        QVERIFY(!parts.pairingCodeEntry.isShowing);
        parts.pairing.dismissAddressError();
        QVERIFY(!parts.pairing.addressErrorMessage());
    }

    // An IPv6 address needs its brackets so that the colon before the port can be told from those
    // inside it; the toast shows it in the same form.
    void removeManualAddress_unlistsAndUnpairsIt()
    {
        m_rig->sender.polishConfig = SyncedPolishConfig{};
        PairingParts parts(*m_rig);
        parts.pairing.connectByAddress(QStringLiteral("[2001:db8::7]:9000"));
        QTRY_VERIFY(parts.pairingCodeEntry.isShowing);
        // Copied out while the dialog is open, because the id is still needed after pairing has
        // finished.
        const DiscoveredDevice phone = *parts.pairing.pairingTargetDevice();
        parts.pairing.setPairingCode(QStringLiteral("4321"));
        parts.pairing.confirmPairingCode();
        QTRY_VERIFY(parts.pairing.selectedDeviceId());

        // Removing the address while its phone is selected has to undo everything that pairing
        // made: selection, list entry and trust.
        parts.pairing.removeManualAddress(phone.id);
        QVERIFY(!parts.pairing.selectedDeviceId());
        QVERIFY(parts.pairing.discoveredDevices().isEmpty());
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(phone.id));
        QCOMPARE(parts.toast.message(),
                 std::optional<QString>(QStringLiteral("已移除「[2001:db8::7]:9000」")));
    }

    // Makes one row for each reply of HostileReplies::webServices(), so a reply added there is
    // tested here without a change.
    void webService_isNeitherPairedNorToldTheCode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        for (const auto &[name, reply] : HostileReplies::webServices())
            QTest::newRow(name) << reply;
    }
    void webService_isNeitherPairedNorToldTheCode()
    {
        QFETCH(QByteArray, reply);
        // No route is added, so the row's reply is what this peer has for whatever path is asked.
        RoutedHttpPeer web(reply);
        // Two seconds for each limit is less than the five seconds a QTRY_ check waits by default,
        // so a reply that never completes ends as an error from the sender before the check gives
        // up.
        MomentSenderService sender(m_rig->settings,
                                   MomentSenderLimits{std::chrono::seconds(2), std::chrono::seconds(2)});
        PairingParts parts(*m_rig, sender);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(web.endpoint().port);

        // Typed by hand: refused, and nothing is kept or listed.
        parts.pairing.connectByAddress(address);
        QTRY_VERIFY(!parts.pairing.isCheckingAddress());
        QCOMPARE(parts.pairing.addressErrorMessage(),
                 std::optional(address + QStringLiteral(" 上的服务不是「Tolvane」手机，请核对地址和端口")));
        QVERIFY(parts.pairing.manualPhones().addresses().isEmpty());
        QVERIFY(parts.pairing.discoveredDevices().isEmpty());
        QVERIFY(!parts.pairingCodeEntry.isShowing);

        // Advertised as a phone: the code is not accepted, and the phone stays unchosen.
        const auto advertised =
            ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"), web.endpoint().port);
        m_rig->showPhones({advertised});
        QTRY_COMPARE(parts.pairing.discoveredDevices().size(), 1);
        parts.pairing.requestPairDevice(advertised);
        // Said before a code is typed.
        QTRY_COMPARE(parts.pairing.pairingErrorMessage(),
                     std::optional(MomentSendError::notAPhone().description()));
        parts.pairing.setPairingCode(QStringLiteral("4321"));
        parts.pairing.confirmPairingCode();
        QTRY_VERIFY(!parts.pairing.isVerifyingPairingCode());
        // A full code and a confirmation do not get past the first finding: the error is still
        // that this is not a phone, not that the code is wrong.
        QCOMPARE(parts.pairing.pairingErrorMessage(),
                 std::optional(MomentSendError::notAPhone().description()));
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(advertised.id));
        QVERIFY(!parts.pairing.isPhoneOnline());

        // Searches for the digits and for the header name separately, so the code is found
        // wherever it stands in a request, and the header is found whatever its value.
        for (const QByteArray &request : web.requests())
            QVERIFY2(!request.contains("4321") && !request.contains("X-Tolvane-Pin"), request.constData());
        // Neither path may be asked for at all, which shows that pairing stops at the ping and
        // does not rely on the service refusing a code.
        QVERIFY(!web.paths().contains("/api/v1/verify"));
        QVERIFY(!web.paths().contains("/api/v1/moments"));
    }

    // The counterpart of the web service test: a peer that answers as a phone does must pair,
    // whether its address was typed or advertised. Both rows share the steps after the dialog has
    // opened.
    void phone_pairs_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::newRow("typed by hand") << true;
        QTest::newRow("advertised") << false;
    }
    void phone_pairs()
    {
        QFETCH(bool, byHand);
        // The reply for paths without a route is a 404, so a request to a wrong path fails instead
        // of passing by accident.
        RoutedHttpPeer phone(
            LoopbackHttpServer::reply(404, R"({"status":"error","error":"not found"})", "Not Found"));
        // The ping reply makes the peer count as a phone and also carries the polish settings,
        // deep and roast, that are expected at the end.
        phone.route("/api/v1/ping", LoopbackHttpServer::reply(
                                        200,
                                        R"({"status":"ok","polishLevel":"deep","personalStyle":"roast",)"
                                        R"("deviceId":"","name":""})",
                                        "OK"));
        phone.route("/api/v1/verify", LoopbackHttpServer::reply(200, R"({"status":"ok"})", "OK"));
        MomentSenderService sender(m_rig->settings,
                                   MomentSenderLimits{std::chrono::seconds(2), std::chrono::seconds(2)});
        PairingParts parts(*m_rig, sender);

        if (byHand) {
            parts.pairing.connectByAddress(QStringLiteral("127.0.0.1:%1").arg(phone.endpoint().port));
            // For a typed address the dialog opens only after the ping has been answered, so it is
            // waited for. The advertised phone below has its dialog at once.
            QTRY_VERIFY(parts.pairingCodeEntry.isShowing);
            QVERIFY(!parts.pairing.addressErrorMessage());
        } else {
            const auto advertised =
                ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"), phone.endpoint().port);
            m_rig->showPhones({advertised});
            QTRY_COMPARE(parts.pairing.discoveredDevices().size(), 1);
            parts.pairing.requestPairDevice(advertised);
            QVERIFY(parts.pairingCodeEntry.isShowing);
        }
        parts.pairing.setPairingCode(QStringLiteral("4321"));
        parts.pairing.confirmPairingCode();
        QTRY_VERIFY(parts.pairing.isPhoneOnline());
        QVERIFY(!parts.pairing.pairingErrorMessage());
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(*parts.pairing.selectedDeviceId()));
        // Waited for separately, because the phone can be online before its polish settings have
        // been taken over.
        QTRY_COMPARE(parts.polishing.syncedPolishConfig(),
                     (SyncedPolishConfig{PolishLevel::Deep, PersonalStyle::Roast}));
        // The code went to it once it had answered the ping.
        const qsizetype check = phone.paths().indexOf("/api/v1/verify");
        // indexOf gives -1 when the path was not asked for and 0 when it came first. Being above 0
        // therefore proves both that the code was checked and that another request went before it.
        QVERIFY(check > 0);
        // The same index is used in paths() and requests(), which relies on both lists being in
        // order of arrival. The line breaks on both sides make this match a whole header line, so
        // a longer value would not pass.
        QVERIFY(phone.requests().at(check).contains("\r\nX-Tolvane-Pin: 4321\r\n"));
    }

    // The flag tells the user that codes will not outlast this run, because the credential store
    // cannot keep them. It is read when pairing is built and looked at again when a code is kept,
    // and a change is announced by a signal.
    void codesInMemoryOnly_isSaid()
    {
        {
            PairingParts parts(*m_rig);
            QVERIFY(!parts.pairing.keepsPairingCodesOnlyForThisRun());
        }
        // Set before the second parts are built, so this launch starts with a store that forgets.
        m_rig->credentials.setKeepsSecretsAcrossRuns(false);
        PairingParts parts(*m_rig);
        QVERIFY(parts.pairing.keepsPairingCodesOnlyForThisRun());
        // Noticed when the store gives up half-way through a run, at the next code it keeps.
        m_rig->credentials.setKeepsSecretsAcrossRuns(true);
        QSignalSpy changed(&parts.pairing, &Pairing::pairingCodeKeepingChanged);
        // Two digits are enough, as unfinished codes are stored too. Storing this one makes
        // pairing ask the store again, and the signal comes once because the answer changed once.
        parts.pairing.setPairingCode(QStringLiteral("12"));
        QVERIFY(!parts.pairing.keepsPairingCodesOnlyForThisRun());
        QCOMPARE(changed.size(), 1);
    }
};

// The Q_OBJECT class is declared in this .cpp file, so the moc output has to be included after it;
// otherwise its meta-object code would be missing when linking.
QTEST_MAIN(PairingTest)
#include "PairingTest.moc"
