#include "services/MarkdownAutoFormat.h"

#include "services/MarkdownTextHelper.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

using namespace MarkdownAttributes;

namespace {

// One character of a line with the emphasis it shows.
struct Cell
{
    QChar character;
    bool isBold;
    bool isItalic;

    bool operator==(const Cell &) const = default;
};

// What a line shows now and what its markdown reads back as.
struct LinePlan
{
    int line;
    MarkdownBlockStyle parsedStyle;
    QList<Cell> parsedCells;
    // For every parsed cell, where its character stands in the line's markdown.
    QList<qsizetype> parsedPositions;
    // For every caret offset of the line as it was, where it stands in the markdown.
    QList<qsizetype> caretPositions;
};

struct CaretPlace
{
    int line;
    int offset;
};

QList<Cell> cellsOf(const QTextBlock &block)
{
    QList<Cell> cells;
    cells.reserve(block.length());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const bool isBold = flag(format, tolvaneBold);
        const bool isItalic = flag(format, tolvaneItalic);
        for (const QChar c : fragment.text())
            cells.append({c, isBold, isItalic});
    }
    return cells;
}

// The lengths of the common start and the common end of two lines, not overlapping.
std::pair<qsizetype, qsizetype> commonEnds(const QList<Cell> &a, const QList<Cell> &b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype start = 0;
    while (start < shorter && a[start] == b[start])
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && a[a.size() - 1 - end] == b[b.size() - 1 - end])
        ++end;
    return {start, end};
}

std::optional<LinePlan> planFor(const QTextBlock &block)
{
    // An empty line keeps its style: it is the style of what is typed next.
    if (block.length() <= 1)
        return std::nullopt;
    const MarkdownLineSource source = MarkdownTextHelper::lineSource(block);
    const MarkdownLine parsed = MarkdownTextHelper::parseLine(source.markdown);
    LinePlan plan{block.blockNumber(), parsed.style, {}, {}, source.caretPositions};
    for (const MarkdownLineRun &run : parsed.runs) {
        for (qsizetype k = 0; k < run.length; ++k) {
            plan.parsedCells.append({source.markdown[run.position + k], run.isBold, run.isItalic});
            plan.parsedPositions.append(run.position + k);
        }
    }
    if (plan.parsedStyle == MarkdownTextHelper::blockStyle(block) && plan.parsedCells == cellsOf(block))
        return std::nullopt;
    return plan;
}

// Gives the runs in [from, to) of a line their markers back as plain characters. The line's
// markdown stays the same: a plain run is written as it stands.
void spellOutEmphasis(QTextBlock block, qsizetype from, qsizetype to)
{
    const MarkdownBlockStyle style = MarkdownTextHelper::blockStyle(block);
    const QTextCharFormat plain = MarkdownTextHelper::attributes(style, false, false).character;
    struct Run
    {
        int position;
        int length;
        QString marker;
    };
    QList<Run> runs;
    int formatIndex = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        // Neighbouring fragments of one format are one run of the markdown.
        if (fragment.charFormatIndex() == formatIndex && !runs.isEmpty() &&
            runs.last().position + runs.last().length == fragment.position()) {
            runs.last().length += fragment.length();
            continue;
        }
        formatIndex = fragment.charFormatIndex();
        const bool isBold = flag(fragment.charFormat(), tolvaneBold);
        const bool isItalic = flag(fragment.charFormat(), tolvaneItalic);
        if (!isBold && !isItalic)
            continue;
        runs.append({fragment.position(), fragment.length(),
                     isBold && isItalic ? QStringLiteral("***")
                     : isBold           ? QStringLiteral("**")
                                        : QStringLiteral("*")});
    }
    // Only the runs that reach into the part that changes.
    const int lineStart = block.position();
    runs.removeIf([&](const Run &run) {
        return run.position + run.length - lineStart <= from || run.position - lineStart >= to;
    });
    QTextCursor cursor(block);
    std::for_each(runs.crbegin(), runs.crend(), [&](const Run &run) {
        cursor.setPosition(run.position + run.length);
        cursor.insertText(run.marker, plain);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(plain);
        cursor.setPosition(run.position);
        cursor.insertText(run.marker, plain);
    });
}

// Makes the line show what its markdown reads back as, touching only the part that differs.
void rewrite(QTextBlock block, const LinePlan &plan)
{
    const QList<Cell> cells = cellsOf(block);
    const auto [start, end] = commonEnds(cells, plan.parsedCells);
    const MarkdownBlockStyle style = plan.parsedStyle;

    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(start));
    cursor.setPosition(block.position() + int(cells.size() - end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (qsizetype i = start; i < plan.parsedCells.size() - end;) {
        const Cell &first = plan.parsedCells[i];
        QString text;
        qsizetype j = i;
        while (j < plan.parsedCells.size() - end && plan.parsedCells[j].isBold == first.isBold &&
               plan.parsedCells[j].isItalic == first.isItalic)
            text += plan.parsedCells[j++].character;
        cursor.insertText(text,
                          MarkdownTextHelper::attributes(style, first.isBold, first.isItalic).character);
        i = j;
    }

    // A prefix typed at the start of a body line gives the whole line, its line feed included,
    // the style.
    const MarkdownAttributeSet lineSet = MarkdownTextHelper::attributes(style, false, false);
    if (block.blockFormat().property(tolvaneBlockStyle) != lineSet.paragraph.property(tolvaneBlockStyle) ||
        block.charFormat() != lineSet.character) {
        QTextCursor lineCursor(block);
        lineCursor.setBlockFormat(lineSet.paragraph);
        lineCursor.setBlockCharFormat(lineSet.character);
    }
    // Every run in the attributes of its style and emphasis: two neighbouring runs of one
    // emphasis in different formats would be written as two spans ("**a****b**"), which can read
    // back otherwise than the one they show.
    struct Run
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QTextCharFormat wanted =
            MarkdownTextHelper::attributes(style, flag(format, tolvaneBold), flag(format, tolvaneItalic))
                .character;
        if (format != wanted)
            runs.append({fragment.position(), fragment.length(), wanted});
    }
    for (const Run &run : runs) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

// A soft line break inside a line would end a markdown line, and a prefix after it would start a
// heading after a restart: it becomes the line break it will be, within the edit that brought it.
// Positions stay, one character for one separator.
bool splitAtSoftLineBreaks(QTextDocument *document, int start, int end)
{
    QList<int> softBreaks;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (MarkdownTextHelper::isSoftLineEnd(text[i]))
                softBreaks.append(block.position() + int(i));
    }
    if (softBreaks.isEmpty())
        return false;
    QTextCursor edit(document);
    edit.joinPreviousEditBlock();
    std::for_each(softBreaks.crbegin(), softBreaks.crend(), [&](int position) {
        edit.setPosition(position);
        edit.setPosition(position + 1, QTextCursor::KeepAnchor);
        const QTextBlock block = edit.block();
        edit.insertBlock(block.blockFormat(), block.charFormat());
    });
    edit.endEditBlock();
    return true;
}

CaretPlace placeOf(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    return {block.blockNumber(), position - block.position()};
}

// The new offset of a caret in a converted line: after every character whose text stood before
// the caret's place in the markdown.
int convertedOffset(const LinePlan &plan, int offset)
{
    const qsizetype place = plan.caretPositions.value(offset, plan.caretPositions.last());
    return int(std::count_if(plan.parsedPositions.cbegin(), plan.parsedPositions.cend(),
                             [place](qsizetype position) { return position < place; }));
}

} // namespace

namespace MarkdownAutoFormat {

Result convert(QTextCursor &cursor, int from, int to, Step step, int continuedLine)
{
    QTextDocument *document = cursor.document();
    if (!document)
        return {};
    const int length = document->characterCount() - 1;
    const int start = std::clamp(std::min(from, to), 0, length);
    const int end = std::clamp(std::max(from, to), 0, length);
    const int firstLine = document->findBlock(start).blockNumber();

    const bool hasSplit = splitAtSoftLineBreaks(document, start, end);
    QList<LinePlan> plans;
    const int lastLine = document->findBlock(end).blockNumber();
    for (int line = firstLine; line <= lastLine; ++line)
        if (std::optional<LinePlan> plan = planFor(document->findBlockByNumber(line)))
            plans.append(std::move(*plan));
    if (plans.isEmpty())
        return {hasSplit, false};

    const CaretPlace anchor = placeOf(document, cursor.anchor());
    const CaretPlace position = placeOf(document, cursor.position());

    // Completing markers straight after a conversion of this line: the history gets the markers
    // as typed, so that undoing this conversion shows them and not the last one's styled text.
    QTextCursor edit(document);
    if (step == Step::Own && continuedLine >= 0) {
        auto planOfLast = std::find_if(plans.cbegin(), plans.cend(),
                                       [&](const LinePlan &plan) { return plan.line == continuedLine; });
        if (planOfLast != plans.cend()) {
            const QTextBlock block = document->findBlockByNumber(planOfLast->line);
            const QList<Cell> cells = cellsOf(block);
            const auto [common, commonEnd] = commonEnds(cells, planOfLast->parsedCells);
            edit.joinPreviousEditBlock();
            spellOutEmphasis(block, common, cells.size() - commonEnd);
            edit.endEditBlock();
        }
    }

    if (step == Step::Own)
        edit.beginEditBlock();
    else
        edit.joinPreviousEditBlock();
    std::for_each(plans.crbegin(), plans.crend(),
                  [&](const LinePlan &plan) { rewrite(document->findBlockByNumber(plan.line), plan); });
    // What a line shows now is what its markdown reads back as; a second look makes sure of it
    // (a line whose markdown still reads otherwise would be a fault in the dialect's reader).
    for (const LinePlan &plan : plans) {
        const QTextBlock block = document->findBlockByNumber(plan.line);
        if (std::optional<LinePlan> again = planFor(block))
            rewrite(block, *again);
    }
    edit.endEditBlock();

    const auto placeAfter = [&](const CaretPlace &place) {
        const QTextBlock block = document->findBlockByNumber(place.line);
        auto plan = std::find_if(plans.cbegin(), plans.cend(),
                                 [&](const LinePlan &candidate) { return candidate.line == place.line; });
        const int offset = plan == plans.cend() ? place.offset : convertedOffset(*plan, place.offset);
        return block.position() + std::min(offset, block.length() - 1);
    };
    const int newAnchor = placeAfter(anchor);
    const int newPosition = placeAfter(position);
    cursor.setPosition(newAnchor);
    cursor.setPosition(newPosition, QTextCursor::KeepAnchor);

    const bool changedCursorLine = std::any_of(
        plans.cbegin(), plans.cend(), [&](const LinePlan &plan) { return plan.line == position.line; });
    return {true, changedCursorLine};
}

} // namespace MarkdownAutoFormat
