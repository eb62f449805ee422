#pragma once

class QTextCursor;

// Shows markdown typed by hand the way it is stored and read back. The dialect has no escape, so
// "**word**" typed as characters is stored as those characters and comes back bold after a
// restart; a line whose markdown reads back as other styled text than the line holds therefore
// gets that styled text at once. Meant for the lines the user's own edits touched; a loaded text
// is what the markdown reads back as already.
namespace MarkdownAutoFormat {

// After typing the conversion is an undo step of its own, so undo brings the typed markers back;
// after a format action it belongs to the action's step.
enum class Step { Own, PartOfPrevious };

struct Result
{
    bool changedText = false;
    // The line of the cursor's position was converted: what is typed next follows the new
    // styles, not the character before the cursor.
    bool changedCursorLine = false;
};

// Converts the lines from the one holding `from` to the one holding `to`. `cursor` (the editor's,
// on the document to convert) keeps its place beside the characters it stood beside; a cursor
// inside markers that go ends up where their text ends.
//
// `continuedLine` is the line of the last conversion when the edit just made followed straight on
// it, as an edit block of its own: the emphasis that conversion made there and this one changes
// is then spelled out as markers within that edit block. Undoing this conversion shows the
// markers as typed ("**stars**", not the "*" and italic of the first conversion at "**stars*"),
// and undoing once more takes the edit away with them.
Result convert(QTextCursor &cursor, int from, int to, Step step, int continuedLine = -1);

} // namespace MarkdownAutoFormat
