#pragma once

#include "services/MarkdownTypes.h"

#include <QString>

#include <memory>

class QTextBlock;
class QTextDocument;

// The one place that knows the markdown dialect of a moment: "### " small heading, "## " large
// heading, "> " quote at the start of a line; "***", "**" and "*" around bold-italic, bold and
// italic text inside a line. Converts between markdown and styled QTextDocuments, strips the
// markers, and carries out the format actions. Main thread; everything that builds formats needs
// a QGuiApplication (fonts).
namespace MarkdownTextHelper {

// A new document holding the markdown as styled text, with an empty undo stack.
std::unique_ptr<QTextDocument> documentFromMarkdown(const QString &fromMarkdown);

// Replaces the whole content of an existing document (an editor's) by the styled markdown, as one
// edit.
void setMarkdown(QTextDocument *document, const QString &markdown);

// The markdown of a styled document, written from the custom attributes. A null document gives "".
QString markdown(const QTextDocument *from);

// The text a reader sees: one block prefix per line and the emphasis markers removed, lines kept.
// It is the plain text of documentFromMarkdown(text), character for character.
QString stripMarkdown(const QString &text);

// One line of markdown (without its line feed) read as documentFromMarkdown reads it.
MarkdownLine parseLine(QStringView line);
// What markdown() writes for one line of styled text, with the place of every caret offset in it.
// For a line without soft line breaks (U+2028 and the like), which markdown() would split.
MarkdownLineSource lineSource(const QTextBlock &line);

// Where a line of the text ends: at a line feed, and at every other character the styled text ends
// a line at (CR, U+0085, U+2028, U+2029 and Qt's frame markers U+FDD0, U+FDD1).
bool isLineEnd(QChar c);
// The line ends Qt keeps as characters inside a block (the others start a new block), at which
// markdown() still ends a line: CR, U+0085 and U+2028.
bool isSoftLineEnd(QChar c);
// The text with CR LF and every other line end turned into one line feed, so each line of it is a
// line of the styled text, as it will be after a restart.
QString normalizedLineBreaks(const QString &text);

// The display attributes of a paragraph style and emphasis, colours from the application palette.
MarkdownAttributeSet attributes(MarkdownBlockStyle style, bool isBold, bool isItalic);

// The style a format's tolvaneBlockStyle names; Body when it is missing, not text, or unknown.
MarkdownBlockStyle blockStyle(const QTextFormat &in);
// The style of a line: that of its first character, or of the block's own character format when
// the line is empty.
MarkdownBlockStyle blockStyle(const QTextBlock &line);

// Carries out a format action on the target's selection. A change to the text is one undo step;
// a target that is not editable refuses every change to the document.
void apply(MarkdownFormatAction action, MarkdownEditTarget &target);

// The two halves of apply. flagKey is MarkdownAttributes::tolvaneBold or tolvaneItalic.
void toggleInline(int flagKey, MarkdownEditTarget &target);
void toggleBlock(MarkdownBlockStyle style, MarkdownEditTarget &target);

} // namespace MarkdownTextHelper
