/*
 * Reduces a widget's Show and Hide events, its state at construction and its destruction to one
 * onChange call for each flip between on screen and off.
 */
#include "views/OnScreenWatch.h"

#include <QEvent>
#include <QWidget>

OnScreenWatch::OnScreenWatch(QWidget *widget, std::function<void(bool onScreen)> onChange)
    : QObject(widget)
    , m_onChange(std::move(onChange))
{
    widget->installEventFilter(this);
    if (widget->isVisible())
        follow(true);
}

OnScreenWatch::~OnScreenWatch()
{
    // A widget destroyed while shown leaves the screen too.
    follow(false);
}

bool OnScreenWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        follow(true);
    else if (event->type() == QEvent::Hide)
        follow(false);
    return QObject::eventFilter(watched, event);
}

void OnScreenWatch::follow(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    // Stored before the call, so a callback that re-enters sees the new state.
    m_onScreen = onScreen;
    m_onChange(onScreen);
}
