/*
 * Turns styles and levels into raw values, raw values back into enum cases, and enum cases into
 * display texts in four languages. The reverse lookups hold no strings of their own: they walk the
 * list of cases and compare each case's toRawValue, so the stored spelling lives in one switch per
 * enum. A new case therefore needs an entry in the raw-value switch, in the list and in the info
 * switch. SyncedPolishConfig::fromRawValues sits on top of the lookups and puts a default in place
 * of whatever they do not recognise. Nothing here keeps state between calls.
 */
#include "services/PolishVocabulary.h"

using namespace Qt::StringLiterals;

namespace PolishVocabulary {

// These strings are what the settings and the phone hold, so changing one makes values already
// stored under it unrecognised.
QString toRawValue(PersonalStyle style)
{
    switch (style) {
    case PersonalStyle::Default:
        return QStringLiteral("default");
    case PersonalStyle::Professional:
        return QStringLiteral("professional");
    case PersonalStyle::Friendly:
        return QStringLiteral("friendly");
    case PersonalStyle::Candid:
        return QStringLiteral("candid");
    case PersonalStyle::Imaginative:
        return QStringLiteral("imaginative");
    case PersonalStyle::Efficient:
        return QStringLiteral("efficient");
    case PersonalStyle::Roast:
        return QStringLiteral("roast");
    }
    // Reached only by a number cast to the enum that names no case; the result is then a null
    // string.
    return {};
}

QString toRawValue(PolishLevel level)
{
    switch (level) {
    case PolishLevel::Basic:
        return QStringLiteral("basic");
    case PolishLevel::Moderate:
        return QStringLiteral("moderate");
    case PolishLevel::Deep:
        return QStringLiteral("deep");
    }
    return {};
}

// Written out by hand, so the compiler does not notice a missing case. A style left out here would
// still be written by toRawValue but never found by personalStyleFromRawValue, and would come back
// as Default.
QList<PersonalStyle> allPersonalStyles()
{
    return {PersonalStyle::Default, PersonalStyle::Professional, PersonalStyle::Friendly,
            PersonalStyle::Candid,  PersonalStyle::Imaginative,  PersonalStyle::Efficient,
            PersonalStyle::Roast};
}

QList<PolishLevel> allPolishLevels()
{
    return {PolishLevel::Basic, PolishLevel::Moderate, PolishLevel::Deep};
}

// Tries the cases in list order: "candid" fails against "default", "professional" and "friendly",
// then matches the fourth. "Candid" or an empty string matches none and gives nullopt, which
// leaves the choice of a fallback to the caller.
std::optional<PersonalStyle> personalStyleFromRawValue(const QString &raw)
{
    for (PersonalStyle style : allPersonalStyles())
        if (toRawValue(style) == raw)
            return style;
    return std::nullopt;
}

std::optional<PolishLevel> polishLevelFromRawValue(const QString &raw)
{
    for (PolishLevel level : allPolishLevels())
        if (toRawValue(level) == raw)
            return level;
    return std::nullopt;
}

} // namespace PolishVocabulary

namespace {

enum class Language { Chinese, English, Japanese, Korean };

// Only the bare two-letter codes match: "en" gives English, but "en-US" and "EN" both end in
// Chinese, so a caller has to shorten a locale name first.
Language languageFor(const QString &langCode)
{
    if (langCode == QLatin1String("en"))
        return Language::English;
    if (langCode == QLatin1String("ja"))
        return Language::Japanese;
    if (langCode == QLatin1String("ko"))
        return Language::Korean;
    return Language::Chinese;
}

// The four texts share one type, so two passed in the wrong order still compile and show the wrong
// language. The order is Chinese, English, Japanese, Korean at every call.
StyleInfo pick(Language language, StyleInfo zh, StyleInfo en, StyleInfo ja, StyleInfo ko)
{
    switch (language) {
    case Language::English:
        return en;
    case Language::Japanese:
        return ja;
    case Language::Korean:
        return ko;
    // Leaves the switch for the return below it, so Chinese is also the answer for a value outside
    // the enum.
    case Language::Chinese:
        break;
    }
    return zh;
}

} // namespace

namespace PolishVocabulary {

// The style selects a row of four texts and the language one entry of it: Friendly with "ja"
// reaches the third pair, "親しみやすい" and its subtitle.
StyleInfo info(PersonalStyle style, const QString &langCode)
{
    const Language l = languageFor(langCode);
    switch (style) {
    case PersonalStyle::Default:
        return pick(l, {u"默认"_s, u"保持原有风格"_s}, {u"Default"_s, u"Keep original tone"_s},
                    {u"デフォルト"_s, u"元のスタイルを維持"_s}, {u"기본"_s, u"기존 스타일 유지"_s});
    case PersonalStyle::Professional:
        return pick(l, {u"专业可靠"_s, u"精雕细琢"_s},
                    {u"Professional & Reliable"_s, u"Carefully crafted and precise"_s},
                    {u"プロフェッショナル"_s, u"洗練された正確な表現"_s},
                    {u"전문적이고 신뢰감 있는"_s, u"정교하고 정제된 표현"_s});
    case PersonalStyle::Friendly:
        return pick(l, {u"亲和友善"_s, u"温和健谈"_s}, {u"Warm & Friendly"_s, u"Gentle and conversational"_s},
                    {u"親しみやすい"_s, u"温和で話しやすいトーン"_s},
                    {u"다정하고 친근한"_s, u"부드럽고 편안한 대화체"_s});
    case PersonalStyle::Candid:
        return pick(l, {u"直言不讳"_s, u"直率乐观"_s},
                    {u"Candid & Direct"_s, u"Straightforward and optimistic"_s},
                    {u"率直"_s, u"前向きでストレート"_s}, {u"솔직 담백한"_s, u"명쾌하고 긍정적인"_s});
    case PersonalStyle::Imaginative:
        return pick(l, {u"天马行空"_s, u"趣味幻想"_s}, {u"Imaginative"_s, u"Playful and visionary"_s},
                    {u"創造的・幻想的"_s, u"遊び心のある表現"_s},
                    {u"상상력 넘치는"_s, u"유쾌하고 상상력 풍부한"_s});
    case PersonalStyle::Efficient:
        return pick(l, {u"高效务实"_s, u"简练直白"_s}, {u"Efficient & Pragmatic"_s, u"Concise and crisp"_s},
                    {u"効率重視"_s, u"簡潔で明快"_s}, {u"효율적이고 실용적인"_s, u"간결하고 직관적인"_s});
    case PersonalStyle::Roast:
        return pick(l, {u"吐槽达人"_s, u"犀利毒舌"_s}, {u"Witty & Roasting"_s, u"Sharp and humorous"_s},
                    {u"ツッコミ・ユーモア"_s, u"鋭くウィットに富んだトーン"_s},
                    {u"위트 있는 풍자"_s, u"날카롭고 유머러스한"_s});
    }
    // A value outside the enum gets an empty name and subtitle, whatever the language.
    return {};
}

StyleInfo info(PolishLevel level, const QString &langCode)
{
    const Language l = languageFor(langCode);
    switch (level) {
    case PolishLevel::Basic:
        return pick(l, {u"基本润色"_s, u"微调错别字与语句流畅度"_s},
                    {u"Basic"_s, u"Fix typos and grammar, improve flow"_s},
                    {u"基本推敲"_s, u"誤字脱字の修正と文脈の整理"_s},
                    {u"기본 다듬기"_s, u"맞춤법 및 문맥 매끄럽게 정리"_s});
    case PolishLevel::Moderate:
        return pick(l, {u"中等润色"_s, u"适度优化修饰表达"_s},
                    {u"Moderate"_s, u"Enrich vocabulary, elevate imagery"_s},
                    {u"中等度推敲"_s, u"表現の洗練と情緒の向上"_s},
                    {u"중간 다듬기"_s, u"어휘 풍부화 및 감성 향상"_s});
    case PolishLevel::Deep:
        return pick(l, {u"深度润色"_s, u"深度润色重构语句风格"_s},
                    {u"Deep"_s, u"Comprehensive stylistic rewrite"_s},
                    {u"高度推敲"_s, u"全体の構成とトーンの徹底的な再構築"_s},
                    {u"심층 다듬기"_s, u"전체적인 스타일 및 구조 완전 재구성"_s});
    }
    return {};
}

} // namespace PolishVocabulary

// A missing value keeps the struct's own default, while one that is present but unknown takes the
// value_or fallback. Both paths must name the same defaults. With level "deep" and no style the
// result is (Deep, Default); with level "Deep" and style "roast" it is (Moderate, Roast).
SyncedPolishConfig SyncedPolishConfig::fromRawValues(const std::optional<QString> &level,
                                                     const std::optional<QString> &style)
{
    SyncedPolishConfig config;
    if (level)
        config.level = PolishVocabulary::polishLevelFromRawValue(*level).value_or(PolishLevel::Moderate);
    if (style)
        config.style = PolishVocabulary::personalStyleFromRawValue(*style).value_or(PersonalStyle::Default);
    return config;
}
