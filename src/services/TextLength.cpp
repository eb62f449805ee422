/*
 * Measures a text as the user sees it, in grapheme clusters after any markdown stripping, or in
 * code points, and checks that its UTF-16 can be encoded.
 */
#include "services/TextLength.h"

#include "platform/GraphemeClusters.h"
#include "services/L10n.h"
#include "services/MarkdownTextHelper.h"

namespace TextLength {

QString tooLongRefusal()
{
    return L10n::format("内容已超出 %d 字上限，请精简后再发", {kMaximumMomentLength});
}

qsizetype visibleCharacterCount(const QString &text)
{
    return GraphemeClusters::count(text);
}

qsizetype momentLength(const QString &markdown)
{
    return visibleCharacterCount(MarkdownTextHelper::stripMarkdown(markdown));
}

qsizetype codePointCount(QStringView text)
{
    // Starts from the UTF-16 units and takes one off per pair: a letter and an emoji outside the
    // BMP are 3 units, so 2. A lone surrogate counts as one.
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

bool isWellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            return false;
        // A whole pair is stepped over, so a surrogate that reaches the test below has no partner.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace TextLength
