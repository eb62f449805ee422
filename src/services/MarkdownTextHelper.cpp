#include "services/MarkdownTextHelper.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using namespace MarkdownAttributes;

namespace {

// Quotes are secondary text: no palette role fits, so it is the label colour at reduced opacity.
constexpr qreal secondaryAlpha = 0.55;

struct StyleMetrics
{
    qreal pointSize;
    QFont::Weight plainWeight;
    QFont::Weight boldWeight;
    bool isSecondary;
    Qt::Alignment alignment;
    qreal headIndent;
    qreal spaceBefore;
    qreal spaceAfter;
    qreal extraLineHeight;
};

StyleMetrics metricsFor(MarkdownBlockStyle style)
{
    switch (style) {
    case MarkdownBlockStyle::Body:
        return {16, QFont::Normal, QFont::Bold, false, Qt::AlignJustify, 0, 0, 0, 7};
    case MarkdownBlockStyle::H2:
        return {22, QFont::DemiBold, QFont::ExtraBold, false, Qt::AlignLeft, 0, 8, 4, 5};
    case MarkdownBlockStyle::H3:
        return {19, QFont::DemiBold, QFont::Bold, false, Qt::AlignLeft, 0, 6, 3, 5};
    case MarkdownBlockStyle::Quote:
        return {15.5, QFont::Normal, QFont::Bold, true, Qt::AlignJustify, 16, 4, 4, 7};
    }
    return metricsFor(MarkdownBlockStyle::Body);
}

MarkdownAttributeSet buildAttributes(MarkdownBlockStyle style, bool isBold, bool isItalic, const QFont &base,
                                     const QColor &label)
{
    const StyleMetrics m = metricsFor(style);
    const QFont::Weight weight = isBold ? m.boldWeight : m.plainWeight;

    QFont font(base);
    font.setPointSizeF(m.pointSize);
    font.setWeight(weight);
    font.setItalic(false);
    const QFontMetricsF metrics(font);
    const qreal naturalHeight = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    const qreal lineHeight = naturalHeight + m.extraLineHeight;

    // The glyphs belong in the middle of the taller line: half of the extra height above them.
    // Qt puts the baseline of a fixed-height line at four fifths of the line (less a positive
    // leading) and moves it by a percentage of the font's height, so the offset that gets the
    // baseline there depends on the font.
    const qreal wantedBaseline = naturalHeight + m.extraLineHeight / 2 - metrics.descent();
    const qreal qtBaseline = lineHeight * 4 / 5 - qMax<qreal>(metrics.leading(), 0);
    const qreal fontHeight = metrics.ascent() + metrics.descent();
    const qreal baselineOffset = fontHeight > 0 ? (qtBaseline - wantedBaseline) / fontHeight * 100 : 0;

    QColor colour = label;
    if (m.isSecondary)
        colour.setAlphaF(label.alphaF() * secondaryAlpha);

    const QString rawStyle = MarkdownTypes::toRawValue(style);

    MarkdownAttributeSet set;
    set.paragraph.setAlignment(m.alignment);
    set.paragraph.setLeftMargin(m.headIndent);
    set.paragraph.setTextIndent(0);
    set.paragraph.setTopMargin(m.spaceBefore);
    set.paragraph.setBottomMargin(m.spaceAfter);
    set.paragraph.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    set.paragraph.setProperty(tolvaneBlockStyle, rawStyle);

    QStringList families = base.families();
    if (families.isEmpty())
        families = {base.family()};
    set.character.setFontFamilies(families);
    set.character.setFontPointSize(m.pointSize);
    set.character.setFontWeight(weight);
    if (isItalic)
        set.character.setFontItalic(true);
    set.character.setForeground(colour);
    set.character.setBaselineOffset(baselineOffset);
    set.character.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    set.character.setFontLetterSpacing(0);
    set.character.setProperty(tolvaneBlockStyle, rawStyle);
    set.character.setProperty(tolvaneBold, isBold);
    set.character.setProperty(tolvaneItalic, isItalic);
    return set;
}

// All sixteen attribute sets, rebuilt when the application font or text colour changes (a theme
// switch), so a conversion measures fonts once rather than once per run.
class AttributeTable
{
public:
    static const AttributeTable &current()
    {
        thread_local std::optional<AttributeTable> table;
        const QFont base = QGuiApplication::font();
        const QColor label = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
        const QString fontKey = base.key();
        if (!table || table->m_fontKey != fontKey || table->m_label != label)
            table.emplace(base, fontKey, label);
        return *table;
    }

    AttributeTable(const QFont &base, const QString &fontKey, const QColor &label)
        : m_fontKey(fontKey)
        , m_label(label)
    {
        for (MarkdownBlockStyle style : MarkdownTypes::allBlockStyles())
            for (bool isBold : {false, true})
                for (bool isItalic : {false, true})
                    m_sets[index(style, isBold, isItalic)] =
                        buildAttributes(style, isBold, isItalic, base, label);
    }

    const MarkdownAttributeSet &get(MarkdownBlockStyle style, bool isBold, bool isItalic) const
    {
        return m_sets[index(style, isBold, isItalic)];
    }

private:
    static std::size_t index(MarkdownBlockStyle style, bool isBold, bool isItalic)
    {
        return static_cast<std::size_t>(style) * 4 + (isBold ? 2 : 0) + (isItalic ? 1 : 0);
    }

    QString m_fontKey;
    QColor m_label;
    std::array<MarkdownAttributeSet, 16> m_sets;
};

} // namespace

namespace MarkdownTextHelper {

// Besides CR LF and CR, the characters at which the styled text ends a line: QTextCursor starts a
// new block at U+2029 and at Qt's frame markers, and markdown() ends a line at U+2028 and U+0085.
// Read as anything else, "a<U+2028>## b" would show "## b" as body text, be written back as
// "a\n## b" and come back as a heading, or lose a bare prefix, the next time.
bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

bool isSoftLineEnd(QChar c)
{
    return c == u'\r' || c == QChar(0x0085) || c == QChar::LineSeparator;
}

QString normalizedLineBreaks(const QString &text)
{
    const auto needsChange = [](QChar c) {
        return c != u'\n' && isLineEnd(c);
    };
    if (std::none_of(text.cbegin(), text.cend(), needsChange))
        return text;
    QString result = text;
    result.replace(u"\r\n"_s, u"\n"_s);
    std::replace_if(result.begin(), result.end(), isLineEnd, QChar(u'\n'));
    return result;
}

} // namespace MarkdownTextHelper

namespace {

struct LinePrefix
{
    MarkdownBlockStyle style;
    qsizetype length;
};

// The order matters: "### " also begins with "#".
LinePrefix linePrefix(QStringView line)
{
    if (line.startsWith(u"### "))
        return {MarkdownBlockStyle::H3, 4};
    if (line.startsWith(u"## "))
        return {MarkdownBlockStyle::H2, 3};
    if (line.startsWith(u"> "))
        return {MarkdownBlockStyle::Quote, 2};
    return {MarkdownBlockStyle::Body, 0};
}

// Walks one line's inline emphasis and hands every run to emit(position, length, isBold,
// isItalic), positions counted in the line.
template <typename Emit> void forEachInlineRun(QStringView line, Emit &&emit)
{
    // An emphasis span needs a closing marker and something between the markers.
    const auto closing = [&](qsizetype from, QStringView marker) -> qsizetype {
        const qsizetype close = line.indexOf(marker, from + marker.size());
        return close > from + marker.size() ? close : -1;
    };

    qsizetype i = 0;
    while (i < line.size()) {
        const QStringView rest = line.sliced(i);
        if (rest.startsWith(u"***")) {
            if (const qsizetype close = closing(i, u"***"); close >= 0) {
                emit(i + 3, close - i - 3, true, true);
                i = close + 3;
                continue;
            }
        }
        // Also reached by "***" without a usable close.
        if (rest.startsWith(u"**")) {
            if (const qsizetype close = closing(i, u"**"); close >= 0) {
                emit(i + 2, close - i - 2, true, false);
                i = close + 2;
                continue;
            }
        } else if (rest.startsWith(u'*')) {
            // The first asterisk closes, even one that begins a "**".
            if (const qsizetype close = closing(i, u"*"); close >= 0) {
                emit(i + 1, close - i - 1, false, true);
                i = close + 1;
                continue;
            }
        }
        // A plain run: this character up to the next asterisk, so an unusable "**" comes out one
        // asterisk at a time.
        qsizetype next = line.indexOf(u'*', i + 1);
        if (next < 0)
            next = line.size();
        emit(i, next - i, false, false);
        i = next;
    }
}

void parseInlineMarkdown(QStringView line, MarkdownBlockStyle style, QTextCursor &cursor,
                         const AttributeTable &table)
{
    forEachInlineRun(line, [&](qsizetype position, qsizetype length, bool isBold, bool isItalic) {
        cursor.insertText(line.sliced(position, length).toString(),
                          table.get(style, isBold, isItalic).character);
    });
}

// Writes markdown into a document holding one empty block, at that block.
void writeMarkdown(QTextCursor &cursor, const QString &markdown)
{
    const AttributeTable &table = AttributeTable::current();
    const QString text = MarkdownTextHelper::normalizedLineBreaks(markdown);
    qsizetype start = 0;
    bool isFirstLine = true;
    for (;;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).sliced(start, end - start);
        const LinePrefix prefix = linePrefix(line);
        // The block's own character format stands for the line feed, which carries the line's
        // style.
        const MarkdownAttributeSet &lineAttributes = table.get(prefix.style, false, false);
        if (isFirstLine) {
            cursor.setBlockFormat(lineAttributes.paragraph);
            cursor.setBlockCharFormat(lineAttributes.character);
            isFirstLine = false;
        } else {
            cursor.insertBlock(lineAttributes.paragraph, lineAttributes.character);
        }
        parseInlineMarkdown(line.sliced(prefix.length), prefix.style, cursor, table);
        if (end == text.size())
            break;
        start = end + 1;
    }
}

bool isLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

QStringView prefixFor(MarkdownBlockStyle style)
{
    switch (style) {
    case MarkdownBlockStyle::Body:
        return {};
    case MarkdownBlockStyle::H2:
        return u"## ";
    case MarkdownBlockStyle::H3:
        return u"### ";
    case MarkdownBlockStyle::Quote:
        return u"> ";
    }
    return {};
}

// Writes the runs of a document as markdown lines. A run is a maximal stretch of one character
// format; each is wrapped in its own markers. A soft line break inside a block (Shift+Return)
// ends a markdown line like a block does.
class MarkdownWriter
{
public:
    void append(QStringView text, int formatIndex, const QTextCharFormat &format)
    {
        qsizetype i = 0;
        while (i < text.size()) {
            qsizetype end = i;
            while (end < text.size() && !isLineTerminator(text[end]))
                ++end;
            if (end > i)
                appendContent(text.sliced(i, end - i), formatIndex, format);
            if (end == text.size())
                break;
            qsizetype next = end + 1;
            if (text[end] == u'\r' && next < text.size() && text[next] == u'\n')
                ++next;
            endLine();
            i = next;
        }
    }

    void endLine()
    {
        finishLine();
        m_out += u'\n';
    }

    QString finish()
    {
        finishLine();
        return std::move(m_out);
    }

private:
    void appendContent(QStringView piece, int formatIndex, const QTextCharFormat &format)
    {
        if (!m_lineHasContent) {
            m_lineStyle = MarkdownTextHelper::blockStyle(format);
            m_lineHasContent = true;
        }
        if (m_hasRun && formatIndex == m_runFormatIndex) {
            m_run += piece;
            return;
        }
        flushRun();
        m_hasRun = true;
        m_runFormatIndex = formatIndex;
        m_runIsBold = flag(format, tolvaneBold);
        m_runIsItalic = flag(format, tolvaneItalic);
        m_run = piece.toString();
    }

    void flushRun()
    {
        if (!m_hasRun)
            return;
        const QStringView marker = m_runIsBold && m_runIsItalic ? u"***"
                                   : m_runIsBold                ? u"**"
                                   : m_runIsItalic              ? u"*"
                                                                : u"";
        m_line += marker;
        m_line += m_run;
        m_line += marker;
        m_hasRun = false;
        m_run.clear();
    }

    void finishLine()
    {
        flushRun();
        if (!m_line.isEmpty()) {
            m_out += prefixFor(m_lineStyle);
            m_out += m_line;
        }
        m_line.clear();
        m_lineHasContent = false;
    }

    QString m_out;
    QString m_line;
    MarkdownBlockStyle m_lineStyle = MarkdownBlockStyle::Body;
    bool m_lineHasContent = false;
    QString m_run;
    bool m_hasRun = false;
    int m_runFormatIndex = -1;
    bool m_runIsBold = false;
    bool m_runIsItalic = false;
};

struct Run
{
    int position;
    int length;
    QTextCharFormat format;
};

// The character runs of [start, end), cut to the range. Block separators are not runs: their
// formats are the blocks' own, which toggleBlock sets separately.
QList<Run> runsIn(const QTextDocument *document, int start, int end)
{
    QList<Run> runs;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int from = qMax(fragment.position(), start);
            const int to = qMin(fragment.position() + fragment.length(), end);
            if (from < to)
                runs.append({from, to - from, fragment.charFormat()});
        }
    }
    return runs;
}

void setRunFormat(QTextDocument *document, const Run &run, const QTextCharFormat &format)
{
    QTextCursor cursor(document);
    cursor.setPosition(run.position);
    cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
}

} // namespace

namespace MarkdownTextHelper {

std::unique_ptr<QTextDocument> documentFromMarkdown(const QString &fromMarkdown)
{
    auto document = std::make_unique<QTextDocument>();
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    // Building records no undo steps: the new document starts with a clean history.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    // One edit: outside an edit block every insertion lays its line out to place the cursor.
    cursor.beginEditBlock();
    writeMarkdown(cursor, fromMarkdown);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    return document;
}

void setMarkdown(QTextDocument *document, const QString &markdown)
{
    if (!document)
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    writeMarkdown(cursor, markdown);
    cursor.endEditBlock();
}

QString markdown(const QTextDocument *from)
{
    if (!from || from->isEmpty())
        return {};
    MarkdownWriter writer;
    for (QTextBlock block = from->begin(); block.isValid(); block = block.next()) {
        if (block != from->begin())
            writer.endLine();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                writer.append(fragment.text(), fragment.charFormatIndex(), fragment.charFormat());
        }
    }
    return writer.finish();
}

QString stripMarkdown(const QString &text)
{
    const QString normalized = normalizedLineBreaks(text);
    QString result;
    result.reserve(normalized.size());
    qsizetype start = 0;
    for (;;) {
        qsizetype end = normalized.indexOf(u'\n', start);
        if (end < 0)
            end = normalized.size();
        const QStringView line = QStringView(normalized).sliced(start, end - start);
        // Exactly the characters the styled text of the line holds, so the count of a moment is
        // the count of what the editor shows.
        const QStringView content = line.sliced(linePrefix(line).length);
        forEachInlineRun(content, [&](qsizetype position, qsizetype length, bool, bool) {
            result += content.sliced(position, length);
        });
        if (end == normalized.size())
            break;
        result += u'\n';
        start = end + 1;
    }
    return result;
}

MarkdownLine parseLine(QStringView line)
{
    const LinePrefix prefix = linePrefix(line);
    MarkdownLine result{prefix.style, {}};
    forEachInlineRun(line.sliced(prefix.length),
                     [&](qsizetype position, qsizetype length, bool isBold, bool isItalic) {
                         result.runs.append({prefix.length + position, length, isBold, isItalic});
                     });
    return result;
}

MarkdownLineSource lineSource(const QTextBlock &line)
{
    MarkdownLineSource source;
    if (!line.isValid())
        return {};
    const QString text = line.text();
    source.caretPositions.resize(text.size() + 1);
    // Runs as markdown() cuts them: neighbouring fragments of one format are one run.
    struct Piece
    {
        qsizetype start;
        qsizetype length;
        QStringView marker;
    };
    QList<Piece> pieces;
    int formatIndex = -1;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        const qsizetype start = fragment.position() - line.position();
        if (!pieces.isEmpty() && fragment.charFormatIndex() == formatIndex) {
            pieces.last().length += fragment.length();
            continue;
        }
        const QTextCharFormat format = fragment.charFormat();
        const bool isBold = flag(format, tolvaneBold);
        const bool isItalic = flag(format, tolvaneItalic);
        pieces.append({start, fragment.length(),
                       isBold && isItalic ? u"***"
                       : isBold           ? u"**"
                       : isItalic         ? u"*"
                                          : u""});
        formatIndex = fragment.charFormatIndex();
    }
    if (!pieces.isEmpty())
        source.markdown += prefixFor(MarkdownTextHelper::blockStyle(line));
    for (const Piece &piece : pieces) {
        source.caretPositions[piece.start] = source.markdown.size();
        source.markdown += piece.marker;
        for (qsizetype k = 1; k < piece.length; ++k)
            source.caretPositions[piece.start + k] = source.markdown.size() + k;
        source.markdown += QStringView(text).sliced(piece.start, piece.length);
        source.markdown += piece.marker;
    }
    source.caretPositions[text.size()] = source.markdown.size();
    return source;
}

MarkdownAttributeSet attributes(MarkdownBlockStyle style, bool isBold, bool isItalic)
{
    return AttributeTable::current().get(style, isBold, isItalic);
}

MarkdownBlockStyle blockStyle(const QTextFormat &in)
{
    const QVariant value = in.property(tolvaneBlockStyle);
    if (value.typeId() != QMetaType::QString)
        return MarkdownBlockStyle::Body;
    return MarkdownTypes::blockStyleFromRawValue(value.toString()).value_or(MarkdownBlockStyle::Body);
}

MarkdownBlockStyle blockStyle(const QTextBlock &line)
{
    if (!line.isValid())
        return MarkdownBlockStyle::Body;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0)
            return blockStyle(fragment.charFormat());
    }
    return blockStyle(line.charFormat());
}

void apply(MarkdownFormatAction action, MarkdownEditTarget &target)
{
    if (target.cursor.isNull())
        return;
    switch (action) {
    case MarkdownFormatAction::Bold:
        toggleInline(tolvaneBold, target);
        break;
    case MarkdownFormatAction::Italic:
        toggleInline(tolvaneItalic, target);
        break;
    case MarkdownFormatAction::H2:
        toggleBlock(MarkdownBlockStyle::H2, target);
        break;
    case MarkdownFormatAction::H3:
        toggleBlock(MarkdownBlockStyle::H3, target);
        break;
    case MarkdownFormatAction::Quote:
        toggleBlock(MarkdownBlockStyle::Quote, target);
        break;
    }
}

void toggleInline(int flagKey, MarkdownEditTarget &target)
{
    if (target.cursor.isNull() || (flagKey != tolvaneBold && flagKey != tolvaneItalic))
        return;
    const auto toggled = [flagKey](const QTextFormat &format, bool value) {
        const bool isBold = flagKey == tolvaneBold ? value : flag(format, tolvaneBold);
        const bool isItalic = flagKey == tolvaneItalic ? value : flag(format, tolvaneItalic);
        return attributes(blockStyle(format), isBold, isItalic).character;
    };

    if (!target.cursor.hasSelection()) {
        target.typingFormat = toggled(target.typingFormat, !flag(target.typingFormat, flagKey));
        return;
    }
    if (!target.isEditable)
        return;

    QTextDocument *document = target.cursor.document();
    const QList<Run> runs = runsIn(document, target.cursor.selectionStart(), target.cursor.selectionEnd());
    bool isAllOn = true;
    for (const Run &run : runs) {
        if (!flag(run.format, flagKey)) {
            isAllOn = false;
            break;
        }
    }
    const bool newValue = !isAllOn;

    target.cursor.beginEditBlock();
    for (const Run &run : runs)
        setRunFormat(document, run, toggled(run.format, newValue));
    target.cursor.endEditBlock();
}

void toggleBlock(MarkdownBlockStyle style, MarkdownEditTarget &target)
{
    if (target.cursor.isNull())
        return;
    QTextDocument *document = target.cursor.document();

    if (document->isEmpty()) {
        const MarkdownBlockStyle newStyle =
            blockStyle(target.typingFormat) == style ? MarkdownBlockStyle::Body : style;
        const MarkdownAttributeSet set = attributes(newStyle, false, false);
        target.typingFormat = set.character;
        // Qt lays out the empty line by its block format, so that has to follow the typing format
        // or the first line typed would sit in the old style's line height.
        if (target.isEditable) {
            QTextCursor cursor(document);
            cursor.beginEditBlock();
            cursor.setBlockFormat(set.paragraph);
            cursor.setBlockCharFormat(set.character);
            cursor.endEditBlock();
        }
        return;
    }

    const int textLength = document->characterCount() - 1;
    const int start = qMin(target.cursor.selectionStart(), textLength);
    const int end = qMin(target.cursor.selectionEnd(), textLength);
    // A selection that ends just after a line feed does not reach into the next line.
    const QTextBlock first = document->findBlock(start);
    const QTextBlock last = document->findBlock(end > start ? end - 1 : end);

    bool allMatch = true;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (blockStyle(block) != style) {
            allMatch = false;
            break;
        }
        if (block == last)
            break;
    }
    const MarkdownBlockStyle newStyle = allMatch ? MarkdownBlockStyle::Body : style;
    if (!target.isEditable)
        return;

    const MarkdownAttributeSet lineSet = attributes(newStyle, false, false);
    target.cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QList<Run> runs = runsIn(document, block.position(), block.position() + block.length() - 1);
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(lineSet.paragraph);
        blockCursor.setBlockCharFormat(lineSet.character);
        for (const Run &run : runs)
            setRunFormat(document, run,
                         attributes(newStyle, flag(run.format, tolvaneBold), flag(run.format, tolvaneItalic))
                             .character);
        if (block == last)
            break;
    }
    target.cursor.endEditBlock();
    target.typingFormat = lineSet.character;
}

} // namespace MarkdownTextHelper
