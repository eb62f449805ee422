#pragma once

#include <QList>
#include <QString>

#include <optional>

// The personal styles and polish levels the phone chooses, with raw values that are stored in the
// user defaults and exchanged with the phone. They never change with the language.
enum class MacPersonalStyle { Default, Professional, Friendly, Candid, Imaginative, Efficient, Roast };
enum class MacPolishLevel { Basic, Moderate, Deep };

struct StyleInfo
{
    QString name;
    QString subtitle;
};

namespace PolishVocabulary {
QString toRawValue(MacPersonalStyle style);
QString toRawValue(MacPolishLevel level);
// Exact, case-sensitive match of a raw value.
std::optional<MacPersonalStyle> personalStyleFromRawValue(const QString &raw);
std::optional<MacPolishLevel> polishLevelFromRawValue(const QString &raw);
QList<MacPersonalStyle> allStyles();
QList<MacPolishLevel> allLevels();
} // namespace PolishVocabulary

// Level and style last received from the phone. Unknown or missing values read as
// (moderate, default).
struct SyncedPolishConfig
{
    MacPolishLevel level = MacPolishLevel::Moderate;
    MacPersonalStyle style = MacPersonalStyle::Default;

    friend bool operator==(const SyncedPolishConfig &, const SyncedPolishConfig &) = default;
};
