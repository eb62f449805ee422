#pragma once

#include <QStringList>

class QTextDocument;

// What a styled document shows, to compare an editor with the same text after a restart.
namespace ShownText {

// Line by line: the style of a line with text ("h2|"), then its runs by emphasis ("B:", "I:",
// "BI:", "P:" and the text). An empty line shows no style: what is typed next decides it, and the
// markdown keeps none.
QStringList lines(const QTextDocument *document);

// The same, for a markdown text loaded as the editor loads it.
QStringList linesOfMarkdown(const QString &markdown);

// The characters, lines joined by line feeds.
QString plainText(const QTextDocument *document);

} // namespace ShownText
