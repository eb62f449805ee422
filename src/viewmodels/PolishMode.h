#pragma once

#include <QString>

#include <optional>

// Which version the composer shows: the user's own text or the model's rewrite.
enum class PolishMode { Original, Polished };

namespace PolishModes {
inline QString toRawValue(PolishMode mode)
{
    return mode == PolishMode::Polished ? QStringLiteral("polished") : QStringLiteral("original");
}
inline std::optional<PolishMode> fromRawValue(const QString &raw)
{
    if (raw == QLatin1String("original"))
        return PolishMode::Original;
    if (raw == QLatin1String("polished"))
        return PolishMode::Polished;
    return std::nullopt;
}
} // namespace PolishModes
