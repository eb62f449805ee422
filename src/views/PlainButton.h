#pragma once

#include <QAbstractButton>

// A borderless button that draws itself: it tracks the mouse hovering over it and whether the
// focus came from the keyboard, the two states its subclasses tint and ring.
class PlainButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlainButton(QWidget *parent = nullptr);

protected:
    bool isHovered() const { return m_hovered; }
    // Only keyboard focus earns the ring, as with the platform's own buttons.
    bool hasKeyboardFocus() const { return m_keyboardFocus && hasFocus(); }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void nextCheckState() override;

private:
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};
