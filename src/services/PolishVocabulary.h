#pragma once

#include <QList>
#include <QString>

#include <optional>

// The personal styles and polish levels the phone chooses, with raw values that are stored in the
// settings and exchanged with the phone. They never change with the language.
enum class PersonalStyle { Default, Professional, Friendly, Candid, Imaginative, Efficient, Roast };
enum class PolishLevel { Basic, Moderate, Deep };

// Display name and subtitle of a style or a level in one language.
struct StyleInfo
{
    QString name;
    QString subtitle;

    friend bool operator==(const StyleInfo &, const StyleInfo &) = default;
};

namespace PolishVocabulary {
QString toRawValue(PersonalStyle style);
QString toRawValue(PolishLevel level);
// Exact, case-sensitive match of a raw value.
std::optional<PersonalStyle> personalStyleFromRawValue(const QString &raw);
std::optional<PolishLevel> polishLevelFromRawValue(const QString &raw);
// Every case in declaration order.
QList<PersonalStyle> allPersonalStyles();
QList<PolishLevel> allPolishLevels();

// Fixed texts, not looked up in the string table: the prompt embeds them in its own language.
// The code is compared exactly with "en", "ja" and "ko"; anything else gives the Chinese texts.
StyleInfo info(PersonalStyle style, const QString &langCode);
StyleInfo info(PolishLevel level, const QString &langCode);
} // namespace PolishVocabulary

// Level and style last received from the phone. Unknown or missing values read as
// (moderate, default).
struct SyncedPolishConfig
{
    PolishLevel level = PolishLevel::Moderate;
    PersonalStyle style = PersonalStyle::Default;

    // Reads a stored or received pair of raw values; each missing or unrecognised one falls back
    // on its own.
    static SyncedPolishConfig fromRawValues(const std::optional<QString> &level,
                                            const std::optional<QString> &style);

    friend bool operator==(const SyncedPolishConfig &, const SyncedPolishConfig &) = default;
};
