#pragma once

#include "services/MarkdownAutoFormat.h"
#include "services/MarkdownTypes.h"

#include <QRectF>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

class QMimeData;
class QTimer;
class QTextBlock;
class QTextLine;

// The composer's editing surface: a QTextEdit over the styled markdown document. Return and
// Backspace keep block styles sensible (headings end at Return, quotes go on until Return on an
// empty quote line), the format shortcuts become format actions, image pastes go to the composer
// instead of into the text, text pastes lose their foreign formatting, a placeholder shows while
// the text is empty, and every quote line gets a bar in the accent colour. Markdown markers typed
// or pasted by hand become the styled text they will be stored as as soon as they are complete,
// one undo step after the edit that completed them; nothing converts while an input method
// composes.
class MarkdownTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    // Returns true when it took the image; false lets the paste go on as text.
    using PasteImageHandler = std::function<bool(const QMimeData *)>;

    // The gap between the view's edge and the text: horizontally the inset plus the line padding,
    // vertically the inset alone.
    static constexpr qreal kTextInsetWidth = 4;
    static constexpr qreal kTextInsetHeight = 10;
    static constexpr qreal kLinePadding = 5;

    explicit MarkdownTextEdit(QWidget *parent = nullptr);

    PasteImageHandler onPasteImage() const { return m_onPasteImage; }
    void setOnPasteImage(PasteImageHandler handler);
    QString placeholderString() const { return m_placeholderString; }
    void setPlaceholderString(const QString &placeholder);

    // Carries out a format action on the selection (the format bar and the shortcuts).
    void applyFormat(MarkdownFormatAction action);

    // Puts plain text in at the caret as a paste of it would (files opened from outside), after a
    // selection rather than in its place.
    void insertTextAsPasted(const QString &text);

    // True while an input method shows uncommitted (preedit) text in the view.
    bool hasPreedit() const;

    // The block style of the caret's line; where the line has no character of its own (empty
    // text, caret at 0, an empty last line) that of what is typed next.
    MarkdownBlockStyle currentParagraphBlockStyle() const;
    // The caret's line holds nothing but white space.
    bool isCurrentLineEmpty() const;

    // Whether the data holds an image that a paste would hand to onPasteImage: an image file
    // (local file URL with an image extension) or image data. Reads no image data.
    static bool containsImage(const QMimeData *source);

    // The band a laid-out line takes in the document, from the top to the bottom of its line
    // height (Qt moves a fixed-height line's own rectangle to place its baseline).
    static QRectF lineBand(const QTextBlock &block, const QTextLine &line);

Q_SIGNALS:
    // After every input method event: a composition began, changed, or was committed or dropped.
    void preeditChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // An edit of the user's: the document changes it makes are noted, and when the outermost one
    // ends, the markdown they completed is converted.
    void beginUserEdit();
    void endUserEdit(MarkdownAutoFormat::Step step);
    void noteChange(int position, int charsRemoved, int charsAdded);
    void convertEditedLines(MarkdownAutoFormat::Step step);
    void insertNewline(QKeyEvent *event);
    bool deleteBackward();
    void setLinesToBody(int from, int to);
    void drawQuoteBars(QPainter &painter, const QRect &exposed);
    void drawPlaceholder(QPainter &painter);
    void drawCaret(QPainter &painter);
    void restartCaretBlink();
    void updateCaret();
    QRect caretRect() const;

    int m_userEditDepth = 0;
    // The line of the last conversion while nothing but the conversion has happened since.
    int m_lineConvertedLast = -1;
    // The line of the last conversion when the edit being made followed straight on it.
    int m_continuedLine = -1;
    bool m_isConverting = false;
    // The span the user's edits touched that is not converted yet (held back by a composition):
    // a cursor, so later edits move it along.
    QTextCursor m_editedSpan;
    PasteImageHandler m_onPasteImage;
    QString m_placeholderString;
    // Qt draws its caret by inverting what lies beneath; ours is drawn in the accent colour.
    QTimer *m_caretTimer = nullptr;
    bool m_isCaretOn = false;
    QRect m_drawnCaret;
};
