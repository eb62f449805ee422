#pragma once

#include <QStringView>

// User-perceived characters (extended grapheme clusters) as ICU's character break rules see
// them. Qt 6.4's QTextBoundaryFinder splits emoji surrogate pairs and flags after Thai or
// Devanagari text and a flag pair after an emoji, so it cannot be trusted for counting.
namespace GraphemeClusters {
qsizetype count(QStringView text);
// How many UTF-16 units the first `clusters` user-perceived characters of text take (the whole
// length when it has fewer), so a text can be shortened without splitting a character.
qsizetype prefixLength(QStringView text, qsizetype clusters);
} // namespace GraphemeClusters
