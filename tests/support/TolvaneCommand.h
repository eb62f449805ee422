#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the tolvane executable (TOLVANE_APP_PATH) to its end. The wait spins the event loop,
// so a composer living in the test's own process can answer meanwhile.
struct TolvaneCommand
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
    qint64 elapsedMs = 0;

    static QString program();
    static TolvaneCommand
    run(const QStringList &arguments, const QByteArray &input = {}, int timeoutMs = 20000,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    QString outText() const { return QString::fromUtf8(out).trimmed(); }
    QString errText() const { return QString::fromUtf8(err).trimmed(); }
};
