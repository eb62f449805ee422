#include "views/MarkdownEditorActions.h"

#include "services/MarkdownTextHelper.h"

#include <QTextEdit>

namespace MarkdownEditorActions {

void apply(MarkdownFormatAction action, QTextEdit *editor)
{
    if (!editor)
        return;
    MarkdownEditTarget target{editor->textCursor(), editor->currentCharFormat(), !editor->isReadOnly()};
    MarkdownTextHelper::apply(action, target);
    editor->setTextCursor(target.cursor);
    // With a selection QTextEdit applies a current format to the selected text; there is no
    // separate format for what is typed next until the selection collapses.
    if (!target.cursor.hasSelection())
        editor->setCurrentCharFormat(target.typingFormat);
    editor->viewport()->update();
}

} // namespace MarkdownEditorActions
