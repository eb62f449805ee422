// Times programs from start to their window shown, without their teardown: runs each command with
// the shown probe preloaded and a pipe it writes to once its window is on screen, and prints the
// milliseconds from fork to that byte (median, mean, min, max). The commands take turns, one run
// of each per round, so a machine that gets busier or quieter meanwhile weighs on all of them
// alike. The programs' own output is discarded.
//   shown_timer PROBE RUNS WARMUP COMMAND [ARGS...]
//   shown_timer PROBE RUNS WARMUP @LABEL [VAR=VALUE...] COMMAND [ARGS...] [:: @LABEL ...]...
// With labels, one line per command: "LABEL median M mean M min M max M ms (N runs)"; VAR=VALUE
// words set the command's environment, as env(1) would, without an extra exec.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Command
{
    std::string label;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<char *> argv; // null-terminated
    std::vector<double> times;
};

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Milliseconds to shown, or a negative number when the program ended without showing its window.
double runOnce(const char *probe, const Command &command)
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
        for (const auto &[name, value] : command.environment)
            setenv(name.c_str(), value.c_str(), 1);
        setenv("LD_PRELOAD", probe, 1);
        setenv("TOLVANE_SHOWN_PROBE_FD", std::to_string(pipeFds[1]).c_str(), 1);
        execvp(command.argv[0], command.argv.data());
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

std::vector<Command> parseCommands(int argc, char **argv)
{
    std::vector<Command> commands(1);
    bool inCommand = false;
    for (int i = 0; i < argc; ++i) {
        Command &current = commands.back();
        if (std::strcmp(argv[i], "::") == 0) {
            commands.emplace_back();
            inCommand = false;
            continue;
        }
        if (!inCommand && current.label.empty() && current.argv.empty() && argv[i][0] == '@') {
            current.label = argv[i] + 1;
            continue;
        }
        const char *equals = std::strchr(argv[i], '=');
        if (!inCommand && !current.label.empty() && equals && equals != argv[i]) {
            current.environment.emplace_back(std::string(argv[i], size_t(equals - argv[i])),
                                             std::string(equals + 1));
            continue;
        }
        inCommand = true;
        current.argv.push_back(argv[i]);
    }
    for (Command &command : commands)
        command.argv.push_back(nullptr);
    return commands;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: shown_timer PROBE RUNS WARMUP [@LABEL [VAR=VALUE...]] COMMAND [ARGS...] "
                             "[:: @LABEL ...]\n");
        return 2;
    }
    const char *probe = argv[1];
    const int runs = std::atoi(argv[2]);
    const int warmup = std::atoi(argv[3]);
    std::vector<Command> commands = parseCommands(argc - 4, argv + 4);
    for (const Command &command : commands) {
        if (command.argv.size() < 2) {
            std::fprintf(stderr, "shown_timer: %s has no command\n", command.label.c_str());
            return 2;
        }
    }
    for (int i = 0; i < warmup + runs; ++i) {
        for (Command &command : commands) {
            const double ms = runOnce(probe, command);
            if (ms < 0) {
                std::fprintf(stderr, "shown_timer: %s did not show its window\n", command.argv[0]);
                return 1;
            }
            if (i >= warmup)
                command.times.push_back(ms);
        }
    }
    for (Command &command : commands) {
        std::vector<double> &times = command.times;
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(n);
        if (!command.label.empty())
            std::printf("%s ", command.label.c_str());
        std::printf("median %.1f mean %.1f min %.1f max %.1f ms (%zu runs)\n", median, mean, times.front(),
                    times.back(), n);
    }
    return 0;
}
