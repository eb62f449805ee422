// Times programs from start to their window shown, without their teardown: runs COMMAND with the
// shown probe preloaded and a pipe it writes to once its window is on screen, RUNS times after
// WARMUP runs, and prints the milliseconds (median, mean, min, max) from fork to that byte. The
// program's own output is discarded.
//   shown_timer PROBE RUNS WARMUP COMMAND [ARGS...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Milliseconds to shown, or a negative number when the program ended without showing its window.
double runOnce(const char *probe, char **command)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(pipeFds[0]);
        // Its output is not ours to print, as with hyperfine.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("LD_PRELOAD", probe, 1);
        setenv("TOLVANE_SHOWN_PROBE_FD", std::to_string(pipeFds[1]).c_str(), 1);
        execvp(command[0], command);
        _exit(127);
    }
    close(pipeFds[1]);
    char byte = 0;
    const ssize_t got = read(pipeFds[0], &byte, 1);
    const double shown = nowMs() - start;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == 1 ? shown : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: shown_timer PROBE RUNS WARMUP COMMAND [ARGS...]\n");
        return 2;
    }
    const char *probe = argv[1];
    const int runs = std::atoi(argv[2]);
    const int warmup = std::atoi(argv[3]);
    std::vector<double> times;
    for (int i = 0; i < warmup + runs; ++i) {
        const double ms = runOnce(probe, argv + 4);
        if (ms < 0) {
            std::fprintf(stderr, "shown_timer: %s did not show its window\n", argv[4]);
            return 1;
        }
        if (i >= warmup)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 ? times[times.size() / 2]
                                           : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    std::printf("median %.1f mean %.1f min %.1f max %.1f ms (%zu runs)\n", median, mean, times.front(),
                times.back(), times.size());
    return 0;
}
