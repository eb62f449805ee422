/*
 * Runs the moment sender against a simulated phone on loopback and checks what its caller gets
 * back: success, duplicates, refused codes, polish settings and the error for each kind of bad
 * reply. A test starts a simulator with command-line arguments, asks it for its endpoint and
 * blocks on the sender's coroutine with QCoro::waitFor. Most results are turned into text first,
 * so one string comparison covers both success and failure. Simulators share state only through
 * the inbox folder, which is new for each test function and data row.
 */
#include "platform/Settings.h"
#include "services/MomentSenderService.h"
#include "support/LinkTesting.h"
#include "support/PhoneSimProcess.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using LinkTesting::outcome;

namespace {

// The simulator is started with this code, so the wrong codes in the tests (1357, 0000) must
// differ from it.
const QString kCode = QStringLiteral("2468");

// The simulated phone on a free loopback port.
class PhoneSim : public PhoneSimProcess
{
public:
    PhoneSim(const QString &folder, const QStringList &extraArguments)
        : PhoneSimProcess(loopbackArguments(kCode, folder) + extraArguments)
    {}

    Endpoint endpoint()
    {
        // Call this after start(): the port is not fixed, so it is asked of this simulator each
        // time.
        return Endpoint{QStringLiteral("phone-sim.local"), QHostAddress(QHostAddress::LocalHost), port()};
    }
};

MomentTransferPayload payloadWithPhoto(const QByteArray &jpeg)
{
    // Only the id changes between calls with the same bytes. The times are whole seconds in UTC,
    // so writing them as ISO text loses nothing and a stored copy can equal this one. The bytes
    // are not checked to be an image.
    MomentTransferPayload payload;
    payload.id = QUuid::createUuid();
    payload.body = QStringLiteral("# 今天\n> 一句 **很长** 的话");
    payload.createdAt = QDateTime(QDate(2025, 5, 4), QTime(21, 0, 5), Qt::UTC);
    PhotoPayload photo;
    photo.jpegBase64 = QString::fromLatin1(jpeg.toBase64());
    photo.captureDate = QDateTime(QDate(2025, 5, 3), QTime(10, 0, 0), Qt::UTC);
    photo.latitude = 31.2304;
    photo.longitude = 121.4737;
    payload.photo = photo;
    return payload;
}

// A duplicate delivery is "ok" too, so tests that care must look at the result's flag. A failure
// that holds no MomentSendError becomes "encoding failed".
QString sendOutcome(const std::expected<MomentSendResult, SendFailure> &result)
{
    if (result)
        return QStringLiteral("ok");
    if (const auto *error = std::get_if<MomentSendError>(&result.error()))
        return outcome(*error);
    return QStringLiteral("encoding failed");
}

} // namespace

class PhoneSimTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;

    QString inboxFolder() const { return m_dir->filePath(QStringLiteral("inbox")); }
    MomentSenderService service(std::chrono::milliseconds limit = 3s)
    {
        // The same limit fills both fields. Tests that wait for a timeout pass a short one, since
        // they have to sit it out.
        return MomentSenderService(*m_settings, MomentSenderLimits{limit, limit});
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the QTemporaryDir deletes the previous folder, so moments stored by one test
        // or row cannot turn up as duplicates in the next.
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    }

    void delivery_storesMomentAndPhoto_andKnowsItAgain()
    {
        // 4 + 70,000 + 2 = 70,006 bytes, which become 93,344 characters of Base64, so the request
        // is far larger than the other tests' few bytes.
        const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(70'000, 'j') + "\xff\xd9";
        const MomentTransferPayload payload = payloadWithPhoto(jpeg);
        {
            // The inner scope destroys this simulator before its files are read and a second one
            // opens the same folder.
            PhoneSim sim(inboxFolder(), {});
            QVERIFY(sim.start());
            QCOMPARE(sim.code(), kCode);
            auto sender = service();
            const auto first = QCoro::waitFor(sender.send(payload, sim.endpoint(), kCode));
            QCOMPARE(sendOutcome(first), QStringLiteral("ok"));
            // A failed QCOMPARE returns from the test, so the line above guarantees that `first`
            // holds a value here.
            QCOMPARE(*first, (MomentSendResult{payload.id, false}));
            const auto again = QCoro::waitFor(sender.send(payload, sim.endpoint(), kCode));
            QCOMPARE(sendOutcome(again), QStringLiteral("ok"));
            QCOMPARE(*again, (MomentSendResult{payload.id, true}));
        }

        const QDir folder(inboxFolder());
        const QString id = JsonForms::uuidText(payload.id);
        QFile stored(folder.filePath(id + QStringLiteral(".json")));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const auto document = JsonForms::parseDocument(stored.readAll());
        QVERIFY(document.has_value());
        QCOMPARE(MomentTransferPayload::fromJson(*document, DateForm::Iso), payload);
        QFile photo(folder.filePath(id + QStringLiteral(".jpg")));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QVERIFY(photo.readAll() == jpeg);

        // A new run over the same folder still knows the moment.
        PhoneSim restarted(inboxFolder(), {});
        QVERIFY(restarted.start());
        auto sender = service();
        const auto afterRestart = QCoro::waitFor(sender.send(payload, restarted.endpoint(), kCode));
        QCOMPARE(sendOutcome(afterRestart), QStringLiteral("ok"));
        QVERIFY(afterRestart->duplicate);
    }

    void wrongCodes_areRefused_thenRateLimited()
    {
        PhoneSim sim(inboxFolder(), {});
        QVERIFY(sim.start());
        auto sender = service();
        QCOMPARE(outcome(QCoro::waitFor(sender.verifyPairingCode(sim.endpoint(), kCode))),
                 QStringLiteral("ok"));
        // This send is the first wrong attempt and the loop adds numbers 2 to 5, so the lock only
        // comes if sending and verifying share one count.
        QCOMPARE(sendOutcome(QCoro::waitFor(
                     sender.send(payloadWithPhoto("x"), sim.endpoint(), QStringLiteral("1357")))),
                 outcome(MomentSendError::invalidPairingCode()));
        for (int attempt = 2; attempt <= 5; ++attempt)
            QCOMPARE(
                outcome(QCoro::waitFor(sender.verifyPairingCode(sim.endpoint(), QStringLiteral("1357")))),
                outcome(MomentSendError::invalidPairingCode()));
        // Five wrong in a row: now even the right code waits.
        const auto locked = QCoro::waitFor(sender.verifyPairingCode(sim.endpoint(), kCode));
        // Must come before error(), which is undefined on a std::expected that holds a value.
        QVERIFY(!locked);
        QCOMPARE(locked.error().kind(), MomentSendError::Kind::RateLimited);
        QVERIFY(!locked.error().message().isEmpty());
    }

    void rightCode_resetsTheCount()
    {
        PhoneSim sim(inboxFolder(), {});
        QVERIFY(sim.start());
        auto sender = service();
        // Four wrong codes stay one short of the lock. Without the reset, the first wrong code of
        // round two would be the fifth in a row and the next attempt would be rate limited.
        for (int round = 0; round < 3; ++round) {
            for (int attempt = 0; attempt < 4; ++attempt)
                QCOMPARE(
                    outcome(QCoro::waitFor(sender.verifyPairingCode(sim.endpoint(), QStringLiteral("0000")))),
                    outcome(MomentSendError::invalidPairingCode()));
            QCOMPARE(outcome(QCoro::waitFor(sender.verifyPairingCode(sim.endpoint(), kCode))),
                     QStringLiteral("ok"));
        }
    }

    void ping_reportsTheSettingsItWasGiven_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<SyncedPolishConfig>>("expected");
        QTest::newRow("defaults") << QStringList{}
                                  << std::optional(
                                         SyncedPolishConfig{PolishLevel::Moderate, PersonalStyle::Default});
        QTest::newRow("deep roast") << QStringList{QStringLiteral("--polish-level"), QStringLiteral("deep"),
                                                   QStringLiteral("--style"), QStringLiteral("roast")}
                                    << std::optional(
                                           SyncedPolishConfig{PolishLevel::Deep, PersonalStyle::Roast});
        // Each value falls back by itself: the unknown level becomes Moderate while the valid
        // style is kept.
        QTest::newRow("unknown values")
            << QStringList{QStringLiteral("--polish-level"), QStringLiteral("extreme"),
                           QStringLiteral("--style"), QStringLiteral("friendly")}
            << std::optional(SyncedPolishConfig{PolishLevel::Moderate, PersonalStyle::Friendly});
        // Here --only confines the silence to ping. The caller gets an empty optional, with no
        // error to tell why.
        QTest::newRow("ping never answered")
            << QStringList{QStringLiteral("--only"), QStringLiteral("ping"), QStringLiteral("--never-answer")}
            << std::optional<SyncedPolishConfig>();
    }
    void ping_reportsTheSettingsItWasGiven()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<SyncedPolishConfig>, expected);
        PhoneSim sim(inboxFolder(), arguments);
        QVERIFY(sim.start());
        auto sender = service(500ms);
        QCOMPARE(QCoro::waitFor(sender.fetchPolishConfig(sim.endpoint())), expected);
    }

    void misbehaviour_reachesTheSender_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString timeout = outcome(MomentSendError::timeout());
        const QString invalid = outcome(MomentSendError::invalidResponse());
        QTest::newRow("never answers") << QStringList{QStringLiteral("--never-answer")} << timeout;
        // Against the 700 ms limit in the test body, a delay of 3000 times out and the 100 in the
        // next row does not.
        QTest::newRow("answers late")
            << QStringList{QStringLiteral("--delay"), QStringLiteral("3000")} << timeout;
        QTest::newRow("answers a little late")
            << QStringList{QStringLiteral("--delay"), QStringLiteral("100")} << QStringLiteral("ok");
        // Bytes do arrive here, but a reply that is still incomplete at the limit must count as a
        // timeout.
        QTest::newRow("trickles") << QStringList{QStringLiteral("--trickle"), QStringLiteral("40")}
                                  << timeout;
        QTest::newRow("closes at once") << QStringList{QStringLiteral("--close-at-once")}
                                        << outcome(MomentSendError::closedWithoutReply());
        QTest::newRow("garbage") << QStringList{QStringLiteral("--garbage")} << invalid;
        QTest::newRow("oversized") << QStringList{QStringLiteral("--oversized"), QStringLiteral("3000000")}
                                   << invalid;
        // With no --error text the message is built from the status; the 422 row shows a given
        // text reaching the caller unchanged.
        QTest::newRow("503") << QStringList{QStringLiteral("--status"), QStringLiteral("503")}
                             << outcome(MomentSendError::serverError(QStringLiteral("HTTP 503")));
        QTest::newRow("422 with a message")
            << QStringList{QStringLiteral("--status"), QStringLiteral("422"), QStringLiteral("--error"),
                           QStringLiteral("正文太长")}
            << outcome(MomentSendError::badRequest(QStringLiteral("正文太长")));
        QTest::newRow("429") << QStringList{QStringLiteral("--status"), QStringLiteral("429")}
                             << outcome(MomentSendError::rateLimited(
                                    QStringLiteral("配对码错误次数过多，请稍后重试")));
        // Only verify answers with garbage, so this row passes only if send does not depend on a
        // verify request.
        QTest::newRow("misbehaving elsewhere only")
            << QStringList{QStringLiteral("--only"), QStringLiteral("verify"), QStringLiteral("--garbage")}
            << QStringLiteral("ok");
    }
    void misbehaviour_reachesTheSender()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        PhoneSim sim(inboxFolder(), arguments);
        QVERIFY(sim.start());
        auto sender = service(700ms);
        QCOMPARE(sendOutcome(QCoro::waitFor(sender.send(payloadWithPhoto("jpeg"), sim.endpoint(), kCode))),
                 expected);
    }
};

// Provides the QCoreApplication whose event loop QCoro::waitFor runs on, without needing a
// display.
QTEST_GUILESS_MAIN(PhoneSimTest)
#include "PhoneSimTest.moc"
