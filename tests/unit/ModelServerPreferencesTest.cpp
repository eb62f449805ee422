/*
 * Drives ModelServerPreferences through a LocalModelServerClient against a fake model server and
 * an address where nothing answers. Each test function builds its own Fixture, so settings, server
 * and client start fresh for every data row. Surveys and trial questions finish later, on the
 * event loop, so the tests poll isSurveying() or isTesting() before they read a result. The
 * expected texts are the Chinese strings shown to the user, so a change of wording has to be made
 * here too.
 */
#include "viewmodels/ModelServerPreferences.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "support/FakeModelServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class ModelServerPreferencesTest : public QObject
{
    Q_OBJECT

    // The section's facts over a client that tries a dead address, then the fake server.
    struct Fixture
    {
        // The client gets the dead address first and the live one second, and that order is what
        // the survey rows are compared against.
        Fixture()
            : settings(dir.filePath(u"settings.conf"_s))
            , dead(FakeModelServer::deadUrl())
            , client(settings, {dead, server.baseUrl()})
            , preferences(settings, client)
        {}

        void refresh()
        {
            // Polling runs the event loop, without which the replies would not arrive. A failure
            // in this helper returns from the helper only, so the calling test still goes on to
            // its own comparisons.
            QSignalSpy done(&preferences, &ModelServerPreferences::surveyChanged);
            preferences.refresh();
            QTRY_VERIFY(!preferences.isSurveying());
        }

        // Members are built in this order and destroyed in reverse: the directory must exist
        // before the settings path is formed, and the server before its baseUrl() is read for the
        // client. The preferences and the client go before the settings and server they were built
        // with.
        QTemporaryDir dir;
        FakeModelServer server;
        Settings settings;
        QUrl dead;
        LocalModelServerClient client;
        ModelServerPreferences preferences;
    };

private Q_SLOTS:
    void refresh_showsTheAddressesInOrderAndWhichServerAnswered_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("name");
        // The flavour picks what the fake server is told to offer, and the name is what the
        // preferences must make of it. "other" matches no branch in the test, so the server has
        // nothing but its plain model list and the generic name is expected.
        QTest::newRow("llama-server") << u"llamacpp"_s << u"llama-server"_s;
        QTest::newRow("Ollama") << u"ollama"_s << u"Ollama"_s;
        QTest::newRow("LM Studio") << u"lmstudio"_s << u"LM Studio"_s;
        QTest::newRow("anything else") << u"other"_s << u"模型服务"_s;
    }
    void refresh_showsTheAddressesInOrderAndWhichServerAnswered()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, name);
        Fixture f;
        f.server.setModels({u"chat:latest"_s});
        if (flavour == u"llamacpp"_s)
            f.server.setOwnedBy(u"llamacpp"_s);
        else if (flavour == u"ollama"_s)
            f.server.setOllamaTags({QJsonObject{{u"name"_s, u"chat:latest"_s}}});
        else if (flavour == u"lmstudio"_s)
            f.server.setLmStudioModels({QJsonObject{{u"id"_s, u"chat:latest"_s}, {u"type"_s, u"llm"_s}}});
        f.refresh();

        // For the Ollama row the second address must read "Ollama 已回应" with its flag true, while
        // the dead address stays first with its flag false.
        const QString answered = f.server.baseUrl().toString();
        const QList<ModelServerPreferences::AddressRow> rows{
            {f.dead.toString(), u"没有回应"_s, false},
            {answered, name + u" 已回应"_s, true},
        };
        QCOMPARE(f.preferences.addresses(), rows);
        QCOMPARE(f.preferences.serverSummary(),
                 name + u" 位于 "_s + answered + u"，润色使用模型 chat:latest"_s);
    }

    void refresh_whenNothingAnswers_saysSo()
    {
        Fixture f;
        // A stored endpoint replaces the client's own list of addresses. The fake server is still
        // running here, yet just one row is expected and nothing counts as answering.
        f.settings.setString(StoredSettings::localModelEndpoint.key(), f.dead.toString());
        f.refresh();
        const QList<ModelServerPreferences::AddressRow> rows{{f.dead.toString(), u"没有回应"_s, false}};
        QCOMPARE(f.preferences.addresses(), rows);
        QCOMPARE(f.preferences.serverSummary(), u"没有模型服务回应"_s);
    }

    void refresh_listsEmbeddingModelsAsSuchAndPassesThemOver()
    {
        Fixture f;
        // The embedding model is listed first on purpose: simply taking the first entry would put
        // nomic-embed-text into the summary instead of qwen3:8b.
        f.server.setModels({u"nomic-embed-text:latest"_s, u"qwen3:8b"_s});
        f.refresh();
        const QList<ListedModel> models{{u"nomic-embed-text:latest"_s, true}, {u"qwen3:8b"_s, false}};
        QCOMPARE(f.preferences.models(), models);
        QVERIFY2(f.preferences.serverSummary().endsWith(u"润色使用模型 qwen3:8b"_s),
                 qPrintable(f.preferences.serverSummary()));
    }

    void setEndpoint_takesOnlyAnHttpUrl_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no scheme") << u"localhost:8080"_s << false << QString();
        QTest::newRow("other scheme") << u"ftp://127.0.0.1/v1"_s << false << QString();
        QTest::newRow("no host") << u"http://"_s << false << QString();
        // The outer spaces and the final slash are dropped before the address is stored.
        QTest::newRow("https with a trailing slash")
            << u" https://127.0.0.1:8443/v1/ "_s << true << u"https://127.0.0.1:8443/v1"_s;
        // Blank input is accepted, not refused: it clears the stored endpoint, so isAutomatic()
        // becomes true.
        QTest::newRow("empty goes back to automatic") << u"  "_s << true << QString();
    }
    void setEndpoint_takesOnlyAnHttpUrl()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, stored);
        Fixture f;
        QCOMPARE(f.preferences.setEndpoint(typed), taken);
        QCOMPARE(f.preferences.endpointError().isEmpty(), taken);
        QCOMPARE(f.preferences.endpoint(), stored);
        // This holds for refused rows as well, because a new fixture has no endpoint and a refusal
        // stores nothing.
        QCOMPARE(f.preferences.isAutomatic(), stored.isEmpty());
        // A mistake keeps what was set before.
        f.preferences.setEndpoint(f.server.baseUrl().toString());
        if (!taken) {
            QVERIFY(!f.preferences.setEndpoint(typed));
            QCOMPARE(f.preferences.endpoint(), f.server.baseUrl().toString());
        }
        // Waits for a survey that the endpoint changes may have started, so that the fixture is
        // not destroyed in the middle of one.
        QTRY_VERIFY(!f.preferences.isSurveying());
    }

    void test_showsTheTimeTakenOrTheError_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("succeeds");
        // Just the start of the result is compared, since the rest can vary from run to run, as
        // the time taken does.
        QTest::addColumn<QString>("resultStart");
        QTest::newRow("answers") << u"ok"_s << true << u"模型已作答，用时 "_s;
        QTest::newRow("server error") << u"error"_s << false << u"HTTP 500: model crashed"_s;
        QTest::newRow("no server") << u"dead"_s << false << u"在 "_s;
        QTest::newRow("too slow") << u"slow"_s << false << u"本机语言模型在 1 秒内没有回应"_s;
    }
    void test_showsTheTimeTakenOrTheError()
    {
        QFETCH(QString, situation);
        QFETCH(bool, succeeds);
        QFETCH(QString, resultStart);
        Fixture f;
        if (situation == u"error"_s)
            f.server.setChatError(500, R"({"error":{"message":"model crashed"}})");
        else if (situation == u"dead"_s)
            f.settings.setString(StoredSettings::localModelEndpoint.key(), f.dead.toString());
        else if (situation == u"slow"_s) {
            // The one-second limit makes this row end well inside the ten-second wait below.
            f.server.setChatNeverAnswer(true);
            f.preferences.setTimeoutSeconds(1);
        }
        f.preferences.test();
        // Checked before the event loop runs again, so test() has to set the flag before it
        // returns.
        QVERIFY(f.preferences.isTesting());
        QTRY_VERIFY_WITH_TIMEOUT(!f.preferences.isTesting(), 10000);
        QCOMPARE(f.preferences.testSucceeded(), succeeds);
        QVERIFY2(f.preferences.testResult().startsWith(resultStart), qPrintable(f.preferences.testResult()));
        if (situation == u"ok"_s)
            QCOMPARE(f.server.lastChatRequest().value(u"max_tokens"_s).toInt(), 16);
        // The test is followed by a fresh look at the servers.
        QTRY_VERIFY(!f.preferences.isSurveying());
    }
};

QTEST_GUILESS_MAIN(ModelServerPreferencesTest)
#include "ModelServerPreferencesTest.moc"
