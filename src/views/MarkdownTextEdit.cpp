#include "views/MarkdownTextEdit.h"

#include "services/MarkdownTextHelper.h"
#include "services/PhotoProcessor.h"
#include "views/MarkdownEditorActions.h"
#include "views/ViewStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kPlaceholderPointSize = 16;
constexpr qreal kPlaceholderBaselineGap = 3.5;
constexpr qreal kQuoteBarWidth = 3;
constexpr qreal kQuoteBarRadius = 1.5;
constexpr qreal kQuoteBarOffset = 2;
constexpr qreal kQuoteBarInset = 2;
constexpr qreal kQuoteBarMinimumHeight = 14;
constexpr qreal kQuoteBarOpacity = 0.65;
constexpr int kCaretWidth = 2;

// Every character the markdown ends a line at becomes a line feed, so each pasted line is a line
// of the text, as it will be after a restart.
QString normalizedPastedText(QString text)
{
    text = MarkdownTextHelper::normalizedLineBreaks(text);
    // A pasted tab keeps the words it separated apart, as one space: it costs one character of the
    // moment, as the tab did, and reads the same on every phone.
    text.replace(u'\t', u' ');
    return text;
}

using MarkdownAttributes::flag;

// Ctrl+Shift+2 arrives as "@" on most layouts, as "2" where the layout maps it so; both count,
// and so do the shifted and plain keys of 3 and of the apostrophe. Any further modifier makes it
// another shortcut.
std::optional<MarkdownFormatAction> shortcutFor(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (key) {
        case Qt::Key_2:
        case Qt::Key_At:
            return MarkdownFormatAction::H2;
        case Qt::Key_3:
        case Qt::Key_NumberSign:
            return MarkdownFormatAction::H3;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return MarkdownFormatAction::Quote;
        default:
            return std::nullopt;
        }
    }
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_B)
            return MarkdownFormatAction::Bold;
        if (key == Qt::Key_I)
            return MarkdownFormatAction::Italic;
    }
    return std::nullopt;
}

bool isReturn(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Shift+Return would insert a soft line break, which the markdown writes as a new line of the
    // same style anyway; treating it as Return keeps the block rules in one place.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return modifiers == Qt::NoModifier;
}

bool isBackspace(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backspace &&
           (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

void setBlockToStyle(QTextCursor &cursor, const MarkdownAttributeSet &set)
{
    cursor.setBlockFormat(set.paragraph);
    cursor.setBlockCharFormat(set.character);
}

// Makes a line body text, each run keeping its emphasis.
void setLineToBody(const QTextBlock &block)
{
    QTextCursor line(block);
    setBlockToStyle(line, MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        line.setPosition(fragment.position());
        line.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        const QTextCharFormat format = fragment.charFormat();
        line.setCharFormat(MarkdownTextHelper::attributes(MarkdownBlockStyle::Body,
                                                          flag(format, MarkdownAttributes::tolvaneBold),
                                                          flag(format, MarkdownAttributes::tolvaneItalic))
                               .character);
    }
}

} // namespace

MarkdownTextEdit::MarkdownTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // Images never enter the text; pastes and drops of text arrive as plain text.
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(true);
    // No background of its own: the window's surface shows through.
    viewport()->setAutoFillBackground(false);
    // Tab walks the window's controls; a moment has no use for tab characters.
    setTabChangesFocus(true);

    QTextDocument *doc = document();
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(option);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setLeftMargin(kTextInsetWidth + kLinePadding);
    frame.setRightMargin(kTextInsetWidth + kLinePadding);
    frame.setTopMargin(kTextInsetHeight);
    frame.setBottomMargin(kTextInsetHeight);
    doc->rootFrame()->setFrameFormat(frame);

    const MarkdownAttributeSet body = MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false);
    QTextCursor cursor(doc);
    setBlockToStyle(cursor, body);
    doc->clearUndoRedoStacks();
    setCurrentCharFormat(body.character);

    setCursorWidth(0);
    m_caretTimer = new QTimer(this);
    connect(m_caretTimer, &QTimer::timeout, this, [this] {
        m_isCaretOn = !m_isCaretOn;
        updateCaret();
    });
    // A moving caret shows at once and starts its blink over, as everywhere else.
    connect(this, &QTextEdit::cursorPositionChanged, this, &MarkdownTextEdit::restartCaretBlink);
    connect(this, &QTextEdit::selectionChanged, this, &MarkdownTextEdit::updateCaret);

    connect(doc, &QTextDocument::contentsChange, this, &MarkdownTextEdit::noteChange);
}

void MarkdownTextEdit::applyFormat(MarkdownFormatAction action)
{
    // A format action can leave a line whose markdown reads back otherwise (italic over an
    // asterisk); the conversion then belongs to the action's undo step.
    beginUserEdit();
    MarkdownEditorActions::apply(action, this);
    endUserEdit(MarkdownAutoFormat::Step::PartOfPrevious);
}

void MarkdownTextEdit::beginUserEdit()
{
    ++m_userEditDepth;
}

void MarkdownTextEdit::endUserEdit(MarkdownAutoFormat::Step step)
{
    if (--m_userEditDepth > 0)
        return;
    // A composition's text is not in the document yet, and the markers it completes may still
    // change: the lines are converted once it is committed or dropped.
    if (!hasPreedit())
        convertEditedLines(step);
    m_continuedLine = -1;
}

void MarkdownTextEdit::noteChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (m_isConverting)
        return;
    // Anything but the conversion itself: an edit, an undo, a loaded text.
    m_lineConvertedLast = -1;
    if (m_userEditDepth == 0)
        return;
    const int length = document()->characterCount() - 1;
    int start = std::clamp(position, 0, length);
    int end = std::clamp(position + charsAdded, start, length);
    if (!m_editedSpan.isNull()) {
        start = std::min(start, m_editedSpan.selectionStart());
        end = std::max(end, m_editedSpan.selectionEnd());
    }
    m_editedSpan = QTextCursor(document());
    m_editedSpan.setPosition(start);
    m_editedSpan.setPosition(end, QTextCursor::KeepAnchor);
}

void MarkdownTextEdit::convertEditedLines(MarkdownAutoFormat::Step step)
{
    if (m_editedSpan.isNull())
        return;
    const int from = m_editedSpan.selectionStart();
    const int to = m_editedSpan.selectionEnd();
    m_editedSpan = QTextCursor();
    const QTextCharFormat typing = currentCharFormat();
    QTextCursor cursor = textCursor();
    m_isConverting = true;
    const MarkdownAutoFormat::Result result =
        MarkdownAutoFormat::convert(cursor, from, to, step, m_continuedLine);
    m_isConverting = false;
    if (!result.changedText)
        return;
    m_lineConvertedLast =
        step == MarkdownAutoFormat::Step::Own && result.changedCursorLine ? cursor.blockNumber() : -1;
    setTextCursor(cursor);
    // With a selection QTextEdit would apply a current format to the selected text.
    if (cursor.hasSelection())
        return;
    // Text typed after a closing marker is not emphasised by the run before it: the emphasis
    // typed with goes on, in the style the line has now.
    setCurrentCharFormat(result.changedCursorLine
                             ? MarkdownTextHelper::attributes(MarkdownTextHelper::blockStyle(cursor.block()),
                                                              flag(typing, MarkdownAttributes::tolvaneBold),
                                                              flag(typing, MarkdownAttributes::tolvaneItalic))
                                   .character
                             : typing);
}

void MarkdownTextEdit::setOnPasteImage(PasteImageHandler handler)
{
    m_onPasteImage = std::move(handler);
}

void MarkdownTextEdit::setPlaceholderString(const QString &placeholder)
{
    if (m_placeholderString == placeholder)
        return;
    m_placeholderString = placeholder;
    // The hint is what a screen reader names the editor by; it is gone from sight once typing starts.
    setAccessibleName(placeholder);
    viewport()->update();
}

bool MarkdownTextEdit::hasPreedit() const
{
    const QTextBlock block = textCursor().block();
    return block.isValid() && block.layout() && !block.layout()->preeditAreaText().isEmpty();
}

MarkdownBlockStyle MarkdownTextEdit::currentParagraphBlockStyle() const
{
    const QTextDocument *doc = document();
    const int length = doc->characterCount() - 1;
    const int start = textCursor().selectionStart();
    if (length > 0 && start >= 1 && start <= length) {
        const QTextBlock block = doc->findBlock(start);
        // The line has a first character: one of its own, or the line feed that ends it. Only the
        // empty last line has neither.
        if (block.isValid() && (block.length() > 1 || block.next().isValid()))
            return MarkdownTextHelper::blockStyle(block);
    }
    return MarkdownTextHelper::blockStyle(currentCharFormat());
}

bool MarkdownTextEdit::isCurrentLineEmpty() const
{
    const QTextDocument *doc = document();
    const int length = doc->characterCount() - 1;
    const QTextBlock block = doc->findBlock(std::clamp(textCursor().selectionStart(), 0, qMax(length, 0)));
    return !block.isValid() || block.text().trimmed().isEmpty();
}

bool MarkdownTextEdit::containsImage(const QMimeData *source)
{
    return PhotoProcessor::mimeDataContainsImage(source);
}

QRectF MarkdownTextEdit::lineBand(const QTextBlock &block, const QTextLine &line)
{
    const QTextLayout *layout = block.layout();
    if (!layout || !line.isValid())
        return {};
    const QTextBlockFormat format = block.blockFormat();
    const QPointF origin = layout->position();
    if (format.lineHeightType() != QTextBlockFormat::FixedHeight)
        return line.rect().translated(origin);
    // Qt puts a fixed-height line's baseline at four fifths of the line height.
    const qreal height = format.lineHeight();
    const qreal top = line.y() + line.ascent() + qMax<qreal>(line.leading(), 0) - height * 4 / 5;
    return QRectF(origin.x() + line.x(), origin.y() + top, line.width(), height);
}

bool MarkdownTextEdit::event(QEvent *event)
{
    // Take the format shortcuts before any window action with the same keys can.
    if (event->type() == QEvent::ShortcutOverride) {
        if (shortcutFor(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void MarkdownTextEdit::keyPressEvent(QKeyEvent *event)
{
    // Not even with Ctrl or Alt held, which the focus walk leaves to the widget.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (const std::optional<MarkdownFormatAction> action = shortcutFor(event)) {
        // Consumed even when nothing is done, so a composition never sees half a shortcut.
        event->accept();
        if (!hasPreedit())
            applyFormat(*action);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Undoing a conversion brings the markers back as typed; they are converted again when
        // the line is next edited, not now.
        m_editedSpan = QTextCursor();
        QTextEdit::keyPressEvent(event);
        return;
    }
    beginUserEdit();
    if (!isReadOnly() && isReturn(event)) {
        insertNewline(event);
    } else if (!isReadOnly() && isBackspace(event) && deleteBackward()) {
        event->accept();
    } else {
        const QTextCharFormat typing = currentCharFormat();
        const bool isBold = flag(typing, MarkdownAttributes::tolvaneBold);
        const bool isItalic = flag(typing, MarkdownAttributes::tolvaneItalic);
        // An asterisk is a marker: typed emphasised it could not be stored as one character
        // ("**" + "*" + "**" reads back as five plain asterisks), so it goes in plain and the
        // emphasis goes on after it.
        const bool isPlainMarker =
            event->text().contains(u'*') && !textCursor().hasSelection() && (isBold || isItalic);
        if (isPlainMarker)
            setCurrentCharFormat(
                MarkdownTextHelper::attributes(MarkdownTextHelper::blockStyle(typing), false, false)
                    .character);
        // Straight on after a conversion of this line the edit is a step of its own, which a
        // conversion it completes can join.
        const bool isOwnStep = m_lineConvertedLast >= 0 && m_lineConvertedLast == textCursor().blockNumber();
        if (isOwnStep)
            m_continuedLine = m_lineConvertedLast;
        QTextCursor step = textCursor();
        if (isOwnStep)
            step.beginEditBlock();
        QTextEdit::keyPressEvent(event);
        if (isOwnStep)
            step.endEditBlock();
        endUserEdit(MarkdownAutoFormat::Step::Own);
        if (isPlainMarker && !textCursor().hasSelection())
            setCurrentCharFormat(MarkdownTextHelper::attributes(
                                     MarkdownTextHelper::blockStyle(currentCharFormat()), isBold, isItalic)
                                     .character);
        return;
    }
    endUserEdit(MarkdownAutoFormat::Step::Own);
}

void MarkdownTextEdit::insertNewline(QKeyEvent *event)
{
    if (hasPreedit()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const MarkdownBlockStyle style = currentParagraphBlockStyle();
    if (style == MarkdownBlockStyle::Quote && isCurrentLineEmpty()) {
        // Return on an empty quote line leaves the quote instead of adding a line.
        const QTextCursor cursor = textCursor();
        setLinesToBody(cursor.selectionStart(), cursor.selectionEnd());
        setCurrentCharFormat(
            MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false).character);
        viewport()->update();
        event->accept();
        return;
    }

    // The plain Return of the base class: a new block that copies the current formats, so the line
    // feed keeps the line's style.
    QKeyEvent plainReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QTextEdit::keyPressEvent(&plainReturn);
    event->setAccepted(plainReturn.isAccepted());

    // Headings end at Return, quotes go on; emphasis never carries over.
    const MarkdownBlockStyle next =
        style == MarkdownBlockStyle::Quote ? MarkdownBlockStyle::Quote : MarkdownBlockStyle::Body;
    const MarkdownAttributeSet set = MarkdownTextHelper::attributes(next, false, false);
    QTextCursor cursor = textCursor();
    if (cursor.block().length() == 1) {
        // An empty new line has no character of its own: in Qt its block formats are what the next
        // typed character is laid out by, so they follow the typing format.
        cursor.joinPreviousEditBlock();
        setBlockToStyle(cursor, set);
        cursor.endEditBlock();
    }
    setCurrentCharFormat(set.character);
    viewport()->update();
}

bool MarkdownTextEdit::deleteBackward()
{
    if (hasPreedit() || textCursor().hasSelection())
        return false;
    if (currentParagraphBlockStyle() != MarkdownBlockStyle::Quote || !isCurrentLineEmpty())
        return false;
    // The first Backspace on an empty quote line turns it into body text; the next one deletes.
    const int position = textCursor().position();
    setLinesToBody(position, position);
    setCurrentCharFormat(MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false).character);
    viewport()->update();
    return true;
}

void MarkdownTextEdit::setLinesToBody(int from, int to)
{
    QTextDocument *doc = document();
    const MarkdownAttributeSet body = MarkdownTextHelper::attributes(MarkdownBlockStyle::Body, false, false);
    const QTextBlock first = doc->findBlock(from);
    // A selection that ends just after a line feed does not reach into the next line.
    const QTextBlock last = doc->findBlock(to > from ? to - 1 : to);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        setBlockToStyle(cursor, body);
        if (block.length() > 1) {
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(body.character);
        }
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

void MarkdownTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    beginUserEdit();
    QTextEdit::inputMethodEvent(event);
    endUserEdit(MarkdownAutoFormat::Step::Own);
    // The placeholder goes as soon as a composition starts, before anything is committed.
    viewport()->update();
    Q_EMIT preeditChanged();
}

void MarkdownTextEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        drawQuoteBars(painter, event->rect());
    }
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    drawPlaceholder(painter);
    drawCaret(painter);
}

void MarkdownTextEdit::drawQuoteBars(QPainter &painter, const QRect &exposed)
{
    QTextDocument *doc = document();
    if (doc->characterCount() <= 1 || !doc->documentLayout())
        return;
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qreal left = doc->rootFrame()->frameFormat().leftMargin() + kQuoteBarOffset;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewStyle::accent(palette(), kQuoteBarOpacity));

    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // An empty line gets no bar.
        if (block.length() <= 1 || MarkdownTextHelper::blockStyle(block) != MarkdownBlockStyle::Quote)
            continue;
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        // One bar over all the visual lines of a wrapped quote line.
        const qreal top = lineBand(block, layout->lineAt(0)).top();
        const qreal bottom = lineBand(block, layout->lineAt(layout->lineCount() - 1)).bottom();
        const QRectF bar(left - scroll.x(), top + kQuoteBarInset - scroll.y(), kQuoteBarWidth,
                         qMax(bottom - top - 2 * kQuoteBarInset, kQuoteBarMinimumHeight));
        if (!bar.intersects(exposed))
            continue;
        painter.drawRoundedRect(bar, kQuoteBarRadius, kQuoteBarRadius);
    }
}

void MarkdownTextEdit::drawPlaceholder(QPainter &painter)
{
    if (!document()->isEmpty() || hasPreedit() || m_placeholderString.isEmpty())
        return;
    QFont font = this->font();
    font.setPointSizeF(kPlaceholderPointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const QRectF area(frame.leftMargin(), frame.topMargin() + kPlaceholderBaselineGap,
                      viewport()->width() - frame.leftMargin() - frame.rightMargin(),
                      viewport()->height() - frame.topMargin());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholderString);
}

void MarkdownTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    restartCaretBlink();
}

void MarkdownTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_caretTimer->stop();
    m_isCaretOn = false;
    updateCaret();
}

QRect MarkdownTextEdit::caretRect() const
{
    const QRect rect = cursorRect();
    return {rect.x(), rect.y(), kCaretWidth, rect.height()};
}

void MarkdownTextEdit::restartCaretBlink()
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    m_isCaretOn = hasFocus();
    if (m_isCaretOn && flashTime >= 2)
        m_caretTimer->start(flashTime / 2);
    else
        m_caretTimer->stop();
    updateCaret();
}

void MarkdownTextEdit::updateCaret()
{
    // The place it was drawn at and the place it belongs at now.
    viewport()->update(m_drawnCaret.adjusted(-1, -1, 1, 1));
    viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
}

void MarkdownTextEdit::drawCaret(QPainter &painter)
{
    m_drawnCaret = {};
    // Like a read-only or unfocused view, a selection shows no caret.
    if (!m_isCaretOn || !hasFocus() || isReadOnly() || textCursor().hasSelection())
        return;
    m_drawnCaret = caretRect();
    painter.fillRect(m_drawnCaret, ViewStyle::accent(palette()));
}

bool MarkdownTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // An image on the clipboard is pasteable too: it goes to the composer.
    if (m_onPasteImage && containsImage(source))
        return true;
    return source && source->hasText() && !source->text().isEmpty();
}

void MarkdownTextEdit::insertTextAsPasted(const QString &text)
{
    // An opened file adds to what is written: a selection is kept, the text goes in after it.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionEnd());
        setTextCursor(cursor);
    }
    QMimeData data;
    data.setText(text);
    insertFromMimeData(&data);
}

void MarkdownTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    const bool hasText = source->hasText() && !source->text().isEmpty();
    // A file copied in a file manager also puts its name on the clipboard as text, so an image file
    // goes to the composer even then. The handler is asked at most once.
    const bool offersImage = (PhotoProcessor::mimeDataHasImageData(source) && !hasText) ||
                             PhotoProcessor::firstImageFileURL(source);
    if (offersImage && m_onPasteImage && m_onPasteImage(source))
        return;
    if (!hasText)
        return;
    // Only the characters, in what is typed next: no foreign font, colour or image. The markers
    // among them are read as markdown once they are in, as if typed.
    beginUserEdit();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    const int firstLine = cursor.blockNumber();
    const QTextCharFormat typing = currentCharFormat();
    cursor.insertText(normalizedPastedText(source->text()), typing);
    // The lines after the first take the style of the line they went into, unless they bring a
    // prefix of their own: that one is read.
    const int lastLine = cursor.blockNumber();
    for (QTextBlock block = document()->findBlockByNumber(firstLine + 1);
         block.isValid() && block.blockNumber() <= lastLine; block = block.next()) {
        if (MarkdownTextHelper::blockStyle(block) != MarkdownBlockStyle::Body &&
            MarkdownTextHelper::parseLine(block.text()).style != MarkdownBlockStyle::Body)
            setLineToBody(block);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    setCurrentCharFormat(typing);
    endUserEdit(MarkdownAutoFormat::Step::Own);
    ensureCursorVisible();
}

// A dragged photo belongs to the composer's drop target, not in the text as a file path. Ignoring
// the drag makes Qt offer it to the ancestors that take drops, and the drop then goes to the one
// that accepted it.
void MarkdownTextEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (containsImage(event->mimeData())) {
        event->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void MarkdownTextEdit::dropEvent(QDropEvent *event)
{
    // A moved selection leaves its place before it is inserted: both are one edit.
    beginUserEdit();
    QTextEdit::dropEvent(event);
    endUserEdit(MarkdownAutoFormat::Step::Own);
}
