#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// A small on/off switch with its label beside it; checkable, toggled by a click or Space. A label
// wider than the space it gets wraps onto more lines.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void animateKnob();

    QVariantAnimation *m_knob = nullptr;
    qreal m_position = 0;
    bool m_keyboardFocus = false;
};
