#include "services/TextLength.h"

#include "platform/GraphemeClusters.h"
#include "services/MarkdownTextHelper.h"

namespace TextLength {

qsizetype visibleCharacterCount(const QString &text)
{
    return GraphemeClusters::count(text);
}

qsizetype momentLength(const QString &markdown)
{
    return visibleCharacterCount(MarkdownTextHelper::stripMarkdown(markdown));
}

} // namespace TextLength
