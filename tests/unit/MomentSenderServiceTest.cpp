/*
 * Runs MomentSenderService against scripted loopback peers and checks both directions: the exact
 * bytes it writes, and the result it makes of each reply. Small helpers build a service on the
 * test's own settings, wait for the coroutine to finish and turn the result into a short string,
 * so that tables can list expected outcomes as text. A delivery goes straight to the phone,
 * whereas a pairing check first pings and sends the code only once the ping was answered like a
 * phone. Many expected request counts and paths below rest on that order. The last tests cover
 * refused connections, time limits and a service destroyed in the middle of a call.
 */
#include "services/MomentSenderService.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "support/HostileReplies.h"
#include "support/LinkTesting.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScriptedPeer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using LinkTesting::outcome;
using Script = ScriptedPeer::Script;

namespace {

// Stored by init() before each test, so it is also the id spelled out in the expected request
// headers.
const QString kStoredClientId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
// The id a delivery reports when the reply holds no usable one. kPhoneId differs from it so that a
// test can tell which of the two was taken.
const QUuid kPayloadId = QUuid(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
const QUuid kPhoneId = QUuid(QStringLiteral("9B2C1E7A-0D4F-4C3B-8E55-1A2B3C4D5E6F"));

// The expected request in requests_areWrittenExactly_data() spells out these values, so a change
// here also changes its JSON and its Content-Length. The photo's longitude stays unset and is
// therefore absent from the JSON. The body mixes Chinese, an emoji and ASCII to make byte and
// character counts differ.
MomentTransferPayload samplePayload()
{
    MomentTransferPayload payload;
    payload.id = kPayloadId;
    payload.body = QStringLiteral("你好 ✨ **hi**");
    payload.createdAt = QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30), Qt::UTC);
    payload.isProfessionalInterest = true;
    PhotoPayload photo;
    photo.jpegBase64 = QStringLiteral("/9j/");
    photo.latitude = 59.5;
    payload.photo = photo;
    return payload;
}

// A failed delivery holds either a MomentSendError or a JsonError. The "encoding: " prefix keeps
// the second kind apart, so a payload that could not be written is not mistaken for a network
// failure.
QString sendOutcome(const std::expected<MomentSendResult, SendFailure> &result)
{
    if (result)
        return QStringLiteral("ok");
    if (const auto *error = std::get_if<MomentSendError>(&result.error()))
        return outcome(*error);
    return QStringLiteral("encoding: ") + std::get<JsonError>(result.error()).description();
}

// Takes the status line without its line end and sends it as given, which lets the tables write
// malformed ones. There is no Content-Length, so the body ends where the peer closes the
// connection.
QByteArray reply(const char *statusLine, const QByteArray &body = {})
{
    return QByteArray(statusLine) + "\r\nContent-Type: application/json\r\n\r\n" + body;
}

// What a phone answers to the ping, and to anything else that goes well.
const QByteArray kPhoneOk = ScriptedPeer::httpReply(
    200, R"({"status":"ok","polishLevel":"deep","personalStyle":"roast","deviceId":"p1","name":"Phone"})");

// "config(<level>, <style>)", or the error.
QString pingOutcome(const std::expected<SyncedPolishConfig, MomentSendError> &result)
{
    if (!result)
        return outcome(result.error());
    // Uses the raw vocabulary values, the same spelling the phone sends, so a fallback shows up by
    // name, as in "config(moderate, default)".
    return QStringLiteral("config(%1, %2)")
        .arg(PolishVocabulary::toRawValue(result->level), PolishVocabulary::toRawValue(result->style));
}

} // namespace

// The helpers make a new service for each call, so what one call leaves for the next is only what
// it wrote to m_settings. clientId_isKeptOrReplaced relies on this to see that the id is stored
// and not just remembered.
class MomentSenderServiceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Its file lives in m_dir. Being declared after m_dir, it is destroyed first when the test
    // object goes away.
    std::unique_ptr<Settings> m_settings;

    // Two seconds each replaces the real limits, so a call that hangs fails quickly. The service
    // is built directly in the caller's variable, without a copy or move.
    MomentSenderService service(MomentSenderLimits limits = {2s, 2s})
    {
        return MomentSenderService(*m_settings, limits);
    }

    // waitFor() runs an event loop until the coroutine ends, and the local sender stays alive
    // throughout. The case where it does not is tested on its own in
    // serviceMayGoAwayWhileACallRuns.
    std::expected<MomentSendResult, SendFailure> send(const Endpoint &to,
                                                      const QString &code = QStringLiteral("0427"),
                                                      const MomentTransferPayload &payload = samplePayload())
    {
        auto sender = service();
        return QCoro::waitFor(sender.send(payload, to, code));
    }
    std::expected<void, MomentSendError> verify(const Endpoint &to,
                                                const QString &code = QStringLiteral("0427"))
    {
        auto sender = service();
        return QCoro::waitFor(sender.verifyPairingCode(to, code));
    }
    // Gives no reason for a failure: a refused connection, a timeout and a reply that is not a
    // phone's all come back as nullopt. Use ping() where the error matters.
    std::optional<SyncedPolishConfig> fetchConfig(const Endpoint &from)
    {
        auto sender = service();
        return QCoro::waitFor(sender.fetchPolishConfig(from));
    }
    QString ping(const Endpoint &at)
    {
        auto sender = service();
        return pingOutcome(QCoro::waitFor(sender.ping(at)));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so an id
    // written by one row cannot reach the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_settings->setString(StoredSettings::clientId.key(), kStoredClientId);
    }

    void requests_areWrittenExactly_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("expected");
        // The body's Content-Length counts UTF-8 bytes: 183 bytes, 177 characters.
        QTest::newRow("delivery")
            << QStringLiteral("send")
            << QByteArray("POST /api/v1/moments HTTP/1.1\r\n"
                          "Host: tolvane-inbox.local\r\n"
                          "Content-Type: application/json; charset=utf-8\r\n"
                          "Content-Length: 183\r\n"
                          "X-Tolvane-Pin: 0427\r\n"
                          "X-Tolvane-Client: 6F9619FF-8B86-D011-B42D-00C04FC964FF\r\n"
                          "Connection: close\r\n"
                          "\r\n"
                          "{\"body\":\"你好 ✨ **hi**\",\"createdAt\":\"2025-03-01T08:15:30Z\","
                          "\"id\":\"3F2504E0-4F89-11D3-9A0C-0305E82C3301\",\"isProfessionalInterest\":true,"
                          "\"photo\":{\"jpegBase64\":\"/9j/\",\"latitude\":59.5}}");
        // The check has no body but still states Content-Length: 0, and it carries the same code
        // and client headers as a delivery.
        QTest::newRow("pairing check")
            << QStringLiteral("verify")
            << QByteArray("POST /api/v1/verify HTTP/1.1\r\n"
                          "Host: tolvane-inbox.local\r\n"
                          "Content-Length: 0\r\n"
                          "X-Tolvane-Pin: 0427\r\n"
                          "X-Tolvane-Client: 6F9619FF-8B86-D011-B42D-00C04FC964FF\r\n"
                          "Connection: close\r\n"
                          "\r\n");
        // Neither the code nor the client id is in a ping, because at this point nothing has shown
        // that the other end is a phone.
        QTest::newRow("ping") << QStringLiteral("ping")
                              << QByteArray("GET /api/v1/ping HTTP/1.1\r\n"
                                            "Host: tolvane-inbox.local\r\n"
                                            "Connection: close\r\n"
                                            "\r\n");
    }
    void requests_areWrittenExactly()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, expected);
        // One answer has to serve all three operations: the check and the config need a ping reply
        // with "status":"ok", and a delivery accepts any 2xx.
        ScriptedPeer peer(Script::answering(kPhoneOk));
        if (operation == QLatin1String("send"))
            QCOMPARE(sendOutcome(send(peer.endpoint())), QStringLiteral("ok"));
        else if (operation == QLatin1String("verify"))
            QCOMPARE(outcome(verify(peer.endpoint())), QStringLiteral("ok"));
        else
            QVERIFY(fetchConfig(peer.endpoint()).has_value());
        // The check comes after a ping.
        QCOMPARE(peer.requests().size(), operation == QLatin1String("verify") ? 2 : 1);
        // last() skips the ping that comes before a check. Comparing as QString keeps the Chinese
        // text readable when the test fails.
        QCOMPARE(QString::fromUtf8(peer.requests().last()), QString::fromUtf8(expected));
    }

    void clientId_isKeptOrReplaced_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("not a UUID") << std::optional<QString>(QStringLiteral("mac-1")) << false;
        // Sent as it stands, this value would end its header line early and add a second
        // X-Tolvane-Pin line. It has to be replaced, not trimmed to its valid start.
        QTest::newRow("a header of its own")
            << std::optional<QString>(kStoredClientId + QStringLiteral("\r\nX-Tolvane-Pin: 0000")) << false;
        QTest::newRow("upper-case UUID") << std::optional<QString>(kStoredClientId) << true;
        // A stored id keeps its case, although a newly made one is upper-case.
        QTest::newRow("lower-case UUID") << std::optional<QString>(kStoredClientId.toLower()) << true;
    }
    void clientId_isKeptOrReplaced()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, kept);
        const QString key = StoredSettings::clientId.key();
        // init() has already stored an id, so the "none" row must remove it; skipping the write
        // would test the wrong case.
        if (stored)
            m_settings->setString(key, *stored);
        else
            m_settings->remove(key);

        ScriptedPeer peer(Script::answering(kPhoneOk));
        QCOMPARE(outcome(verify(peer.endpoint())), QStringLiteral("ok"));
        QCOMPARE(sendOutcome(send(peer.endpoint())), QStringLiteral("ok"));

        const auto now = m_settings->string(key);
        QVERIFY(now.has_value());
        if (kept) {
            QCOMPARE(*now, *stored);
        } else {
            // The new id is not known in advance, so only its form is checked: it parses as a UUID
            // and holds no lower-case letters.
            QVERIFY(JsonForms::parseUuid(*now).has_value());
            QCOMPARE(*now, now->toUpper());
        }
        // The check and the delivery carry the same id, the one now stored, on a line of its own;
        // the ping before the check carries none.
        const QByteArray line = "\r\nX-Tolvane-Client: " + now->toUtf8() + "\r\nConnection: close\r\n";
        // Ping, check, delivery, in that order. Both calls ran on separate services, so a matching
        // id in the last two must have come through the settings.
        QCOMPARE(peer.requests().size(), 3);
        QVERIFY(!peer.requests().at(0).contains("X-Tolvane-Client"));
        QVERIFY(peer.requests().at(1).contains(line));
        QVERIFY(peer.requests().at(2).contains(line));
    }

    void malformedCode_isRefusedWithoutContactingThePhone_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString();
        QTest::newRow("three digits") << QStringLiteral("042");
        QTest::newRow("five digits") << QStringLiteral("04271");
        QTest::newRow("letter") << QStringLiteral("04a7");
        // Four characters long, so a length test alone would let it through, and the line break
        // would end up inside the header.
        QTest::newRow("line break") << QStringLiteral("04\r\n");
        QTest::newRow("nul") << QString(QStringLiteral("042") + QChar(u'\0'));
        // Four decimal digits by Unicode's rules, which QChar::isDigit() accepts. Only 0 to 9 in
        // ASCII count as a code.
        QTest::newRow("other digits") << QStringLiteral("٠٤٢٧");
    }
    void malformedCode_isRefusedWithoutContactingThePhone()
    {
        QFETCH(QString, code);
        ScriptedPeer peer(Script::answering(ScriptedPeer::httpReply(200, "{}")));
        QCOMPARE(sendOutcome(send(peer.endpoint(), code)), outcome(MomentSendError::invalidPairingCode()));
        QCOMPARE(outcome(verify(peer.endpoint(), code)), outcome(MomentSendError::invalidPairingCode()));
        // Zero connections also rules out the ping: verify checks the form of the code before it
        // asks whether a phone is there.
        QCOMPARE(peer.connectionCount(), 0);
    }

    void unencodablePayload_failsBeforeConnecting()
    {
        ScriptedPeer peer(Script::answering(ScriptedPeer::httpReply(200, "{}")));
        MomentTransferPayload payload = samplePayload();
        // JSON has no way to write infinity, so encoding fails. The photo is set by
        // samplePayload(), which makes the access through -> valid.
        payload.photo->longitude = qInf();
        const auto result = send(peer.endpoint(), QStringLiteral("0427"), payload);
        QVERIFY(!result);
        QVERIFY(std::holds_alternative<JsonError>(result.error()));
        QCOMPARE(peer.connectionCount(), 0);
    }

    // In this table any 2xx status means the moment arrived, and the body can only refine the
    // result. An unreadable body must not turn a delivery into a failure, or the user would send
    // the same moment again.
    void send_mapsTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QUuid>("momentId");
        QTest::addColumn<bool>("duplicate");
        const QString ok = QStringLiteral("ok");
        const QByteArray phoneId = kPhoneId.toString(QUuid::WithoutBraces).toUtf8();

        QTest::newRow("200 with the phone's id")
            << reply("HTTP/1.1 200 OK",
                     R"({"status":"ok","momentId":")" + phoneId + R"(","duplicate":false})")
            << ok << kPhoneId << false;
        // "m-17" does not parse as a UUID, so the result falls back to the id of the payload that
        // was sent.
        QTest::newRow("201, id not a UUID")
            << reply("HTTP/1.1 201 Created", R"({"momentId":"m-17"})") << ok << kPayloadId << false;
        QTest::newRow("200 duplicate, no id")
            << reply("HTTP/1.1 200 OK", R"({"duplicate":true})") << ok << kPayloadId << true;
        QTest::newRow("200 with null fields")
            << reply("HTTP/1.1 200 OK", R"({"momentId":null,"duplicate":null,"extra":[1]})") << ok
            << kPayloadId << false;
        QTest::newRow("200, body not JSON")
            << reply("HTTP/1.1 200 OK", "<html>") << ok << kPayloadId << false;
        // One field of the wrong type discards the whole body: the valid phone id beside it is
        // ignored too, leaving the payload's id and false.
        QTest::newRow("200, duplicate of the wrong type")
            << reply("HTTP/1.1 200 OK", R"({"momentId":")" + phoneId + R"(","duplicate":1})") << ok
            << kPayloadId << false;
        QTest::newRow("HTTP/1.0 without reason") << reply("HTTP/1.0 200", "{}") << ok << kPayloadId << false;
        // The code is read as an integer, so a leading plus sign is accepted and "+200" counts as
        // 200.
        QTest::newRow("signed code") << reply("HTTP/1.1 +200 OK", "{}") << ok << kPayloadId << false;
        QTest::newRow("spaces around the code")
            << reply("HTTP/1.1   299   Fine", "{}") << ok << kPayloadId << false;

        // The empty id and the false only fill the columns; the test reads them after a success
        // and not here.
        const auto failure = [](const char *name, const QByteArray &replyBytes,
                                const MomentSendError &error) {
            QTest::newRow(name) << replyBytes << outcome(error) << QUuid() << false;
        };
        failure("401", reply("HTTP/1.1 401 Unauthorized", R"({"error":"nope"})"),
                MomentSendError::invalidPairingCode());
        failure("403", reply("HTTP/1.1 403 Forbidden"), MomentSendError::invalidPairingCode());
        failure("429 without body", reply("HTTP/1.1 429 Too Many Requests"),
                MomentSendError::rateLimited(QStringLiteral("配对码错误次数过多，请稍后重试")));
        failure("429 with message", reply("HTTP/1.1 429 Too Many Requests", R"({"error":"请 30 秒后重试"})"),
                MomentSendError::rateLimited(QStringLiteral("请 30 秒后重试")));
        failure("422 with message", reply("HTTP/1.1 422 Unprocessable", R"({"error":"body too long"})"),
                MomentSendError::badRequest(QStringLiteral("body too long")));
        // An empty message that is present stays empty. "HTTP 400" would appear only if the body
        // had no message at all, as in the 404 row below.
        failure("400 with empty message", reply("HTTP/1.1 400 Bad Request", R"({"error":""})"),
                MomentSendError::badRequest(QString()));
        failure("404", reply("HTTP/1.1 404 Not Found"),
                MomentSendError::badRequest(QStringLiteral("HTTP 404")));
        failure("503 with HTML", reply("HTTP/1.1 503 Service Unavailable", "<html><body>busy</body></html>"),
                MomentSendError::serverError(QStringLiteral("HTTP 503")));
        failure("500 with message", reply("HTTP/1.1 500 Oops", R"({"error":"disk full"})"),
                MomentSendError::serverError(QStringLiteral("disk full")));
        // A redirect is not followed. Codes that are neither 2xx nor 4xx end as a server error
        // naming the code.
        failure("302", reply("HTTP/1.1 302 Found"), MomentSendError::serverError(QStringLiteral("HTTP 302")));
        failure("101", reply("HTTP/1.1 101 Switching"),
                MomentSendError::serverError(QStringLiteral("HTTP 101")));
        // -7 is still an integer, so the status line counts as readable and the code is reported;
        // a word in its place gives invalidResponse.
        failure("negative code", reply("HTTP/1.1 -7 What"),
                MomentSendError::serverError(QStringLiteral("HTTP -7")));
        // The head ends at an empty line made with CRLF. With bare LF that end is never found, so
        // even a 200 is not accepted.
        failure("LF-only line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\n{}",
                MomentSendError::invalidResponse());
        failure("closed without a byte", QByteArray(), MomentSendError::closedWithoutReply());
        failure("status line alone", "HTTP/1.1\r\n\r\n{}", MomentSendError::invalidResponse());
        failure("code not a number", reply("HTTP/1.1 OK 200", "{}"), MomentSendError::invalidResponse());
        // The number is just under 10^20, while an unsigned 64-bit integer ends near 1.8 × 10^19,
        // so the conversion fails.
        failure("code past 64 bits", reply("HTTP/1.1 99999999999999999999 Big", "{}"),
                MomentSendError::invalidResponse());
        // The code itself is readable here; the bytes in the reason phrase alone make the whole
        // head invalid.
        failure("head not UTF-8", reply("HTTP/1.1 200 \xff\xfe", "{}"), MomentSendError::invalidResponse());
        failure("garbage", "\x16\x03\x01\x02\x00garbage without a blank line",
                MomentSendError::invalidResponse());
    }
    void send_mapsTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        QFETCH(QUuid, momentId);
        QFETCH(bool, duplicate);
        ScriptedPeer peer(Script::answering(reply));
        const auto result = send(peer.endpoint());
        QCOMPARE(sendOutcome(result), expected);
        // The id and duplicate columns mean something only for a success; dereferencing a failed
        // result would be undefined behaviour.
        if (result)
            QCOMPARE(*result, (MomentSendResult{momentId, duplicate}));
    }

    // A phone that answers an error with an endless "message" is cut off after its first few
    // kilobytes; what is left of the body is not read, and the status decides.
    void errorWithAnEndlessBody_failsByItsStatus()
    {
        // The JSON string is opened and never closed, so no message can be parsed from the part
        // that is read, and the text falls back to "HTTP 500".
        const QByteArray head = reply("HTTP/1.1 500 Oops", "{\"error\":\"");
        ScriptedPeer peer(Script::answering(head).flooding(100'000'000));
        QCOMPARE(sendOutcome(send(peer.endpoint())),
                 outcome(MomentSendError::serverError(QStringLiteral("HTTP 500"))));
        // The same peer now answers with 429. The ping that starts a check already gets this
        // reply, so the check reports the rate limit.
        peer.setScript(
            Script::answering(reply("HTTP/1.1 429 Slow down", "{\"error\":\"")).flooding(100'000'000));
        QCOMPARE(outcome(verify(peer.endpoint())),
                 outcome(MomentSendError::rateLimited(QStringLiteral("配对码错误次数过多，请稍后重试"))));
        // Each flood offers 100 million bytes. The bound is far above a few kilobytes because
        // socket buffers take in data that the client never reads.
        QVERIFY(peer.bytesSent() < 10'000'000);
    }

    void verify_mapsTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        const QString ok = QStringLiteral("ok");
        QTest::newRow("200") << reply("HTTP/1.1 200 OK", R"({"status":"ok"})") << ok;
        QTest::newRow("204, no body") << reply("HTTP/1.1 204 No Content") << ok;
        // The ping passed, but a 404 for the check itself still means that this is not the phone's
        // service. A delivery maps the same status to badRequest.
        QTest::newRow("404") << reply("HTTP/1.1 404 Not Found") << outcome(MomentSendError::notAPhone());
        QTest::newRow("HTTP/1.0 without reason") << reply("HTTP/1.0 200") << ok;
        QTest::newRow("401") << reply("HTTP/1.1 401 Unauthorized")
                             << outcome(MomentSendError::invalidPairingCode());
        QTest::newRow("403") << reply("HTTP/1.1 403 Forbidden")
                             << outcome(MomentSendError::invalidPairingCode());
        QTest::newRow("429 without body")
            << reply("HTTP/1.1 429 Slow")
            << outcome(MomentSendError::rateLimited(QStringLiteral("配对码错误次数过多，请稍后重试")));
        QTest::newRow("429 with message") << reply("HTTP/1.1 429 Slow", R"({"error":"wait"})")
                                          << outcome(MomentSendError::rateLimited(QStringLiteral("wait")));
        // Other 4xx codes become serverError here, where a delivery reports badRequest: the check
        // has no content the user could correct.
        QTest::newRow("422 with message")
            << reply("HTTP/1.1 422 Unprocessable", R"({"error":"body too long"})")
            << outcome(MomentSendError::serverError(QStringLiteral("body too long")));
        QTest::newRow("400") << reply("HTTP/1.1 400 Bad Request")
                             << outcome(MomentSendError::serverError(QStringLiteral("HTTP 400")));
        QTest::newRow("503") << reply("HTTP/1.1 503 Busy", "<html>")
                             << outcome(MomentSendError::serverError(QStringLiteral("HTTP 503")));
        QTest::newRow("301") << reply("HTTP/1.1 301 Moved")
                             << outcome(MomentSendError::serverError(QStringLiteral("HTTP 301")));
        QTest::newRow("LF-only line ends")
            << QByteArray("HTTP/1.1 200 OK\n\n{}") << outcome(MomentSendError::invalidResponse());
        QTest::newRow("closed without a byte")
            << QByteArray() << outcome(MomentSendError::closedWithoutReply());
        // 0xC3 starts a two-byte UTF-8 sequence, but the carriage return follows it, so the head
        // does not decode.
        QTest::newRow("head not UTF-8")
            << reply("HTTP/1.1 200 \xc3") << outcome(MomentSendError::invalidResponse());
    }
    void verify_mapsTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        // The peer gives the row's reply to every path except the ping, which gets a good answer.
        // Without that route the check would stop at the ping and the reply under test would not
        // be reached.
        RoutedHttpPeer phone(reply);
        phone.route("/api/v1/ping", kPhoneOk);
        QCOMPARE(outcome(verify(phone.endpoint())), expected);
        QCOMPARE(phone.paths(), (QList<QByteArray>{"/api/v1/ping", "/api/v1/verify"}));
    }

    // An answer counts as a phone's only with a 2xx status, "status":"ok" and fields of the right
    // type. Most other readable replies end as notAPhone, while 429 and broken heads keep their
    // own errors.
    void ping_countsOnlyThePhonesAnswer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        const QString notAPhone = outcome(MomentSendError::notAPhone());
        QTest::newRow("the phone's answer") << kPhoneOk << QStringLiteral("config(deep, roast)");
        QTest::newRow("201, level only")
            << reply("HTTP/1.1 201 Created", R"({"status":"ok","polishLevel":"basic"})")
            << QStringLiteral("config(basic, default)");
        // An unknown level falls back to moderate by itself; the valid style beside it is kept.
        QTest::newRow("unknown level")
            << reply("HTTP/1.1 200 OK", R"({"status":"ok","polishLevel":"extreme","personalStyle":"candid"})")
            << QStringLiteral("config(moderate, candid)");
        QTest::newRow("raw values are case-sensitive")
            << reply("HTTP/1.1 200 OK", R"({"status":"ok","polishLevel":"Deep","personalStyle":"Roast"})")
            << QStringLiteral("config(moderate, default)");
        QTest::newRow("404 with a level")
            << reply("HTTP/1.1 404 Not Found", R"({"polishLevel":"deep"})") << notAPhone;
        QTest::newRow("500 with the phone's fields")
            << reply("HTTP/1.1 500 Oops", R"({"status":"ok","polishLevel":"deep","personalStyle":"roast"})")
            << notAPhone;
        QTest::newRow("settings without ok")
            << reply("HTTP/1.1 200 OK", R"({"polishLevel":"deep","personalStyle":"roast"})") << notAPhone;
        // An unknown string is tolerated, but a number where the level belongs makes the whole
        // answer invalid.
        QTest::newRow("wrong type") << reply("HTTP/1.1 200 OK", R"({"status":"ok","polishLevel":3})")
                                    << notAPhone;
        QTest::newRow("no body") << reply("HTTP/1.1 200 OK") << notAPhone;
        QTest::newRow("429") << reply("HTTP/1.1 429 Slow", R"({"error":"wait"})")
                             << outcome(MomentSendError::rateLimited(QStringLiteral("wait")));
        QTest::newRow("status line unreadable")
            << reply("garbage \xff", R"({"status":"ok","polishLevel":"basic"})")
            << outcome(MomentSendError::invalidResponse());
        QTest::newRow("LF-only line ends")
            << QByteArray("HTTP/1.1 200 OK\n\n{}") << outcome(MomentSendError::invalidResponse());
        QTest::newRow("empty reply") << QByteArray() << outcome(MomentSendError::closedWithoutReply());
    }
    void ping_countsOnlyThePhonesAnswer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        ScriptedPeer peer(Script::answering(reply));
        QCOMPARE(ping(peer.endpoint()), expected);
        QCOMPARE(peer.requests().size(), 1);
        // The settings are read from the same answer, and only from a phone's.
        const auto config = fetchConfig(peer.endpoint());
        // Rows that expect "config(" are the successful ones, so the prefix tells whether
        // fetchConfig() must return a value.
        QCOMPARE(config.has_value(), expected.startsWith(QLatin1String("config(")));
    }

    // Web services that answer JSON (or not) to every path, on an address typed by mistake or
    // behind an advertisement of the phone's service type.
    void webService_isNoPhoneAndNeverLearnsTheCode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        for (const auto &[name, reply] : HostileReplies::webServices())
            QTest::newRow(name) << reply;
    }
    void webService_isNoPhoneAndNeverLearnsTheCode()
    {
        QFETCH(QByteArray, reply);
        // No route is set, so the ping gets the same web reply as any other path.
        RoutedHttpPeer web(reply);
        const QString notAPhone = outcome(MomentSendError::notAPhone());
        QCOMPARE(ping(web.endpoint()), notAPhone);
        QCOMPARE(fetchConfig(web.endpoint()), std::nullopt);
        QCOMPARE(outcome(verify(web.endpoint())), notAPhone);
        for (const QByteArray &request : web.requests())
            QVERIFY2(!request.contains("X-Tolvane-Pin") && !request.contains("X-Tolvane-Client"),
                     request.constData());
        // Each of the three calls stops after its ping. A "/api/v1/verify" in this list would mean
        // the code had been sent to something that is not a phone.
        QCOMPARE(web.paths(), (QList<QByteArray>{"/api/v1/ping", "/api/v1/ping", "/api/v1/ping"}));
    }

    void transportFailures_passThrough()
    {
        const Endpoint refusing = ScriptedPeer::refusingEndpoint();
        // The text after the bracket comes from the system and varies, so only the kind of error
        // is compared.
        QVERIFY(sendOutcome(send(refusing)).startsWith(QLatin1String("connectionFailed(")));
        QVERIFY(outcome(verify(refusing)).startsWith(QLatin1String("connectionFailed(")));
        QCOMPARE(fetchConfig(refusing), std::nullopt);

        ScriptedPeer silent(Script::silent());
        // Both limits are set to 300 ms, so the delivery and the ping run out quickly. The check
        // times out in its ping, since the peer never answers.
        auto sender = service({300ms, 300ms});
        QCOMPARE(sendOutcome(
                     QCoro::waitFor(sender.send(samplePayload(), silent.endpoint(), QStringLiteral("0427")))),
                 outcome(MomentSendError::timeout()));
        QCOMPARE(outcome(QCoro::waitFor(sender.verifyPairingCode(silent.endpoint(), QStringLiteral("0427")))),
                 outcome(MomentSendError::timeout()));
        QCOMPARE(QCoro::waitFor(sender.fetchPolishConfig(silent.endpoint())), std::nullopt);
    }

    void checkAndPing_allowFourSecondsByDefault()
    {
        // The one test on the real limits: the check and the ping give up after 4 s, well before
        // the 12 s a delivery gets. Both run at once to keep the wait short.
        ScriptedPeer silent(Script::silent());
        MomentSenderService sender(*m_settings);
        QElapsedTimer clock;
        clock.start();
        // Both calls are started before either is waited for, so their limits overlap and the test
        // takes about 4 s in total.
        auto check = sender.verifyPairingCode(silent.endpoint(), QStringLiteral("0427"));
        auto config = sender.fetchPolishConfig(silent.endpoint());
        QCOMPARE(outcome(QCoro::waitFor(check)), outcome(MomentSendError::timeout()));
        QCOMPARE(QCoro::waitFor(config), std::nullopt);
        const qint64 elapsed = clock.elapsed();
        // The lower bound leaves 100 ms for timer inaccuracy. The upper one stays below 12 s, so a
        // call that used the delivery limit by mistake would fail here.
        QVERIFY2(elapsed >= 3900 && elapsed < 11000, qPrintable(QString::number(elapsed)));
    }

    void serviceMayGoAwayWhileACallRuns()
    {
        // The 100 ms delay keeps the reply outstanding while the service is destroyed below.
        ScriptedPeer peer(
            Script::answering(ScriptedPeer::httpReply(200, R"({"duplicate":true})")).after(100ms));
        auto sender = std::make_unique<MomentSenderService>(*m_settings, MomentSenderLimits{2s, 2s});
        // The payload, endpoint and code are temporaries that are gone after this statement. The
        // running call therefore has to own whatever it still needs from them, as well as from the
        // service.
        auto task = sender->send(samplePayload(), peer.endpoint(), QStringLiteral("0427"));
        sender.reset();
        const auto result = QCoro::waitFor(task);
        QCOMPARE(sendOutcome(result), QStringLiteral("ok"));
        // "ok" alone does not depend on the body; the duplicate flag shows that the delayed reply
        // was read and parsed after the service was gone.
        QVERIFY(result->duplicate);
    }
};

QTEST_GUILESS_MAIN(MomentSenderServiceTest)
#include "MomentSenderServiceTest.moc"
