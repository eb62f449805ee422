#include "services/PolishVocabulary.h"

namespace PolishVocabulary {

QString toRawValue(MacPersonalStyle style)
{
    switch (style) {
    case MacPersonalStyle::Default: return QStringLiteral("default");
    case MacPersonalStyle::Professional: return QStringLiteral("professional");
    case MacPersonalStyle::Friendly: return QStringLiteral("friendly");
    case MacPersonalStyle::Candid: return QStringLiteral("candid");
    case MacPersonalStyle::Imaginative: return QStringLiteral("imaginative");
    case MacPersonalStyle::Efficient: return QStringLiteral("efficient");
    case MacPersonalStyle::Roast: return QStringLiteral("roast");
    }
    return {};
}

QString toRawValue(MacPolishLevel level)
{
    switch (level) {
    case MacPolishLevel::Basic: return QStringLiteral("basic");
    case MacPolishLevel::Moderate: return QStringLiteral("moderate");
    case MacPolishLevel::Deep: return QStringLiteral("deep");
    }
    return {};
}

QList<MacPersonalStyle> allStyles()
{
    return {MacPersonalStyle::Default,     MacPersonalStyle::Professional, MacPersonalStyle::Friendly,
            MacPersonalStyle::Candid,      MacPersonalStyle::Imaginative,  MacPersonalStyle::Efficient,
            MacPersonalStyle::Roast};
}

QList<MacPolishLevel> allLevels()
{
    return {MacPolishLevel::Basic, MacPolishLevel::Moderate, MacPolishLevel::Deep};
}

std::optional<MacPersonalStyle> personalStyleFromRawValue(const QString &raw)
{
    for (MacPersonalStyle style : allStyles())
        if (toRawValue(style) == raw)
            return style;
    return std::nullopt;
}

std::optional<MacPolishLevel> polishLevelFromRawValue(const QString &raw)
{
    for (MacPolishLevel level : allLevels())
        if (toRawValue(level) == raw)
            return level;
    return std::nullopt;
}

} // namespace PolishVocabulary
