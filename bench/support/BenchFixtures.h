#pragma once

#include "models/MomentRecords.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <optional>

// What the benchmarks are made of: photo moments as the composer queues them, and the simulated
// phone as a process on loopback.
namespace BenchFixtures {

// A photo-like JPEG (soft shapes under sensor grain, 2048 x 1536) of about `targetBytes`; the same
// bytes on every call.
QByteArray photoJpeg(qsizetype targetBytes = 1'500'000);

// A queued moment with this photo and a short body; index makes the id and the text its own, and
// dates one minute apart keep the queue newest first.
PendingMomentItem photoMoment(const QByteArray &jpeg, int index);
// `count` photo moments, newest first as the composer keeps them.
QList<PendingMomentItem> photoQueue(int count, const QByteArray &jpeg);

// The simulated phone on loopback, without advertising, accepting the code "1234". The program is
// $TOLVANE_PHONE_SIM, else the one built next to the benchmarks.
class PhoneSim
{
public:
    static constexpr const char *kCode = "1234";

    explicit PhoneSim(const QString &folder);
    ~PhoneSim();
    PhoneSim(const PhoneSim &) = delete;
    PhoneSim &operator=(const PhoneSim &) = delete;

    // Starts it and waits for its READY line; false (with the reason in error()) when it did not come.
    bool start();
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

private:
    QString m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace BenchFixtures
