#pragma once

#include <QLabel>

// A one-line plain-text label that shortens its text in the middle to fit, keeping a file name's
// extension visible. text() is what is shown; fullText() what was given.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The text shortened to width for fm: middle elision, then the extension kept whole.
    static QString elide(const QString &text, const QFontMetrics &fm, int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateShownText();

    QString m_fullText;
};
