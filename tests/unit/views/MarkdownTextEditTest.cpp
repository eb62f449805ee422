/*
 * Drives a MarkdownTextEdit with synthetic keys, input method events, clipboard data, drags and
 * off-screen renders, and checks both what it shows and the Markdown it would store. A typical
 * test fills a fresh view with load(), acts through type(), compose() or commit(), then compares
 * markdownOf() or shown() with the expected result. Comparing shown() with shownAfterRestart()
 * checks that the text on screen survives being written out and read back. Carets and selections
 * count positions in the shown text, where converted markers take no room. The paste tests share
 * the application's clipboard, so each fills it just before pasting. The drawing tests look for
 * blue pixels in a picture rendered over white.
 */
#include "views/MarkdownTextEdit.h"

#include "services/MarkdownTextHelper.h"
#include "support/ShownText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Starts a test from known text and selection. Positions refer to the text after parsing: in "##
// Title" the caret 5 is behind "Title", because the prefix is no longer in the document. Passing
// the same value twice gives a plain caret; an anchor greater than the position gives a selection
// whose caret is at its start.
void load(MarkdownTextEdit &view, const QString &markdown, int anchor, int position)
{
    MarkdownTextHelper::setMarkdown(view.document(), markdown);
    // Without this, undo in a test could go past the typed keys and take back the loading itself.
    view.document()->clearUndoRedoStacks();
    // textCursor() hands out a copy, so the selection reaches the view only through
    // setTextCursor() below.
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

QString markdownOf(const MarkdownTextEdit &view)
{
    return MarkdownTextHelper::markdown(view.document());
}

QStringList shown(const QTextDocument *document)
{
    return ShownText::lines(document);
}

// Starts from the Markdown alone, with nothing of the view's document, so a difference from
// shown() means that the view displays something the stored text cannot express.
QStringList shownAfterRestart(const QString &markdown)
{
    return ShownText::linesOfMarkdown(markdown);
}

// Lines are text blocks counted from 0; a line that wraps on screen still counts once.
MarkdownBlockStyle styleOfLine(const MarkdownTextEdit &view, int line)
{
    return MarkdownTextHelper::blockStyle(view.document()->findBlockByNumber(line));
}

// Leaves the composition open: the preedit text is displayed at the caret but is not part of the
// document until something is committed.
void compose(QWidget *target, const QString &preedit)
{
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(target, &event);
}

void commit(QWidget *target, const QString &text)
{
    // A default event has an empty preedit, so sending it with a commit string also ends a
    // composition that is in progress.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(target, &event);
}

// Keys are sent as text and special keys: "\n" is Return, "\b" Backspace, "\x1a" Ctrl+Z,
// anything else typed.
void type(QWidget *target, const QString &keys)
{
    // Works on UTF-16 units, since a QString is indexed that way. The keys go out one by one, so
    // the view gets the chance to convert markers after every single character, as it does with a
    // real typist.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c.unicode() > 0x7f) {
            // QTest knows no key for it: the text arrives as a layout without such a key sends it.
            const qsizetype length = c.isHighSurrogate() && i + 1 < keys.size() ? 2 : 1;
            // A surrogate pair has to arrive in one event, or the view would receive half a
            // character. For "👍🏽", four units long, this sends two events of two units each, and
            // the line below skips the second unit of each pair.
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, keys.mid(i, length), Qt::NoModifier);
            i += length - 1;
        } else if (c == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (c == u'\x1a')
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        else
            QTest::keyClicks(target, QString(c));
    }
}

// Records the key presses that reach it: what the text view leaves to the inherited handling
// propagates here.
class KeyRecorder : public QWidget
{
public:
    // Key codes in order of arrival; an empty list after a key click proves that the child view
    // consumed the key.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QTest presses the modifier keys on their own first.
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Shift)
            keys.append(event->key());
    }
};

// A parent that takes drops, as the composer window does.
class DropRecorder : public QWidget
{
public:
    // Qt offers drags only to widgets that accept drops, so without this the events the view
    // passes up would never be recorded.
    DropRecorder() { setAcceptDrops(true); }
    // Types of the drag and drop events in order of arrival, so that a test can check both who got
    // them and in which sequence.
    QList<QEvent::Type> events;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        events.append(event->type());
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        events.append(event->type());
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        events.append(event->type());
        event->acceptProposedAction();
    }
};

QImage grabOnWhite(MarkdownTextEdit &view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawWindowBackground is left out of the flags, so the window background is not painted over
    // the white fill that the pixel checks count on.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bar is the accent (pure blue here) at 0.65 over white; glyphs are grey or black.
bool isBarPixel(QRgb pixel)
{
    // Blue at 0.65 over white keeps 255 in blue and leaves about 0.35 * 255 = 89 in red, a
    // difference of 166, which passes all three limits. A grey or black glyph has equal channels,
    // so its difference of 0 fails the last one.
    return qBlue(pixel) > 200 && qRed(pixel) < 170 && qBlue(pixel) - qRed(pixel) > 80;
}

// The vertical runs of bar pixels in one column: (top, height) each.
QList<QPair<int, int>> barRuns(const QImage &image, int x)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    // Runs one row past the image on purpose: that extra row counts as off and closes a run that
    // reaches the bottom edge. With bar pixels in rows 3 to 5 the result is (3, 3).
    for (int y = 0; y <= image.height(); ++y) {
        const bool on = y < image.height() && isBarPixel(image.pixel(x, y));
        if (on && start < 0)
            start = y;
        if (!on && start >= 0) {
            runs.append({start, y - start});
            start = -1;
        }
    }
    return runs;
}

// Builds clipboard or drag data holding just the formats asked for. The caller owns the result:
// the clipboard takes ownership, so it gets release(), while a drag event only borrows the pointer
// and the unique_ptr has to outlive it.
std::unique_ptr<QMimeData> mime(const QString &text, const QList<QUrl> &urls, bool withImage,
                                const QString &html = QString())
{
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty())
        data->setUrls(urls);
    // Tests for null, not empty: a default QString() leaves the text format out altogether, which
    // is how a picture without any text is made.
    if (!text.isNull())
        data->setText(text);
    if (!html.isNull())
        data->setHtml(html);
    if (withImage) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    }
    return data;
}

} // namespace

// Lets both Qt types travel through QVariant, as the columns of shortcuts_toggleFormats() need.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class MarkdownTextEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test and calls the slot with the same name plus "_data"
    // first to fill its table; the test then runs once per row. Column names and types have to
    // match the QFETCH lines there.
    void returnAndBackspace_keepBlockStylesSensible_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("return ends a heading") << u"## Title"_s << 5 << u"\nx"_s << u"## Title\nx"_s;
        QTest::newRow("return ends a small heading") << u"### T"_s << 1 << u"\nx"_s << u"### T\nx"_s;
        // The caret is behind "Ti", so there is heading text on both sides and both halves keep
        // the style. At the end of the heading, as in the rows above, the new line becomes body
        // instead.
        QTest::newRow("return inside a heading splits it")
            << u"## Title"_s << 2 << u"\n"_s << u"## Ti\n## tle"_s;
        QTest::newRow("return continues a quote") << u"> q"_s << 1 << u"\nr"_s << u"> q\n> r"_s;
        QTest::newRow("emphasis does not carry over") << u"> **q**"_s << 1 << u"\nr"_s << u"> **q**\n> r"_s;
        QTest::newRow("return on an empty quote line leaves it")
            << u"> q"_s << 1 << u"\n\nb"_s << u"> q\nb"_s;
        // The first Return opens an empty quote line and the second only turns that line into
        // body, so "b" lands between the two existing lines without an empty one beside it.
        QTest::newRow("leaving a quote in the middle adds no line")
            << u"> q\nnext"_s << 1 << u"\n\nb"_s << u"> q\nb\nnext"_s;
        QTest::newRow("bold body line") << u"**b**"_s << 1 << u"\nx"_s << u"**b**\nx"_s;
        // Caret 3 is behind "q": "a" is at 0, the line break at 1 and "q" at 2. The first
        // Backspace deletes "q", the second drops the quote style, and a third, in the next row,
        // joins the line with the one above.
        QTest::newRow("backspace on an empty quote line makes it body")
            << u"a\n> q\nb"_s << 3 << u"\b\bx"_s << u"a\nx\nb"_s;
        QTest::newRow("second backspace removes the line") << u"a\n> q\nb"_s << 3 << u"\b\b\b"_s << u"a\nb"_s;
        QTest::newRow("backspace on a quote with text deletes") << u"> qr"_s << 2 << u"\b"_s << u"> q"_s;
    }
    void returnAndBackspace_keepBlockStylesSensible()
    {
        QFETCH(QString, markdown);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        MarkdownTextEdit view;
        load(view, markdown, caret, caret);
        type(&view, keys);
        QCOMPARE(markdownOf(view), expected);
    }

    // After the split the line style and the typing format differ: the moved "tle" is still a
    // heading, while the format for the next typed character already reads as body.
    void returnInsideHeading_typesBodyNext()
    {
        MarkdownTextEdit view;
        load(view, u"## Title"_s, 2, 2);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(styleOfLine(view, 0), MarkdownBlockStyle::H2);
        QCOMPARE(styleOfLine(view, 1), MarkdownBlockStyle::H2);
        QCOMPARE(MarkdownTextHelper::blockStyle(view.currentCharFormat()), MarkdownBlockStyle::Body);
        QCOMPARE(view.document()->findBlockByNumber(1).text(), u"tle"_s);
    }

    void emptyQuoteLine_backspaceMakesItBodyWithoutDeleting()
    {
        MarkdownTextEdit view;
        load(view, u"a\n> q\nb"_s, 3, 3);
        QTest::keyClick(&view, Qt::Key_Backspace);
        // Deleting the last character must not change the style yet; only the next Backspace, on a
        // line that is already empty, does.
        QCOMPARE(styleOfLine(view, 1), MarkdownBlockStyle::Quote);
        QTest::keyClick(&view, Qt::Key_Backspace);
        QCOMPARE(view.document()->blockCount(), 3);
        QCOMPARE(styleOfLine(view, 1), MarkdownBlockStyle::Body);
        // Laid out as body too: no quote indent left behind.
        QCOMPARE(view.document()->findBlockByNumber(1).blockFormat().leftMargin(), 0.0);
        // Position 2 is the start of the second line, behind "a" and its line break, so the caret
        // did not jump to the line above.
        QCOMPARE(view.textCursor().position(), 2);
    }

    // The last line has no following block that could supply a format, so both its style and its
    // margin are checked after the second Return. The count of 2 shows that this Return converted
    // the line and added none.
    void returnOnEmptyLastQuoteLine_laysTheLineOutAsBody()
    {
        MarkdownTextEdit view;
        load(view, u"> q"_s, 1, 1);
        type(&view, u"\n\n"_s);
        QCOMPARE(view.document()->blockCount(), 2);
        const QTextBlock last = view.document()->lastBlock();
        QCOMPARE(MarkdownTextHelper::blockStyle(last), MarkdownBlockStyle::Body);
        QCOMPARE(last.blockFormat().leftMargin(), 0.0);
    }

    // Each row gives the start text, the caret, the keys, the lines that should be shown and the
    // caret afterwards. The expected caret leaves out the converted markers: "**stars** x" ends at
    // 7, the length of "stars x".
    void typedMarkers_becomeWhatIsStored_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::newRow("bold") << QString() << 0 << u"**stars** x"_s << QStringList{u"body|B:stars|P: x"_s}
                              << 7;
        QTest::newRow("italic") << QString() << 0 << u"a *it* b"_s << QStringList{u"body|P:a |I:it|P: b"_s}
                                << 6;
        QTest::newRow("bold italic") << QString() << 0 << u"***x***"_s << QStringList{u"body|BI:x"_s} << 1;
        // Half way to bold the markers read as an asterisk and italic, as they would be stored.
        QTest::newRow("bold half closed")
            << QString() << 0 << u"**b*"_s << QStringList{u"body|P:*|I:b"_s} << 2;
        QTest::newRow("unclosed stays")
            << QString() << 0 << u"**abc"_s << QStringList{u"body|P:**abc"_s} << 5;
        QTest::newRow("large heading")
            << QString() << 0 << u"## Title"_s << QStringList{u"h2|P:Title"_s} << 5;
        QTest::newRow("small heading") << QString() << 0 << u"### T"_s << QStringList{u"h3|P:T"_s} << 1;
        QTest::newRow("quote") << QString() << 0 << u"> q **b**"_s << QStringList{u"quote|P:q |B:b"_s} << 3;
        QTest::newRow("quote on a second line")
            << QString() << 0 << u"a\n> q"_s << QStringList{u"body|P:a"_s, u"quote|P:q"_s} << 3;
        QTest::newRow("prefix not at the line start")
            << QString() << 0 << u"a ## b"_s << QStringList{u"body|P:a ## b"_s} << 6;
        QTest::newRow("prefix before a line's text")
            << u"hello"_s << 0 << u"## "_s << QStringList{u"h2|P:hello"_s} << 0;
        // A line that already has a block style does not take another from typed characters, so ">
        // " stays as text and the caret moves by two.
        QTest::newRow("prefix inside a heading stays")
            << u"## x"_s << 0 << u"> "_s << QStringList{u"h2|P:> x"_s} << 2;
        // Conversion looks at the whole line, not just at what is before the caret: the asterisk
        // typed at 0 pairs with the one already at the end. Both vanish, and the caret is still at
        // 0.
        QTest::newRow("opening marker typed last")
            << u"word*"_s << 0 << u"*"_s << QStringList{u"body|I:word"_s} << 0;
        // Neither line has a complete pair until Backspace at the start of the second joins them
        // into "*ab*". The caret was between "a" and "b" at 2 and drops to 1 when the opening
        // asterisk goes.
        QTest::newRow("joined lines") << u"*a\nb*"_s << 3 << u"\b"_s << QStringList{u"body|I:ab"_s} << 1;
        // Both code points of this emoji are surrogate pairs, so the caret ends at 4 although one
        // symbol is shown.
        QTest::newRow("emoji") << QString() << 0 << u"*👍🏽*"_s << QStringList{u"body|I:👍🏽"_s} << 4;
    }
    void typedMarkers_becomeWhatIsStored()
    {
        QFETCH(QString, markdown);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedCaret);
        MarkdownTextEdit view;
        load(view, markdown, caret, caret);
        type(&view, keys);
        QCOMPARE(shown(view.document()), expected);
        // The same expectation is applied to the text read back from storage, so a row fails if
        // the view and the stored form disagree.
        QCOMPARE(shownAfterRestart(markdownOf(view)), expected);
        QCOMPARE(view.textCursor().position(), expectedCaret);
    }

    // The format of converted text must not leak into what is typed next. The second half starts
    // with bold switched on, which has to survive the end of the italic run.
    void typedAfterAClosingMarker_isPlain()
    {
        MarkdownTextEdit view;
        load(view, QString(), 0, 0);
        type(&view, u"*it*x"_s);
        QCOMPARE(shown(view.document()), QStringList{u"body|I:it|P:x"_s});
        // Typed bold, the closing marker ends the italic only.
        load(view, QString(), 0, 0);
        QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
        type(&view, u"*it*x"_s);
        QCOMPARE(shown(view.document()), QStringList{u"body|BI:it|B:x"_s});
    }

    // The control character at the end of the keys is Ctrl+Z, which type() sends after the
    // conversion has taken place. A single undo has to return the literal markers as plain text,
    // not remove the last typed character.
    void undo_bringsTheTypedMarkersBack_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("afterUndo");
        QTest::newRow("bold") << u"**stars**\x1a"_s << QStringList{u"body|P:**stars**"_s};
        QTest::newRow("italic") << u"a *b*\x1a"_s << QStringList{u"body|P:a *b*"_s};
        QTest::newRow("heading") << u"## \x1a"_s << QStringList{u"body|P:## "_s};
        // The first undo takes back "x", the second the conversion, which leaves the prefix as
        // literal text.
        QTest::newRow("quote before text") << u"> x\x1a\x1a"_s << QStringList{u"body|P:> "_s};
        // One undo step per conversion, then the typing.
        QTest::newRow("bold, twice") << u"**stars**\x1a\x1a"_s << QStringList{u"body|P:*|I:stars"_s};
        QTest::newRow("bold, three times") << u"**stars**\x1a\x1a\x1a"_s << QStringList{u"body|P:**stars*"_s};
    }
    void undo_bringsTheTypedMarkersBack()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, afterUndo);
        MarkdownTextEdit view;
        load(view, QString(), 0, 0);
        type(&view, keys);
        QCOMPARE(shown(view.document()), afterUndo);
        // Redoing it all converts again.
        while (view.document()->isRedoAvailable())
            view.redo();
        // No fixed text is expected here; it is enough that the state after the last redo is one
        // that storage can reproduce.
        QCOMPARE(shown(view.document()), shownAfterRestart(markdownOf(view)));
    }

    // Undone markers stay literal only until the next edit of their line. The "!" triggers the
    // conversion again and, being outside the pair, stays plain.
    void undoneMarkers_convertWhenTheLineIsEditedAgain()
    {
        MarkdownTextEdit view;
        load(view, QString(), 0, 0);
        type(&view, u"**stars**\x1a"_s);
        QCOMPARE(shown(view.document()), QStringList{u"body|P:**stars**"_s});
        type(&view, u"!"_s);
        QCOMPARE(shown(view.document()), QStringList{u"body|B:stars|P:!"_s});
    }

    // Replacing text while an input method is composing would disturb the composition, so a
    // finished pair is left alone until the preedit is gone.
    void composition_convertsOnlyOnceCommitted()
    {
        MarkdownTextEdit view;
        load(view, u"*a"_s, 2, 2);
        commit(&view, u"*"_s);
        QCOMPARE(shown(view.document()), QStringList{u"body|I:a"_s});

        load(view, u"*a"_s, 2, 2);
        // A commit that opens a new composition waits for it.
        QInputMethodEvent event(u"b"_s, {});
        event.setCommitString(u"*"_s);
        QCoreApplication::sendEvent(&view, &event);
        QVERIFY(view.hasPreedit());
        QCOMPARE(shown(view.document()), QStringList{u"body|P:*a*"_s});
        // Committing ends the composition, and the waiting pair is converted along with it; the
        // new character is outside the pair and stays plain.
        commit(&view, u"好"_s);
        QVERIFY(!view.hasPreedit());
        QCOMPARE(shown(view.document()), QStringList{u"body|I:a|P:好"_s});
    }

    // U+2028 would otherwise be a break within one paragraph. It has to become a real line end,
    // because "## " is a prefix only at the start of a line.
    void committedSoftLineBreak_endsTheLine()
    {
        MarkdownTextEdit view;
        load(view, QString(), 0, 0);
        commit(&view, u"a\u2028## b"_s);
        // The extra parentheses keep the macro from taking the comma inside the braces as an
        // argument separator.
        QCOMPARE(shown(view.document()), (QStringList{u"body|P:a"_s, u"h2|P:b"_s}));
        QCOMPARE(shownAfterRestart(markdownOf(view)), shown(view.document()));
    }

    void pastedMarkdown_isReadAsMarkdown_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("emphasis") << u"ab"_s << 1 << u"**x** *y*"_s
                                  << QStringList{u"body|P:a|B:x|P: |I:y|P:b"_s};
        QTest::newRow("lines with prefixes") << QString() << 0 << u"## T\r\n> q\nbody"_s
                                             << QStringList{u"h2|P:T"_s, u"quote|P:q"_s, u"body|P:body"_s};
        // The lines take the heading they went into, unless they bring their own prefix.
        QTest::newRow("into a heading") << u"## Title"_s << 5 << u" red\nnext\n> q"_s
                                        << QStringList{u"h2|P:Title red"_s, u"h2|P:next"_s, u"quote|P:q"_s};
        QTest::newRow("soft line breaks end lines") << QString() << 0 << u"a\u2028## b\u2029c"_s
                                                    << QStringList{u"body|P:a"_s, u"h2|P:b"_s, u"body|P:c"_s};
    }
    void pastedMarkdown_isReadAsMarkdown()
    {
        QFETCH(QString, markdown);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QStringList, expected);
        MarkdownTextEdit view;
        load(view, markdown, caret, caret);
        // The clipboard also carries HTML with different words, so the test would fail if the view
        // preferred the rich form to the plain text.
        QGuiApplication::clipboard()->setMimeData(mime(pasted, {}, false, u"<b>rich</b>"_s).release());
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(shown(view.document()), expected);
        QCOMPARE(shownAfterRestart(markdownOf(view)), expected);
        // One undo step gives the pasted characters as they came.
        view.undo();
        QVERIFY(markdownOf(view).contains(u'*') || markdownOf(view).contains(u'#') ||
                markdownOf(view).contains(u'>'));
    }

    // Italic over "x*y" would have to be written as "*x*y*", where the inner asterisk changes how
    // the markers pair up. The view therefore has to show what reading that text gives, not the
    // format as applied.
    void formatAction_thatCannotBeStored_showsWhatIsStored()
    {
        MarkdownTextEdit view;
        load(view, u"x*y"_s, 0, 3);
        QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(shown(view.document()), shownAfterRestart(markdownOf(view)));
        // One undo step, the action's.
        view.undo();
        QCOMPARE(shown(view.document()), QStringList{u"body|P:x*y"_s});
    }

    // A shifted key may arrive as the digit or as the symbol printed above it, depending on layout
    // and platform, so both codes are listed for each shortcut. A null expected text means that
    // the key must behave as in a plain QTextEdit.
    void shortcuts_toggleFormats_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("expected");
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("ctrl+shift+2") << Qt::Key_2 << ctrlShift << u"## word"_s;
        QTest::newRow("ctrl+shift+@") << Qt::Key_At << ctrlShift << u"## word"_s;
        QTest::newRow("ctrl+shift+3") << Qt::Key_3 << ctrlShift << u"### word"_s;
        QTest::newRow("ctrl+shift+#") << Qt::Key_NumberSign << ctrlShift << u"### word"_s;
        QTest::newRow("ctrl+shift+'") << Qt::Key_Apostrophe << ctrlShift << u"> word"_s;
        QTest::newRow("ctrl+shift+\"") << Qt::Key_QuoteDbl << ctrlShift << u"> word"_s;
        // The explicit conversion is needed because the bare enumerator has another type than the
        // column, and Qt Test checks the type of every value in a row.
        QTest::newRow("ctrl+b") << Qt::Key_B << Qt::KeyboardModifiers(Qt::ControlModifier) << u"**word**"_s;
        QTest::newRow("ctrl+i") << Qt::Key_I << Qt::KeyboardModifiers(Qt::ControlModifier) << u"*word*"_s;
        // Not a format shortcut: what a plain QTextEdit makes of the key.
        QTest::newRow("alt added") << Qt::Key_2 << (ctrlShift | Qt::AltModifier) << QString();
        QTest::newRow("ctrl+shift+b") << Qt::Key_B << ctrlShift << QString();
        QTest::newRow("ctrl+2 without shift")
            << Qt::Key_2 << Qt::KeyboardModifiers(Qt::ControlModifier) << QString();
        QTest::newRow("ctrl+shift+i") << Qt::Key_I << ctrlShift << QString();
    }
    void shortcuts_toggleFormats()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, expected);
        // Takes the expectation from a plain QTextEdit with the same text, selection and key, so
        // these rows do not depend on what Qt does with the key on the current platform.
        if (expected.isNull()) {
            QTextEdit plain;
            MarkdownTextHelper::setMarkdown(plain.document(), u"word"_s);
            plain.selectAll();
            QTest::keyClick(&plain, key, modifiers);
            expected = MarkdownTextHelper::markdown(plain.document());
        }
        MarkdownTextEdit view;
        load(view, u"word"_s, 0, 4);
        QTest::keyClick(&view, key, modifiers);
        QCOMPARE(markdownOf(view), expected);
    }

    // Both the view and the action want Ctrl+B. Qt offers a key to the focused widget before it
    // looks for a matching shortcut, so the view can claim it, and the counter proves that the
    // action did not fire.
    void shortcut_winsOverAWindowAction()
    {
        QWidget window;
        auto *view = new MarkdownTextEdit(&window);
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
        window.addAction(action);
        int triggered = 0;
        connect(action, &QAction::triggered, &window, [&] { ++triggered; });
        window.show();
        window.activateWindow();
        // Window shortcuts work only in an active window; without waiting, the action might stay
        // silent for that reason alone and the test would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        load(*view, u"word"_s, 0, 4);
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(markdownOf(*view), u"**word**"_s);
        QCOMPARE(triggered, 0);
    }

    // The view sits inside a KeyRecorder, so a shortcut it merely ignored would show up in the
    // parent's list. It has to swallow the key, leaving text and typing format as they were.
    void shortcutWhileComposing_isConsumedAndDoesNothing()
    {
        KeyRecorder parent;
        auto *view = new MarkdownTextEdit(&parent);
        load(*view, u"word"_s, 4, 4);
        compose(view, u"ni"_s);
        QVERIFY(view->hasPreedit());
        const QTextCharFormat before = view->currentCharFormat();
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
        // The preedit "ni" does not appear here because it is not yet part of the document.
        QCOMPARE(markdownOf(*view), u"word"_s);
        QCOMPARE(view->currentCharFormat().property(MarkdownAttributes::tolvaneBold),
                 before.property(MarkdownAttributes::tolvaneBold));
        QVERIFY(parent.keys.isEmpty());
        // A key that is no shortcut still goes on to the inherited handling.
        QTest::keyClick(view, Qt::Key_F5);
        QCOMPARE(parent.keys, QList<int>{Qt::Key_F5});

        commit(view, u"你"_s);
        QVERIFY(!view->hasPreedit());
        // The same shortcut works again as soon as the composition has ended, so the block is tied
        // to the preedit and leaves no lasting state.
        QTest::keyClick(view, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(markdownOf(*view), u"## word你"_s);
    }

    // The view asks the handler only when the clipboard holds a picture and no text of its own. A
    // file name that comes along with a copied photo does not count as such text: it is pasted
    // only if the handler declines. The caret is between "a" and "b", so the expected text shows
    // exactly what went in.
    void paste_handsImagesToTheComposer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName"); // an existing file in a temporary folder, or none
        QTest::addColumn<QString>("url");      // any other URL
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<bool>("takesImage"); // what onPasteImage answers
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("picture, no text, taken")
            << QString() << QString() << QString() << true << true << 1 << u"ab"_s;
        QTest::newRow("picture, no text, declined: nothing to paste")
            << QString() << QString() << QString() << true << false << 1 << u"ab"_s;
        QTest::newRow("copied photo file with its name as text")
            << u"photo.jpg"_s << u"photo.jpg"_s << QString() << false << true << 1 << u"ab"_s;
        QTest::newRow("copied photo file declined: its name goes in")
            << u"photo.jpg"_s << u"photo.jpg"_s << QString() << false << false << 1 << u"aphoto.jpgb"_s;
        QTest::newRow("picture with text: the text wins")
            << u"caption"_s << QString() << QString() << true << true << 0 << u"acaptionb"_s;
        QTest::newRow("text file is not an image")
            << u"notes.txt"_s << u"notes.txt"_s << QString() << false << true << 0 << u"anotes.txtb"_s;
        QTest::newRow("remote picture URL is not fetched")
            << u"https://example.com/a.png"_s << QString() << u"https://example.com/a.png"_s << false << true
            << 0 << u"ahttps://example.com/a.pngb"_s;
        QTest::newRow("line breaks normalised")
            << u"x\r\ny\rz"_s << QString() << QString() << false << true << 0 << u"ax\ny\nzb"_s;
    }
    void paste_handsImagesToTheComposer()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        QFETCH(QString, url);
        QFETCH(bool, withImage);
        QFETCH(bool, takesImage);
        QFETCH(int, asked);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QList<QUrl> urls;
        if (!fileName.isEmpty()) {
            // Opening for writing creates an empty file, so nothing but its name marks it as a
            // picture. The QFile closes at the end of this block, while the folder keeps the file
            // until the test is over.
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        if (!url.isEmpty())
            urls.append(QUrl(url));

        MarkdownTextEdit view;
        int calls = 0;
        // Counts the calls apart from the answer, since a declined picture must still have been
        // offered exactly once.
        view.setOnPasteImage([&](const QMimeData *data) {
            ++calls;
            return data && takesImage;
        });
        load(view, u"ab"_s, 1, 1);
        QGuiApplication::clipboard()->setMimeData(mime(text, urls, withImage).release());
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(calls, asked);
        QCOMPARE(markdownOf(view), expected);
    }

    void paste_withoutHandler_goesOnAsText()
    {
        MarkdownTextEdit view;
        load(view, u"ab"_s, 2, 2);
        // With no text on the clipboard and no handler to take the picture, pasting has to leave
        // the document unchanged.
        QGuiApplication::clipboard()->setMimeData(mime(QString(), {}, true).release());
        view.paste();
        QCOMPARE(markdownOf(view), u"ab"_s);
        QGuiApplication::clipboard()->setMimeData(mime(u"c"_s, {}, true).release());
        view.paste();
        QCOMPARE(markdownOf(view), u"abc"_s);
    }

    void openedText_goesInAfterTheSelection()
    {
        MarkdownTextEdit view;
        // Selects "keep " with the caret at its start. Replacing the selection would give "file
        // this" and inserting at the caret "file keep this"; only inserting behind the selection
        // gives the expected text.
        load(view, u"keep this"_s, 5, 0);
        view.insertTextAsPasted(u"file "_s);
        QCOMPARE(markdownOf(view), u"keep file this"_s);
    }

    void paste_richText_keepsOnlyTheCharacters()
    {
        MarkdownTextEdit view;
        load(view, u"## Title"_s, 5, 5);
        // Taken before pasting, as the reference for the colour, size and font family that the
        // pasted characters must have.
        const QTextCharFormat typing = view.currentCharFormat();
        QGuiApplication::clipboard()->setMimeData(
            mime(u" red\nnext"_s, {}, false,
                 u"<span style='color:#ff0000;font-family:Courier;font-size:40pt'><b> red</b></span>"
                 u"<p><img src='data:image/png;base64,AAAA'>next</p>"_s)
                .release());
        view.paste();
        // The pasted lines take the heading of the line they went into.
        QCOMPARE(markdownOf(view), u"## Title red\n## next"_s);
        QTextCursor cursor(view.document());
        // A cursor's format is that of the character before it. Position 7 in "Title red" is
        // behind the "r", so this reads pasted text, not the old heading.
        cursor.setPosition(7);
        QCOMPARE(cursor.charFormat().foreground(), typing.foreground());
        QCOMPARE(cursor.charFormat().fontPointSize(), typing.fontPointSize());
        QCOMPARE(cursor.charFormat().fontFamilies(), typing.fontFamilies());
        QVERIFY(!view.toHtml().contains(u"<img"_s));
    }

    // A photo dragged onto the view has to reach the parent widget, while dragged text is inserted
    // by the view itself. The events go to the viewport, since that is the child of a scroll area
    // that lies under the pointer.
    void dragOfAPhoto_goesToTheDropTargetAbove()
    {
        DropRecorder parent;
        auto *layout = new QVBoxLayout(&parent);
        auto *view = new MarkdownTextEdit(&parent);
        layout->addWidget(view);
        parent.resize(200, 120);
        load(*view, u"ab"_s, 2, 2);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"photo.png"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const auto photo = mime(u"photo.png"_s, {QUrl::fromLocalFile(file.fileName())}, false);

        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, photo.get(), Qt::LeftButton, Qt::NoModifier);
        // The enter event has to come before the drop, because Qt delivers a drop to the widget
        // that accepted the drag.
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, photo.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        QCOMPARE(parent.events, (QList<QEvent::Type>{QEvent::DragEnter, QEvent::Drop}));
        QCOMPARE(markdownOf(*view), u"ab"_s);

        // Dragged text stays with the text view.
        parent.events.clear();
        const auto text = mime(u"snippet"_s, {}, false);
        QDragEnterEvent textEnter(QPoint(20, 20), Qt::CopyAction, text.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &textEnter);
        QVERIFY(textEnter.isAccepted());
        QDropEvent textDrop(QPointF(20, 20), Qt::CopyAction, text.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &textDrop);
        QVERIFY(parent.events.isEmpty());
        // Only asks whether the text is there, because where it lands depends on the drop point
        // and the font.
        QVERIFY(markdownOf(*view).contains(u"snippet"_s));
    }

    void placeholder_showsOnlyWhileEmptyAndNotComposing()
    {
        // Draws a fresh view for each combination, so two pictures can differ only through the
        // arguments. Comparing whole images needs no knowledge of where or in which colour the
        // placeholder is drawn.
        const auto render = [](const QString &placeholder, const QString &markdown, const QString &preedit) {
            MarkdownTextEdit view;
            view.resize(320, 80);
            view.setPlaceholderString(placeholder);
            load(view, markdown, 0, 0);
            if (!preedit.isEmpty())
                compose(&view, preedit);
            return grabOnWhite(view);
        };
        const QImage blank = render(QString(), QString(), QString());
        QVERIFY(render(u"记录此刻的生活感悟…"_s, QString(), QString()) != blank);
        // Composing: the same picture as a view without a placeholder that composes the same.
        QCOMPARE(render(u"记录此刻的生活感悟…"_s, QString(), u"ji"_s), render(QString(), QString(), u"ji"_s));
        QCOMPARE(render(u"记录此刻的生活感悟…"_s, u"x"_s, QString()), render(QString(), u"x"_s, QString()));
    }

    void quoteBars_oneBarPerQuoteLineWithText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("bars");
        QTest::newRow("empty quote line") << u"a\n> \nb"_s << 0;
        QTest::newRow("two quote lines") << u"> one\nbody\n> two"_s << 2;
        QTest::newRow("body only") << u"one\ntwo"_s << 0;
    }
    void quoteBars_oneBarPerQuoteLineWithText()
    {
        QFETCH(QString, markdown);
        QFETCH(int, bars);
        MarkdownTextEdit view;
        QPalette palette = view.palette();
        palette.setColor(QPalette::Highlight, Qt::blue);
        // The bars take their colour from Highlight; pure blue is what isBarPixel() is tuned to.
        view.setPalette(palette);
        view.resize(300, 200);
        load(view, markdown, 0, 0);
        // Column 12 is inside the bar, which covers columns 11 to 13, so each run found there is
        // one bar.
        const QList<QPair<int, int>> runs = barRuns(grabOnWhite(view), 12);
        QCOMPARE(runs.size(), bars);
        // From x = 11 to x = 14.
        if (bars > 0) {
            const QImage image = grabOnWhite(view);
            // The middle of the first bar keeps clear of its top and bottom ends, where the edge
            // could be blended or rounded.
            const int y = runs.first().first + runs.first().second / 2;
            QVERIFY(!isBarPixel(image.pixel(10, y)));
            QVERIFY(isBarPixel(image.pixel(11, y)));
            QVERIFY(isBarPixel(image.pixel(13, y)));
            QVERIFY(!isBarPixel(image.pixel(14, y)));
        }
    }

    void quoteBar_spansAWrappedLine()
    {
        MarkdownTextEdit view;
        QPalette palette = view.palette();
        palette.setColor(QPalette::Highlight, Qt::blue);
        view.setPalette(palette);
        // Narrow enough to wrap the sentence into at least three lines, which is checked below,
        // since a single line would not test anything here.
        view.resize(160, 300);
        load(view, u"> one two three four five six seven eight nine ten"_s, 0, 0);
        const QList<QPair<int, int>> runs = barRuns(grabOnWhite(view), 12);
        const QTextBlock block = view.document()->firstBlock();
        QVERIFY(block.layout()->lineCount() >= 3);
        // One run means that the bar has no gaps between the wrapped lines.
        QCOMPARE(runs.size(), 1);
        const qreal lineHeight = block.blockFormat().lineHeight();
        // Allows the bar to be up to 6 pixels shorter than the text: three lines of 20 pixels
        // would need a bar of at least 54.
        QVERIFY(runs.first().second >= block.layout()->lineCount() * lineHeight - 6);
    }

    // The caret is drawn only in a focused view, so this test needs a shown, active window, unlike
    // the other drawing tests.
    void caret_isDrawnInTheAccentColour()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new MarkdownTextEdit(&window);
        layout->addWidget(view);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Highlight, Qt::blue);
        view->setPalette(palette);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        const QRect caretRect = view->cursorRect();
        // cursorRect() is in viewport coordinates while the picture covers the whole view, so the
        // point has to be mapped. One pixel in and half way down puts it inside the caret.
        const QPoint caret =
            view->viewport()->mapTo(view, caretRect.topLeft() + QPoint(1, caretRect.height() / 2));
        QCOMPARE(grabOnWhite(*view).pixelColor(caret), QColor(Qt::blue));
        // A read-only view shows no caret.
        view->setReadOnly(true);
        QCOMPARE(grabOnWhite(*view).pixelColor(caret), QColor(Qt::white));
    }

    // Starts behind "q" on the quote line, where these keys would otherwise delete the text, drop
    // the quote style and split a line. Text and style are both checked, because either could
    // change alone.
    void readOnly_returnAndBackspaceChangeNothing()
    {
        MarkdownTextEdit view;
        load(view, u"a\n> q\nb"_s, 3, 3);
        view.setReadOnly(true);
        type(&view, u"\b\b\n"_s);
        QCOMPARE(markdownOf(view), u"a\n> q\nb"_s);
        QCOMPARE(styleOfLine(view, 1), MarkdownBlockStyle::Quote);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(MarkdownTextEditTest)
#include "MarkdownTextEditTest.moc"
