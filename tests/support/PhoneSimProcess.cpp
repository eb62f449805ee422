/*
 * Runs the phone simulator as a child process and learns about it only from what it prints.
 * output() moves newly printed bytes into one growing buffer, and port(), code() and storedIds()
 * each search that whole buffer again. start() polls port() until the READY line is there, so the
 * port and code can be used once it has returned true.
 */
#include "PhoneSimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

QString program()
{
    const QString configured = qEnvironmentVariable("TOLVANE_PHONE_SIM");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../tools/phone-sim/tolvane-phone-sim"));
}

// The match holds the port as group 1 and the code as group 2, which may be empty since \S* also
// accepts nothing.
QRegularExpressionMatch readyLine(const QByteArray &output)
{
    // Only a whole line counts: a port or a code cut off by the read would be taken for another.
    static const QRegularExpression ready(QStringLiteral("^READY port=(\\d+) code=(\\S*)\\n"),
                                          QRegularExpression::MultilineOption);
    return ready.match(QString::fromUtf8(output));
}

} // namespace

PhoneSimProcess::PhoneSimProcess(QString name, QString deviceId, QString code, QString folder,
                                 QStringList extraArguments)
    : PhoneSimProcess(QStringList{QStringLiteral("--name"), name, QStringLiteral("--device-id"), deviceId,
                                  QStringLiteral("--code"), code, QStringLiteral("--folder"), folder} +
                      extraArguments)
{}

PhoneSimProcess::PhoneSimProcess(QStringList arguments)
    : m_arguments(std::move(arguments))
{
    // Both channels go into one stream, so an error message on stderr also ends up in output() and
    // in the reason start() gives.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

PhoneSimProcess::~PhoneSimProcess()
{
    stop();
}

QStringList PhoneSimProcess::loopbackArguments(const QString &code, const QString &folder)
{
    return {QStringLiteral("--no-advertise"),
            QStringLiteral("--listen"),
            QStringLiteral("127.0.0.1"),
            QStringLiteral("--port"),
            QStringLiteral("0"),
            QStringLiteral("--code"),
            code,
            QStringLiteral("--folder"),
            folder};
}

bool PhoneSimProcess::isAvailable()
{
    // Looks at the variable alone; a simulator that program() would find at its fallback path does
    // not count here.
    return !qEnvironmentVariableIsEmpty("TOLVANE_PHONE_SIM");
}

bool PhoneSimProcess::start()
{
    // A second start must not find the READY line of the run before it.
    m_output.clear();
    m_error.clear();
    const QString path = program();
    if (!QFileInfo(path).isExecutable()) {
        m_error = QStringLiteral("no phone-sim at %1 (set TOLVANE_PHONE_SIM)").arg(path);
        return false;
    }
    m_process.start(path, m_arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Each poll also drains the process through port(). An exit ends the wait early, so the port
    // is checked once more below to tell a ready simulator from one that died.
    const bool ready =
        QTest::qWaitFor([this] { return port() != 0 || m_process.state() == QProcess::NotRunning; }, 10000);
    if (ready && port() != 0)
        return true;
    m_error = QStringLiteral("phone-sim gave no READY line: ") + QString::fromUtf8(output());
    return false;
}

void PhoneSimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Five seconds to leave by itself, then a kill; the last wait collects the killed process and
    // returns at once if it has already finished.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

QByteArray PhoneSimProcess::output()
{
    m_output += m_process.readAll();
    return m_output;
}

void PhoneSimProcess::discardOutput()
{
    // Keeps what has been printed up to here, READY line included, so port() and code() still
    // answer. Moments stored later no longer show up in storedIds().
    output();
    QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_process.readAll(); });
}

quint16 PhoneSimProcess::port()
{
    const auto match = readyLine(output());
    // A number above 65535 does not fit and also gives 0, which start() treats as not ready.
    return match.hasMatch() ? match.captured(1).toUShort() : 0;
}

QString PhoneSimProcess::code()
{
    return readyLine(output()).captured(2);
}

QStringList PhoneSimProcess::storedIds()
{
    // All 36 characters of the id are required, so a line cut off in the middle of its id is left
    // for a later call.
    static const QRegularExpression line(
        QStringLiteral("POST /api/v1/moments -> 200 stored ([0-9A-Fa-f-]{36})"));
    QStringList ids;
    auto it = line.globalMatch(QString::fromUtf8(output()));
    while (it.hasNext())
        ids.append(it.next().captured(1).toUpper());
    return ids;
}
