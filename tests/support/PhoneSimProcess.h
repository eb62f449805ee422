#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of tools/phone-sim (found through TOLVANE_PHONE_SIM), advertised through the test
// namespace's avahi-daemon unless `extraArguments` say otherwise. Stopped when this goes away.
class PhoneSimProcess
{
public:
    PhoneSimProcess(QString name, QString deviceId, QString code, QString folder, QStringList extraArguments = {});
    ~PhoneSimProcess();

    static bool isAvailable();

    // Starts it and waits for its READY line.
    bool start();
    // A plain termination, so that it withdraws its advertisement.
    void stop();
    QByteArray output();
    // The port it printed in its READY line, 0 before that.
    quint16 port();
    // The ids of the moments it stored, upper-case, in the order they arrived.
    QStringList storedIds();

private:
    QStringList m_arguments;
    QProcess m_process;
    QByteArray m_output;
};
