/*
 * Drives a MarkdownEditor with key, input method, clipboard and mouse events, and checks what it
 * stores, what it shows and where its floating bar stands. Most tests attach it to a Binding, a
 * plain string behind a counting setter; the composer tests bind it to a view model from
 * ComposerTestRig. Edits in the text view go out through the setter as markdown, and
 * bindingChanged() tells the editor to look at the stored value again. Selections count shown
 * characters, not markers, so they stay comparable while the markdown around them grows.
 */
#include "views/MarkdownEditor.h"

#include "platform/GraphemeClusters.h"
#include "services/MarkdownTextHelper.h"
#include "services/TextLength.h"
#include "support/ComposerTestRig.h"
#include "support/ShownText.h"
#include "views/FloatingMarkdownBarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// The composer's text as the editor sees it: a value, a setter that counts its calls and may
// refuse, and the change notice.
struct Binding
{
    QString text;
    // Counts refused writes too, so it tells how often the editor tried.
    int writes = 0;
    bool isRefusing = false;

    // Both closures point at this Binding, so it must not be moved or copied elsewhere once
    // attached. The notice is sent from inside the setter, which means the editor gets
    // bindingChanged() while its own write is still under way.
    void attach(MarkdownEditor &editor)
    {
        editor.setBinding([this] { return text; },
                          [this, &editor](const QString &value) {
                              ++writes;
                              if (!isRefusing)
                                  text = value;
                              // Like the view model: every write, kept or refused, is announced.
                              editor.bindingChanged();
                          });
    }

    // Goes round the setter, so writes stays as it was and any later increase comes from the
    // editor.
    void setFromOutside(MarkdownEditor &editor, const QString &value)
    {
        text = value;
        editor.bindingChanged();
    }
};

// Reads the document rather than the binding, so a test can tell what is shown from what is
// stored.
QString markdownOf(const MarkdownEditor &editor)
{
    return MarkdownTextHelper::markdown(editor.textView()->document());
}

// The anchor is set first and then kept, so the direction of the selection survives. Equal values
// give a bare caret.
void select(MarkdownEditor &editor, int anchor, int position)
{
    QTextCursor cursor = editor.textView()->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor.textView()->setTextCursor(cursor);
}

// Preedit text is drawn at the caret but is not part of the document. sendEvent() delivers at
// once, so the result can be checked on the next line.
void compose(MarkdownEditor &editor, const QString &preedit)
{
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(editor.textView(), &event);
}

// The event has an empty preedit besides its commit string, so it ends the composition and inserts
// the text in one go.
void commit(MarkdownEditor &editor, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(editor.textView(), &event);
}

// The caret rectangles of the selection's ends, in the editor's coordinates.
QRect selectionCaretRect(const MarkdownEditor &editor)
{
    const QTextCursor selection = editor.textView()->textCursor();
    QTextCursor start = selection;
    start.setPosition(selection.selectionStart());
    QTextCursor end = selection;
    end.setPosition(selection.selectionEnd());
    // cursorRect() answers in viewport coordinates, while the bar's geometry is compared in those
    // of the editor.
    const QPoint offset = editor.textView()->viewport()->mapTo(&editor, QPoint(0, 0));
    return editor.textView()->cursorRect(start).united(editor.textView()->cursorRect(end)).translated(offset);
}

QString lines(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(u"line %1 with some padding word"_s.arg(i));
    return list.join(u'\n');
}

// Where the word of a line "line N word" starts.
int wordStart(const MarkdownEditor &editor, int line)
{
    // Blocks count from 0 while the text of lines() counts from 1. "word" is at 25 in the first
    // line; that line takes 30 positions with its break, so in the second it is at 30 + 25 = 55.
    const QTextBlock block = editor.textView()->document()->findBlockByNumber(line);
    return block.position() + int(block.text().indexOf(u"word"_s));
}

// One random key of a writer of the dialect, sent to the text view; returns what it was.
QString pressRandomKey(MarkdownTextEdit *view, QRandomGenerator &random)
{
    // Whole markers stand next to their pieces, so that half-finished ones such as a single "*" or
    // "##" without its space come up. "*" is listed twice and is drawn twice as often.
    static const QStringList typed{u"a"_s, u"b"_s,   u" "_s,    u"*"_s,  u"*"_s, u"**"_s,
                                   u"#"_s, u"## "_s, u"### "_s, u"> "_s, u">"_s, u"."_s};
    static const QStringList pasted{u"**p**"_s, u"## h\n> q"_s, u"*i* x"_s, u"a\nb*"_s, u"> "_s};
    struct Special
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static const QList<Special> specials{
        {"Return", Qt::Key_Return, Qt::NoModifier}, {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier}, {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Right", Qt::Key_Right, Qt::NoModifier},   {"Home", Qt::Key_Home, Qt::NoModifier},
        {"End", Qt::Key_End, Qt::NoModifier},       {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Ctrl+B", Qt::Key_B, Qt::ControlModifier}, {"Ctrl+I", Qt::Key_I, Qt::ControlModifier},
    };
    // With 12 typed strings and 10 special keys the draw is 0 to 25: 0 to 11 type, 12 to 21 press
    // a special key, 22 sends the emoji, 23 uses the input method, and 24 and 25 both paste.
    const int choice = random.bounded(int(typed.size() + specials.size()) + 4);
    if (choice < typed.size()) {
        QTest::keyClicks(view, typed[choice]);
        return typed[choice];
    }
    if (choice < typed.size() + specials.size()) {
        const Special &special = specials[choice - typed.size()];
        QTest::keyClick(view, special.key, special.modifiers);
        return QString::fromLatin1(special.name);
    }
    switch (choice - typed.size() - specials.size()) {
    case 0:
        // The emoji is four UTF-16 units but one visible character. It goes in a single event
        // because keyClicks() would send it unit by unit.
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, u"👍🏽"_s, Qt::NoModifier);
        return u"👍🏽"_s;
    case 1: {
        // An input method: a composition, then its commit.
        const QString text = random.bounded(2) ? u"*"_s : u"好"_s;
        QInputMethodEvent composing(u"h"_s, {});
        QCoreApplication::sendEvent(view, &composing);
        QInputMethodEvent committing;
        committing.setCommitString(text);
        QCoreApplication::sendEvent(view, &committing);
        return u"ime:"_s + text;
    }
    default: {
        const QString text = pasted[random.bounded(pasted.size())];
        // The clipboard takes ownership of the data, so it is not deleted here.
        auto *data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        return u"paste:"_s + text;
    }
    }
}

} // namespace

class MarkdownEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Random typing of characters and markers into the real text view, with the caret moving
    // about, format toggles, input method commits and pastes. After every key the saved markdown,
    // loaded again as after a restart, shows the same characters and formats, and the composer's
    // count is the number of characters shown.
    void typing_showsWhatIsStoredAndCounted()
    {
        // The fixed seed makes a failure come back with the same keys. Changing the lists in
        // pressRandomKey() or the order of its draws changes every sequence after that.
        QRandomGenerator random(20250611);
        for (int round = 0; round < 250; ++round) {
            MarkdownEditor editor;
            Binding binding;
            binding.attach(editor);
            // This second editor plays the restart: it receives nothing but the stored markdown,
            // so formatting that lives only in the first document would be missing here.
            MarkdownEditor restarted;
            Binding stored;
            stored.attach(restarted);
            MarkdownTextEdit *view = editor.textView();
            QStringList keys;
            for (int k = 0; k < 30; ++k) {
                keys << pressRandomKey(view, random);
                // Carries all the keys of the round so far, since a mismatch may stem from a much
                // earlier one.
                const QString context =
                    u"keys: "_s + keys.join(u" \u00b7 "_s) + u"\nmarkdown: "_s + binding.text;
                // Checked before the reload, so a missed write is not mistaken for a loading
                // error.
                QVERIFY2(binding.text == markdownOf(editor), qPrintable(context));
                stored.setFromOutside(restarted, binding.text);
                const QStringList shown = ShownText::lines(view->document());
                const QStringList shownAfterRestart = ShownText::lines(restarted.textView()->document());
                QVERIFY2(shown == shownAfterRestart,
                         qPrintable(context + u"\nshown:   "_s + shown.join(u" / "_s) + u"\nrestart: "_s +
                                    shownAfterRestart.join(u" / "_s)));
                // One side counts from the markdown, the other from the characters on screen.
                // Markers that turned into formatting must not count, and literal stars must.
                QVERIFY2(TextLength::momentLength(binding.text) ==
                             GraphemeClusters::count(ShownText::plainText(view->document())),
                         qPrintable(context));
            }
        }
    }

    // The composer's own way: typed markers, the draft on disk, a restart.
    void typedMarkers_survivePersistAndRestartAsShown()
    {
        ComposerTestRig rig;
        QStringList shown;
        QString markdown;
        {
            // The inner scope ends the first model and editor before the second pair is made, so
            // only the saved draft can carry the text over.
            auto model = rig.makeModel();
            MarkdownEditor editor;
            editor.bind(*model);
            QTest::keyClicks(editor.textView(), u"## Moment"_s);
            QTest::keyClick(editor.textView(), Qt::Key_Return);
            QTest::keyClicks(editor.textView(), u"some **stars** and *a* 2*3"_s);
            shown = ShownText::lines(editor.textView()->document());
            // The paired markers became formats and are gone from the text, while the lone star in
            // "2*3" stays a character.
            QCOMPARE(shown, (QStringList{u"h2|P:Moment"_s, u"body|P:some |B:stars|P: and |I:a|P: 2*3"_s}));
            QCOMPARE(model->draft()->momentLength(),
                     GraphemeClusters::count(ShownText::plainText(editor.textView()->document())));
            // Saves at once, so that the file is there to be read below.
            model->persistDraftImmediately();
            markdown = model->draft()->text();
        }
        QFile file(QDir(rig.dir()).filePath(u"draft.json"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll())[u"originalText"_s].toString(), markdown);

        auto model = rig.makeModel();
        MarkdownEditor editor;
        editor.bind(*model);
        QCOMPARE(ShownText::lines(editor.textView()->document()), shown);
        // "Moment" has 6 characters, the line break counts 1 and "some stars and a 2*3" has 20.
        QCOMPARE(model->draft()->momentLength(), qsizetype(27));
    }

    // If loading could be undone, the first undo would empty the editor and write that to the
    // composer.
    void binding_loadsTheTextWithAnEmptyHistory()
    {
        MarkdownEditor editor;
        Binding binding{u"## Title\n> **q**"_s};
        binding.attach(editor);
        QCOMPARE(markdownOf(editor), u"## Title\n> **q**"_s);
        QVERIFY(!editor.textView()->document()->isUndoAvailable());
        QCOMPARE(binding.writes, 0);
    }

    void typing_writesTheBindingOnceAndKeepsCaretAndHistory()
    {
        MarkdownEditor editor;
        Binding binding{u"ab"_s};
        binding.attach(editor);
        select(editor, 1, 1);
        // The revision moves with every document change, so it gives away a reload that would
        // leave the same text behind.
        const int revision = editor.textView()->document()->revision();
        QTest::keyClicks(editor.textView(), u"x"_s);
        QCOMPARE(binding.text, u"axb"_s);
        QCOMPARE(binding.writes, 1);
        // Neither the notice that followed the write nor a later update reloaded the text.
        editor.bindingChanged();
        // One step for the typed letter and none for a reload, which would also have cost the
        // caret and the undo history.
        QCOMPARE(editor.textView()->document()->revision(), revision + 1);
        QCOMPARE(editor.textView()->textCursor().position(), 2);
        QVERIFY(editor.textView()->document()->isUndoAvailable());
        // Undo is an edit like any other and has to reach the binding.
        editor.textView()->undo();
        QCOMPARE(binding.text, u"ab"_s);
    }

    // Neither shortcut changes a character, only formats, so watching the plain text alone would
    // miss both.
    void formatChange_isWrittenAsMarkdown()
    {
        MarkdownEditor editor;
        Binding binding{u"word"_s};
        binding.attach(editor);
        select(editor, 0, 4);
        QTest::keyClick(editor.textView(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(binding.text, u"**word**"_s);
        QTest::keyClick(editor.textView(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(binding.text, u"## **word**"_s);
    }

    void outsideChange_replacesTextAndClampsSelection_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("newAnchor");
        QTest::addColumn<int>("newPosition");
        // Each end is clamped on its own. With "hi" both 6 and 11 become 2, and with "hey" the
        // selection from 1 to 11 becomes 1 to 3.
        QTest::newRow("selection beyond the new end") << 6 << 11 << u"hi"_s << 2 << 2;
        QTest::newRow("selection across the new end") << 1 << 11 << u"hey"_s << 1 << 3;
        QTest::newRow("selection inside stays") << 0 << 2 << u"**polished** text"_s << 0 << 2;
        QTest::newRow("cleared") << 3 << 3 << QString() << 0 << 0;
    }
    void outsideChange_replacesTextAndClampsSelection()
    {
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, replacement);
        QFETCH(int, newAnchor);
        QFETCH(int, newPosition);
        MarkdownEditor editor;
        Binding binding{u"hello world"_s};
        binding.attach(editor);
        // Creates an undo step, so that the empty history at the end is the work of the outside
        // change.
        QTest::keyClicks(editor.textView(), u"!"_s);
        QVERIFY(editor.textView()->document()->isUndoAvailable());
        // The key above was a write of its own and must not be counted below.
        binding.writes = 0;
        select(editor, anchor, position);
        binding.setFromOutside(editor, replacement);
        QCOMPARE(markdownOf(editor), replacement);
        QCOMPARE(editor.textView()->textCursor().anchor(), newAnchor);
        QCOMPARE(editor.textView()->textCursor().position(), newPosition);
        QCOMPARE(binding.writes, 0);
        QVERIFY(!editor.textView()->document()->isUndoAvailable());
        // Typed next: body text.
        if (newAnchor == newPosition)
            QCOMPARE(MarkdownTextHelper::blockStyle(editor.textView()->currentCharFormat()),
                     MarkdownBlockStyle::Body);
    }

    void outsideChange_loadingIsNotWrittenBack()
    {
        // "## " alone is lost on the way into styled text; the composer's text stays as it was.
        MarkdownEditor editor;
        Binding binding{u"a"_s};
        binding.attach(editor);
        binding.setFromOutside(editor, u"## "_s);
        // A write here would replace the composer's text with the poorer version the styled
        // document can hold.
        QCOMPARE(binding.writes, 0);
        QCOMPARE(binding.text, u"## "_s);
    }

    // A composition is unfinished text. Storing it would save letters the user is about to
    // replace, and reloading the document in the middle would break off the input method.
    void composition_holdsTheBindingUntilCommitted()
    {
        MarkdownEditor editor;
        editor.resize(400, 200);
        editor.show();
        Binding binding{u"hello"_s};
        binding.attach(editor);
        select(editor, 5, 5);
        compose(editor, u"ni"_s);
        compose(editor, u"nih"_s);
        QVERIFY(editor.textView()->hasPreedit());
        QCOMPARE(binding.text, u"hello"_s);
        QCOMPARE(binding.writes, 0);
        // An outside change meanwhile does not disturb the composition.
        binding.text = u"other"_s;
        editor.bindingChanged();
        QCOMPARE(markdownOf(editor), u"hello"_s);
        QVERIFY(editor.textView()->hasPreedit());

        // The old value is put back first, so the commit lands on a document that agrees with its
        // binding and the single write is the commit's own.
        binding.text = u"hello"_s;
        commit(editor, u"你好"_s);
        QVERIFY(!editor.textView()->hasPreedit());
        QCOMPARE(binding.text, u"hello你好"_s);
        QCOMPARE(binding.writes, 1);
    }

    void composition_hidesTheBar()
    {
        MarkdownEditor editor;
        editor.resize(400, 200);
        editor.show();
        Binding binding{u"hello world"_s};
        binding.attach(editor);
        select(editor, 0, 5);
        QVERIFY(editor.floatingToolbar()->isVisible());
        compose(editor, u"n"_s);
        QVERIFY(!editor.floatingToolbar()->isVisible());
        // A bar click that arrives while composing does nothing either.
        editor.floatingToolbar()->handleButton(0);
        // Only the stars are looked for, because composing over a selection can itself change the
        // text.
        QVERIFY(!markdownOf(editor).contains(u"**"_s));
    }

    void refusedWrite_showsTheKeptTextAgain()
    {
        MarkdownEditor editor;
        Binding binding{u"kept"_s};
        binding.attach(editor);
        binding.isRefusing = true;
        select(editor, 4, 4);
        QTest::keyClicks(editor.textView(), u"x"_s);
        QCOMPARE(binding.text, u"kept"_s);
        // Polls, since the kept text may return only after the key event is over.
        QTRY_COMPARE(markdownOf(editor), u"kept"_s);
    }

    // Lines count from 0 here. The bar is 34 high and finds no room above the first line, so it
    // goes below; at the fifth line it fits above.
    void bar_placeNearTheTopAndFurtherDown_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("isBelow");
        QTest::newRow("first line: below") << 0 << true;
        QTest::newRow("fifth line: above") << 4 << false;
    }
    void bar_placeNearTheTopAndFurtherDown()
    {
        QFETCH(int, line);
        QFETCH(bool, isBelow);
        MarkdownEditor editor;
        editor.resize(420, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        Binding binding{lines(6)};
        binding.attach(editor);
        const int start = wordStart(editor, line);
        select(editor, start, start + 4);
        FloatingMarkdownBarView *bar = editor.floatingToolbar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->size(), QSize(204, 34));
        const QRect selection = selectionCaretRect(editor);
        if (isBelow) {
            QVERIFY(bar->geometry().top() > selection.bottom());
            // The order of the edges is checked first, so the gap is positive here and may be 16
            // at most.
            QVERIFY(bar->geometry().top() - selection.bottom() <= 8 + 8);
        } else {
            QVERIFY(bar->geometry().bottom() < selection.top());
            QVERIFY(selection.top() - bar->geometry().bottom() <= 8 + 8);
        }
        // Centred over the selection.
        QVERIFY(qAbs(bar->geometry().center().x() - selection.center().x()) <= 2);
    }

    void bar_staysInsideTheEditor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("expectedX");
        // Centring over "one" would push the bar past the left edge, so it stops at 8.
        QTest::newRow("selection at the left edge") << u"one two three"_s << 420 << 0 << 3 << 8;
        // The right-hand limit would be 150 - 204 - 8 = -62 here. The left one has to win, which
        // keeps the start of the bar in view at 8.
        QTest::newRow("narrower than the bar") << u"one two three"_s << 150 << 4 << 7 << 8;
        // "end" covers 16 to 19 near the right edge, so the bar stops at 260 - 204 - 8 = 48.
        QTest::newRow("selection at the right edge")
            << u"aaaaaaaaaaaaaaa end"_s << 260 << 16 << 19 << 260 - 204 - 8;
    }
    void bar_staysInsideTheEditor()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, expectedX);
        MarkdownEditor editor;
        editor.resize(width, 300);
        editor.show();
        Binding binding{text};
        binding.attach(editor);
        select(editor, start, end);
        QVERIFY(editor.floatingToolbar()->isVisible());
        QCOMPARE(editor.floatingToolbar()->x(), expectedX);
    }

    void bar_hidesWhenScrolledOutAndComesBack()
    {
        MarkdownEditor editor;
        editor.resize(400, 160);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        Binding binding{lines(30)};
        binding.attach(editor);
        const int start = wordStart(editor, 2);
        select(editor, start, start + 4);
        QScrollBar *scroll = editor.textView()->verticalScrollBar();
        // Selecting may have scrolled the view, so the test starts from a known place.
        scroll->setValue(0);
        QVERIFY(editor.floatingToolbar()->isVisible());
        const int before = editor.floatingToolbar()->y();

        scroll->setValue(scroll->maximum());
        // The selection still exists, but its line has left the viewport and the bar has nothing
        // to stand by.
        QVERIFY(!editor.floatingToolbar()->isVisible());

        // A little further down than before: the selection moved up, so the bar did too.
        scroll->setValue(20);
        QVERIFY(editor.floatingToolbar()->isVisible());
        QVERIFY(editor.floatingToolbar()->y() != before);
        const QRect selection = selectionCaretRect(editor);
        // Either side will do, as it depends on how much room the scrolling left above the line.
        // It must only not cover the selection.
        QVERIFY(editor.floatingToolbar()->geometry().bottom() < selection.top() ||
                editor.floatingToolbar()->geometry().top() > selection.bottom());
    }

    void bar_hiddenWithoutSelection()
    {
        MarkdownEditor editor;
        editor.resize(400, 200);
        editor.show();
        Binding binding{u"hello world"_s};
        binding.attach(editor);
        select(editor, 0, 5);
        QVERIFY(editor.floatingToolbar()->isVisible());
        select(editor, 3, 3);
        QVERIFY(!editor.floatingToolbar()->isVisible());
    }

    void barClick_appliesToTheSelectionAndKeepsFocus()
    {
        MarkdownEditor editor;
        editor.resize(400, 200);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        Binding binding{u"some words before two and after"_s};
        binding.attach(editor);
        QTRY_VERIFY(editor.textView()->hasFocus());
        // "two" starts after "some words before ", which is 18 characters long.
        select(editor, 18, 21);
        FloatingMarkdownBarView *bar = editor.floatingToolbar();
        QVERIFY(bar->isVisible());
        const QRect before = bar->geometry();
        QTest::mouseClick(bar->buttons().at(0), Qt::LeftButton);
        QCOMPARE(binding.text, u"some words before **two** and after"_s);
        // Had the button taken the focus, the user could not go on typing after a click.
        QVERIFY(editor.textView()->hasFocus());
        // The stored text grew by four stars, but the document did not, so 18 to 21 still marks
        // "two".
        QCOMPARE(editor.textView()->textCursor().selectionStart(), 18);
        QCOMPARE(editor.textView()->textCursor().selectionEnd(), 21);
        QVERIFY(bar->isVisible());

        QTest::mouseClick(bar->buttons().at(4), Qt::LeftButton);
        // The quote takes the whole paragraph although only one word is selected, and the bold
        // from the first click stays.
        QCOMPARE(binding.text, u"> some words before **two** and after"_s);
        // The bar followed the selection, which the quote's indent moved to the right.
        QVERIFY(bar->isVisible());
        QVERIFY(bar->x() > before.x());
    }

    void composer_lockMakesTheEditorReadOnly()
    {
        ComposerTestRig rig;
        auto model = rig.makeModel();
        MarkdownEditor editor;
        editor.bind(*model);
        QTest::keyClicks(editor.textView(), u"ab"_s);
        QCOMPARE(model->draft()->text(), u"ab"_s);

        ComposerTestAccess::setIsPolishing(*model, true);
        QVERIFY(editor.isReadOnly());
        QTest::keyClicks(editor.textView(), u"c"_s);
        QCOMPARE(markdownOf(editor), u"ab"_s);
        QCOMPARE(model->draft()->text(), u"ab"_s);
        select(editor, 0, 2);
        // Shortcuts need the lock as much as typing does, because a format change would alter the
        // stored markdown too.
        QTest::keyClick(editor.textView(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(model->draft()->text(), u"ab"_s);
        QVERIFY(!editor.floatingToolbar()->isVisible());

        ComposerTestAccess::setIsPolishing(*model, false);
        QVERIFY(!editor.isReadOnly());
        // Drops the selection of "ab", which the next key would otherwise replace.
        select(editor, 2, 2);
        QTest::keyClicks(editor.textView(), u"c"_s);
        QCOMPARE(model->draft()->text(), u"abc"_s);
    }

    void escape_withdrawsARunningPolish()
    {
        ComposerTestRig rig;
        // Holds the answer back, so the polish is still running when Escape arrives.
        rig.model.holdAnswers = true;
        auto model = rig.makeModel();
        MarkdownEditor editor;
        editor.bind(*model);
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.textView()->setFocus();
        QTest::keyClicks(editor.textView(), u"source"_s);

        model->selectMode(PolishMode::Polished);
        QVERIFY(model->polishing()->isPolishing());
        // The editor is locked during a polish, yet it has to go on listening for this key.
        QTest::keyClick(editor.textView(), Qt::Key_Escape);
        QVERIFY(!model->polishing()->isPolishing());
        // The request itself was told to stop; resetting the state in the composer alone would not
        // count here.
        QCOMPARE(rig.model.stopsSeen, 1);
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Original);
        QVERIFY(!editor.isReadOnly());
        QCOMPARE(markdownOf(editor), u"source"_s);
        // Lets the held answer go once the checks are done and before the rig is torn down.
        rig.model.release();
    }

    // The test never calls bindingChanged(), so the new text arrives only if bind() listens to the
    // model.
    void composer_outsideTextReachesTheEditor()
    {
        ComposerTestRig rig;
        auto model = rig.makeModel();
        MarkdownEditor editor;
        editor.bind(*model);
        model->setText(u"> restored"_s);
        QCOMPARE(markdownOf(editor), u"> restored"_s);
    }
};

QTEST_MAIN(MarkdownEditorTest)
#include "MarkdownEditorTest.moc"
