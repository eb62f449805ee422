#pragma once

#include <QList>
#include <QString>

#include <optional>

// The personal styles and polish levels the phone chooses, with raw values that are stored in the
// user defaults and exchanged with the phone. They never change with the language.
enum class MacPersonalStyle { Default, Professional, Friendly, Candid, Imaginative, Efficient, Roast };
enum class MacPolishLevel { Basic, Moderate, Deep };

// Display name and subtitle of a style or a level in one language.
struct StyleInfo {
    QString name;
    QString subtitle;

    friend bool operator==(const StyleInfo &, const StyleInfo &) = default;
};

namespace PolishVocabulary {
QString toRawValue(MacPersonalStyle style);
QString toRawValue(MacPolishLevel level);
// Exact, case-sensitive match of a raw value.
std::optional<MacPersonalStyle> personalStyleFromRawValue(const QString &raw);
std::optional<MacPolishLevel> polishLevelFromRawValue(const QString &raw);
// Every case in declaration order.
QList<MacPersonalStyle> allStyles();
QList<MacPolishLevel> allLevels();

// Fixed texts, not looked up in the string table: the prompt embeds them in its own language.
// The code is compared exactly with "en", "ja" and "ko"; anything else gives the Chinese texts.
StyleInfo info(MacPersonalStyle style, const QString &langCode);
StyleInfo info(MacPolishLevel level, const QString &langCode);
} // namespace PolishVocabulary

// Level and style last received from the phone. Unknown or missing values read as
// (moderate, default).
struct SyncedPolishConfig {
    MacPolishLevel level = MacPolishLevel::Moderate;
    MacPersonalStyle style = MacPersonalStyle::Default;

    // The user-defaults keys the pair is kept under.
    inline static const QString kLevelKey = QStringLiteral("tolvane.mac.syncedPolishLevel");
    inline static const QString kStyleKey = QStringLiteral("tolvane.mac.syncedPersonalStyle");

    // Reads a stored or received pair of raw values; each missing or unrecognised one falls back
    // on its own.
    static SyncedPolishConfig fromRawValues(const std::optional<QString> &level,
                                            const std::optional<QString> &style);

    friend bool operator==(const SyncedPolishConfig &, const SyncedPolishConfig &) = default;
};
