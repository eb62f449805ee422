/*
 * Converts paragraph styles to the strings stored in text formats and back; the reverse lookup
 * tries the forward mapping on each listed style, so the strings are spelled only once.
 */
#include "services/MarkdownTypes.h"

namespace MarkdownTypes {

QString toRawValue(MarkdownBlockStyle style)
{
    switch (style) {
    case MarkdownBlockStyle::Body:
        return QStringLiteral("body");
    case MarkdownBlockStyle::H2:
        return QStringLiteral("h2");
    case MarkdownBlockStyle::H3:
        return QStringLiteral("h3");
    case MarkdownBlockStyle::Quote:
        return QStringLiteral("quote");
    }
    return {};
}

std::optional<MarkdownBlockStyle> blockStyleFromRawValue(const QString &raw)
{
    for (MarkdownBlockStyle style : allBlockStyles())
        if (toRawValue(style) == raw)
            return style;
    return std::nullopt;
}

QList<MarkdownBlockStyle> allBlockStyles()
{
    // A style left out here would keep default-constructed formats in AttributeTable, and its raw
    // value would read back as Body.
    return {MarkdownBlockStyle::Body, MarkdownBlockStyle::H2, MarkdownBlockStyle::H3,
            MarkdownBlockStyle::Quote};
}

QList<MarkdownFormatAction> allFormatActions()
{
    return {MarkdownFormatAction::Bold, MarkdownFormatAction::Italic, MarkdownFormatAction::H2,
            MarkdownFormatAction::H3, MarkdownFormatAction::Quote};
}

} // namespace MarkdownTypes
