#pragma once

#include "views/MarkdownTextEdit.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class ComposerViewModel;
class FloatingMarkdownBarView;
class QTextCursor;

// The composer's editor: the styled text view with its floating format bar, kept in step with a
// markdown text held elsewhere (the composer's). Edits in the view are written to that text as
// markdown; changes of that text from outside (a restored draft, a polished version, a cleared
// composer) replace the view's text. Neither direction runs while an input method composes, and
// neither echoes back: the view is not reloaded when the markdown is unchanged, so the caret and
// the undo history survive typing.
class MarkdownEditor : public QWidget
{
    Q_OBJECT

public:
    using TextGetter = std::function<QString()>;
    using TextSetter = std::function<void(const QString &)>;

    // The gap between the bar and the selection, and between the bar and the editor's edges.
    static constexpr int kBarMargin = 8;

    explicit MarkdownEditor(QWidget *parent = nullptr);

    // Binds the editor to a markdown text and loads it. Call bindingChanged() whenever the text
    // may have changed from outside.
    void setBinding(TextGetter text, TextSetter setText);
    // The whole wiring to the composer: its text and textChanged, and read-only while its editing
    // is locked (a polish or a send).
    void bind(ComposerViewModel &model);

    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    void setOnPasteImage(MarkdownTextEdit::PasteImageHandler handler);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    MarkdownTextEdit *textView() const { return m_textView; }
    FloatingMarkdownBarView *floatingToolbar() const { return m_floatingToolbar; }

public Q_SLOTS:
    // Brings the view up to date with the bound text; does nothing while an input method composes
    // or while the editor itself is writing the text.
    void bindingChanged();
    void updateFloatingToolbarPosition();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextChanged();
    void loadMarkdown(const QString &markdown);
    // The selected glyphs' bounding rectangle in this widget's coordinates.
    QRectF selectionRect(const QTextCursor &cursor) const;

    MarkdownTextEdit *m_textView = nullptr;
    FloatingMarkdownBarView *m_floatingToolbar = nullptr;
    TextGetter m_getText;
    TextSetter m_setText;
    bool m_isUpdatingFromTextView = false;
    bool m_isLoading = false;
};
