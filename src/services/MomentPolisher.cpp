/*
 * Rewrites a moment's text by asking a language model. A request runs through polish: it trims the
 * body, asks whether the model is available, fills a prompt, sends it, then strips and measures
 * the answer, and each early exit returns an outcome of its own. The static helpers build the
 * prompt, clean the answer and turn errors into user texts without touching the instance. What
 * belongs to one request lives in the coroutine's frame, not in the object.
 */
#include "services/MomentPolisher.h"

#include "services/L10n.h"
#include "services/TextLength.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// %1 and %2 are the style's name and subtitle, %3 and %4 the level's, %5 the trimmed body, %6 the
// longest a moment may be. The texts are exact: no space or line break is added around an
// insertion, and nothing follows the body.
const QString &promptTemplate(const QString &langCode)
{
    // Static, because the function returns a reference: the text must outlive the call.
    static const QString english =
        uR"prompt(You are a professional writing assistant skilled in tone refinement and text expression.
Please polish the given journal/moment entry based on the following requirements:

[Style Preference (Highest Priority)]
- Style: %1 (Details: %2)

[Polish Level]
- Level: %3 (Details: %4)

[Output Rules]
1. Output ONLY the final polished text. Do NOT include prefixes like "Polished:" or explanations.
2. Preserve genuine emotions and do not omit core facts or information from the original text.
3. If the original text contains Markdown formatting (##, ###, >, **, *), preserve the formatting structure and markers.
4. Keep the result under %6 characters.

[Original Text]
%5)prompt"_s;
    static const QString japanese =
        uR"prompt(あなたは文章表現の推敲やトーン・スタイルの再構築に長けたライティングアシスタントです。
以下の要件に従って、日記・つぶやきテキストを推敲してください：

【スタイル設定（最優先）】
- スタイル：%1（詳細：%2）

【推敲レベル】
- レベル：%3（詳細：%4）

【出力ルール】
1. 推敲後の完成テキストのみを出力してください。「推敲後：」や解説などの前置きは一切含めないでください。
2. 元の文章に含まれる事実や核心的な感情を損なわないようにしてください。
3. 元のテキストに Markdown 記号（##、###、>、**、*）が含まれている場合、その構造と記号を維持してください。
4. %6 文字以内に収めてください。

【元のテキスト】
%5)prompt"_s;
    static const QString korean =
        uR"prompt(당신은 문장 표현 다듬기와 어조 스타일 재구성에 능숙한 글쓰기 어시스턴트입니다.
다음 요구 사항에 따라 일기/기록 텍스트를 다듬어 주세요:

[스타일 설정 (최우선)]
- 스타일: %1 (세부 요구: %2)

[다듬기 수준]
- 수준: %3 (세부 요구: %4)

[출력 규칙]
1. 최종 다듬어진 본문만 출력하세요. "수정 후:" 같은 머리말이나 설명은 절대 포함하지 마세요.
2. 원문의 핵심 사실과 진솔한 감정을 훼손하지 마세요.
3. 원문에 Markdown 기호(##, ###, >, **, *)가 포함된 경우 해당 서식 구조와 기호를 유지하세요.
4. %6자 이내로 작성해 주세요.

[원문]
%5)prompt"_s;
    static const QString chinese = uR"prompt(你是一个精通文字表达修饰与语调风格重构的写作助手。
请根据以下提示的要求，对给定的日记/动态文本进行润色：

【个人风格（最高优先）】
- 风格偏好：%1（细节要求：%2）

【润色级别（结合要求）】
- 润色程度：%3（细节要求：%4）

【输出规范】
1. 仅输出最终润色后的文字文本，严禁包含“润色后：”、“修改后：”或说明解释。
2. 保持真实的情感表达，不要遗漏原文本中的核心信息与事实。
3. 若原始文本包含 Markdown 排版标记（##、###、>、**、*），请保留原有排版结构与标记。
4. 总字数控制在 %6 字以内。

【原始文本】
%5)prompt"_s;
    // The match is exact, so a code with a region such as "en-US" gets the Chinese text, as does
    // an empty or unknown code.
    if (langCode == QLatin1String("en"))
        return english;
    if (langCode == QLatin1String("ja"))
        return japanese;
    if (langCode == QLatin1String("ko"))
        return korean;
    return chinese;
}

} // namespace

// The model is kept by reference and must outlive this object.
MomentPolisher::MomentPolisher(LanguageModel &model, LanguageCodeSource languageCode)
    : m_model(model)
    , m_languageCode(std::move(languageCode))
{}

// The arguments are taken by value because the coroutine still reads them after it has been
// suspended. It also uses the members after the first wait, so this object must live until the
// task has finished.
QCoro::Task<PolishOutcome> MomentPolisher::polish(QString body, PersonalStyle style, PolishLevel level,
                                                  std::stop_token stop)
{
    // Checked before the model is asked anything, so it holds wherever the model is missing.
    const QString text = body.trimmed();
    if (text.isEmpty())
        co_return PolishOutcome::failure(L10n::tr("请先输入生活感悟内容"));

    // Asked before the prompt is built, so that a missing server or model gets its specific
    // message rather than a failed request.
    const LanguageModelAvailability availability = co_await m_model.availability(stop);
    // Tested before the result is looked at: once a stop was requested, whatever the model
    // reported counts as cancelled and shows no error.
    if (stop.stop_requested())
        co_return PolishOutcome::cancelled();
    if (!availability)
        co_return PolishOutcome::unavailable(unavailableMessage(availability.error()));

    // The language is read after the wait, so the prompt follows the setting as it is now, not as
    // it was when the request began.
    const QString prompt = buildPrompt(text, style, level, m_languageCode());
    const LanguageModelAnswer answer = co_await m_model.respond(prompt, stop);
    if (stop.stop_requested())
        co_return PolishOutcome::cancelled();
    // Taken out ahead of the general case, whose "润色失败" wording would otherwise be put in front of
    // this complete sentence.
    if (!answer && answer.error().kind == LanguageModelError::Kind::AnswerTooLong)
        co_return PolishOutcome::failure(tooLongMessage());
    if (!answer) {
        const QString description = errorDescription(answer.error());
        co_return PolishOutcome::failure(L10n::format("端侧润色失败：%@", {description}));
    }

    // Emptiness is tested on the cleaned text: an answer of just "Polished:" has content as it
    // arrives but nothing left after the prefix goes.
    const QString cleaned = sanitize(*answer);
    if (cleaned.isEmpty())
        co_return PolishOutcome::failure(L10n::tr("端侧模型返回为空，已保留原文"));
    // Counts UTF-16 units, not visible characters; exactly 100,000 units still pass.
    if (cleaned.size() > kMaxPolishedLength)
        co_return PolishOutcome::failure(tooLongMessage());
    co_return PolishOutcome::success(cleaned);
}

QString MomentPolisher::buildPrompt(const QString &text, PersonalStyle style, PolishLevel level,
                                    const QString &langCode)
{
    // The style and level names use the same language code as the template, so both must be given
    // the same value.
    const StyleInfo styleInfo = PolishVocabulary::info(style, langCode);
    const StyleInfo levelInfo = PolishVocabulary::info(level, langCode);
    // The multi-argument arg() fills every marker in one pass, so a body that itself contains "%1"
    // stays as it was written.
    return promptTemplate(langCode).arg(styleInfo.name, styleInfo.subtitle, levelInfo.name,
                                        levelInfo.subtitle, text,
                                        QString::number(TextLength::kMaximumMomentLength));
}

namespace {

// A server may list hundreds of models; the message names the first few.
QString listOf(const QStringList &names)
{
    // With 8 names or fewer all are shown; with 9, the first 8 are followed by "…" as a last
    // entry, which tells the reader that the list goes on.
    constexpr qsizetype kNamed = 8;
    QStringList shown = names.mid(0, kNamed);
    if (names.size() > kNamed)
        shown.append(QString(QChar(0x2026)));
    return shown.join(QStringLiteral("、"));
}

} // namespace

QString MomentPolisher::unavailableMessage(const LanguageModelUnavailable &unavailable)
{
    // value(0) yields an empty string when there are no addresses, where at(0) would be out of
    // range.
    const QString server = unavailable.addresses.value(0);
    switch (unavailable.reason) {
    case LanguageModelUnavailableReason::NoServer:
        if (unavailable.addresses.isEmpty())
            return L10n::tr("未检测到本机语言模型服务，请先启动本地模型服务（如 llama-server 或 Ollama）");
        // Every address tried is named here, while the cases below name just the first one.
        return L10n::format("在 %@ 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）",
                            {unavailable.addresses.join(QStringLiteral("、"))});
    case LanguageModelUnavailableReason::ModelNotReady:
        return L10n::tr("端侧语言模型正在准备或下载中，请稍后再试");
    case LanguageModelUnavailableReason::ModelMissing:
        return L10n::format("模型服务 %@ 上没有名为“%@”的模型，它列出的模型有：%@",
                            {server, unavailable.model, listOf(unavailable.listedModels)});
    case LanguageModelUnavailableReason::NoChatModel:
        return L10n::format("模型服务 %@ 只列出了嵌入模型（%@），没有可用来润色的对话模型",
                            {server, listOf(unavailable.listedModels)});
    case LanguageModelUnavailableReason::ServerError:
        return L10n::format("模型服务 %@ 返回了错误：%@", {server, unavailable.detail});
    case LanguageModelUnavailableReason::InvalidEndpoint:
        return L10n::format("模型服务地址“%@”不是 http(s) 网址", {unavailable.detail});
    // Leaves the switch for the general message at the end, which needs no details.
    case LanguageModelUnavailableReason::Other:
        break;
    }
    return L10n::tr("端侧语言模型暂不可用，已保留原文");
}

QString MomentPolisher::errorDescription(const LanguageModelError &error)
{
    switch (error.kind) {
    case LanguageModelError::Kind::Failed:
        return error.detail;
    case LanguageModelError::Kind::TimedOut:
        // The seconds are passed twice, as the count and as the value to insert.
        return L10n::formatCount("本机语言模型在 %d 秒内没有回应", nullptr, error.timeoutSeconds,
                                 {error.timeoutSeconds});
    case LanguageModelError::Kind::UnreadableAnswer:
        return L10n::tr("本机语言模型的回答无法识别");
    // Reuses the availability texts, for a model that turns out to be unavailable only while
    // answering.
    case LanguageModelError::Kind::Unavailable:
        return unavailableMessage(error.unavailable);
    // polish handles this kind before calling here; the case keeps the function complete for other
    // callers.
    case LanguageModelError::Kind::AnswerTooLong:
        return tooLongMessage();
    case LanguageModelError::Kind::Cancelled:
        break;
    }
    return error.detail;
}

QString MomentPolisher::tooLongMessage()
{
    return L10n::tr("端侧模型返回内容过长，已保留原文");
}

QString MomentPolisher::sanitize(const QString &answer)
{
    // One pass in this order; the list is not restarted after a removal, so a prefix that shows up
    // only after a later one was removed stays.
    static const std::array<QString, 11> prefixes = {
        u"润色后："_s, u"润色后:"_s,  u"修改后："_s, u"修改后:"_s,  u"【润色后】"_s, u"Polished:"_s,
        u"Revised:"_s, u"推敲後："_s, u"推敲後:"_s,  u"수정 후:"_s, u"다듬은 글:"_s,
    };
    QString text = answer.trimmed();
    // Trimming after each removal lets a later prefix match at the start. "润色后：Polished: Hi" loses
    // both and becomes "Hi", but "Polished: 润色后：Hi" keeps "润色后：", whose turn has passed. The
    // comparison is case-sensitive, so "polished:" stays.
    for (const QString &prefix : prefixes) {
        if (text.startsWith(prefix))
            text = text.sliced(prefix.size()).trimmed();
    }
    return text;
}
