// The phone link against peers that misbehave on purpose: every exchange must end by its time
// limit with the error that fits, without the reply filling memory, and the link must work again
// for the next request.
#include "platform/Settings.h"
#include "services/MomentSenderService.h"
#include "support/HostileReplies.h"
#include "support/LinkTesting.h"
#include "support/PeakMemoryProbe.h"
#include "support/ScriptedPeer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using LinkTesting::outcome;
using Script = ScriptedPeer::Script;
using namespace HostileReplies;

Q_DECLARE_METATYPE(ScriptedPeer::Script)

namespace {

const QUuid kPayloadId = QUuid(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
const QString kPhoneId = QStringLiteral("9B2C1E7A-0D4F-4C3B-8E55-1A2B3C4D5E6F");
constexpr qint64 kMiB = 1024 * 1024;
// Far above what one exchange needs (the reply cap is 1 MiB), far below a 100 MB reply held whole.
constexpr qint64 kPeakGrowthBound = 64 * kMiB;
// A result due at the time limit may come this much later on a loaded machine.
constexpr qint64 kLateSlackMs = 2000;

MomentTransferPayload payload()
{
    MomentTransferPayload p;
    p.id = kPayloadId;
    p.body = QStringLiteral("一条 **随笔**");
    p.createdAt = QDateTime(QDate(2025, 3, 1), QTime(8, 15), Qt::UTC);
    return p;
}

// The fields a phone would be believed on, next to whatever else the body carries.
QByteArray deliveryBody(const QByteArray &extra = {})
{
    QByteArray body = "{\"momentId\":\"" + kPhoneId.toLatin1() + "\",\"duplicate\":true";
    if (!extra.isEmpty())
        body += ",\"deep\":" + extra;
    return body + '}';
}

// One call of the link, told as a line: "ok(<id>[, duplicate])" for a delivery, "ok" for a check,
// "config(<level>, <style>)" or "nothing" for a ping, else the error.
QString run(MomentSenderService &sender, const QString &operation, const Endpoint &to)
{
    if (operation == QLatin1String("send")) {
        const auto result = QCoro::waitFor(sender.send(payload(), to, QStringLiteral("0427")));
        if (!result) {
            if (const auto *error = std::get_if<MomentSendError>(&result.error()))
                return outcome(*error);
            return QStringLiteral("encoding failed");
        }
        return QStringLiteral("ok(%1%2)")
            .arg(JsonForms::uuidText(result->momentId),
                 result->duplicate ? QStringLiteral(", duplicate") : QString());
    }
    if (operation == QLatin1String("verify"))
        return outcome(QCoro::waitFor(sender.verifyPairingCode(to, QStringLiteral("0427"))));
    const auto config = QCoro::waitFor(sender.fetchPolishConfig(to));
    if (!config)
        return QStringLiteral("nothing");
    return QStringLiteral("config(%1, %2)")
        .arg(PolishVocabulary::toRawValue(config->level), PolishVocabulary::toRawValue(config->style));
}

} // namespace

class HostilePhoneLinkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    }

    void hostilePeer_endsInTime_withBoundedMemory_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("operation");
        // The limit of every exchange; 0 for the limits the app runs with (12 s and 4 s).
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("expected");

        const QString timeout = outcome(MomentSendError::timeout());
        const QString invalid = outcome(MomentSendError::invalidResponse());
        const QString fallback = QStringLiteral("ok(%1)").arg(JsonForms::uuidText(kPayloadId));
        const QByteArray ok = head("HTTP/1.1 200 OK");
        const Script trickle = oneByteASecond();
        const Script flood = hundredMegabytes();
        const Script midHead = closingInTheHead();
        const Script lfOnly = lfLineEnds();
        const QByteArray deep = deepArrays();

        QTest::newRow("never answers: delivery") << Script::silent() << "send" << 1500 << timeout;
        QTest::newRow("never answers: check") << Script::silent() << "verify" << 1500 << timeout;
        QTest::newRow("never answers: ping") << Script::silent() << "ping" << 1500 << "nothing";
        QTest::newRow("one byte a second: delivery") << trickle << "send" << 2500 << timeout;
        // Bytes keep arriving, so no idle limit could end this: only the whole exchange's 12 s do.
        QTest::newRow("one byte a second: delivery, the app's own limit")
            << trickle << "send" << 0 << timeout;
        QTest::newRow("one byte a second: check") << trickle << "verify" << 2500 << timeout;
        // A long limit: only the cut at the reply cap can end these in time.
        QTest::newRow("100 MB: delivery") << flood << "send" << 30'000 << invalid;
        QTest::newRow("100 MB: ping") << flood << "ping" << 30'000 << "nothing";
        QTest::newRow("closes in the head: delivery") << midHead << "send" << 5000 << invalid;
        QTest::newRow("closes in the head: check") << midHead << "verify" << 5000 << invalid;
        QTest::newRow("LF line ends: delivery") << lfOnly << "send" << 5000 << invalid;
        QTest::newRow("LF line ends: check") << lfOnly << "verify" << 5000 << invalid;
        QTest::newRow("LF line ends: ping") << lfOnly << "ping" << 5000 << "nothing";
        QTest::newRow("garbage: delivery")
            << Script::answering(garbage(4096, 1)) << "send" << 5000 << invalid;
        QTest::newRow("garbage around a blank line: delivery")
            << Script::answering(garbage(2048, 2) + "\r\n\r\n" + garbage(2048, 3)) << "send" << 5000
            << invalid;
        QTest::newRow("garbage: ping") << Script::answering(garbage(4096, 4)) << "ping" << 5000 << "nothing";
        QTest::newRow("status line of 10 000 characters, one word")
            << longStatusLine() << "send" << 5000 << invalid;
        QTest::newRow("status code of 10 000 digits")
            << Script::answering(head("HTTP/1.1 2" + QByteArray(9'990, '0') + " OK") + "{}") << "send" << 5000
            << invalid;
        // The reason phrase is not read: a 200 is a 200 however long the words after it.
        QTest::newRow("reason phrase of 10 000 characters")
            << Script::answering(head("HTTP/1.1 200 " + QByteArray(9'987, 'k')) + "{}") << "send" << 5000
            << fallback;
        // Believed when shallow; nested 100 000 deep the body is no reply object, so nothing in it
        // counts and the delivery stands under the moment's own id.
        QTest::newRow("reply fields, shallow") << Script::answering(ok + deliveryBody()) << "send" << 5000
                                               << QStringLiteral("ok(%1, duplicate)").arg(kPhoneId);
        QTest::newRow("JSON 100 000 arrays deep: delivery")
            << Script::answering(ok + deliveryBody(deep)) << "send" << 5000 << fallback;
        QTest::newRow("JSON 100 000 objects deep: delivery")
            << Script::answering(ok + deliveryBody(deepObjects())) << "send" << 5000 << fallback;
        QTest::newRow("JSON 100 000 deep: refused delivery")
            << Script::answering(head("HTTP/1.1 422 Nope") + "{\"error\":\"believed\",\"deep\":" + deep + '}')
            << "send" << 5000 << outcome(MomentSendError::badRequest(QStringLiteral("HTTP 422")));
        QTest::newRow("JSON 100 000 deep: check")
            << Script::answering(head("HTTP/1.1 429 Slow") + "{\"error\":\"believed\",\"deep\":" + deep + '}')
            << "verify" << 5000
            << outcome(MomentSendError::rateLimited(QStringLiteral("配对码错误次数过多，请稍后重试")));
        QTest::newRow("JSON 100 000 deep: ping")
            << Script::answering(ok + "{\"polishLevel\":\"deep\",\"deep\":" + deep + '}') << "ping" << 5000
            << "nothing";
    }
    void hostilePeer_endsInTime_withBoundedMemory()
    {
        QFETCH(Script, script);
        QFETCH(QString, operation);
        QFETCH(int, limitMs);
        QFETCH(QString, expected);

        const MomentSenderLimits limits = limitMs > 0 ? MomentSenderLimits{std::chrono::milliseconds(limitMs),
                                                                           std::chrono::milliseconds(limitMs)}
                                                      : MomentSenderLimits{};
        const qint64 limit = (operation == QLatin1String("send") ? limits.delivery : limits.check).count();
        MomentSenderService sender(*m_settings, limits);
        ScriptedPeer peer(script);

        const PeakMemoryProbe memory;
        QElapsedTimer clock;
        clock.start();
        const QString result = run(sender, operation, peer.endpoint());
        const qint64 elapsed = clock.elapsed();
        const qint64 growth = memory.growthBytes();
        const qint64 peerSent = peer.bytesSent();
        qInfo("%s in %lld ms of %lld; peak memory +%.2f MiB%s; the peer got %.2f MiB out", qPrintable(result),
              elapsed, limit, double(growth) / kMiB, memory.exact() ? "" : " (past the earlier peak)",
              double(peerSent) / kMiB);

        QCOMPARE(result, expected);
        QVERIFY2(elapsed <= limit + kLateSlackMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        if (expected == outcome(MomentSendError::timeout()))
            QVERIFY2(elapsed >= limit, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QVERIFY(growth >= 0);
        QVERIFY2(growth < kPeakGrowthBound, qPrintable(QStringLiteral("%1 bytes").arg(growth)));
        if (script.flood > 0)
            QVERIFY2(peerSent < script.flood, "the whole flood was taken in");

        // Nothing of the exchange lingers: the next request to the same peer goes through. The
        // answer fits every endpoint: a delivery's fields and the ping's.
        peer.setScript(Script::answering(ScriptedPeer::httpReply(
            200, R"({"status":"ok","polishLevel":"moderate","personalStyle":"default",)" +
                     deliveryBody().mid(1))));
        const QString next = run(sender, operation, peer.endpoint());
        if (operation == QLatin1String("send"))
            QCOMPARE(next, QStringLiteral("ok(%1, duplicate)").arg(kPhoneId));
        else if (operation == QLatin1String("verify"))
            QCOMPARE(next, QStringLiteral("ok"));
        else
            QCOMPARE(next, QStringLiteral("config(moderate, default)"));
    }
};

QTEST_GUILESS_MAIN(HostilePhoneLinkTest)
#include "HostilePhoneLinkTest.moc"
