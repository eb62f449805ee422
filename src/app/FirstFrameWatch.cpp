/*
 * The watch moves from the widget's show event to the native window's expose event, and a timer
 * runs alongside as the deadline. Each path ends in tell() through the event loop, so the callback
 * never runs inside the constructor. As a child of the window, the watch and its pending timers
 * end with it.
 */
#include "app/FirstFrameWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FirstFrameWatch::FirstFrameWatch(QWidget &window, std::function<void()> shown)
    : QObject(&window)
    , m_window(window)
    , m_shown(std::move(shown))
{
    if (m_window.isVisible())
        watchShownWindow();
    else
        m_window.installEventFilter(this);
}

void FirstFrameWatch::watchShownWindow()
{
    if (m_isWatchingHandle)
        return;
    m_isWatchingHandle = true;
    m_window.removeEventFilter(this);
    QWindow *handle = m_window.windowHandle();
    // An exposed window may get no further expose event to wait for.
    if (handle && handle->isExposed())
        QTimer::singleShot(0, this, &FirstFrameWatch::tell);
    else if (handle)
        handle->installEventFilter(this);
    // After an expose at 40 ms, this timer still fires at 1000 ms and finds m_hasShown set.
    QTimer::singleShot(kAtLatestMs, this, &FirstFrameWatch::tell);
}

bool FirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show) {
        // The native window is there by now; its expose comes through the event loop.
        watchShownWindow();
    } else if (watched == m_window.windowHandle() && event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        // Queued: the expose paints and flushes the first frame before this runs.
        QTimer::singleShot(0, this, &FirstFrameWatch::tell);
    }
    return QObject::eventFilter(watched, event);
}

void FirstFrameWatch::tell()
{
    if (m_hasShown)
        return;
    // Set before the callback, which may run an event loop of its own.
    m_hasShown = true;
    if (QWindow *handle = m_window.windowHandle())
        handle->removeEventFilter(this);
    if (m_shown)
        m_shown();
}
