#pragma once

#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextFormat>

#include <optional>

// The paragraph styles of the markdown dialect. The raw values are what the styled text carries in
// its blockStyle attribute.
enum class MarkdownBlockStyle { Body, H2, H3, Quote };

// The five actions of the format bar and the format shortcuts, in the bar's order.
enum class MarkdownFormatAction { Bold, Italic, H2, H3, Quote };

// Custom format properties every character of the editor's text carries. They, not the fonts, are
// what the markdown is written back from, so a font fallback never changes the markdown.
namespace MarkdownAttributes {
inline constexpr int tolvaneBold = QTextFormat::UserProperty + 1;       // bool
inline constexpr int tolvaneItalic = QTextFormat::UserProperty + 2;     // bool
inline constexpr int tolvaneBlockStyle = QTextFormat::UserProperty + 3; // QString, a raw value

// Whether a format carries the bool attribute key, set. A missing or non-bool value reads false.
inline bool flag(const QTextFormat &format, int key)
{
    const QVariant value = format.property(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}
} // namespace MarkdownAttributes

// One display attribute set, split the way Qt lays text out: the paragraph part belongs on the
// block, the character part on the characters (and on the block's own character format).
struct MarkdownAttributeSet
{
    QTextBlockFormat paragraph;
    QTextCharFormat character;
};

// One markdown line as the styled text holds it. Positions count in the line's markdown, so a
// caller can tell which characters the markers stood beside.
struct MarkdownLineRun
{
    qsizetype position = 0; // where the run's text starts in the line
    qsizetype length = 0;
    bool isBold = false;
    bool isItalic = false;
};

struct MarkdownLine
{
    MarkdownBlockStyle style = MarkdownBlockStyle::Body;
    QList<MarkdownLineRun> runs;
};

// The markdown that one line of styled text is written as, and for every caret offset in the line
// (0 up to its length) where that offset stands in the markdown: before the opening marker of the
// run it starts, after the closing marker of the run it ends.
struct MarkdownLineSource
{
    QString markdown;
    QList<qsizetype> caretPositions;
};

// What a format action works on: a document with its selection, the format of what is typed next
// (the editor's current character format), and whether the editor accepts changes at all.
// A cursor without a document makes every action do nothing.
struct MarkdownEditTarget
{
    QTextCursor cursor;
    QTextCharFormat typingFormat;
    bool isEditable = true;
};

namespace MarkdownTypes {
QString toRawValue(MarkdownBlockStyle style);
// Exact, case-sensitive match of a raw value.
std::optional<MarkdownBlockStyle> blockStyleFromRawValue(const QString &raw);
QList<MarkdownBlockStyle> allBlockStyles();
// The format bar's buttons are tagged with an index into this list.
QList<MarkdownFormatAction> allFormatActions();
} // namespace MarkdownTypes
