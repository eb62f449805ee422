#pragma once

#include <QWidget>

// Plain text wrapped onto at most a given number of lines; the last line ends in "…" when the
// text needs more. Takes the width its layout gives it and asks for the height that needs.
class LineClampLabel : public QWidget
{
    Q_OBJECT
public:
    explicit LineClampLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }
    void setTextColor(const QColor &color);
    // The palette's text colour unless one was set.
    QColor textColor() const;

    // The lines drawn at width, the last one already shortened.
    QStringList linesForWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    int m_maximumLines = 2;
    QColor m_color;
};
