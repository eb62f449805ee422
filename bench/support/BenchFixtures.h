#pragma once

#include "models/MomentRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the benchmarks are made of: photo moments as the composer queues them.
namespace BenchFixtures {

// A photo-like JPEG (soft shapes under sensor grain, 2048 x 1536) of about `targetBytes`; the same
// bytes on every call.
QByteArray photoJpeg(qsizetype targetBytes = 1'500'000);

// A queued moment with this photo and a short body; index makes the id and the text its own, and
// dates one minute apart keep the queue newest first.
PendingMomentItem photoMoment(const QByteArray &jpeg, int index);
// `count` photo moments, newest first as the composer keeps them.
QList<PendingMomentItem> photoQueue(int count, const QByteArray &jpeg);

// The code the simulated phone is started with.
inline constexpr const char *kPhoneSimCode = "1234";

} // namespace BenchFixtures
