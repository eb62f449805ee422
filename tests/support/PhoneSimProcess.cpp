#include "PhoneSimProcess.h"

#include <QRegularExpression>
#include <QTest>

PhoneSimProcess::PhoneSimProcess(QString name, QString deviceId, QString code, QString folder,
                                 QStringList extraArguments)
    : m_arguments{QStringLiteral("--name"), name,   QStringLiteral("--device-id"), deviceId,
                  QStringLiteral("--code"), code,   QStringLiteral("--folder"),    folder}
{
    m_arguments += extraArguments;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

PhoneSimProcess::~PhoneSimProcess()
{
    stop();
}

bool PhoneSimProcess::isAvailable()
{
    return !qEnvironmentVariableIsEmpty("TOLVANE_PHONE_SIM");
}

bool PhoneSimProcess::start()
{
    m_output.clear();
    m_process.start(qEnvironmentVariable("TOLVANE_PHONE_SIM"), m_arguments);
    return m_process.waitForStarted(5000) &&
           QTest::qWaitFor([this] { return output().contains("READY"); }, 10000);
}

void PhoneSimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

QByteArray PhoneSimProcess::output()
{
    m_output += m_process.readAll();
    return m_output;
}

quint16 PhoneSimProcess::port()
{
    static const QRegularExpression ready(QStringLiteral("READY port=(\\d+)"));
    const auto match = ready.match(QString::fromUtf8(output()));
    return match.hasMatch() ? match.captured(1).toUShort() : 0;
}

QStringList PhoneSimProcess::storedIds()
{
    static const QRegularExpression line(QStringLiteral("POST /api/v1/moments -> 200 stored ([0-9A-Fa-f-]{36})"));
    QStringList ids;
    auto it = line.globalMatch(QString::fromUtf8(output()));
    while (it.hasNext())
        ids.append(it.next().captured(1).toUpper());
    return ids;
}
