#include "views/MarkdownEditor.h"

#include "services/MarkdownTextHelper.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/FloatingMarkdownBarView.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

MarkdownEditor::MarkdownEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_textView = new MarkdownTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    layout->addWidget(m_textView);
    setFocusProxy(m_textView);

    // The bar holds the view weakly: an action that arrives after the view is gone does nothing.
    QPointer<MarkdownTextEdit> view = m_textView;
    m_floatingToolbar = new FloatingMarkdownBarView(
        [view](MarkdownFormatAction action) {
            if (view && !view->hasPreedit())
                view->applyFormat(action);
        },
        this);
    m_floatingToolbar->setObjectName(QStringLiteral("floatingToolbar"));
    // Above the text.
    m_floatingToolbar->raise();
    m_floatingToolbar->hide();

    connect(m_textView, &QTextEdit::textChanged, this, &MarkdownEditor::onTextChanged);
    connect(m_textView, &MarkdownTextEdit::preeditChanged, this, [this] {
        // A commit, or a dropped composition, writes what the composition held back.
        if (m_textView->hasPreedit())
            m_floatingToolbar->hide();
        else
            onTextChanged();
    });
    connect(m_textView, &QTextEdit::selectionChanged, this, &MarkdownEditor::updateFloatingToolbarPosition);
    connect(m_textView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MarkdownEditor::updateFloatingToolbarPosition);
    connect(m_textView->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &MarkdownEditor::updateFloatingToolbarPosition);
    m_textView->installEventFilter(this);

    // The view is in its window by the next turn of the event loop.
    QTimer::singleShot(0, m_textView, [view] {
        if (view && view->window())
            view->setFocus(Qt::OtherFocusReason);
    });
}

void MarkdownEditor::setBinding(TextGetter text, TextSetter setText)
{
    m_getText = std::move(text);
    m_setText = std::move(setText);
    loadMarkdown(m_getText ? m_getText() : QString());
    // The loaded text is where the history starts.
    m_textView->document()->clearUndoRedoStacks();
    QTextCursor cursor = m_textView->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_textView->setTextCursor(cursor);
    m_textView->setCurrentCharFormat(
        MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false).character);
}

void MarkdownEditor::bind(ComposerViewModel &model)
{
    QPointer<ComposerViewModel> guarded = &model;
    setBinding([guarded] { return guarded ? guarded->draft()->text() : QString(); },
               [guarded](const QString &text) {
                   if (guarded)
                       guarded->setText(text);
               });
    connect(model.draft(), &ComposerDraft::textChanged, this, &MarkdownEditor::bindingChanged);
    connect(model.draft(), &ComposerDraft::isEditingLockedChanged, this,
            [this, guarded] { setReadOnly(guarded && guarded->draft()->isEditingLocked()); });
    setReadOnly(model.draft()->isEditingLocked());
    QPointer<MarkdownTextEdit> textView = m_textView;
    model.setTextInserter([textView](const QString &text) {
        if (!textView)
            return false;
        textView->insertTextAsPasted(text);
        return true;
    });

    // Escape withdraws a polish that takes too long. Live only while one runs, so Escape keeps
    // its other uses (closing the format bar, an input method's own) the rest of the time.
    auto *cancelPolish = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelPolish->setObjectName(QStringLiteral("cancelPolishShortcut"));
    cancelPolish->setContext(Qt::WidgetWithChildrenShortcut);
    cancelPolish->setEnabled(model.polishing()->isPolishing());
    connect(model.polishing(), &Polishing::isPolishingChanged, cancelPolish, [cancelPolish, guarded] {
        cancelPolish->setEnabled(guarded && guarded->polishing()->isPolishing());
    });
    connect(cancelPolish, &QShortcut::activated, this, [guarded] {
        if (guarded)
            guarded->cancelPolish();
    });
}

QString MarkdownEditor::placeholder() const
{
    return m_textView->placeholderString();
}

void MarkdownEditor::setPlaceholder(const QString &placeholder)
{
    m_textView->setPlaceholderString(placeholder);
}

void MarkdownEditor::setOnPasteImage(MarkdownTextEdit::PasteImageHandler handler)
{
    m_textView->setOnPasteImage(std::move(handler));
}

bool MarkdownEditor::isReadOnly() const
{
    return m_textView->isReadOnly();
}

void MarkdownEditor::setReadOnly(bool readOnly)
{
    if (m_textView->isReadOnly() == readOnly)
        return;
    m_textView->setReadOnly(readOnly);
    // QTextEdit hides its caret and refuses input methods while read-only; the text stays
    // selectable for copying.
    m_textView->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                 : Qt::TextEditorInteraction);
    updateFloatingToolbarPosition();
}

void MarkdownEditor::bindingChanged()
{
    if (!m_getText || m_isUpdatingFromTextView || m_textView->hasPreedit())
        return;
    const QString wanted = m_getText();
    if (MarkdownTextHelper::markdown(m_textView->document()) == wanted)
        return;

    // Changed from outside: replace the text and keep the selection where it still fits.
    const QTextCursor before = m_textView->textCursor();
    const int anchor = before.anchor();
    const int position = before.position();
    loadMarkdown(wanted);
    // Another version of the text now: undoing into the one before (the original under the
    // polished version, a moment already sent) would write that into this one.
    m_textView->document()->clearUndoRedoStacks();
    const int length = m_textView->document()->characterCount() - 1;
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(std::clamp(anchor, 0, length));
    cursor.setPosition(std::clamp(position, 0, length), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    // With a selection the current format would be applied to the selected text.
    if (!cursor.hasSelection())
        m_textView->setCurrentCharFormat(
            MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false).character);
    m_textView->viewport()->update();
    updateFloatingToolbarPosition();
}

void MarkdownEditor::loadMarkdown(const QString &markdown)
{
    // Not an edit of the user's: nothing is written back while it loads.
    m_isLoading = true;
    MarkdownTextHelper::setMarkdown(m_textView->document(), markdown);
    m_isLoading = false;
}

void MarkdownEditor::onTextChanged()
{
    m_textView->viewport()->update();
    if (m_isLoading)
        return;
    if (m_textView->hasPreedit()) {
        // Nothing reaches the text until the composition is committed.
        m_floatingToolbar->hide();
        return;
    }
    if (m_setText) {
        const QString markdown = MarkdownTextHelper::markdown(m_textView->document());
        if (!m_getText || markdown != m_getText()) {
            m_isUpdatingFromTextView = true;
            m_setText(markdown);
            m_isUpdatingFromTextView = false;
            // A refused write (the composer is locked) leaves the kept text, which the view shows
            // again once this edit has finished.
            if (m_getText && m_getText() != markdown)
                QMetaObject::invokeMethod(this, &MarkdownEditor::bindingChanged, Qt::QueuedConnection);
        }
    }
    updateFloatingToolbarPosition();
}

QRectF MarkdownEditor::selectionRect(const QTextCursor &cursor) const
{
    QTextDocument *doc = m_textView->document();
    QAbstractTextDocumentLayout *documentLayout = doc->documentLayout();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QRectF bounds;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        // Lays the block out if it is not yet.
        documentLayout->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const qreal originX = layout->position().x();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from > to || (from == to && (from != start || start != end)))
                continue;
            const qreal x1 = line.cursorToX(from - block.position());
            const qreal x2 = line.cursorToX(to - block.position());
            const QRectF band = MarkdownTextEdit::lineBand(block, line);
            const QRectF piece(originX + std::min(x1, x2), band.top(), std::abs(x2 - x1), band.height());
            bounds = bounds.isNull() ? piece : bounds.united(piece);
        }
    }
    const QPointF scroll(m_textView->horizontalScrollBar()->value(),
                         m_textView->verticalScrollBar()->value());
    const QPointF offset = QPointF(m_textView->viewport()->mapTo(this, QPoint(0, 0))) - scroll;
    return bounds.translated(offset);
}

void MarkdownEditor::updateFloatingToolbarPosition()
{
    if (!m_textView || !m_floatingToolbar)
        return;
    const QTextCursor cursor = m_textView->textCursor();
    if (!cursor.hasSelection() || m_textView->hasPreedit() || m_textView->isReadOnly()) {
        m_floatingToolbar->hide();
        return;
    }
    const QRectF selection = selectionRect(cursor);
    const qreal w = width();
    const qreal h = height();
    // Scrolled out of view, below or above.
    if (selection.isNull() || selection.top() >= h || selection.bottom() <= 0) {
        m_floatingToolbar->hide();
        return;
    }
    constexpr qreal barWidth = FloatingMarkdownBarView::kBarWidth;
    constexpr qreal barHeight = FloatingMarkdownBarView::kBarHeight;
    constexpr qreal margin = kBarMargin;
    // The lower limit comes last: in an editor too narrow for the bar it sits at the left margin.
    qreal x = selection.center().x() - barWidth / 2;
    x = std::min(x, w - barWidth - margin);
    x = std::max(x, margin);
    // Above the selection; below it when that would come within the margin of the top, but never
    // within the margin of the bottom.
    qreal y = selection.top() - margin - barHeight;
    if (y < margin)
        y = std::min(selection.bottom() + margin, h - barHeight - margin);
    m_floatingToolbar->setGeometry(int(std::round(x)), int(std::round(y)), int(barWidth), int(barHeight));
    m_floatingToolbar->raise();
    m_floatingToolbar->show();
}

void MarkdownEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFloatingToolbarPosition();
}

bool MarkdownEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView && event->type() == QEvent::Resize)
        updateFloatingToolbarPosition();
    return QWidget::eventFilter(watched, event);
}
