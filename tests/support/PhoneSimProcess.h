#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of tools/phone-sim: $TOLVANE_PHONE_SIM, else the one built next to the running program.
// Stopped when this goes away.
class PhoneSimProcess
{
public:
    // Advertised through the test namespace's avahi-daemon unless `extraArguments` say otherwise.
    PhoneSimProcess(QString name, QString deviceId, QString code, QString folder,
                    QStringList extraArguments = {});
    // With exactly these arguments.
    explicit PhoneSimProcess(QStringList arguments);
    ~PhoneSimProcess();
    PhoneSimProcess(const PhoneSimProcess &) = delete;
    PhoneSimProcess &operator=(const PhoneSimProcess &) = delete;

    // Unadvertised, on a free loopback port.
    static QStringList loopbackArguments(const QString &code, const QString &folder);
    static bool isAvailable();

    // Starts it and waits for its READY line; false, with the reason in error(), when it did not come.
    bool start();
    // A plain termination, so that it withdraws its advertisement.
    void stop();
    QString error() const { return m_error; }
    // Everything it printed so far.
    QByteArray output();
    // Lets what it prints from now on go nowhere: a long run would pile up its log of every request.
    void discardOutput();
    // The port and the code it printed in its READY line; 0 and empty before that.
    quint16 port();
    QString code();
    // The ids of the moments it stored, upper-case, in the order they arrived.
    QStringList storedIds();

private:
    QStringList m_arguments;
    QProcess m_process;
    QByteArray m_output;
    QString m_error;
};
