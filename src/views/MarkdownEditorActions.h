#pragma once

#include "services/MarkdownTypes.h"

class QTextEdit;

// Carries out a format action on a QTextEdit: its selection, its current character format as what
// is typed next, and its read-only flag as the refusal of every change.
namespace MarkdownEditorActions {
void apply(MarkdownFormatAction action, QTextEdit *editor);
} // namespace MarkdownEditorActions
