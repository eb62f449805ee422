/*
 * Pins the fixed vocabulary for polishing text: the order of the level and style lists, their raw
 * strings, the fallbacks for stored settings and the display texts in Chinese, English, Japanese
 * and Korean. The helpers at the top derive the expected list contents from the enums themselves,
 * while the raw strings and texts are spelled out as literals, so a changed string fails here. The
 * later tests loop over the same lists, so they cover all values only as long as the list test
 * passes. Nothing is shared between tests, and they can run in any order.
 */
#include "services/PolishVocabulary.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The data tables below store these types as column cells, which pass through QVariant.
Q_DECLARE_METATYPE(PersonalStyle)
Q_DECLARE_METATYPE(PolishLevel)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Each enumerator's place in the lists. The switches have no default, so a new enumerator does
// not compile (-Wswitch) until it gets a place here; enumeratorCount() then counts the values
// that map to their own place, which the lists must match one for one.
constexpr int placeOf(PersonalStyle style)
{
    switch (style) {
    case PersonalStyle::Default:
        return 0;
    case PersonalStyle::Professional:
        return 1;
    case PersonalStyle::Friendly:
        return 2;
    case PersonalStyle::Candid:
        return 3;
    case PersonalStyle::Imaginative:
        return 4;
    case PersonalStyle::Efficient:
        return 5;
    case PersonalStyle::Roast:
        return 6;
    }
    // Reached for a number that belongs to no enumerator. Since -1 never equals a count, it is
    // also what ends the loop in enumeratorCount().
    return -1;
}

constexpr int placeOf(PolishLevel level)
{
    switch (level) {
    case PolishLevel::Basic:
        return 0;
    case PolishLevel::Moderate:
        return 1;
    case PolishLevel::Deep:
        return 2;
    }
    // For levels, the first number past the end is 3, which lands here and leaves the count at 3.
    return -1;
}

// Casts 0, 1, 2 and so on to the enum until a value no longer maps to its own number. For styles,
// 0 to 6 map to themselves and 7 gives -1, so the result is 7. This relies on enumerators numbered
// from zero without gaps, in the order of placeOf: if Deep had the value 3, the loop would stop at
// 2 and the size check would fail against a list of three.
template <typename Enum> constexpr int enumeratorCount()
{
    int count = 0;
    while (placeOf(static_cast<Enum>(count)) == count)
        ++count;
    return count;
}

// Equal length plus each entry sitting at its own place rules out missing, repeated and swapped
// values together. The length is compared first, so a short list is reported as such.
template <typename Enum> void verifyListsEveryEnumerator(const QList<Enum> &list)
{
    // QCOMPARE wants the same type on both sides, so the int count is widened to the list's
    // qsizetype.
    QCOMPARE(list.size(), qsizetype{enumeratorCount<Enum>()});
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(placeOf(list.at(i)), i);
}

} // namespace

class PolishVocabularyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lists_holdEveryEnumeratorInOrder()
    {
        verifyListsEveryEnumerator(PolishVocabulary::allPersonalStyles());
        // A failed QCOMPARE returns only from the helper it stands in. Without this check the test
        // would carry on to the levels after the styles had already failed.
        if (QTest::currentTestFailed())
            return;
        verifyListsEveryEnumerator(PolishVocabulary::allPolishLevels());
    }

    void rawValues_roundTripInDeclarationOrder()
    {
        // Written out rather than derived, so that renaming a raw value, which would orphan
        // settings already stored under the old string, cannot pass unnoticed.
        const QStringList styleRaws{u"default"_s,     u"professional"_s, u"friendly"_s, u"candid"_s,
                                    u"imaginative"_s, u"efficient"_s,    u"roast"_s};
        QStringList seen;
        for (PersonalStyle style : PolishVocabulary::allPersonalStyles()) {
            // Collects the strings in list order while checking that each one parses back to its
            // style. The single comparison after the loop then covers spelling, order and number
            // at once.
            seen.append(PolishVocabulary::toRawValue(style));
            QCOMPARE(PolishVocabulary::personalStyleFromRawValue(seen.constLast()), style);
        }
        QCOMPARE(seen, styleRaws);

        // The same list is reused for the levels, so the style strings have to go first.
        seen.clear();
        for (PolishLevel level : PolishVocabulary::allPolishLevels()) {
            seen.append(PolishVocabulary::toRawValue(level));
            QCOMPARE(PolishVocabulary::polishLevelFromRawValue(seen.constLast()), level);
        }
        QCOMPARE(seen, (QStringList{u"basic"_s, u"moderate"_s, u"deep"_s}));
    }

    // Near misses of real values: each row would be accepted by a parser that ignored case,
    // trimmed spaces, took display names or gave a default for an empty string.
    void fromRawValue_isExactAndCaseSensitive_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("capitalised") << u"Deep"_s;
        QTest::newRow("upper case") << u"ROAST"_s;
        QTest::newRow("padded") << u" deep"_s;
        QTest::newRow("empty") << QString();
        // This is the Chinese display name of the Deep level, whose raw value is "deep".
        QTest::newRow("display name") << u"深度润色"_s;
    }
    void fromRawValue_isExactAndCaseSensitive()
    {
        QFETCH(QString, raw);
        // Each string goes through both parsers, and the answer must be an empty optional, not a
        // default value. Falling back is left to SyncedPolishConfig, tested next.
        QCOMPARE(PolishVocabulary::polishLevelFromRawValue(raw), std::nullopt);
        QCOMPARE(PolishVocabulary::personalStyleFromRawValue(raw), std::nullopt);
    }

    // The fallbacks are Moderate for the level and Default for the style, chosen separately for
    // each field. An absent value and an unrecognised one end in the same fallback.
    void syncedConfig_fallsBackPerField_data()
    {
        QTest::addColumn<std::optional<QString>>("level");
        QTest::addColumn<std::optional<QString>>("style");
        QTest::addColumn<PolishLevel>("expectedLevel");
        QTest::addColumn<PersonalStyle>("expectedStyle");
        // A cell must have exactly its column's type, so the absent value is a typed optional
        // rather than a bare std::nullopt, and the present ones are wrapped in std::optional.
        const std::optional<QString> none;
        QTest::newRow("nothing stored") << none << none << PolishLevel::Moderate << PersonalStyle::Default;
        QTest::newRow("both known") << std::optional(u"deep"_s) << std::optional(u"roast"_s)
                                    << PolishLevel::Deep << PersonalStyle::Roast;
        QTest::newRow("wrong case reads as fallback") << std::optional(u"Deep"_s) << std::optional(u"Roast"_s)
                                                      << PolishLevel::Moderate << PersonalStyle::Default;
        QTest::newRow("level only") << std::optional(u"basic"_s) << none << PolishLevel::Basic
                                    << PersonalStyle::Default;
        // The level here is present but holds an empty string, unlike the absent one in the first
        // row. It falls back to Moderate while the valid style beside it is kept, so one bad field
        // does not discard the other.
        QTest::newRow("unknown level, known style") << std::optional(QString()) << std::optional(u"candid"_s)
                                                    << PolishLevel::Moderate << PersonalStyle::Candid;
    }
    void syncedConfig_fallsBackPerField()
    {
        QFETCH(std::optional<QString>, level);
        QFETCH(std::optional<QString>, style);
        QFETCH(PolishLevel, expectedLevel);
        QFETCH(PersonalStyle, expectedStyle);
        const SyncedPolishConfig expected{expectedLevel, expectedStyle};
        // Compared as a whole with operator==, so a failure does not print which field differs;
        // the row name has to tell.
        QVERIFY(SyncedPolishConfig::fromRawValues(level, style) == expected);
    }

    // Seven styles in four languages make 28 rows. The table is written by hand, so a new style
    // needs a row for each language here, besides its place in placeOf.
    void styleInfo_givesFixedTexts_data()
    {
        QTest::addColumn<QString>("langCode");
        QTest::addColumn<PersonalStyle>("style");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subtitle");
        // The Chinese rows matter twice: they are also the texts that unknown language codes fall
        // back to, as checked at the end.
        QTest::newRow("zh default") << u"zh"_s << PersonalStyle::Default << u"默认"_s << u"保持原有风格"_s;
        QTest::newRow("zh professional")
            << u"zh"_s << PersonalStyle::Professional << u"专业可靠"_s << u"精雕细琢"_s;
        QTest::newRow("zh friendly") << u"zh"_s << PersonalStyle::Friendly << u"亲和友善"_s << u"温和健谈"_s;
        QTest::newRow("zh candid") << u"zh"_s << PersonalStyle::Candid << u"直言不讳"_s << u"直率乐观"_s;
        QTest::newRow("zh imaginative")
            << u"zh"_s << PersonalStyle::Imaginative << u"天马行空"_s << u"趣味幻想"_s;
        QTest::newRow("zh efficient")
            << u"zh"_s << PersonalStyle::Efficient << u"高效务实"_s << u"简练直白"_s;
        QTest::newRow("zh roast") << u"zh"_s << PersonalStyle::Roast << u"吐槽达人"_s << u"犀利毒舌"_s;
        QTest::newRow("en default") << u"en"_s << PersonalStyle::Default << u"Default"_s
                                    << u"Keep original tone"_s;
        QTest::newRow("en professional")
            << u"en"_s << PersonalStyle::Professional << u"Professional & Reliable"_s
            << u"Carefully crafted and precise"_s;
        QTest::newRow("en friendly") << u"en"_s << PersonalStyle::Friendly << u"Warm & Friendly"_s
                                     << u"Gentle and conversational"_s;
        QTest::newRow("en candid") << u"en"_s << PersonalStyle::Candid << u"Candid & Direct"_s
                                   << u"Straightforward and optimistic"_s;
        QTest::newRow("en imaginative")
            << u"en"_s << PersonalStyle::Imaginative << u"Imaginative"_s << u"Playful and visionary"_s;
        QTest::newRow("en efficient")
            << u"en"_s << PersonalStyle::Efficient << u"Efficient & Pragmatic"_s << u"Concise and crisp"_s;
        QTest::newRow("en roast") << u"en"_s << PersonalStyle::Roast << u"Witty & Roasting"_s
                                  << u"Sharp and humorous"_s;
        QTest::newRow("ja default") << u"ja"_s << PersonalStyle::Default << u"デフォルト"_s
                                    << u"元のスタイルを維持"_s;
        QTest::newRow("ja professional")
            << u"ja"_s << PersonalStyle::Professional << u"プロフェッショナル"_s << u"洗練された正確な表現"_s;
        QTest::newRow("ja friendly") << u"ja"_s << PersonalStyle::Friendly << u"親しみやすい"_s
                                     << u"温和で話しやすいトーン"_s;
        QTest::newRow("ja candid") << u"ja"_s << PersonalStyle::Candid << u"率直"_s
                                   << u"前向きでストレート"_s;
        QTest::newRow("ja imaginative")
            << u"ja"_s << PersonalStyle::Imaginative << u"創造的・幻想的"_s << u"遊び心のある表現"_s;
        QTest::newRow("ja efficient")
            << u"ja"_s << PersonalStyle::Efficient << u"効率重視"_s << u"簡潔で明快"_s;
        QTest::newRow("ja roast") << u"ja"_s << PersonalStyle::Roast << u"ツッコミ・ユーモア"_s
                                  << u"鋭くウィットに富んだトーン"_s;
        QTest::newRow("ko default") << u"ko"_s << PersonalStyle::Default << u"기본"_s
                                    << u"기존 스타일 유지"_s;
        QTest::newRow("ko professional") << u"ko"_s << PersonalStyle::Professional
                                         << u"전문적이고 신뢰감 있는"_s << u"정교하고 정제된 표현"_s;
        QTest::newRow("ko friendly") << u"ko"_s << PersonalStyle::Friendly << u"다정하고 친근한"_s
                                     << u"부드럽고 편안한 대화체"_s;
        QTest::newRow("ko candid") << u"ko"_s << PersonalStyle::Candid << u"솔직 담백한"_s
                                   << u"명쾌하고 긍정적인"_s;
        QTest::newRow("ko imaginative")
            << u"ko"_s << PersonalStyle::Imaginative << u"상상력 넘치는"_s << u"유쾌하고 상상력 풍부한"_s;
        QTest::newRow("ko efficient")
            << u"ko"_s << PersonalStyle::Efficient << u"효율적이고 실용적인"_s << u"간결하고 직관적인"_s;
        QTest::newRow("ko roast") << u"ko"_s << PersonalStyle::Roast << u"위트 있는 풍자"_s
                                  << u"날카롭고 유머러스한"_s;
    }
    void styleInfo_givesFixedTexts()
    {
        QFETCH(QString, langCode);
        QFETCH(PersonalStyle, style);
        QFETCH(QString, name);
        QFETCH(QString, subtitle);
        // The enum type of the first argument selects the overload; the level test below calls the
        // same name with a PolishLevel.
        const StyleInfo info = PolishVocabulary::info(style, langCode);
        QCOMPARE(info.name, name);
        QCOMPARE(info.subtitle, subtitle);
    }

    // Three levels in four languages make 12 rows, kept by hand like the style table.
    void levelInfo_givesFixedTexts_data()
    {
        QTest::addColumn<QString>("langCode");
        QTest::addColumn<PolishLevel>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("zh basic") << u"zh"_s << PolishLevel::Basic << u"基本润色"_s
                                  << u"微调错别字与语句流畅度"_s;
        QTest::newRow("zh moderate") << u"zh"_s << PolishLevel::Moderate << u"中等润色"_s
                                     << u"适度优化修饰表达"_s;
        QTest::newRow("zh deep") << u"zh"_s << PolishLevel::Deep << u"深度润色"_s
                                 << u"深度润色重构语句风格"_s;
        QTest::newRow("en basic") << u"en"_s << PolishLevel::Basic << u"Basic"_s
                                  << u"Fix typos and grammar, improve flow"_s;
        QTest::newRow("en moderate") << u"en"_s << PolishLevel::Moderate << u"Moderate"_s
                                     << u"Enrich vocabulary, elevate imagery"_s;
        QTest::newRow("en deep") << u"en"_s << PolishLevel::Deep << u"Deep"_s
                                 << u"Comprehensive stylistic rewrite"_s;
        QTest::newRow("ja basic") << u"ja"_s << PolishLevel::Basic << u"基本推敲"_s
                                  << u"誤字脱字の修正と文脈の整理"_s;
        QTest::newRow("ja moderate") << u"ja"_s << PolishLevel::Moderate << u"中等度推敲"_s
                                     << u"表現の洗練と情緒の向上"_s;
        QTest::newRow("ja deep") << u"ja"_s << PolishLevel::Deep << u"高度推敲"_s
                                 << u"全体の構成とトーンの徹底的な再構築"_s;
        QTest::newRow("ko basic") << u"ko"_s << PolishLevel::Basic << u"기본 다듬기"_s
                                  << u"맞춤법 및 문맥 매끄럽게 정리"_s;
        QTest::newRow("ko moderate") << u"ko"_s << PolishLevel::Moderate << u"중간 다듬기"_s
                                     << u"어휘 풍부화 및 감성 향상"_s;
        QTest::newRow("ko deep") << u"ko"_s << PolishLevel::Deep << u"심층 다듬기"_s
                                 << u"전체적인 스타일 및 구조 완전 재구성"_s;
    }
    void levelInfo_givesFixedTexts()
    {
        QFETCH(QString, langCode);
        QFETCH(PolishLevel, level);
        QFETCH(QString, name);
        QFETCH(QString, subtitle);
        // Levels return the same StyleInfo type as styles, so name and subtitle are checked in the
        // same way.
        const StyleInfo info = PolishVocabulary::info(level, langCode);
        QCOMPARE(info.name, name);
        QCOMPARE(info.subtitle, subtitle);
    }

    // The code is compared exactly: anything but the three other codes reads as Chinese.
    void info_otherCodes_giveChinese_data()
    {
        QTest::addColumn<QString>("langCode");
        // Chinese is the answer here whether the code is matched exactly or by prefix; the rows
        // that tell the two apart are the English variants below.
        QTest::newRow("zh-Hans") << u"zh-Hans"_s;
        QTest::newRow("fr") << u"fr"_s;
        // Would give English if case were ignored.
        QTest::newRow("upper-case EN") << u"EN"_s;
        // Would give English if only the part before the hyphen counted.
        QTest::newRow("en-gb") << u"en-gb"_s;
        QTest::newRow("empty") << QString();
    }
    void info_otherCodes_giveChinese()
    {
        QFETCH(QString, langCode);
        // Compares with the answer for "zh" instead of repeating the texts, since the tables above
        // already pin those. Each row makes ten comparisons, seven styles and three levels, so a
        // value that handled an unknown code differently from the rest would be caught.
        for (PersonalStyle style : PolishVocabulary::allPersonalStyles())
            QVERIFY(PolishVocabulary::info(style, langCode) == PolishVocabulary::info(style, u"zh"_s));
        for (PolishLevel level : PolishVocabulary::allPolishLevels())
            QVERIFY(PolishVocabulary::info(level, langCode) == PolishVocabulary::info(level, u"zh"_s));
    }
};

// These tests only compare values and strings, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(PolishVocabularyTest)
#include "PolishVocabularyTest.moc"
