/*
 * Checks how a moment's text is polished by a local model, from the prompt that is sent to the
 * outcome that comes back. PolisherFixture joins the polisher to a fake model server, so a test
 * sets up the server or the settings, calls polish(), and compares the outcome and the requests
 * the server counted. The outcomes fall into three kinds: success, failure, and unavailable when
 * no model can be reached or chosen. On the way back a leading reasoning block is removed first,
 * then sanitize() strips known prefixes, and an empty remainder is a failure. Prompts and messages
 * are compared word for word.
 */
#include "services/MomentPolisher.h"

#include "platform/StoredSettings.h"
#include "support/FakeModelServer.h"
#include "support/PolisherFixture.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the two enums travel through QVariant, which addColumn() and QFETCH rely on. The macro has
// to stand at global scope, outside the unnamed namespace, and before the first use of the types
// as columns.
Q_DECLARE_METATYPE(PersonalStyle)
Q_DECLARE_METATYPE(PolishLevel)

namespace {

// Expected both when the server lists no model and when it answers the list with 503, since either
// state may pass if the user waits.
const QString kNotReady = u"端侧语言模型正在准备或下载中，请稍后再试"_s;
const QString kUnavailable = u"端侧语言模型暂不可用，已保留原文"_s;
// Shared by the rows where an answer arrives but nothing is left of it after cleaning.
const QString kEmpty = u"端侧模型返回为空，已保留原文"_s;

} // namespace

class MomentPolisherTest : public QObject
{
    Q_OBJECT

    using Fixture = PolisherFixture;

private Q_SLOTS:
    // Every row uses a different style, and the three levels each appear twice, so the rows
    // together also cover the style and level wording. The prompts all end with the same trimmed
    // source text and state the same limit of 720.
    void polish_sendsThePromptInTheSystemLanguage_data()
    {
        QTest::addColumn<QString>("langCode");
        QTest::addColumn<PersonalStyle>("style");
        QTest::addColumn<PolishLevel>("level");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("zh")
            << u"zh"_s << PersonalStyle::Default << PolishLevel::Moderate
            << QString(
                   u"你是一个精通文字表达修饰与语调风格重构的写作助手。\n"
                   u"请根据以下提示的要求，对给定的日记/动态文本进行润色：\n"
                   u"\n"
                   u"【个人风格（最高优先）】\n"
                   u"- 风格偏好：默认（细节要求：保持原有风格）\n"
                   u"\n"
                   u"【润色级别（结合要求）】\n"
                   u"- 润色程度：中等润色（细节要求：适度优化修饰表达）\n"
                   u"\n"
                   u"【输出规范】\n"
                   u"1. 仅输出最终润色后的文字文本，严禁包含“润色后：”、“修改后：”或说明解释。\n"
                   u"2. 保持真实的情感表达，不要遗漏原文本中的核心信息与事实。\n"
                   u"3. 若原始文本包含 Markdown 排版标记（##、###、>、**、*），请保留原有排版结构与标记。\n"
                   u"4. 总字数控制在 720 字以内。\n"
                   u"\n"
                   u"【原始文本】\n"
                   u"## 周末\n"
                   u"> 读书 **很好** *慢慢* 100%1"_s);
        // The rules forbid a "Polished:" prefix, and sanitize() strips that same prefix if a model
        // adds it anyway.
        QTest::newRow("en")
            << u"en"_s << PersonalStyle::Professional << PolishLevel::Basic
            << QString(u"You are a professional writing assistant skilled in tone refinement and text "
                       u"expression.\n"
                       u"Please polish the given journal/moment entry based on the following requirements:\n"
                       u"\n"
                       u"[Style Preference (Highest Priority)]\n"
                       u"- Style: Professional & Reliable (Details: Carefully crafted and precise)\n"
                       u"\n"
                       u"[Polish Level]\n"
                       u"- Level: Basic (Details: Fix typos and grammar, improve flow)\n"
                       u"\n"
                       u"[Output Rules]\n"
                       u"1. Output ONLY the final polished text. Do NOT include prefixes like \"Polished:\" "
                       u"or explanations.\n"
                       u"2. Preserve genuine emotions and do not omit core facts or information from the "
                       u"original text.\n"
                       u"3. If the original text contains Markdown formatting (##, ###, >, **, *), preserve "
                       u"the formatting structure and markers.\n"
                       u"4. Keep the result under 720 characters.\n"
                       u"\n"
                       u"[Original Text]\n"
                       u"## 周末\n"
                       u"> 读书 **很好** *慢慢* 100%1"_s);
        // Adjacent literals join with nothing between them, so a rule split over several source
        // lines is still one line of the prompt. Only a written \n starts a new one.
        QTest::newRow("ja")
            << u"ja"_s << PersonalStyle::Imaginative << PolishLevel::Deep
            << QString(
                   u"あなたは文章表現の推敲やトーン・スタイルの再構築に長けたライティングアシスタントです。\n"
                   u"以下の要件に従って、日記・つぶやきテキストを推敲してください：\n"
                   u"\n"
                   u"【スタイル設定（最優先）】\n"
                   u"- スタイル：創造的・幻想的（詳細：遊び心のある表現）\n"
                   u"\n"
                   u"【推敲レベル】\n"
                   u"- レベル：高度推敲（詳細：全体の構成とトーンの徹底的な再構築）\n"
                   u"\n"
                   u"【出力ルール】\n"
                   u"1. "
                   u"推敲後の完成テキストのみを出力してください。「推敲後：」や解説などの前置きは一切含めない"
                   u"でください。\n"
                   u"2. 元の文章に含まれる事実や核心的な感情を損なわないようにしてください。\n"
                   u"3. 元のテキストに Markdown "
                   u"記号（##、###、>、**、*）が含まれている場合、その構造と記号を維持してください。\n"
                   u"4. 720 文字以内に収めてください。\n"
                   u"\n"
                   u"【元のテキスト】\n"
                   u"## 周末\n"
                   u"> 读书 **很好** *慢慢* 100%1"_s);
        // Uses the same level as the Japanese row, so the wording for Deep is checked in two
        // languages.
        QTest::newRow("ko")
            << u"ko"_s << PersonalStyle::Roast << PolishLevel::Deep
            << QString(u"당신은 문장 표현 다듬기와 어조 스타일 재구성에 능숙한 글쓰기 어시스턴트입니다.\n"
                       u"다음 요구 사항에 따라 일기/기록 텍스트를 다듬어 주세요:\n"
                       u"\n"
                       u"[스타일 설정 (최우선)]\n"
                       u"- 스타일: 위트 있는 풍자 (세부 요구: 날카롭고 유머러스한)\n"
                       u"\n"
                       u"[다듬기 수준]\n"
                       u"- 수준: 심층 다듬기 (세부 요구: 전체적인 스타일 및 구조 완전 재구성)\n"
                       u"\n"
                       u"[출력 규칙]\n"
                       u"1. 최종 다듬어진 본문만 출력하세요. \"수정 후:\" 같은 머리말이나 설명은 절대 "
                       u"포함하지 마세요.\n"
                       u"2. 원문의 핵심 사실과 진솔한 감정을 훼손하지 마세요.\n"
                       u"3. 원문에 Markdown 기호(##, ###, >, **, *)가 포함된 경우 해당 서식 구조와 기호를 "
                       u"유지하세요.\n"
                       u"4. 720자 이내로 작성해 주세요.\n"
                       u"\n"
                       u"[원문]\n"
                       u"## 周末\n"
                       u"> 读书 **很好** *慢慢* 100%1"_s);
        // A language without a prompt of its own falls back to Chinese for the whole text, the
        // style and level descriptions included, and not just for the frame around them.
        QTest::newRow("fr reads as Chinese")
            << u"fr"_s << PersonalStyle::Candid << PolishLevel::Basic
            << QString(
                   u"你是一个精通文字表达修饰与语调风格重构的写作助手。\n"
                   u"请根据以下提示的要求，对给定的日记/动态文本进行润色：\n"
                   u"\n"
                   u"【个人风格（最高优先）】\n"
                   u"- 风格偏好：直言不讳（细节要求：直率乐观）\n"
                   u"\n"
                   u"【润色级别（结合要求）】\n"
                   u"- 润色程度：基本润色（细节要求：微调错别字与语句流畅度）\n"
                   u"\n"
                   u"【输出规范】\n"
                   u"1. 仅输出最终润色后的文字文本，严禁包含“润色后：”、“修改后：”或说明解释。\n"
                   u"2. 保持真实的情感表达，不要遗漏原文本中的核心信息与事实。\n"
                   u"3. 若原始文本包含 Markdown 排版标记（##、###、>、**、*），请保留原有排版结构与标记。\n"
                   u"4. 总字数控制在 720 字以内。\n"
                   u"\n"
                   u"【原始文本】\n"
                   u"## 周末\n"
                   u"> 读书 **很好** *慢慢* 100%1"_s);
        // The language code is matched case-sensitively: "EN" is not "en", so it takes the same
        // fallback as an unknown language.
        QTest::newRow("upper-case EN reads as Chinese")
            << u"EN"_s << PersonalStyle::Efficient << PolishLevel::Moderate
            << QString(
                   u"你是一个精通文字表达修饰与语调风格重构的写作助手。\n"
                   u"请根据以下提示的要求，对给定的日记/动态文本进行润色：\n"
                   u"\n"
                   u"【个人风格（最高优先）】\n"
                   u"- 风格偏好：高效务实（细节要求：简练直白）\n"
                   u"\n"
                   u"【润色级别（结合要求）】\n"
                   u"- 润色程度：中等润色（细节要求：适度优化修饰表达）\n"
                   u"\n"
                   u"【输出规范】\n"
                   u"1. 仅输出最终润色后的文字文本，严禁包含“润色后：”、“修改后：”或说明解释。\n"
                   u"2. 保持真实的情感表达，不要遗漏原文本中的核心信息与事实。\n"
                   u"3. 若原始文本包含 Markdown 排版标记（##、###、>、**、*），请保留原有排版结构与标记。\n"
                   u"4. 总字数控制在 720 字以内。\n"
                   u"\n"
                   u"【原始文本】\n"
                   u"## 周末\n"
                   u"> 读书 **很好** *慢慢* 100%1"_s);
    }
    void polish_sendsThePromptInTheSystemLanguage()
    {
        QFETCH(QString, langCode);
        QFETCH(PersonalStyle, style);
        QFETCH(PolishLevel, level);
        QFETCH(QString, prompt);
        Fixture f;
        // Has to be set before polish(), which builds the prompt.
        f.langCode = langCode;

        // Trimmed at both ends; inner line breaks, markdown and a "%1" stay as written.
        const PolishOutcome outcome =
            f.polish(u"  \n## 周末\n> 读书 **很好** *慢慢* 100%1\n\n"_s, style, level);

        // This test sets neither an answer nor a model name, so "polished" and "fake-model" are
        // what the fixture supplies by itself.
        QCOMPARE(outcome, PolishOutcome::success(u"polished"_s));
        const QJsonObject request = f.server.lastChatRequest();
        QCOMPARE(request.value(u"model"_s).toString(), u"fake-model"_s);
        const QJsonArray messages = request.value(u"messages"_s).toArray();
        // Instructions and source text travel together in a single user message; there is no
        // separate system message.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).toObject().value(u"role"_s).toString(), u"user"_s);
        QCOMPARE(messages.at(0).toObject().value(u"content"_s).toString(), prompt);
        // No temperature, sampling or token limit: the server's defaults apply.
        QCOMPARE(request.keys(), (QStringList{u"messages"_s, u"model"_s, u"stream"_s}));
    }

    // The rows pin down the method: trim, then walk a fixed list of prefixes once, removing each
    // one found at the start together with the white space after it. The outcome for stacked
    // prefixes therefore depends on their order in the list.
    void sanitize_stripsKnownPrefixesInOnePass_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed") << u" \n 今天很好 \n"_s << u"今天很好"_s;
        // U+3000, the ideographic space, has to count as white space at both ends.
        QTest::newRow("full-width spaces") << u"\u3000今天很好\u3000"_s << u"今天很好"_s;
        QTest::newRow("full-width colon") << u"润色后：今天很好"_s << u"今天很好"_s;
        QTest::newRow("ASCII colon") << u"润色后: 今天很好"_s << u"今天很好"_s;
        QTest::newRow("修改后") << u"修改后：\n今天很好"_s << u"今天很好"_s;
        // The bracketed form comes before "Polished:" in the list, so a single pass removes both.
        QTest::newRow("bracketed then Polished") << u"【润色后】\nPolished: 今天很好"_s << u"今天很好"_s;
        // "润色后：" has already been tried by the time "Polished:" is removed, so it stays in the
        // text.
        QTest::newRow("Polished then 润色后 keeps the later")
            << u"Polished: 润色后：今天很好"_s << u"润色后：今天很好"_s;
        // "润色后：" is tried first and removed, which brings "修改后：" to the start in time for its own
        // turn.
        QTest::newRow("in list order") << u"润色后：修改后：今天很好"_s << u"今天很好"_s;
        // The reverse of the row above: once "修改后：" is gone, the pass does not go back to "润色后：".
        QTest::newRow("not restarted") << u"修改后：润色后：今天很好"_s << u"润色后：今天很好"_s;
        // Prefixes are case-sensitive, which leaves ordinary text that starts with a lower-case
        // "polished:" alone.
        QTest::newRow("lower-case polished kept") << u"polished: nice day"_s << u"polished: nice day"_s;
        QTest::newRow("Revised") << u"Revised:\tnice day"_s << u"nice day"_s;
        QTest::newRow("推敲後 full-width") << u"推敲後：いい日"_s << u"いい日"_s;
        QTest::newRow("推敲後 ASCII") << u"推敲後:いい日"_s << u"いい日"_s;
        QTest::newRow("수정 후") << u"수정 후: 좋은 날"_s << u"좋은 날"_s;
        QTest::newRow("다듬은 글") << u"다듬은 글: 좋은 날"_s << u"좋은 날"_s;
        QTest::newRow("prefix only at the start") << u"今天很好 润色后："_s << u"今天很好 润色后："_s;
        // An empty result is valid for sanitize() itself; it is polish() that turns it into a
        // failure.
        QTest::newRow("only a prefix") << u"润色后：  \n"_s << QString();
    }
    void sanitize_stripsKnownPrefixesInOnePass()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // Called on the class without a fixture, as cleaning an answer needs no server or
        // settings.
        QCOMPARE(MomentPolisher::sanitize(answer), expected);
    }

    // The body consists of spaces, line breaks, a tab and an ideographic space. Both counters must
    // stay at zero, which shows that the check comes before the model list is even asked for.
    void polish_blankBody_failsBeforeAskingTheModel()
    {
        Fixture f;
        QCOMPARE(f.polish(u"  \n\t \u3000\n"_s), PolishOutcome::failure(u"请先输入生活感悟内容"_s));
        QCOMPARE(f.server.modelsRequestCount(), 0);
        QCOMPARE(f.server.chatRequestCount(), 0);
    }

    // Each message says what the server said: the address tried, the model asked for and the
    // ones it has, its own error. "{endpoint}" stands for the address set.
    void polish_whenNoModelCanServe_isUnavailable_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        // A refused connection and a list request that runs into the timeout give the user the
        // same advice, so two rows share this text.
        const QString noServer =
            u"在 {endpoint} 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）"_s;
        QTest::newRow("nothing listening") << u"dead"_s << noServer;
        QTest::newRow("server never answers the model list") << u"silent"_s << noServer;
        QTest::newRow("no model yet") << u"no model"_s << kNotReady;
        // A model chosen by name is not silently replaced by one that is present. The message
        // names the missing model and joins the listed ones with "、".
        QTest::newRow("chosen model not listed")
            << u"other model"_s
            << u"模型服务 {endpoint} 上没有名为“qwen3:8b”的模型，它列出的模型有：fake-model、gemma3:latest"_s;
        // 503 is read as "still loading" and gets the wait message, while the 500 in the next row
        // is reported as an error with its status.
        QTest::newRow("model loading (503)") << u"503"_s << kNotReady;
        QTest::newRow("server error on the model list")
            << u"500"_s << u"模型服务 {endpoint} 返回了错误：HTTP 500: Loading model"_s;
        // The path gets "/nowhere" added, so the fake server is reached but has nothing to serve
        // there.
        QTest::newRow("not a model server")
            << u"not found"_s << u"模型服务 {endpoint} 返回了错误：HTTP 404: not found"_s;
        // Without a scheme the address is refused before any request, and the message quotes it as
        // it was typed.
        QTest::newRow("endpoint is not a URL")
            << u"bad endpoint"_s << u"模型服务地址“localhost:8080”不是 http(s) 网址"_s;
    }
    void polish_whenNoModelCanServe_isUnavailable()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        Fixture f;
        // Keeps the "silent" row short. The setting is stored as text, hence the string "1".
        f.settings.setString(StoredSettings::localModelTimeoutSeconds.key(), u"1"_s);
        // Starts as the working address; each situation then changes the address, the server's
        // behaviour or the stored settings.
        QUrl endpoint = f.server.baseUrl();
        if (situation == u"dead"_s)
            endpoint = FakeModelServer::deadUrl();
        else if (situation == u"silent"_s)
            f.server.setModelsNeverAnswer(true);
        else if (situation == u"no model"_s)
            f.server.setModels({});
        else if (situation == u"other model"_s) {
            f.server.setModels({u"fake-model"_s, u"gemma3:latest"_s});
            // Writes the name straight into the settings, so the polisher meets a choice that the
            // server's list does not contain.
            f.settings.setString(StoredSettings::localModelName.key(), u"qwen3:8b"_s);
        } else if (situation == u"503"_s)
            f.server.setModelsStatus(503);
        else if (situation == u"500"_s)
            f.server.setModelsStatus(500);
        else if (situation == u"not found"_s)
            endpoint.setPath(endpoint.path() + u"/nowhere"_s);
        // Written after the branches, since two of them change the address. The malformed address
        // then replaces it as raw text and must stay last.
        f.settings.setString(StoredSettings::localModelEndpoint.key(), endpoint.toString());
        if (situation == u"bad endpoint"_s)
            f.settings.setString(StoredSettings::localModelEndpoint.key(), u"localhost:8080"_s);

        // QFETCH made a local copy, so the placeholder can be filled in place. The address has to
        // be inserted at run time because the fake server's is not known when the rows are built.
        // Rows without a placeholder pass through unchanged.
        message.replace(u"{endpoint}"_s, endpoint.toString());
        QCOMPARE(f.polish(u"今天很好"_s), PolishOutcome::unavailable(message));
        // No text may be sent for polishing until a model has been settled on.
        QCOMPARE(f.server.chatRequestCount(), 0);
    }

    // The rows cover an error object, an error string, an empty body and an HTML page. For the
    // page, tags and style rules are dropped and the text is cut after 200 characters: "Out of
    // memory" and a space make 14, then 186 letters "a", then the ellipsis. The "HTTP 500: " in
    // front is not part of the 200.
    void polish_whenTheRequestFails_reportsTheError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("OpenAI-style error")
            << 500 << QByteArray(R"({"error":{"code":500,"message":"model crashed"}})")
            << u"端侧润色失败：HTTP 500: model crashed"_s;
        QTest::newRow("plain error text") << 400 << QByteArray(R"({"error":"prompt too long"})")
                                          << u"端侧润色失败：HTTP 400: prompt too long"_s;
        // With nothing in the body to quote, the standard reason phrase follows the status code,
        // without a colon.
        QTest::newRow("no body") << 404 << QByteArray() << u"端侧润色失败：HTTP 404 Not Found"_s;
        // A proxy's or framework's page: its words without the markup, cut to a line's worth.
        QTest::newRow("long HTML page")
            << 500
            << QByteArray(
                   "<html><head><style>h1 { color: red }</style></head><body><h1>Out of memory</h1><p>") +
                   QByteArray(5000, 'a') + QByteArray("</p></body></html>")
            << u"端侧润色失败：HTTP 500: Out of memory "_s + QString(186, u'a') + QChar(0x2026);
    }
    void polish_whenTheRequestFails_reportsTheError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        // Affects the chat request alone. The model list still works, which is why the outcome is
        // a failure and not unavailable.
        f.server.setChatError(status, body);
        QCOMPARE(f.polish(u"今天很好"_s), PolishOutcome::failure(message));
    }

    void polish_whenTheConnectionDrops_fails()
    {
        Fixture f;
        f.server.setChatDropConnection(true);
        const PolishOutcome outcome = f.polish(u"今天很好"_s);
        QCOMPARE(outcome.kind, PolishOutcome::Kind::Failure);
        // The reason for a dropped connection is worded by the network layer, so the test fixes
        // only the prefix and, below, that some reason follows it.
        QVERIFY2(outcome.text.startsWith(u"端侧润色失败："_s), qPrintable(outcome.text));
        QVERIFY(outcome.text.size() > u"端侧润色失败："_s.size());
    }

    void polish_unreadableAnswer_fails()
    {
        Fixture f;
        // Valid JSON, but shaped like a model list and without "choices". That counts as
        // unreadable, which has its own message apart from the one for an empty answer.
        f.server.setChatRawBody(R"({"object":"list","data":[]})");
        QCOMPARE(f.polish(u"今天很好"_s),
                 PolishOutcome::failure(u"端侧润色失败：本机语言模型的回答无法识别"_s));
    }

    void polish_emptyAnswer_fails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty content")
            << QByteArray(R"({"choices":[{"message":{"role":"assistant","content":""}}]})");
        // A null content is treated like an empty string and not as an unreadable answer.
        QTest::newRow("null content")
            << QByteArray(R"({"choices":[{"message":{"role":"assistant","content":null}}]})");
        // In the raw literal, \n stays a backslash and a letter, which the JSON parser then turns
        // into a line break. After the prefix and white space are removed nothing remains.
        QTest::newRow("only a prefix")
            << QByteArray(R"({"choices":[{"message":{"content":" 润色后：\n "}}]})");
        QTest::newRow("only reasoning")
            << QByteArray(R"({"choices":[{"message":{"content":"<think>hmm</think>\n"}}]})");
        // With no closing tag, everything after the opening one counts as reasoning, so an answer
        // that was cut off never shows the model's thoughts as the polished text.
        QTest::newRow("reasoning never closed")
            << QByteArray(R"({"choices":[{"message":{"content":"<think>hmm, the user"}}]})");
    }
    void polish_emptyAnswer_fails()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.server.setChatRawBody(body);
        QCOMPARE(f.polish(u"今天很好"_s), PolishOutcome::failure(kEmpty));
    }

    void polish_dropsOneLeadingReasoningBlock_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // Shows the order of the two steps: the prefix is at the start only once the reasoning
        // block is gone, so cleaning first would leave it in.
        QTest::newRow("think then prefix")
            << u"<think>\n先想想语气。\n</think>\n\n润色后：今天真好"_s << u"今天真好"_s;
        // White space before the tag does not hide it, and "thinking" is recognised as well as
        // "think".
        QTest::newRow("after white space") << u"\n <thinking>x</thinking>今天真好"_s << u"今天真好"_s;
        // Just one block is removed; a second one is kept as part of the text.
        QTest::newRow("only the first block")
            << u"<think>a</think><think>b</think>今天真好"_s << u"<think>b</think>今天真好"_s;
        // A tag further inside the text may be the user's own words, so it is left untouched.
        QTest::newRow("not leading") << u"今天真好 <think>x</think>"_s << u"今天真好 <think>x</think>"_s;
    }
    void polish_dropsOneLeadingReasoningBlock()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        Fixture f;
        f.server.setContent(content);
        QCOMPARE(f.polish(u"今天很好"_s), PolishOutcome::success(expected));
    }
};

// The requests to the fake server need an event loop but no display, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(MomentPolisherTest)
#include "MomentPolisherTest.moc"
