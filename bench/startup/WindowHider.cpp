// Preloaded into a Qt program (LD_PRELOAD), this hides every top-level window some time after the
// first one was exposed, as closing the composer to the tray does, and leaves the process running.
// bench/idle_bench.sh uses it to see what a composer that was shown keeps doing once hidden.
//   TOLVANE_HIDE_AFTER_MS  how long after the first expose (default 3000: the splash is gone)
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class WindowHider : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || m_armed)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isTopLevel() || !window->isExposed())
            return false;
        m_armed = true;
        bool ok = false;
        int afterMs = qEnvironmentVariableIntValue("TOLVANE_HIDE_AFTER_MS", &ok);
        if (!ok)
            afterMs = 3000;
        QTimer::singleShot(afterMs, this, [] {
            int hidden = 0;
            for (QWindow *each : QGuiApplication::topLevelWindows()) {
                if (each->isVisible()) {
                    each->hide();
                    ++hidden;
                }
            }
            std::fprintf(stderr, "window hider: hid %d window(s)\n", hidden);
        });
        return false;
    }

private:
    bool m_armed = false;
};

void installHider()
{
    QCoreApplication::instance()->installEventFilter(new WindowHider);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHider)
