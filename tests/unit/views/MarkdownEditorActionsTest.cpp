/*
 * Applies formatting actions to a bare QTextEdit and checks the outcome as markdown. A test loads
 * markdown with a selection through load(), calls MarkdownEditorActions::apply() and reads the
 * document back through markdownOf(). load() leaves the undo history empty, so isUndoAvailable()
 * afterwards tells whether the action edited the document. Anchors and positions count the
 * characters of the styled text, where markers take no room.
 */
#include "views/MarkdownEditorActions.h"

#include "services/MarkdownTextHelper.h"

#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

// Lets the action travel through a test data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(MarkdownFormatAction)

namespace {

void load(QTextEdit &editor, const QString &markdown, int anchor, int position)
{
    MarkdownTextHelper::setMarkdown(editor.document(), markdown);
    editor.document()->clearUndoRedoStacks();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

QString markdownOf(const QTextEdit &editor)
{
    return MarkdownTextHelper::markdown(editor.document());
}

} // namespace

class MarkdownEditorActionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void apply_togglesTheSelectionAndKeepsIt_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<MarkdownFormatAction>("action");
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("twice");
        // The text shows as "a b c", so 0 to 5 selects all of it. A partly bold selection turns
        // wholly bold first and plain on the second call.
        QTest::newRow("partly bold") << u"a **b** c"_s << 0 << 5 << MarkdownFormatAction::Bold
                                     << u"**a b c**"_s << u"a b c"_s;
        // Position 1 is the end of "q" and 4 lies inside "body", so a paragraph that is only
        // touched is quoted whole.
        QTest::newRow("quote over two lines")
            << u"> q\nbody"_s << 1 << 4 << MarkdownFormatAction::Quote << u"> q\n> body"_s << u"q\nbody"_s;
        QTest::newRow("heading at the caret")
            << u"a\nb"_s << 2 << 2 << MarkdownFormatAction::H2 << u"a\n## b"_s << u"a\nb"_s;
    }
    void apply_togglesTheSelectionAndKeepsIt()
    {
        QFETCH(QString, markdown);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(MarkdownFormatAction, action);
        QFETCH(QString, once);
        QFETCH(QString, twice);
        QTextEdit editor;
        load(editor, markdown, anchor, position);
        MarkdownEditorActions::apply(action, &editor);
        QCOMPARE(markdownOf(editor), once);
        QCOMPARE(editor.textCursor().anchor(), anchor);
        QCOMPARE(editor.textCursor().position(), position);
        MarkdownEditorActions::apply(action, &editor);
        QCOMPARE(markdownOf(editor), twice);
    }

    void apply_withEmptySelection_changesOnlyWhatIsTypedNext()
    {
        QTextEdit editor;
        load(editor, u"abc"_s, 3, 3);
        MarkdownEditorActions::apply(MarkdownFormatAction::Italic, &editor);
        QCOMPARE(markdownOf(editor), u"abc"_s);
        // The italic belongs to the caret's typing format alone, so there is no edit to undo.
        QVERIFY(!editor.document()->isUndoAvailable());
        QTest::keyClicks(&editor, u"x"_s);
        QCOMPARE(markdownOf(editor), u"abc*x*"_s);
    }

    // There is no character yet to carry the heading, so it has to hold for the text typed next.
    void apply_headingInTheEmptyEditor_typesAHeading()
    {
        QTextEdit editor;
        load(editor, QString(), 0, 0);
        MarkdownEditorActions::apply(MarkdownFormatAction::H2, &editor);
        QTest::keyClicks(&editor, u"Title"_s);
        QCOMPARE(markdownOf(editor), u"## Title"_s);
    }

    void apply_onAReadOnlyEditor_changesNothing()
    {
        QTextEdit editor;
        load(editor, u"a *b*\nc"_s, 0, 4);
        editor.setReadOnly(true);
        for (MarkdownFormatAction action : MarkdownTypes::allFormatActions())
            MarkdownEditorActions::apply(action, &editor);
        QCOMPARE(markdownOf(editor), u"a *b*\nc"_s);
        QVERIFY(!editor.document()->isUndoAvailable());
        QCOMPARE(editor.textCursor().selectionEnd(), 4);
    }

    void apply_isUndoneInOneStep()
    {
        QTextEdit editor;
        load(editor, u"> q\nbody *x*"_s, 0, 8);
        MarkdownEditorActions::apply(MarkdownFormatAction::Bold, &editor);
        // Five stars in a row are the ** that closes "body " and the *** that opens the bold
        // italic "x".
        QCOMPARE(markdownOf(editor), u"> **q**\n**body *****x***"_s);
        editor.undo();
        QCOMPARE(markdownOf(editor), u"> q\nbody *x*"_s);
        QVERIFY(!editor.document()->isUndoAvailable());
    }

    // Passes when the call returns without touching the null editor.
    void apply_withoutEditor_doesNothing()
    {
        MarkdownEditorActions::apply(MarkdownFormatAction::Bold, nullptr);
    }
};

QTEST_MAIN(MarkdownEditorActionsTest)
#include "MarkdownEditorActionsTest.moc"
