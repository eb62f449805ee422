/*
 * Drives polishing from the request to its outcome against a scripted local server. A test builds
 * a fixture, sets up the server and the stored settings, calls polish() and compares the whole
 * PolishOutcome, often together with what the server counted or last received. That setup has to
 * come before polish(), which returns only when the outcome is known. Counts and settings belong
 * to one fixture, so tests do not see each other's requests, while a test that polishes twice
 * carries both over.
 */
#include "platform/LocalModelServerClient.h"

#include "platform/StoredSettings.h"
#include "services/MomentPolisher.h"
#include "support/FakeModelServer.h"
#include "support/PolisherFixture.h"

#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <stop_token>

using namespace Qt::StringLiterals;

// Lets data rows hold a PolishOutcome as a column. The macro specialises a Qt template, so it must
// stay outside any namespace.
Q_DECLARE_METATYPE(PolishOutcome)

namespace {

// Expected when the model list is answered with status 503. Outcomes are compared as whole texts,
// so a change of wording in the client has to be repeated here.
const QString kNotReady = u"端侧语言模型正在准备或下载中，请稍后再试"_s;
// The byte limit and the character limit both end in this text, so the message does not tell which
// one was hit.
const QString kTooLong = u"端侧模型返回内容过长，已保留原文"_s;

} // namespace

// The client as the polisher uses it: time and length limits, stopping, the choice of model and
// the addresses it tries.
class LocalModelServerClientTest : public QObject
{
    Q_OBJECT

    using Fixture = PolisherFixture;

private Q_SLOTS:
    // A server that never answers must not keep the composer polishing for ever.
    void polish_serverNeverAnswers_failsAfterTheTimeLimit()
    {
        Fixture f;
        // One second keeps the test short; the same number must turn up in the message below.
        f.settings.setString(StoredSettings::localModelTimeoutSeconds.key(), u"1"_s);
        f.server.setChatNeverAnswer(true);
        QCOMPARE(f.polish(u"今天很好"_s),
                 PolishOutcome::failure(u"端侧润色失败：本机语言模型在 1 秒内没有回应"_s));
        // Exactly one request: running into the time limit does not lead to another try.
        QCOMPARE(f.server.chatRequestCount(), 1);
    }

    // The answer is read only as far as the limit: past it the connection is dropped, whatever
    // the server still has to send, and the original text stays.
    void polish_answerLength_isBounded_data()
    {
        QTest::addColumn<qint64>("contentBytes");
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<PolishOutcome>("outcome");
        // There are two limits: bytes for the reply as received and characters for the polished
        // text. The column counts only the answer's own text; whatever wraps it in the response
        // comes on top, which is how a content of exactly this limit lands just past it.
        const qint64 limit = LocalModelServerClient::maxReplyBytes;
        const qint64 chars = MomentPolisher::kMaxPolishedLength;
        // Large enough that the server still has data to send when the client gives up, hence the
        // expected cut-off.
        QTest::newRow("100 MB") << qint64(100'000'000) << true << PolishOutcome::failure(kTooLong);
        // The server has written it all before the client sees the end: nothing left to cut off.
        QTest::newRow("just past the byte limit") << limit << false << PolishOutcome::failure(kTooLong);
        // The character limit is inclusive: kMaxPolishedLength characters pass unchanged, and one
        // more rejects the answer instead of shortening it. The content is plain "a", so bytes and
        // characters count the same.
        QTest::newRow("past the character limit") << chars + 1 << false << PolishOutcome::failure(kTooLong);
        QTest::newRow("at the character limit")
            << chars << false << PolishOutcome::success(QString(chars, u'a'));
    }
    void polish_answerLength_isBounded()
    {
        QFETCH(qint64, contentBytes);
        QFETCH(bool, cutOff);
        QFETCH(PolishOutcome, outcome);
        Fixture f;
        f.server.setChatStreamedContent(contentBytes);
        QCOMPARE(f.polish(u"今天很好"_s), outcome);
        // The server learns of the dropped connection only when its own events are handled, which
        // may be after polish() has returned, so the count is polled.
        QTRY_COMPARE(f.server.chatAbandonedByClient(), cutOff ? 1 : 0);
    }

    // A model that trickles its answer would hold the composer until the time limit; a stop
    // request drops the connection at once.
    void polish_stopRequest_dropsTheRequest()
    {
        Fixture f;
        // The 20 ms pause keeps the answer unfinished while the timer below gets its chance to ask
        // for the stop.
        f.server.setChatStreamedContent(1'000'000, std::chrono::milliseconds(20));
        std::stop_source stop;
        QTimer poll;
        // Waits until the server has counted a chat request, so the stop hits a running answer and
        // not the steps before it. The timer can fire because events are handled while polish()
        // waits. Later ticks may ask again, which has no effect on a stop source that was already
        // triggered.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (f.server.chatRequestCount() > 0)
                stop.request_stop();
        });
        poll.start(10);
        QCOMPARE(f.polish(u"今天很好"_s, PersonalStyle::Default, PolishLevel::Moderate, stop.get_token()),
                 PolishOutcome::cancelled());
        QTRY_COMPARE(f.server.chatAbandonedByClient(), 1);

        // The client is fine for the next request.
        f.server.setChatStreamedContent(-1);
        // No stop token is passed this time, so the request made earlier cannot cancel this one.
        QVERIFY(f.polish(u"今天很好"_s).isSuccess());
    }

    void polish_usesTheChosenModelOrTheFirstListed_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("model");
        // A null string means the setting is not written at all, while the next row stores two
        // spaces. Both must fall back to the first model listed.
        QTest::newRow("none set") << QString() << u"llama3.2:3b"_s;
        QTest::newRow("blank") << u"  "_s << u"llama3.2:3b"_s;
        QTest::newRow("chosen") << u"qwen3:8b"_s << u"qwen3:8b"_s;
        // The name is matched against the list, and the request carries the listed spelling with
        // its tag, not the one from the setting.
        QTest::newRow("chosen without its default tag") << u"gemma3"_s << u"gemma3:latest"_s;
    }
    void polish_usesTheChosenModelOrTheFirstListed()
    {
        QFETCH(QString, setting);
        QFETCH(QString, model);
        Fixture f;
        f.server.setModels({u"llama3.2:3b"_s, u"qwen3:8b"_s, u"gemma3:latest"_s});
        if (!setting.isNull())
            f.settings.setString(StoredSettings::localModelName.key(), setting);
        QVERIFY(f.polish(u"今天很好"_s).isSuccess());
        // Success alone does not show which model was asked; the body of the request does.
        QCOMPARE(f.server.lastChatRequest().value(u"model"_s).toString(), model);
    }

    // Only what the server says of a model marks it as one that embeds; such a model is passed
    // over when none is chosen.
    void polish_neverPicksAnEmbeddingModelByItself_data()
    {
        // The first column chooses what the fake server tells about its models, the second is the
        // model the client should pick. In every row the embedding model is listed first, so
        // simply taking the first would show up wherever something marks it.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("model");
        QTest::newRow("its name says embed") << u"name"_s << u"qwen3:8b"_s;
        QTest::newRow("Ollama: an encoder family") << u"ollama"_s << u"llama3.2:latest"_s;
        QTest::newRow("LM Studio: its type") << u"lmstudio"_s << u"chat-model"_s;
        // The same two names as in the Ollama row, but without a family. Nothing marks the first
        // one, so it is taken like any other.
        QTest::newRow("nothing says so") << u"plain"_s << u"bge-m3:latest"_s;
    }
    void polish_neverPicksAnEmbeddingModelByItself()
    {
        QFETCH(QString, server);
        QFETCH(QString, model);
        Fixture f;
        // An entry of Ollama's own list: the family, which gives an encoder away, sits in the
        // nested details object.
        const auto ollamaModel = [](const QString &name, const QString &family) {
            return QJsonObject{
                {u"name"_s, name}, {u"model"_s, name}, {u"details"_s, QJsonObject{{u"family"_s, family}}}};
        };
        if (server == u"name"_s) {
            f.server.setModels({u"nomic-embed-text:latest"_s, u"qwen3:8b"_s});
        } else if (server == u"ollama"_s) {
            f.server.setModels({u"bge-m3:latest"_s, u"llama3.2:latest"_s});
            f.server.setOllamaTags(
                {ollamaModel(u"bge-m3:latest"_s, u"bert"_s), ollamaModel(u"llama3.2:latest"_s, u"llama"_s)});
        } else if (server == u"lmstudio"_s) {
            // This name does not contain "embed", so only the type given below can rule the model
            // out.
            f.server.setModels({u"text-vectors"_s, u"chat-model"_s});
            f.server.setLmStudioModels(
                {QJsonObject{{u"id"_s, u"text-vectors"_s}, {u"type"_s, u"embeddings"_s}},
                 QJsonObject{{u"id"_s, u"chat-model"_s}, {u"type"_s, u"llm"_s}}});
        } else {
            f.server.setModels({u"bge-m3:latest"_s, u"llama3.2:latest"_s});
        }
        QVERIFY(f.polish(u"今天很好"_s).isSuccess());
        QCOMPARE(f.server.lastChatRequest().value(u"model"_s).toString(), model);
    }

    void polish_serverWithOnlyEmbeddingModels_saysSo()
    {
        Fixture f;
        f.server.setModels({u"nomic-embed-text:latest"_s, u"mxbai-embed-large:latest"_s});
        QCOMPARE(
            f.polish(u"今天很好"_s),
            PolishOutcome::unavailable(
                u"模型服务 %1 只列出了嵌入模型（nomic-embed-text:latest、mxbai-embed-large:latest），没有可用来润色的对话模型"_s
                    .arg(f.server.baseUrl().toString())));
        // The verdict comes from the model list alone; no chat request is spent on it.
        QCOMPARE(f.server.chatRequestCount(), 0);
        // Asked for by name, it is the user's choice.
        f.settings.setString(StoredSettings::localModelName.key(), u"mxbai-embed-large"_s);
        QVERIFY(f.polish(u"今天很好"_s).isSuccess());
        // A chosen name skips the embedding check but is still completed to the listed tag.
        QCOMPARE(f.server.lastChatRequest().value(u"model"_s).toString(), u"mxbai-embed-large:latest"_s);
    }

    void polish_acceptsEndpointSpellings_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("as listed") << QString();
        QTest::newRow("trailing slash") << u"/"_s;
    }
    void polish_acceptsEndpointSpellings()
    {
        QFETCH(QString, suffix);
        Fixture f;
        // Every row has a space on both sides, so trimming is tested along with the suffix.
        f.settings.setString(StoredSettings::localModelEndpoint.key(),
                             u" "_s + f.server.baseUrl().toString() + suffix + u" "_s);
        QVERIFY(f.polish(u"今天很好"_s).isSuccess());
    }

    // With no endpoint set, the usual addresses are tried in order; the first server that answers
    // explains why it cannot serve unless a later one can.
    void polish_withoutEndpoint_triesTheUsualAddresses_data()
    {
        // Servers are named by their behaviour, in the order they are tried. Their addresses are
        // known only at run time, so expected texts refer to them as {0} and {1}, by position.
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<PolishOutcome>("outcome");
        QTest::newRow("second is ready")
            << QStringList{u"dead"_s, u"ready"_s} << PolishOutcome::success(u"polished"_s);
        QTest::newRow("loading before ready")
            << QStringList{u"loading"_s, u"ready"_s} << PolishOutcome::success(u"polished"_s);
        QTest::newRow("only one loading")
            << QStringList{u"dead"_s, u"loading"_s} << PolishOutcome::unavailable(kNotReady);
        // Both servers answer but neither can serve, so the error of the first is reported and not
        // the loading state of the second.
        QTest::newRow("first answer explains")
            << QStringList{u"broken"_s, u"loading"_s}
            << PolishOutcome::unavailable(u"模型服务 {0} 返回了错误：HTTP 500: Loading model"_s);
        QTest::newRow("none")
            << QStringList{u"dead"_s, u"dead"_s}
            << PolishOutcome::unavailable(
                   u"在 {0}、{1} 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）"_s);
    }
    void polish_withoutEndpoint_triesTheUsualAddresses()
    {
        QFETCH(QStringList, servers);
        QFETCH(PolishOutcome, outcome);
        // All three servers run in every row, but only those the row names become fallbacks. They
        // are declared before the fixture and so outlive it.
        FakeModelServer ready;
        FakeModelServer loading;
        loading.setModelsStatus(503);
        FakeModelServer broken;
        broken.setModelsStatus(500);
        QList<QUrl> fallbacks;
        for (const QString &server : std::as_const(servers)) {
            if (server == u"ready"_s)
                fallbacks.append(ready.baseUrl());
            else if (server == u"loading"_s)
                fallbacks.append(loading.baseUrl());
            else if (server == u"broken"_s)
                fallbacks.append(broken.baseUrl());
            else
                fallbacks.append(FakeModelServer::deadUrl());
        }
        // Puts the real addresses into the expected text: for i = 0 the pattern is "{0}", replaced
        // by the first fallback's address. Texts without placeholders stay as they are.
        for (qsizetype i = 0; i < fallbacks.size(); ++i)
            outcome.text.replace(u"{%1}"_s.arg(i), fallbacks.at(i).toString());
        Fixture f(fallbacks);
        // The fallbacks count only while no endpoint is stored, so the setting has to go before
        // polish() is called.
        f.settings.remove(StoredSettings::localModelEndpoint.key());
        QCOMPARE(f.polish(u"今天很好"_s), outcome);
        // Shows that a success came from this server and not from another, and that a row without
        // it never reached it.
        QCOMPARE(ready.chatRequestCount(), outcome.isSuccess() ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(LocalModelServerClientTest)
#include "LocalModelServerClientTest.moc"
