/*
 * Drives performHTTPRequest against a ScriptedPeer and checks which bytes or which error come
 * back. A typical test builds a Script, passes the peer's endpoint to exchange(), which blocks
 * until the coroutine ends, and compares outcome() strings, where "ok" stands for a reply. The
 * peer's own records (requests read, connections closed by the client, bytes sent) then show what
 * happened on its side. Two tests call the coroutine directly because they need several exchanges
 * in flight at once.
 */
#include "services/HttpExchange.h"

#include "support/LinkTesting.h"
#include "support/ScriptedPeer.h"

#include <QCoroTask>
#include <QTest>

#include <vector>

using namespace std::chrono_literals;
using HttpExchange::HttpReply;
using HttpExchange::performHTTPRequest;
using LinkTesting::outcome;
using Script = ScriptedPeer::Script;

// Lets addColumn and QFETCH carry a whole Script, so a data row can describe how the peer behaves.
Q_DECLARE_METATYPE(ScriptedPeer::Script)

namespace {

const QByteArray kRequest = "GET /api/v1/ping HTTP/1.1\r\nHost: x.local\r\nConnection: close\r\n\r\n";
const QString kTimeout = outcome(MomentSendError::timeout());

// Runs one exchange to its end. waitFor spins an event loop while it blocks, so timers and sockets
// of this thread go on working.
std::expected<HttpReply, MomentSendError> exchange(const Endpoint &endpoint,
                                                   std::chrono::milliseconds limit = 5s)
{
    return QCoro::waitFor(performHTTPRequest(kRequest, endpoint, limit));
}

// Repeats the letters a to w. The period of 23 shares no factor with a power of two, so a lost,
// repeated or swapped block of, say, 4096 bytes shifts the letters (4096 % 23 is 2) and the
// comparison fails.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

} // namespace

class HttpExchangeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reply_isReturnedWhole_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("gapMs");
        const QByteArray small = ScriptedPeer::httpReply(200, R"({"status":"ok"})");
        QTest::newRow("one segment") << small << 1 << 0;
        QTest::newRow("several segments") << small << 5 << 30;
        // An unfinished head followed by a close still counts as a reply: the exchange hands back
        // the raw bytes without judging whether they parse. The pattern rows, which hold no HTTP
        // at all, rest on the same rule.
        QTest::newRow("cut mid-head") << QByteArray("HTTP/1.1 200 OK\r\nConte") << 2 << 20;
        QTest::newRow("over one chunk") << pattern(300'000) << 1 << 0;
        QTest::newRow("over one chunk, in pieces") << pattern(200'000) << 4 << 20;
        // The cap itself is still allowed; replyPastTheCap_isInvalidResponse sends one byte more
        // and expects an error.
        QTest::newRow("exactly the cap") << pattern(HttpExchange::kMaxReplyBytes) << 3 << 10;
    }
    void reply_isReturnedWhole()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, segments);
        QFETCH(int, gapMs);
        ScriptedPeer peer(Script::answering(reply).inSegments(segments, std::chrono::milliseconds(gapMs)));
        const auto result = exchange(peer.endpoint());
        // This check has to come first: QCOMPARE leaves the function on a mismatch, so result is
        // dereferenced below only when it holds a reply.
        QCOMPARE(outcome(result), QStringLiteral("ok"));
        QCOMPARE(result->bytes.size(), reply.size());
        QVERIFY(result->bytes == reply);
        // A single entry equal to kRequest shows that the request arrived unaltered and was not
        // sent twice.
        QCOMPARE(peer.requests(), QList<QByteArray>{kRequest});
    }

    void replyPastTheCap_isInvalidResponse()
    {
        ScriptedPeer peer(Script::answering(pattern(HttpExchange::kMaxReplyBytes + 1)).inSegments(2, 20ms));
        QCOMPARE(outcome(exchange(peer.endpoint())), outcome(MomentSendError::invalidResponse()));
    }

    // An error's body only has to carry a short message: past the first few kilobytes the
    // connection is dropped, however much the phone still has to send.
    void errorReply_isCutAtItsLimit_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<bool>("cut");
        QTest::newRow("500") << QByteArray("HTTP/1.1 500 Oops") << true;
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found") << true;
        QTest::newRow("200 keeps the whole cap") << QByteArray("HTTP/1.1 200 OK") << false;
    }
    void errorReply_isCutAtItsLimit()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(bool, cut);
        // The blank line has already ended the head, so the flood lands in the body. The status
        // decides the limit: 500 and 404 stop at kMaxErrorReplyBytes and come back as truncated,
        // while 200 runs on past kMaxReplyBytes and fails as invalid.
        const QByteArray head = statusLine + "\r\nContent-Type: application/json\r\n\r\n{\"error\":\"";
        ScriptedPeer peer(Script::answering(head).flooding(100'000'000));
        const auto result = exchange(peer.endpoint());
        if (cut) {
            QCOMPARE(outcome(result), QStringLiteral("ok"));
            QVERIFY(result->truncated);
            // The limit counts the head as well as the body, since bytes holds both.
            QCOMPARE(result->bytes.size(), HttpExchange::kMaxErrorReplyBytes);
            QVERIFY(result->bytes.startsWith(head));
        } else {
            QCOMPARE(outcome(result), outcome(MomentSendError::invalidResponse()));
        }
        // The peer may notice the hang-up only after the exchange has returned, hence the retrying
        // compare. Fewer bytes sent than planned then shows that the flood was stopped midway.
        QTRY_COMPARE(peer.closedByClient(), 1);
        QVERIFY(peer.bytesSent() < 100'000'000);
    }

    void smallErrorReply_isReturnedWhole()
    {
        const QByteArray reply = ScriptedPeer::httpReply(503, R"({"error":"busy"})", "Busy");
        ScriptedPeer peer(Script::answering(reply));
        const auto result = exchange(peer.endpoint());
        QCOMPARE(outcome(result), QStringLiteral("ok"));
        QVERIFY(!result->truncated);
        QVERIFY(result->bytes == reply);
    }

    // Closing before the first reply byte is a dropped request, whether the phone read it or not
    // (unread, the close goes out as a reset); one byte before the close makes it a reply.
    void peerClosingWithoutAByte_isAConnectionFailure_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("requestsRead");
        QTest::newRow("after reading the request") << Script::answering({}) << 1;
        QTest::newRow("without reading it") << Script::closingAtOnce() << 0;
        // Qt reports a reset as the same RemoteHostClosedError as a close.
        QTest::newRow("reset after reading the request") << Script::resetting() << 1;
    }
    void peerClosingWithoutAByte_isAConnectionFailure()
    {
        QFETCH(Script, script);
        QFETCH(int, requestsRead);
        ScriptedPeer peer(script);
        // A long limit: the close must end the exchange, not the clock.
        const auto result = exchange(peer.endpoint(), 30s);
        QCOMPARE(outcome(result), outcome(MomentSendError::closedWithoutReply()));
        // The error is the same in each row, so this count is what proves that the peer did read
        // the request (1) or left it unread (0).
        QCOMPARE(peer.requests().size(), requestsRead);
    }

    void refusedPort_failsWithoutWaitingForTheLimit()
    {
        // A long limit: a timeout here would mean the refusal went unnoticed.
        const auto result = exchange(ScriptedPeer::refusingEndpoint(), 30s);
        QVERIFY(!result);
        QCOMPARE(result.error().kind(), MomentSendError::Kind::ConnectionFailed);
        QVERIFY(!result.error().message().isEmpty());
    }

    void endpointWithoutAddress_failsToConnect()
    {
        const auto result = exchange(Endpoint{}, 30s);
        QVERIFY(!result);
        QCOMPARE(result.error().kind(), MomentSendError::Kind::ConnectionFailed);
    }

    void silentPeer_timesOut_andIsHungUpOn()
    {
        ScriptedPeer peer(Script::silent());
        QCOMPARE(outcome(exchange(peer.endpoint(), 300ms)), kTimeout);
        QTRY_COMPARE(peer.closedByClient(), 1);
    }

    void tricklingPeer_endsAtTheLimit()
    {
        // Bytes keep coming, so only a deadline for the whole exchange can end it.
        ScriptedPeer peer(Script::answering(ScriptedPeer::httpReply(200, "{}")).trickling(20ms));
        // A timer restarted on each arrival would not fire during the trickle, as gaps of 20 ms
        // stay far below 400 ms.
        QCOMPARE(outcome(exchange(peer.endpoint(), 400ms)), kTimeout);
        QTRY_COMPARE(peer.closedByClient(), 1);
    }

    void latePeer_withinOrPastTheLimit()
    {
        const QByteArray reply = ScriptedPeer::httpReply(200, "{}");
        // A delay of 200 ms is past the first limit of 100 ms and well within the second of 3 s.
        // One peer serves both, so the abandoned exchange must not spoil the next.
        ScriptedPeer peer(Script::answering(reply).after(200ms));
        QCOMPARE(outcome(exchange(peer.endpoint(), 100ms)), kTimeout);
        const auto inTime = exchange(peer.endpoint(), 3s);
        QCOMPARE(outcome(inTime), QStringLiteral("ok"));
        QCOMPARE(inTime->bytes, reply);
    }

    void closeRacingTheLimit_givesOneResultEach()
    {
        // The reply's close and the deadline land together; each exchange still ends once.
        ScriptedPeer peer(Script::answering(ScriptedPeer::httpReply(200, "{}")).after(100ms));
        std::vector<QCoro::Task<std::expected<HttpReply, MomentSendError>>> tasks;
        // All twenty are started before the first is awaited, so their deadlines overlap.
        for (int i = 0; i < 20; ++i)
            tasks.push_back(performHTTPRequest(kRequest, peer.endpoint(), 100ms));
        for (auto &task : tasks) {
            const QString result = outcome(QCoro::waitFor(task));
            // Either side may win the race. What fails the test is a third outcome, such as
            // closedWithoutReply() for a reply that did arrive.
            QVERIFY2(result == QLatin1String("ok") || result == kTimeout, qPrintable(result));
        }
    }

    void exchanges_runIndependently()
    {
        ScriptedPeer silent(Script::silent());
        ScriptedPeer answering(Script::answering(ScriptedPeer::httpReply(200, "{}")).after(50ms));
        // Started first and left pending. While the other exchange gets its reply after about 50
        // ms, this one must neither finish nor hold it up; its own 1500 ms then end it as a
        // timeout.
        auto slow = performHTTPRequest(kRequest, silent.endpoint(), 1500ms);
        QCOMPARE(outcome(QCoro::waitFor(performHTTPRequest(kRequest, answering.endpoint(), 1500ms))),
                 QStringLiteral("ok"));
        QVERIFY(!slow.isReady());
        QCOMPARE(outcome(QCoro::waitFor(slow)), kTimeout);
    }
};

QTEST_GUILESS_MAIN(HttpExchangeTest)
#include "HttpExchangeTest.moc"
