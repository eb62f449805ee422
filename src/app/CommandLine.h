#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

class InstanceLock;
class QCommandLineParser;

// What one start of the program was asked to do.
struct LaunchRequest
{
    enum class Mode {
        Show,       // start the composer, or show and raise the running one
        Background, // start it in the tray without the window; nothing if one runs
        Quit,       // ask the running one to quit
        Send,       // hand a moment to the running one (started in the background if none runs)
        Open,       // show the composer with these files attached or inserted, never sent
    };
    Mode mode = Mode::Show;
    // Send only. The text is read from standard input when absent or "-".
    QString text;
    bool readsStandardInput = false;
    // Absolute, resolved against this process's working folder; empty for none.
    QString photoPath;
    bool isProfessionalInterest = false;
    // Open only: absolute, resolved against this process's working folder, in the order given.
    QStringList files;
};

// The command line: options, the one command, `send`, and files to open. Shown by --help and in
// the README.
namespace CommandLine {

// One line on standard output or error, in UTF-8, written at once (a composer may end the
// process right after).
void printLine(FILE *stream, const QString &line);

// Why the data folder cannot be used: its name and the system's reason.
QString lockFailure(const InstanceLock &lock);

// The program's arguments decoded as UTF-8, with a flag for each that was not valid UTF-8.
struct Arguments
{
    QStringList values;
    QList<bool> invalid;
};
Arguments decode(int argc, char *argv[]);

// Puts the options into `parser`; the descriptions come from the string table, so install the
// translators first when they are to be shown.
void configure(QCommandLineParser &parser);

struct Outcome
{
    std::optional<LaunchRequest> request;
    bool showHelp = false;
    // --help-all: the help with Qt's own options, which only a widgets application knows.
    bool showAllHelp = false;
    bool showVersion = false;
    // A usage error, for the standard error; exit status 2.
    QString usageError;
    // Input refused before anything is handed over (not UTF-8); exit status 1.
    QString refusal;
};
Outcome interpret(QCommandLineParser &parser, const Arguments &arguments);

// Why a start with more files than one request carries is refused.
QString tooManyFiles();

} // namespace CommandLine
