// Preloaded into a Qt program (LD_PRELOAD), this ends the process as soon as its first top-level
// window has been exposed and painted, so a process timer measures start to "window shown" of an
// unmodified binary. With TOLVANE_SHOWN_PROBE_REPORT set it prints the milliseconds since the
// process began to stderr first.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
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
        m_seen = true;
        // Queued, so the expose itself (the first paint and its flush to the screen) runs first.
        QTimer::singleShot(0, this, [] {
            if (std::getenv("TOLVANE_SHOWN_PROBE_REPORT"))
                std::fprintf(stderr, "shown after %.1f ms\n", processAgeMs());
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
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
