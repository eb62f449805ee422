// Preloaded into a Qt program (LD_PRELOAD), this ends the process as soon as its first top-level
// window has been exposed and painted, so a process timer measures start to "window shown" of an
// unmodified binary. Settings, from the environment:
//   TOLVANE_SHOWN_PROBE_TITLE       only a window whose title holds this text counts
//   TOLVANE_SHOWN_PROBE_REPORT      print the milliseconds since the process began to stderr
//   TOLVANE_SHOWN_PROBE_TIMEOUT_MS  give up after this long with exit status 3 (default 10000)
//   TOLVANE_SHOWN_PROBE_FD          write one byte to this file descriptor when shown (shown_timer
//                                   reads it, so the process's teardown is not timed)
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process.
double processAgeMs()
{
    FILE *stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1;
    char buffer[1024] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[length] = '\0';
    // Field 22, counted after the parenthesised command name, which may hold spaces.
    const char *cursor = std::strrchr(buffer, ')');
    if (!cursor)
        return -1;
    unsigned long long startTicks = 0;
    int field = 2;
    for (const char *p = cursor + 1; *p; ++p) {
        if (*p == ' ' && ++field == 22) {
            startTicks = std::strtoull(p + 1, nullptr, 10);
            break;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double hz = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(startTicks) / hz) * 1000.0;
}

class ShownProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || m_seen)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isTopLevel() || !window->isExposed())
            return false;
        const QString title = qEnvironmentVariable("TOLVANE_SHOWN_PROBE_TITLE");
        if (!title.isEmpty() && !window->title().contains(title))
            return false;
        m_seen = true;
        // Queued, so the expose itself (the first paint and its flush to the screen) runs first.
        QTimer::singleShot(0, this, [] {
            if (std::getenv("TOLVANE_SHOWN_PROBE_REPORT"))
                std::fprintf(stderr, "shown after %.1f ms\n", processAgeMs());
            bool ok = false;
            const int fd = qEnvironmentVariableIntValue("TOLVANE_SHOWN_PROBE_FD", &ok);
            if (ok && ::write(fd, "!", 1) != 1)
                std::perror("shown probe");
            std::fflush(nullptr);
            // No teardown: the time up to here is what is measured.
            _exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new ShownProbe);
    bool ok = false;
    int timeoutMs = qEnvironmentVariableIntValue("TOLVANE_SHOWN_PROBE_TIMEOUT_MS", &ok);
    if (!ok)
        timeoutMs = 10'000;
    // A window that never shows (a renamed title, say) fails the run instead of hanging it.
    QTimer::singleShot(timeoutMs, [] {
        std::fprintf(stderr, "shown probe: no window shown in time\n");
        std::fflush(nullptr);
        _exit(3);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
