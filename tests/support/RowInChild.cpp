/*
 * Starts this test binary again for just the current function and data row, and turns the way it
 * ended into nothing or a text for the failure message.
 */
#include "RowInChild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

std::optional<QByteArray> runRowInChild(const QProcessEnvironment &environment, QStringList launcher)
{
    // With a launcher "xvfb-run -a" the program becomes xvfb-run, and "-a", this binary and
    // "function:row" are its arguments.
    launcher << QCoreApplication::applicationFilePath()
             << QString::fromLatin1(QTest::currentTestFunction()) + u':' +
                    QString::fromLatin1(QTest::currentDataTag());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(launcher.takeFirst(), launcher);
    // Waits without a time limit, so false here means that the child could not be run.
    if (!child.waitForFinished(-1))
        return child.errorString().toUtf8();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return std::nullopt;
    const QByteArray printed = child.readAll();
    return printed.isEmpty() ? QByteArray("the child ended without a word") : printed;
}
