/*
 * Checks a JSON protocol of requests and replies, and the length-prefixed frames that carry its
 * bytes. Round trips feed the encoder's output to the decoder, while hand-written bodies pin the
 * spelling on the wire and the input that decodeRequest must refuse. FrameReader is tested on its
 * own, with bytes arriving in pieces, two frames back to back and lengths outside its limit.
 * Nothing here opens a socket.
 */
#include "platform/InstanceProtocol.h"

#include <QTest>

using namespace InstanceProtocol;

class InstanceProtocolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void request_roundTrips_data()
    {
        // The command is stored as int and cast back to the enum in the test, so the column needs
        // no meta type of its own.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("token");
        QTest::newRow("show with token")
            << int(Request::Command::Show) << QString() << QString() << false << QStringLiteral("kwin-1234");
        QTest::newRow("quit") << int(Request::Command::Quit) << QString() << QString() << false << QString();
        // Quotes, a line break, non-ASCII characters and a space in the path come back unchanged
        // only if escaping and encoding agree on both sides.
        QTest::newRow("send with everything")
            << int(Request::Command::Send) << QStringLiteral("## 海边\n**风** \"引号\"")
            << QStringLiteral("/tmp/照片 1.jpg") << true << QString();
        // The text starts with U+0000. Code that passed it through a zero-terminated string would
        // cut it to nothing, and the comparison would show that.
        QTest::newRow("send text with NUL")
            << int(Request::Command::Send) << QString(QChar(0)) + QStringLiteral("a") << QString() << false
            << QString();
    }
    void request_roundTrips()
    {
        QFETCH(int, command);
        QFETCH(QString, text);
        QFETCH(QString, photo);
        QFETCH(bool, card);
        QFETCH(QString, token);
        const Request request{Request::Command(command), text, photo, card, token, {}};
        // A refused decode gives nullopt, which differs from the wrapped request, so it fails the
        // compare without being dereferenced.
        QCOMPARE(decodeRequest(encodeRequest(request)), std::optional<Request>(request));
    }

    void malformedRequest_isRefused_data()
    {
        // The rows go from bytes that are no JSON, through JSON that is no object, to objects with
        // a missing or wrongly typed field. Wrong types must be refused, not converted: 7 does not
        // become a text, nor "yes" a true.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("show");
        QTest::newRow("array") << QByteArray(R"([1])");
        QTest::newRow("no version") << QByteArray(R"({"command":"show"})");
        QTest::newRow("future version") << QByteArray(R"({"version":2,"command":"show"})");
        QTest::newRow("unknown command") << QByteArray(R"({"version":1,"command":"format-disk"})");
        QTest::newRow("send without text") << QByteArray(R"({"version":1,"command":"send"})");
        QTest::newRow("text not a string") << QByteArray(R"({"version":1,"command":"send","text":7})");
        QTest::newRow("card not a flag")
            << QByteArray(R"({"version":1,"command":"send","text":"a","showOnCard":"yes"})");
        QTest::newRow("photo not a string")
            << QByteArray(R"({"version":1,"command":"send","text":"a","photoPath":[]})");
        QTest::newRow("path too long")
            << (QByteArray(R"({"version":1,"command":"send","text":"a","photoPath":")") +
                QByteArray(kMaximumPathLength + 1, 'p') + QByteArray(R"("})"));
        // An ordinary literal, since a raw one would not expand the hex escapes. Neither byte can
        // occur in UTF-8, and the request must be refused instead of arriving with replacement
        // characters in its text.
        QTest::newRow("invalid UTF-8 in text")
            << QByteArray("{\"version\":1,\"command\":\"send\",\"text\":\"\xff\xfe\"}");
    }
    void malformedRequest_isRefused()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(decodeRequest(body), std::nullopt);
    }

    void openRequest_roundTrips()
    {
        // The fields are positional: command, text, photo, card, token, files. The order of the
        // files has to survive as well, because the lists are compared element by element.
        const Request request{Request::Command::Open,
                              {},
                              {},
                              false,
                              QStringLiteral("token-9"),
                              {QStringLiteral("/tmp/海边 1.jpg"), QStringLiteral("/home/lin/note.txt")}};
        QCOMPARE(decodeRequest(encodeRequest(request)), std::optional<Request>(request));
    }

    void malformedOpenRequest_isRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        // An open request needs at least one file, and each must be a string with an absolute
        // path; a relative one would mean another file in a process with another working
        // directory.
        QTest::newRow("no files") << QByteArray(R"({"version":1,"command":"open"})");
        QTest::newRow("empty list") << QByteArray(R"({"version":1,"command":"open","files":[]})");
        QTest::newRow("not strings") << QByteArray(R"({"version":1,"command":"open","files":[1]})");
        QTest::newRow("relative path") << QByteArray(R"({"version":1,"command":"open","files":["a.jpg"]})");
        // The slash plus kMaximumPathLength letters is one character over the limit. The leading
        // slash makes the path absolute, so only its length is wrong.
        QTest::newRow("path too long") << (QByteArray(R"({"version":1,"command":"open","files":["/)") +
                                           QByteArray(kMaximumPathLength, 'p') + QByteArray(R"("]})"));
    }
    void malformedOpenRequest_isRefused()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(decodeRequest(body), std::nullopt);
    }

    // Replies of composers from before the "enqueued" frame decode as they always did.
    void reply_decodesEveryOutcome_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << QByteArray(R"({"outcome":"accepted","message":""})")
                                  << int(Reply::Outcome::Accepted) << QString();
        // The keys come in the opposite order here: members of a JSON object are unordered, so the
        // decoder may not rely on their position.
        QTest::newRow("done") << QByteArray(R"({"message":"","outcome":"done"})") << int(Reply::Outcome::Done)
                              << QString();
        QTest::newRow("delivered") << QByteArray(R"({"outcome":"delivered","message":"sent"})")
                                   << int(Reply::Outcome::Delivered) << QStringLiteral("sent");
        QTest::newRow("queued") << QByteArray(R"({"outcome":"queued","message":"kept"})")
                                << int(Reply::Outcome::Queued) << QStringLiteral("kept");
        QTest::newRow("refused") << QByteArray(R"({"outcome":"refused","message":"no"})")
                                 << int(Reply::Outcome::Refused) << QStringLiteral("no");
        QTest::newRow("enqueued") << QByteArray(R"({"outcome":"enqueued","message":"kept"})")
                                  << int(Reply::Outcome::Enqueued) << QStringLiteral("kept");
    }
    void reply_decodesEveryOutcome()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        const Reply expected{Reply::Outcome(outcome), message};
        // The literal body fixes the names on the wire. The round trip below would still pass if
        // encoder and decoder changed a name together.
        QCOMPARE(decodeReply(body), std::optional<Reply>(expected));
        QCOMPARE(decodeReply(encodeReply(expected)), std::optional<Reply>(expected));
    }

    void frameReader_collectsPiecesAndKeepsWhatFollows()
    {
        const QByteArray bytes = frame("first") + frame("second");
        FrameReader reader(100);
        // The first frame is 9 bytes, a 4-byte length and 5 letters. Six single bytes cover the
        // length and "fi"; the next call delivers "rst" and the whole second frame, which must end
        // up in remainder() and not in body().
        for (qsizetype i = 0; i < 6; ++i)
            QCOMPARE(reader.feed(bytes.mid(i, 1)), FrameReader::State::Incomplete);
        QCOMPARE(reader.feed(bytes.mid(6)), FrameReader::State::Complete);
        QCOMPARE(reader.body(), QByteArray("first"));
        FrameReader next(100);
        QCOMPARE(next.feed(reader.remainder()), FrameReader::State::Complete);
        QCOMPARE(next.body(), QByteArray("second"));
    }

    void frameReader_refusesEmptyAndOversizedFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // With a limit of 100, the refused lengths are 0 and anything from 101 up. The last row is
        // a bare length of 4294967295 with no body behind it.
        QTest::newRow("empty frame") << frame({});
        QTest::newRow("one byte over") << frame(QByteArray(101, 'x'));
        QTest::newRow("4 GiB promised") << QByteArray("\xff\xff\xff\xff", 4);
    }
    void frameReader_refusesEmptyAndOversizedFrames()
    {
        QFETCH(QByteArray, bytes);
        FrameReader reader(100);
        // The length alone must settle it, before any of the body arrives. Invalid is also final:
        // feeding the rest, which is empty for the rows of just four bytes, does not revive the
        // reader.
        QCOMPARE(reader.feed(bytes.left(4)), FrameReader::State::Invalid);
        QCOMPARE(reader.feed(bytes.mid(4)), FrameReader::State::Invalid);
    }
};

QTEST_GUILESS_MAIN(InstanceProtocolTest)
#include "InstanceProtocolTest.moc"
