#pragma once

#include <QPushButton>

class ProgressSpinner;

// The prominent button: filled with the accent colour, its symbol and text in the colour that
// reads on it. While it shows progress, a spinner takes the symbol's place (or, for a button
// without a symbol, the text's).
class AccentButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
    Q_PROPERTY(bool showsProgress READ showsProgress)
public:
    enum class ControlSize { Regular, Small };

    explicit AccentButton(QWidget *parent = nullptr);

    void setControlSize(ControlSize size);
    // An empty name shows no symbol.
    void setSymbol(const QString &name);
    void setShowsProgress(bool shows);

    QString symbolName() const { return m_symbolName; }
    bool showsProgress() const { return m_showsProgress; }
    // What the button draws in the place of the text: nothing while a spinner stands in for it.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int iconSide() const;
    int controlHeight() const;
    QMargins padding() const;

    ControlSize m_size = ControlSize::Regular;
    QString m_symbolName;
    bool m_showsProgress = false;
    bool m_hovered = false;
    ProgressSpinner *m_spinner = nullptr;
};
