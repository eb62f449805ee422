/*
 * Turns a wanted level into the window's stay-on-top flag. setFloating and the host's Show and
 * ParentChange events all lead to scheduleApply, which queues one apply however many requests
 * arrive before it runs. apply reads the latest m_floating and looks up the host's window afresh,
 * so a move to another window is followed.
 */
#include "views/WindowLevelConfigurator.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

WindowLevelConfigurator::WindowLevelConfigurator(QWidget *host)
    : QObject(host)
    , m_host(host)
{
    host->installEventFilter(this);
}

void WindowLevelConfigurator::setFloating(bool floating)
{
    m_floating = floating;
    scheduleApply();
}

bool WindowLevelConfigurator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        scheduleApply();
    return QObject::eventFilter(watched, event);
}

void WindowLevelConfigurator::scheduleApply()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The timer is bound to this object, so a pending call is dropped if the object is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        apply();
    });
}

void WindowLevelConfigurator::apply()
{
    if (!m_host)
        return;
    QWidget *window = m_host->window();
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == m_floating)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, m_floating);
    if (QWindow *native = window->windowHandle()) {
        // QWidget::setWindowFlags would hide a shown window to re-create it; the native window
        // takes the new level in place.
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}
