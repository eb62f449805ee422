/*
 * These Qt Test cases pin down how MarkdownTextHelper turns a small markdown dialect into a styled
 * QTextDocument and back, strips its markers, and applies format actions to a selection. Table
 * slots ending in _data fill rows that the slot of the same name fetches one at a time. Small
 * helpers carry text through a document and back, list a line's runs, or bundle a document with a
 * selection. Fixed rows cover chosen edge cases, and two seeded generators then check general
 * rules on thousands of random texts. Each test builds its own documents, so no state passes from
 * one test to the next.
 */
#include "services/MarkdownTextHelper.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace MarkdownAttributes;

// The tables carry both enums through QTest::addColumn and QFETCH, which look a value up by its
// registered meta type.
Q_DECLARE_METATYPE(MarkdownBlockStyle)
Q_DECLARE_METATYPE(MarkdownFormatAction)

namespace {

// The temporary document lives until the end of the full expression, so the raw pointer stays
// valid while markdown() reads it.
QString roundTrip(const QString &markdown)
{
    return MarkdownTextHelper::markdown(MarkdownTextHelper::documentFromMarkdown(markdown).get());
}

// One block's runs as "P:", "I:", "B:" or "BI:" plus the run's text.
QStringList runsOf(const QTextBlock &block)
{
    // A fragment is a stretch of characters that share one format, so neighbours with equal
    // formats show up here as a single run. Emphasis is read from the custom properties and not
    // from the font, because headings use a heavier weight even where nothing is marked bold.
    QStringList runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        const bool isBold = format.property(tolvaneBold).toBool();
        const bool isItalic = format.property(tolvaneItalic).toBool();
        const QString kind = isBold && isItalic ? u"BI"_s : isBold ? u"B"_s : isItalic ? u"I"_s : u"P"_s;
        runs << kind + u':' + it.fragment().text();
    }
    return runs;
}

// True only when the prefix is the whole line. "## " matches, while "## x" and "##" do not.
bool isBarePrefix(const QString &line)
{
    return line == u"### " || line == u"## " || line == u"> ";
}

QString normalized(QString text)
{
    // The pair has to go first. If lone carriage returns were replaced before it, "a\r\nb" would
    // become two line breaks instead of one.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// A document and a selection on it, as an editor would hand them to a format action.
struct Editing
{
    std::unique_ptr<QTextDocument> document;
    MarkdownEditTarget target;

    Editing(const QString &markdown, int anchor, int position)
        : document(MarkdownTextHelper::documentFromMarkdown(markdown))
    {
        // Setting the anchor first and then moving with KeepAnchor keeps the direction, so an
        // anchor of 4 and a position of 1 make a backwards selection. The typing format comes from
        // the character before the position, or from the one after it at the start of a line that
        // has text.
        target.cursor = QTextCursor(document.get());
        target.cursor.setPosition(anchor);
        target.cursor.setPosition(position, QTextCursor::KeepAnchor);
        target.typingFormat = target.cursor.charFormat();
    }

    QString markdown() const { return MarkdownTextHelper::markdown(document.get()); }
};

} // namespace

class MarkdownTextHelperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_givesTheMarkdownBack_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        const QString three = u"## Title\n> quoted **bold** end\nplain *it* text"_s;
        QTest::newRow("three styles") << three << three;
        QTest::newRow("small heading") << u"### Sub *x*"_s << u"### Sub *x*"_s;
        QTest::newRow("line breaks normalised") << u"a\r\nb\rc"_s << u"a\nb\nc"_s;
        // Where the styled text ends a line, the markdown does too, so the prefix after it counts.
        QTest::newRow("other line ends") << u"a\u2028## b\u2029> \u0085c\uFDD0d"_s << u"a\n## b\n\nc\nd"_s;
        QTest::newRow("trailing line feed kept") << u"a\n"_s << u"a\n"_s;
        QTest::newRow("empty lines") << u"\n\n"_s << u"\n\n"_s;
        QTest::newRow("empty text") << QString() << QString();
        // An empty line has no character to write a prefix for. The loaded block still has the
        // heading style, as the "bare prefix is an empty heading" row below shows, but writing it
        // back gives an empty line.
        QTest::newRow("bare heading prefix lost") << u"### "_s << QString();
        QTest::newRow("bare quote prefix lost") << u"x\n> \ny"_s << u"x\n\ny"_s;
        // A prefix needs two or three hashes, or a ">", at the very start of the line and a space
        // right after it. Each of these four lines misses one of those conditions and stays plain
        // text.
        QTest::newRow("not prefixes") << u"#### x\n##x\n>x\n #x"_s << u"#### x\n##x\n>x\n #x"_s;
        QTest::newRow("one prefix only") << u"## ## x"_s << u"## ## x"_s;
        QTest::newRow("unclosed bold") << u"**abc"_s << u"**abc"_s;
        // This reads as a plain "*" followed by an italic "abc". Writing gives "*" and then
        // "*abc*", which together are the same "**abc*" again.
        QTest::newRow("bold marker one asterisk at a time") << u"**abc*"_s << u"**abc*"_s;
        QTest::newRow("four asterisks") << u"****"_s << u"****"_s;
        QTest::newRow("bold italic") << u"***x*** and **y**"_s << u"***x*** and **y**"_s;
        // The bold span holds "*a", so writing puts "**" on both sides of it and gives back
        // "***a**".
        QTest::newRow("bold holding an asterisk") << u"***a**"_s << u"***a**"_s;
        QTest::newRow("emphasis around a space") << u"* *"_s << u"* *"_s;
        QTest::newRow("emoji") << u"> 👍🏽 **🇨🇳**"_s << u"> 👍🏽 **🇨🇳**"_s;
        // Neighbouring spans of one emphasis are one run of styled text.
        QTest::newRow("neighbouring italics merge") << u"*a**b*"_s << u"*ab*"_s;
        // Both spans load with the same format, so the document holds one bold run "ab" and writes
        // one pair of markers.
        QTest::newRow("neighbouring bolds merge") << u"**a****b**"_s << u"**ab**"_s;
    }
    void roundTrip_givesTheMarkdownBack()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(roundTrip(markdown), expected);

        // Loading into an editor's existing document gives the same.
        QTextDocument document;
        // The first load leaves a heading, a bold run and a quote behind. The second must replace
        // text and styles alike, or the old heading style could leak into a line that has no
        // prefix.
        MarkdownTextHelper::setMarkdown(&document, u"## old **text**\n> x"_s);
        MarkdownTextHelper::setMarkdown(&document, markdown);
        QCOMPARE(MarkdownTextHelper::markdown(&document), expected);
    }

    void documentFromMarkdown_stylesLinesAndRuns_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<MarkdownBlockStyle>>("styles");
        QTest::addColumn<QStringList>("lastLineRuns");
        QTest::newRow("three lines") << u"## Title\n> quoted **bold** end\nplain *it* text"_s
                                     << QList{MarkdownBlockStyle::H2, MarkdownBlockStyle::Quote,
                                              MarkdownBlockStyle::Body}
                                     << QStringList{u"P:plain "_s, u"I:it"_s, u"P: text"_s};
        QTest::newRow("quote with bold") << u"> quoted **bold** end"_s << QList{MarkdownBlockStyle::Quote}
                                         << QStringList{u"P:quoted "_s, u"B:bold"_s, u"P: end"_s};
        QTest::newRow("unclosed bold is plain")
            << u"**abc"_s << QList{MarkdownBlockStyle::Body} << QStringList{u"P:**abc"_s};
        // No second "**" closes the bold, so the first asterisk becomes text and the next one
        // opens an italic span that ends at the last asterisk.
        QTest::newRow("asterisk then italic")
            << u"**abc*"_s << QList{MarkdownBlockStyle::Body} << QStringList{u"P:*"_s, u"I:abc"_s};
        // The span opened by the first asterisk ends at the first asterisk of "**". That leaves "a
        // " in italics and "*b" as plain text.
        QTest::newRow("italic closes at first asterisk")
            << u"*a **b"_s << QList{MarkdownBlockStyle::Body} << QStringList{u"I:a "_s, u"P:*b"_s};
        QTest::newRow("bold italic") << u"***x***"_s << QList{MarkdownBlockStyle::Body}
                                     << QStringList{u"BI:x"_s};
        QTest::newRow("bold from unclosed triple")
            << u"***a**"_s << QList{MarkdownBlockStyle::Body} << QStringList{u"B:*a"_s};
        // A pair of markers with nothing between them is no span, so all four asterisks stay
        // visible.
        QTest::newRow("empty marker pair")
            << u"****"_s << QList{MarkdownBlockStyle::Body} << QStringList{u"P:****"_s};
        QTest::newRow("bare prefix is an empty heading")
            << u"### "_s << QList{MarkdownBlockStyle::H3} << QStringList{};
        QTest::newRow("crlf") << u"a\r\nb\rc"_s
                              << QList{MarkdownBlockStyle::Body, MarkdownBlockStyle::Body,
                                       MarkdownBlockStyle::Body}
                              << QStringList{u"P:c"_s};
    }
    void documentFromMarkdown_stylesLinesAndRuns()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<MarkdownBlockStyle>, styles);
        QFETCH(QStringList, lastLineRuns);
        const auto document = MarkdownTextHelper::documentFromMarkdown(markdown);
        // The count is checked before the loop because the loop walks styles and blocks in step. A
        // failed QCOMPARE leaves the function, so a wrong count never pairs styles with the wrong
        // lines.
        QCOMPARE(document->blockCount(), styles.size());
        QTextBlock block = document->begin();
        for (MarkdownBlockStyle style : styles) {
            QCOMPARE(MarkdownTextHelper::blockStyle(block), style);
            // Layout and line feed follow the line's style too.
            QCOMPARE(MarkdownTextHelper::blockStyle(block.blockFormat()), style);
            // The block's own character format belongs to its line break, and it is the only
            // character format an empty line has.
            QCOMPARE(MarkdownTextHelper::blockStyle(block.charFormat()), style);
            // The expected paragraph is built without emphasis even for lines that contain bold or
            // italic text, so emphasis must not change a line's layout.
            QCOMPARE(block.blockFormat(), MarkdownTextHelper::attributes(style, false, false).paragraph);
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QCOMPARE(MarkdownTextHelper::blockStyle(it.fragment().charFormat()), style);
            // The step is skipped on the last line so that the variable keeps a valid block.
            if (block.next().isValid())
                block = block.next();
        }
        QCOMPARE(runsOf(document->lastBlock()), lastLineRuns);
    }

    void markdown_wrapsEachRunOnItsOwn()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold =
            MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, true, false).character;
        cursor.insertText(u"a"_s, bold);
        // Underline has no marker in the dialect. It is set here only to make the two formats
        // differ, which stops the document from joining "a" and "b" into one fragment. Each
        // fragment then gets its own markers: "**a**" and "**b**".
        bold.setFontUnderline(true);
        cursor.insertText(u"b"_s, bold);
        QCOMPARE(MarkdownTextHelper::markdown(&document), u"**a****b**"_s);
    }

    void markdown_readsMalformedAttributesAsPlainBody()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat odd;
        // QVariant would convert both the text "true" and the number 1 to true, yet the expected
        // output has no markers. The writer therefore has to accept real booleans only, and it has
        // to treat the unknown style "h4" as body.
        odd.setProperty(tolvaneBold, u"true"_s);
        odd.setProperty(tolvaneItalic, 1);
        odd.setProperty(tolvaneBlockStyle, u"h4"_s);
        cursor.insertText(u"x"_s, odd);
        cursor.insertBlock();
        // The second line carries none of the custom properties, which must also read as plain
        // body text.
        cursor.insertText(u"y"_s, QTextCharFormat());
        QCOMPARE(MarkdownTextHelper::markdown(&document), u"x\ny"_s);
    }

    void markdown_takesTheLineStyleFromItsFirstCharacter()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        // One line holds two characters with different line styles. "a" comes first and is body
        // text, so no heading prefix is written even though "b" says H2.
        cursor.insertText(u"a"_s,
                          MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false).character);
        cursor.insertText(u"b"_s,
                          MarkdownTextHelper::attributes(MarkdownBlockStyle::H2, false, false).character);
        QCOMPARE(MarkdownTextHelper::markdown(&document), u"ab"_s);
    }

    void markdown_endsALineAtASoftLineBreak()
    {
        // Shift+Return in a QTextEdit puts U+2028 inside the block.
        const auto document = MarkdownTextHelper::documentFromMarkdown(u"## a"_s);
        QTextCursor cursor(document.get());
        cursor.movePosition(QTextCursor::End);
        // Inserting without a format takes over that of the character before the cursor, so "b" is
        // H2 text as well. The document still has one block, but the writer starts a new line at
        // the separator and gives it a prefix of its own.
        cursor.insertText(QString(QChar::LineSeparator) + u"b"_s);
        QCOMPARE(MarkdownTextHelper::markdown(document.get()), u"## a\n## b"_s);
    }

    void markdown_ofNullOrEmptyDocument_isEmpty()
    {
        QCOMPARE(MarkdownTextHelper::markdown(nullptr), QString());
        QTextDocument document;
        QCOMPARE(MarkdownTextHelper::markdown(&document), QString());
    }

    void stripMarkdown_removesMarkers_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote with emphasis") << u"> **a** and *b*"_s << u"a and b"_s;
        QTest::newRow("bold italic in two passes") << u"***x***"_s << u"x"_s;
        // Exactly what the styled text shows: neighbouring spans, and markers that read as an
        // asterisk and a span.
        QTest::newRow("neighbouring spans") << u"*a**b*"_s << u"ab"_s;
        // The bold never closes, so the first asterisk is text and "*b*" is an italic span, which
        // leaves "*b".
        QTest::newRow("bold half closed") << u"**b*"_s << u"*b"_s;
        // One prefix is removed per line. The second "## " is ordinary text and stays.
        QTest::newRow("one prefix only") << u"## ## x"_s << u"## x"_s;
        QTest::newRow("prefixes in order") << u"### a\n## b\n> c\n#### d"_s << u"a\nb\nc\n#### d"_s;
        QTest::newRow("line breaks normalised") << u"*a*\r\nb\rc"_s << u"a\nb\nc"_s;
        QTest::newRow("other line ends") << u"*a*\u2028## b\u2029c"_s << u"a\nb\nc"_s;
        // A span must open and close within one line. In the middle line "b** *c" the first
        // asterisk stays as text, and the second opens an italic span that holds just the space
        // and closes before "c", which gives "b* c".
        QTest::newRow("never across lines") << u"**a\nb** *c\nd*"_s << u"**a\nb* c\nd*"_s;
        // A bold span ends at the nearest "**". Running on to the last one would leave "a** x **b"
        // instead.
        QTest::newRow("shortest bold") << u"**a** x **b**"_s << u"a x b"_s;
        QTest::newRow("unclosed") << u"**abc"_s << u"**abc"_s;
        // The first asterisk is text, the second opens an italic "abc ", and the asterisk before
        // "d" closes it.
        QTest::newRow("unclosed bold, then italic") << u"**abc *d"_s << u"*abc d"_s;
        QTest::newRow("italic at line edges") << u"*a*\n*b*"_s << u"a\nb"_s;
        QTest::newRow("lines kept") << u"a\n\n"_s << u"a\n\n"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void stripMarkdown_removesMarkers()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownTextHelper::stripMarkdown(markdown), expected);
    }

    void attributes_followTheTable_data()
    {
        QTest::addColumn<MarkdownBlockStyle>("style");
        QTest::addColumn<qreal>("pointSize");
        // Headings start from a heavier weight than body text, so they have a separate column for
        // the weight that marks bold inside them.
        QTest::addColumn<int>("plainWeight");
        QTest::addColumn<int>("boldWeight");
        QTest::addColumn<bool>("isSecondary");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qreal>("indent");
        QTest::addColumn<qreal>("before");
        QTest::addColumn<qreal>("after");
        // Height added to the font's own rounded line height, not the full line height.
        QTest::addColumn<qreal>("extra");
        QTest::newRow("body") << MarkdownBlockStyle::Body << 16.0 << int(QFont::Normal) << int(QFont::Bold)
                              << false << int(Qt::AlignJustify) << 0.0 << 0.0 << 0.0 << 7.0;
        QTest::newRow("h2") << MarkdownBlockStyle::H2 << 22.0 << int(QFont::DemiBold) << int(QFont::ExtraBold)
                            << false << int(Qt::AlignLeft) << 0.0 << 8.0 << 4.0 << 5.0;
        QTest::newRow("h3") << MarkdownBlockStyle::H3 << 19.0 << int(QFont::DemiBold) << int(QFont::Bold)
                            << false << int(Qt::AlignLeft) << 0.0 << 6.0 << 3.0 << 5.0;
        QTest::newRow("quote") << MarkdownBlockStyle::Quote << 15.5 << int(QFont::Normal) << int(QFont::Bold)
                               << true << int(Qt::AlignJustify) << 16.0 << 4.0 << 4.0 << 7.0;
    }
    void attributes_followTheTable()
    {
        QFETCH(MarkdownBlockStyle, style);
        QFETCH(qreal, pointSize);
        QFETCH(int, plainWeight);
        QFETCH(int, boldWeight);
        QFETCH(bool, isSecondary);
        QFETCH(int, alignment);
        QFETCH(qreal, indent);
        QFETCH(qreal, before);
        QFETCH(qreal, after);
        QFETCH(qreal, extra);

        const QColor label = QGuiApplication::palette().color(QPalette::WindowText);
        // The test compares the whole set of keys, so a property added to or dropped from the
        // character format fails here even if its value looks harmless. Other tests compare
        // complete formats and depend on this set staying exact.
        const QSet<int> characterKeys{QTextFormat::FontFamilies,
                                      QTextFormat::FontPointSize,
                                      QTextFormat::FontWeight,
                                      QTextFormat::ForegroundBrush,
                                      QTextFormat::TextBaselineOffset,
                                      QTextFormat::FontLetterSpacingType,
                                      QTextFormat::FontLetterSpacing,
                                      tolvaneBlockStyle,
                                      tolvaneBold,
                                      tolvaneItalic};
        // All four combinations of bold and italic are checked for each style.
        for (bool isBold : {false, true}) {
            for (bool isItalic : {false, true}) {
                const MarkdownAttributeSet set = MarkdownTextHelper::attributes(style, isBold, isItalic);
                const QTextCharFormat &c = set.character;
                const QTextBlockFormat &p = set.paragraph;

                QSet<int> expectedKeys = characterKeys;
                // The font's italic key is present only when italic is on, while the custom italic
                // property is always stored, with false as its off value.
                if (isItalic)
                    expectedKeys << QTextFormat::FontItalic;
                const QList<int> keys = c.properties().keys();
                QCOMPARE(QSet<int>(keys.begin(), keys.end()), expectedKeys);
                QCOMPARE(c.fontPointSize(), pointSize);
                QCOMPARE(c.fontWeight(), isBold ? boldWeight : plainWeight);
                QCOMPARE(c.fontItalic(), isItalic);
                QCOMPARE(c.fontLetterSpacing(), 0.0);
                // Comparing with a QVariant holding a bool checks the stored type too, which
                // matters because markdown() ignores emphasis stored as text or as a number.
                QCOMPARE(c.property(tolvaneBold), QVariant(isBold));
                QCOMPARE(c.property(tolvaneItalic), QVariant(isItalic));
                QCOMPARE(c.property(tolvaneBlockStyle), QVariant(MarkdownTypes::toRawValue(style)));
                const QColor colour = c.foreground().color();
                // Secondary text keeps the red, green and blue of the palette's text colour and
                // differs only by a lower alpha. For the other styles the alpha must not be lower.
                QCOMPARE(colour.rgb(), label.rgb());
                QCOMPARE(colour.alphaF() < label.alphaF(), isSecondary);

                QCOMPARE(int(p.alignment()), alignment);
                QCOMPARE(p.leftMargin(), indent);
                QCOMPARE(p.textIndent(), 0.0);
                QCOMPARE(p.topMargin(), before);
                QCOMPARE(p.bottomMargin(), after);
                QCOMPARE(p.lineHeightType(), int(QTextBlockFormat::FixedHeight));
                QFont font = QGuiApplication::font();
                font.setPointSizeF(pointSize);
                font.setWeight(QFont::Weight(c.fontWeight()));
                const QFontMetricsF metrics(font);
                QCOMPARE(p.lineHeight(),
                         std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) + extra);
                QCOMPARE(MarkdownTextHelper::blockStyle(p), style);
            }
        }
    }

    void attributes_centreTheGlyphsInTheTallerLine_data()
    {
        QTest::addColumn<MarkdownBlockStyle>("style");
        QTest::addColumn<qreal>("extra");
        QTest::newRow("body") << MarkdownBlockStyle::Body << 7.0;
        QTest::newRow("h2") << MarkdownBlockStyle::H2 << 5.0;
        QTest::newRow("quote") << MarkdownBlockStyle::Quote << 7.0;
    }
    void attributes_centreTheGlyphsInTheTallerLine()
    {
        QFETCH(MarkdownBlockStyle, style);
        QFETCH(qreal, extra);
        const MarkdownAttributeSet set = MarkdownTextHelper::attributes(style, false, false);
        QTextDocument document;
        // The document margin and the paragraph's top margin are both zeroed so that the line
        // starts at row 0 of the image. Otherwise the measured row would include those offsets and
        // could not be compared with the computed baseline.
        document.setDocumentMargin(0);
        QTextCursor cursor(&document);
        QTextBlockFormat paragraph = set.paragraph;
        paragraph.setTopMargin(0);
        cursor.setBlockFormat(paragraph);
        // The letter H has no part below the baseline, so its lowest inked row marks where the
        // baseline is.
        cursor.insertText(u"HHHH"_s, set.character);

        QImage image(200, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        document.drawContents(&painter);
        painter.end();
        // Rows are scanned from top to bottom, so the last assignment holds the lowest dark row.
        // It stays -1 when nothing was drawn, which the check below catches before any measuring.
        // The threshold of 160 has to admit the fainter quote colour as well.
        int inkBottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    inkBottom = y;
        QVERIFY(inkBottom > 0);

        // Half the extra height lies above the glyphs: the baseline sits that far below where the
        // font's own line would put it.
        QFont font = QGuiApplication::font();
        font.setPointSizeF(set.character.fontPointSize());
        font.setWeight(QFont::Weight(set.character.fontWeight()));
        const QFontMetricsF metrics(font);
        const qreal natural = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
        // With an ascent of 15, a descent of 4, no leading and an extra of 7, the natural height
        // is 19 and the baseline is wanted at 19 + 3.5 - 4 = 18.5. The bottom edge of the ink is
        // one more than its row index, and the tolerance of 1.5 pixels leaves room for rounding
        // and smoothed edges.
        const qreal baseline = natural + extra / 2 - metrics.descent();
        QVERIFY2(std::abs(inkBottom + 1 - baseline) <= 1.5,
                 qPrintable(u"ink ends at %1, baseline wanted at %2"_s.arg(inkBottom + 1).arg(baseline)));
    }

    void blockStyle_readsTheRawValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<MarkdownBlockStyle>("expected");
        QTest::newRow("h2") << QVariant(u"h2"_s) << MarkdownBlockStyle::H2;
        QTest::newRow("h3") << QVariant(u"h3"_s) << MarkdownBlockStyle::H3;
        QTest::newRow("quote") << QVariant(u"quote"_s) << MarkdownBlockStyle::Quote;
        QTest::newRow("body") << QVariant(u"body"_s) << MarkdownBlockStyle::Body;
        // An invalid value stands for a format on which the property was never set; the test then
        // skips setProperty.
        QTest::newRow("missing") << QVariant() << MarkdownBlockStyle::Body;
        QTest::newRow("not text") << QVariant(2) << MarkdownBlockStyle::Body;
        // Raw values are matched by exact case, so "H2" is not "h2" and falls back to body.
        QTest::newRow("unknown") << QVariant(u"H2"_s) << MarkdownBlockStyle::Body;
    }
    void blockStyle_readsTheRawValue()
    {
        QFETCH(QVariant, value);
        QFETCH(MarkdownBlockStyle, expected);
        QTextCharFormat format;
        if (value.isValid())
            format.setProperty(tolvaneBlockStyle, value);
        QCOMPARE(MarkdownTextHelper::blockStyle(format), expected);
    }

    void apply_togglesTheSelection_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<MarkdownFormatAction>("action");
        // The markdown after the first and after the second use of the same action. The second
        // need not equal the input, because a mixed selection is first made uniform and then
        // cleared as a whole.
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("twice");
        // Positions count the document's characters: markers are not in it, a line break is one.
        QTest::newRow("partly bold becomes all bold")
            << u"a **b** c"_s << 0 << 5 << MarkdownFormatAction::Bold << u"**a b c**"_s << u"a b c"_s;
        QTest::newRow("bold over two lines")
            << u"**a**\nb"_s << 0 << 3 << MarkdownFormatAction::Bold << u"**a**\n**b**"_s << u"a\nb"_s;
        // The document then holds bold "a", bold italic "b" and bold "c". Five asterisks meet
        // between two letters: two from one run and three from the other.
        QTest::newRow("italic inside bold") << u"**abc**"_s << 1 << 2 << MarkdownFormatAction::Italic
                                            << u"**a*****b*****c**"_s << u"**abc**"_s;
        QTest::newRow("inline keeps the line style")
            << u"## x y"_s << 2 << 3 << MarkdownFormatAction::Bold << u"## x **y**"_s << u"## x y"_s;
        // In "q\nbody" position 1 is the end of the first line and position 4 lies inside "body".
        // A block action covers both lines entirely, and one that is not yet a quote is enough to
        // make both quotes.
        QTest::newRow("quote over a quote and a body line")
            << u"> q\nbody"_s << 1 << 4 << MarkdownFormatAction::Quote << u"> q\n> body"_s << u"q\nbody"_s;
        QTest::newRow("backwards selection")
            << u"> q\nbody"_s << 4 << 1 << MarkdownFormatAction::Quote << u"> q\n> body"_s << u"q\nbody"_s;
        // A different block style replaces the present one. Using the same action again returns
        // the line to body.
        QTest::newRow("heading over another heading")
            << u"### t"_s << 0 << 0 << MarkdownFormatAction::H2 << u"## t"_s << u"t"_s;
        // Position 3 is the end of the line "b", just before its line break, so that line alone
        // changes.
        QTest::newRow("caret widens to its line")
            << u"a\nb\nc"_s << 3 << 3 << MarkdownFormatAction::H3 << u"a\n### b\nc"_s << u"a\nb\nc"_s;
        // The selection takes in the line break and stops at the start of "b". No character of "b"
        // is selected, so its line keeps its style.
        QTest::newRow("selection up to a line start stays in its line")
            << u"a\nb"_s << 0 << 2 << MarkdownFormatAction::H2 << u"## a\nb"_s << u"a\nb"_s;
        QTest::newRow("block keeps emphasis")
            << u"**b** *i*"_s << 0 << 0 << MarkdownFormatAction::Quote << u"> **b** *i*"_s << u"**b** *i*"_s;
    }
    void apply_togglesTheSelection()
    {
        QFETCH(QString, markdown);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(MarkdownFormatAction, action);
        QFETCH(QString, once);
        QFETCH(QString, twice);
        Editing editing(markdown, anchor, position);
        MarkdownTextHelper::apply(action, editing.target);
        QCOMPARE(editing.markdown(), once);
        // Anchor and position are compared separately, so a backwards selection has to stay
        // backwards.
        QCOMPARE(editing.target.cursor.anchor(), anchor);
        QCOMPARE(editing.target.cursor.position(), position);
        MarkdownTextHelper::apply(action, editing.target);
        QCOMPARE(editing.markdown(), twice);
    }

    void apply_isOneUndoStep_data()
    {
        QTest::addColumn<MarkdownFormatAction>("action");
        QTest::newRow("bold") << MarkdownFormatAction::Bold;
        QTest::newRow("quote") << MarkdownFormatAction::Quote;
    }
    void apply_isOneUndoStep()
    {
        QFETCH(MarkdownFormatAction, action);
        const QString markdown = u"## a *b*\nc **d**\ne"_s;
        // The document's text is "a b\nc d\ne". The range 1 to 7 crosses a line break, two line
        // styles and several runs, so the action has to change many pieces, which a single undo
        // must then restore together.
        Editing editing(markdown, 1, 7);
        MarkdownTextHelper::apply(action, editing.target);
        QVERIFY(editing.markdown() != markdown);
        editing.document->undo();
        QCOMPARE(editing.markdown(), markdown);
        // Nothing may be left to undo, so the load must not have left a step of its own either.
        QVERIFY(!editing.document->isUndoAvailable());
    }

    void apply_withEmptySelection_changesOnlyTheTypingFormat()
    {
        Editing editing(u"a **b**"_s, 3, 3);
        MarkdownTextHelper::apply(MarkdownFormatAction::Italic, editing.target);
        QCOMPARE(editing.markdown(), u"a **b**"_s);
        QVERIFY(!editing.document->isUndoAvailable());
        // The caret sat after the bold b, so what comes next is bold and now italic too.
        QCOMPARE(editing.target.typingFormat,
                 MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, true, true).character);
        // The new letter differs from the bold "b" before it, so it is written as a separate run:
        // "**b**" is followed by "***c***".
        editing.target.cursor.insertText(u"c"_s, editing.target.typingFormat);
        QCOMPARE(editing.markdown(), u"a **b*****c***"_s);
    }

    void apply_blockOnEmptyText_setsTheTypingFormat()
    {
        Editing editing(QString(), 0, 0);
        MarkdownTextHelper::apply(MarkdownFormatAction::H2, editing.target);
        // With no character in the document to hold the style, the typing format must carry it to
        // the first letter, while the block's format gives the empty line its layout.
        QCOMPARE(editing.target.typingFormat,
                 MarkdownTextHelper::attributes(MarkdownBlockStyle::H2, false, false).character);
        QCOMPARE(editing.document->begin().blockFormat(),
                 MarkdownTextHelper::attributes(MarkdownBlockStyle::H2, false, false).paragraph);
        editing.target.cursor.insertText(u"T"_s, editing.target.typingFormat);
        QCOMPARE(editing.markdown(), u"## T"_s);

        Editing again(QString(), 0, 0);
        // The block is still plain here and only the typing format says quote. The action must
        // turn the quote off, so on empty text the current style is taken from the typing format.
        again.target.typingFormat =
            MarkdownTextHelper::attributes(MarkdownBlockStyle::Quote, false, false).character;
        MarkdownTextHelper::apply(MarkdownFormatAction::Quote, again.target);
        QCOMPARE(MarkdownTextHelper::blockStyle(again.target.typingFormat), MarkdownBlockStyle::Body);
    }

    void apply_blockOnTheEmptyLastLine_startsThatStyle()
    {
        // The text "a\n" makes two lines, and position 2 is the start of the empty second one. Its
        // style must change without touching "a".
        Editing editing(u"a\n"_s, 2, 2);
        MarkdownTextHelper::apply(MarkdownFormatAction::H2, editing.target);
        QCOMPARE(MarkdownTextHelper::blockStyle(editing.document->lastBlock()), MarkdownBlockStyle::H2);
        editing.target.cursor.insertText(u"T"_s, editing.target.typingFormat);
        QCOMPARE(editing.markdown(), u"a\n## T"_s);
    }

    void apply_onAnEditorThatRefuses_changesNothing_data()
    {
        QTest::addColumn<MarkdownFormatAction>("action");
        QTest::newRow("bold") << MarkdownFormatAction::Bold;
        QTest::newRow("h3") << MarkdownFormatAction::H3;
    }
    void apply_onAnEditorThatRefuses_changesNothing()
    {
        QFETCH(MarkdownFormatAction, action);
        Editing editing(u"a *b*\nc"_s, 0, 4);
        // The refusal must leave the text, the typing format, the selection and the undo history
        // alone, for inline and block actions alike.
        editing.target.isEditable = false;
        const QTextCharFormat typing = editing.target.typingFormat;
        MarkdownTextHelper::apply(action, editing.target);
        QCOMPARE(editing.markdown(), u"a *b*\nc"_s);
        QCOMPARE(editing.target.typingFormat, typing);
        QCOMPARE(editing.target.cursor.selectionEnd(), 4);
        QVERIFY(!editing.document->isUndoAvailable());
    }

    void apply_withoutDocument_doesNothing()
    {
        // A default target has a null cursor, so there is no document to change. Each action has
        // to return without giving it one.
        MarkdownEditTarget target;
        for (MarkdownFormatAction action : MarkdownTypes::allFormatActions())
            MarkdownTextHelper::apply(action, target);
        QVERIFY(target.cursor.isNull());
    }

    // Random texts over the dialect's alphabet: nothing crashes, the line structure survives, the
    // result is stable, and a line comes back exactly unless it is a bare prefix (lost) or holds
    // "**", the only place where two spans of one emphasis can meet and merge.
    void roundTrip_ofGeneratedTexts_keepsWhatItMust()
    {
        // Asterisks and spaces are listed twice to make them more frequent, since most of the hard
        // cases come from them.
        const QStringList alphabet{u"a"_s,   u"b"_s,    u"*"_s, u"*"_s,       u"**"_s, u"#"_s,
                                   u"## "_s, u"### "_s, u">"_s, u"> "_s,      u" "_s,  u" "_s,
                                   u"\n"_s,  u"\r\n"_s, u"😀"_s, u"👍🏽"_s};
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 4000; ++round) {
            QString text;
            // The count runs from 0 to 39, so empty texts are tried too.
            const int tokens = random.bounded(40);
            for (int i = 0; i < tokens; ++i)
                text += alphabet[random.bounded(alphabet.size())];

            const QString result = roundTrip(text);
            const QString context = u"text: "_s + text.toHtmlEscaped() + u" result: "_s + result;
            QVERIFY2(roundTrip(result) == result, qPrintable(context));
            // Splitting an empty text still gives one empty line, which matches the single block
            // of an empty document.
            const QStringList lines = normalized(text).split(u'\n');
            const QStringList resultLines = result.split(u'\n');
            QVERIFY2(lines.size() == resultLines.size(), qPrintable(context));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (isBarePrefix(lines[i]))
                    QVERIFY2(resultLines[i].isEmpty(), qPrintable(context));
                else if (!lines[i].contains(u"**"))
                    QVERIFY2(resultLines[i] == lines[i], qPrintable(context));
            }
            QCOMPARE(MarkdownTextHelper::stripMarkdown(text).count(u'\n'), lines.size() - 1);
            // The stripped text, which the composer counts, is what the styled text shows.
            const auto shown = MarkdownTextHelper::documentFromMarkdown(text);
            // The raw text puts a paragraph separator between blocks, so it is turned into a line
            // feed before the two are compared.
            QVERIFY2(MarkdownTextHelper::stripMarkdown(text) ==
                         shown->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
                     qPrintable(context));

            // Any action on any selection leaves a document that writes stable markdown.
            const auto document = MarkdownTextHelper::documentFromMarkdown(text);
            // The character count includes the final paragraph separator. For "ab" it is 3, the
            // length is 2, and the valid positions are 0 to 2, which is why the random bound is
            // one more than the length.
            const int length = document->characterCount() - 1;
            MarkdownEditTarget target{QTextCursor(document.get()), {}, true};
            target.cursor.setPosition(random.bounded(length + 1));
            target.cursor.setPosition(random.bounded(length + 1), QTextCursor::KeepAnchor);
            target.typingFormat = target.cursor.charFormat();
            const QList<MarkdownFormatAction> actions = MarkdownTypes::allFormatActions();
            MarkdownTextHelper::apply(actions[random.bounded(actions.size())], target);
            // The first markdown after an action may hold touching spans that merge when read
            // again, so stability is required only after one more round trip.
            const QString edited = roundTrip(MarkdownTextHelper::markdown(document.get()));
            QVERIFY2(roundTrip(edited) == edited, qPrintable(context));
        }
    }

    // Texts built from the dialect's own pieces (spans never touching each other) come back
    // exactly, line breaks normalised and bare prefixes dropped.
    void roundTrip_ofGeneratedDialectTexts_isExact()
    {
        // No piece contains an asterisk, so the inside of a span cannot close it early.
        // Prefix-like pieces are included on purpose: within a line they are text, and at its
        // start they act as a prefix and are written back the same.
        const QStringList plain{u"a"_s, u"bc"_s, u" "_s, u"#"_s,       u"## "_s,
                                u">"_s, u"> "_s, u"😀"_s, u"👍🏽"_s};
        const QStringList markers{u"*"_s, u"**"_s, u"***"_s};
        // The three empty entries leave half of the lines without a chosen prefix.
        const QStringList prefixes{QString(), QString(), QString(), u"### "_s, u"## "_s, u"> "_s};
        const QStringList breaks{u"\n"_s, u"\n"_s, u"\n"_s, u"\r\n"_s, u"\r"_s};
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            QStringList expectedLines;
            const int lineCount = 1 + random.bounded(4);
            for (int l = 0; l < lineCount; ++l) {
                QString line = prefixes[random.bounded(prefixes.size())];
                bool lastWasSpan = false;
                const int pieces = random.bounded(6);
                for (int p = 0; p < pieces; ++p) {
                    // After a span the next piece is always plain, because touching spans such as
                    // "*a*" and "*b*" would merge and the text would not come back exactly.
                    if (!lastWasSpan && random.bounded(2) == 0) {
                        const QString &marker = markers[random.bounded(markers.size())];
                        QString inner;
                        // At least one piece goes inside, since an empty pair of markers would be
                        // read as plain asterisks.
                        for (int k = 0, n = 1 + random.bounded(3); k < n; ++k)
                            inner += plain[random.bounded(plain.size())];
                        line += marker + inner + marker;
                        lastWasSpan = true;
                    } else {
                        line += plain[random.bounded(plain.size())];
                        lastWasSpan = false;
                    }
                }
                if (l > 0) {
                    // A lone carriage return before an empty line would pair with the next line feed.
                    const QString &lineBreak = breaks[random.bounded(breaks.size())];
                    text += lineBreak == u"\r" && line.isEmpty() ? u"\n"_s : lineBreak;
                }
                text += line;
                // The finished line is tested, not the chosen prefix, because plain pieces can
                // also add up to a bare prefix: "#" followed by "## " makes "### ".
                expectedLines << (isBarePrefix(line) ? QString() : line);
            }
            const QString expected = expectedLines.join(u'\n');
            // Percent encoding makes line breaks and emoji visible in the failure message. Its
            // output is plain ASCII, so reading it as Latin-1 loses nothing.
            QVERIFY2(roundTrip(text) == expected,
                     qPrintable(
                         u"text: "_s + QString::fromLatin1(text.toUtf8().toPercentEncoding()) +
                         u" result: "_s + QString::fromLatin1(roundTrip(text).toUtf8().toPercentEncoding()) +
                         u" expected: "_s + QString::fromLatin1(expected.toUtf8().toPercentEncoding())));
        }
    }
};

// The macro creates the application object before the tests run, which the fonts, the palette and
// the painting above depend on. The moc include is needed because the Q_OBJECT class is defined in
// a source file and not in a header.
QTEST_MAIN(MarkdownTextHelperTest)
#include "MarkdownTextHelperTest.moc"
