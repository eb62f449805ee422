/*
 * Runs the application once with given arguments and input, and collects its exit code, output and
 * run time. The caller is held until it ends or the timeout passes.
 */
#include "TolvaneCommand.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

QString TolvaneCommand::program()
{
    return qEnvironmentVariable("TOLVANE_APP_PATH");
}

TolvaneCommand TolvaneCommand::run(const QStringList &arguments, const QByteArray &input, int timeoutMs,
                                   const QProcessEnvironment &environment)
{
    TolvaneCommand result;
    QProcess process;
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    QElapsedTimer clock;
    clock.start();
    process.start(program(), arguments);
    if (!process.waitForStarted(5000))
        return result;
    process.write(input);
    // Gives the program the end of its input, so one that reads to the end can go on.
    process.closeWriteChannel();
    // wait() reports only a signal that arrives during the wait; the list also holds an earlier
    // one.
    result.finished = finished.wait(timeoutMs) || !finished.isEmpty();
    result.elapsedMs = clock.elapsed();
    if (!result.finished) {
        process.kill();
        process.waitForFinished(2000);
        return result;
    }
    // A crash has no exit code of its own and is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
