#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Tells once when a window's first frame is on screen: right after its first expose (queued, so
// that the expose paints and flushes the frame before), or a second after its first show at the
// latest, so that a window the desktop does not put on screen (on another workspace, say) is not
// waited for for ever. A window already exposed counts on the next turn of the event loop.
class FirstFrameWatch : public QObject
{
public:
    static constexpr int kAtLatestMs = 1000;

    FirstFrameWatch(QWidget &window, std::function<void()> shown);

    bool hasShown() const { return m_hasShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchShownWindow();
    void tell();

    QWidget &m_window;
    std::function<void()> m_shown;
    bool m_isWatchingHandle = false;
    bool m_hasShown = false;
};
