#pragma once

#include <QStringView>

// User-perceived characters (extended grapheme clusters) as ICU's character break rules see
// them. Qt 6.4's QTextBoundaryFinder splits emoji surrogate pairs and flags after Thai or
// Devanagari text and a flag pair after an emoji, so it cannot be trusted for counting.
namespace GraphemeClusters {
qsizetype count(QStringView text);
} // namespace GraphemeClusters
