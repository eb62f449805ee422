#include "views/PlainButton.h"

#include "views/ViewAccessibility.h"

#include <QFocusEvent>

namespace {

// Focus that comes back from a popup or another window is the focus it left: the ring stays as it
// was, so Escape out of a popover still shows where the keyboard is. (Whatever happened to the
// focus meanwhile, inside the popup, does not count.)
bool isPassing(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

} // namespace

PlainButton::PlainButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // A screen reader's toggle action asks the model, as a click does.
    ViewAccessibility::install();
}

void PlainButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlainButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PlainButton::focusInEvent(QFocusEvent *event)
{
    if (!isPassing(event->reason()))
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PlainButton::nextCheckState()
{
    // A checkable one shows a state the view model holds: a click asks for the change, and the
    // view sets what the model then has.
}
