#include "views/WindowLevelConfigurator.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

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
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == m_floating)
        return;
    // Changing a window's flags hides it; a window that was on screen comes straight back, where it
    // was.
    const bool wasVisible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, m_floating);
    if (wasVisible) {
        window->setGeometry(geometry);
        window->show();
    }
}
