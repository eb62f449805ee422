/*
 * Pins the text that MomentSendError gives for each kind of failure, and how its values compare.
 * One table builds errors through the factory functions and checks the resulting string, including
 * the fixed Chinese fallback used where the phone gave no message. A second table drives overlong
 * messages through the factories that take one, since text from the other end is shortened before
 * it is shown. No network or settings are involved, so the tests do not depend on each other.
 */
#include "services/MomentSendError.h"

#include <QTest>

class MomentSendErrorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void description_data()
    {
        QTest::addColumn<MomentSendError>("error");
        QTest::addColumn<QString>("expected");
        // The markup has to come back exactly as given: description() neither strips nor escapes
        // it, so whatever displays the text must treat it as plain text.
        const QString phone = QStringLiteral("手机说：<b>不行</b>");
        QTest::newRow("rate limited, no message")
            << MomentSendError::rateLimited(QString()) << QStringLiteral("配对码错误次数过多，请稍后重试");
        QTest::newRow("rate limited, message") << MomentSendError::rateLimited(phone) << phone;
        QTest::newRow("bad request, no message")
            << MomentSendError::badRequest(QString()) << QStringLiteral("请求内容无效");
        QTest::newRow("bad request, message") << MomentSendError::badRequest(phone) << phone;
        QTest::newRow("server error, no message")
            << MomentSendError::serverError(QString()) << QStringLiteral("手机端写入失败，请重试");
        QTest::newRow("server error, message")
            << MomentSendError::serverError(QStringLiteral("HTTP 503")) << QStringLiteral("HTTP 503");
        QTest::newRow("connection failed")
            << MomentSendError::connectionFailed(QStringLiteral("Connection refused"))
            << QStringLiteral("连接手机失败：Connection refused");
        // An empty detail leaves the prefix ending in its colon; unlike the cases above, there is
        // no fallback text.
        QTest::newRow("connection failed, no message")
            << MomentSendError::connectionFailed(QString()) << QStringLiteral("连接手机失败：");
        QTest::newRow("closed without a reply") << MomentSendError::closedWithoutReply()
                                                << QStringLiteral("连接手机失败：手机未回复就关闭了连接");
        QTest::newRow("invalid pairing code") << MomentSendError::invalidPairingCode()
                                              << QStringLiteral("配对码不正确，请核对手机上的 4 位配对码");
        QTest::newRow("timeout") << MomentSendError::timeout()
                                 << QStringLiteral("发送超时，请确认旁边的 iPhone 亮屏且「Tolvane」在前台");
        QTest::newRow("invalid response")
            << MomentSendError::invalidResponse() << QStringLiteral("收到无法解析的手机端响应");
        QTest::newRow("not a phone") << MomentSendError::notAPhone()
                                     << QStringLiteral("该服务不是「Tolvane」手机，配对码没有发给它");
    }
    void description()
    {
        QFETCH(MomentSendError, error);
        QFETCH(QString, expected);
        QCOMPARE(error.description(), expected);
    }

    // What the phone or the network says is shown in a toast and kept with a queued moment.
    void longMessage_isCutWithAnEllipsis_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString atLimit(MomentSendError::kMaxMessageLength, u'字');
        QTest::newRow("at the limit") << atLimit << atLimit;
        // The ellipsis counts towards the limit: kMaxMessageLength + 1 characters become
        // kMaxMessageLength - 1 plus the ellipsis, which is exactly the limit again.
        QTest::newRow("one past") << atLimit + u'!'
                                  << QString(MomentSendError::kMaxMessageLength - 1, u'字') + u'…';
        QTest::newRow("a megabyte") << QString(1 << 20, u'x')
                                    << QString(MomentSendError::kMaxMessageLength - 1, u'x') + u'…';
        // Counted in characters, and never cut inside one.
        const QString flag = QStringLiteral("🇸🇪");
        // A flag is one visible character made of two code points, each taking two UTF-16 units.
        // The full string is four times kMaxMessageLength in size() and still within the limit.
        QString flags;
        for (int i = 0; i < MomentSendError::kMaxMessageLength; ++i)
            flags += flag;
        QTest::newRow("flags at the limit") << flags << flags;
        // first() counts UTF-16 units, hence the factor 4; an offset not divisible by 4 would
        // split a flag.
        QTest::newRow("flags past it")
            << flags + flag << flags.first((MomentSendError::kMaxMessageLength - 1) * 4) + u'…';
    }
    void longMessage_isCutWithAnEllipsis()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(MomentSendError::serverError(message).description(), expected);
        QCOMPARE(MomentSendError::badRequest(message).message(), expected);
        QCOMPARE(MomentSendError::rateLimited(message).description(), expected);
        // Read through message() because description() puts the connection prefix in front; the
        // prefix is not part of the limited length.
        QCOMPARE(MomentSendError::connectionFailed(message).message(), expected);
    }

    void equality_comparesCaseAndMessage()
    {
        QCOMPARE(MomentSendError::badRequest(QStringLiteral("a")),
                 MomentSendError::badRequest(QStringLiteral("a")));
        QVERIFY(MomentSendError::badRequest(QStringLiteral("a")) !=
                MomentSendError::badRequest(QStringLiteral("b")));
        QVERIFY(MomentSendError::badRequest(QStringLiteral("a")) !=
                MomentSendError::serverError(QStringLiteral("a")));
        QCOMPARE(MomentSendError::timeout(), MomentSendError::timeout());
        QVERIFY(MomentSendError::timeout() != MomentSendError::invalidResponse());
    }
};

QTEST_GUILESS_MAIN(MomentSendErrorTest)
#include "MomentSendErrorTest.moc"
