/*
 * Flattens a text document into strings that a test can compare. lines() walks blocks and their
 * fragments and writes style and emphasis as short prefixes, linesOfMarkdown() does the same for a
 * document it builds from markdown, and plainText() ignores all formatting.
 */
#include "ShownText.h"

#include "services/MarkdownTextHelper.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace MarkdownAttributes;

namespace ShownText {

// A second-level heading with a plain "Hello " and a bold "world" gives "h2|P:Hello |B:world".
QStringList lines(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString line;
        QString kind;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // True for the first fragment only, as the prefix is never empty. A block without
            // fragments skips the loop and stays an empty string.
            if (line.isEmpty())
                line = MarkdownTypes::toRawValue(MarkdownTextHelper::blockStyle(block)) + u'|';
            const QTextCharFormat format = fragment.charFormat();
            const bool isBold = format.property(tolvaneBold).toBool();
            const bool isItalic = format.property(tolvaneItalic).toBool();
            const QString fragmentKind = isBold && isItalic ? u"BI"_s
                                         : isBold           ? u"B"_s
                                         : isItalic         ? u"I"_s
                                                            : u"P"_s;
            // Neighbouring fragments of the same emphasis run on under one label, even if they
            // differ in some other format.
            if (fragmentKind != kind)
                line += (kind.isEmpty() ? QString() : u"|"_s) + fragmentKind + u':';
            kind = fragmentKind;
            line += fragment.text();
        }
        lines << line;
    }
    return lines;
}

QStringList linesOfMarkdown(const QString &markdown)
{
    // The temporary document lives until the end of this statement, long enough for lines() to
    // finish.
    return lines(MarkdownTextHelper::documentFromMarkdown(markdown).get());
}

QString plainText(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines.join(u'\n');
}

} // namespace ShownText
