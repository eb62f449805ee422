#pragma once

#include "models/MomentRecords.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What the save loop writes in each round, known to the loop and to the test that checks its files.
// Every list changes the way the composer changes it: the queue gains its newest moment at the front
// each round and loses older ones out of order as they are delivered; the history gains one record
// and keeps 20; the draft is rewritten, its photo coming and going. Each of the three files counts
// its own rounds, and the round a file holds can be read back from its content. Round 0 is the
// empty folder.
namespace SaveRounds {

// The moment queued in round n and for how many rounds it waits (1 to 11).
PendingMomentItem queuedMoment(qint64 n);
qint64 queueLifetime(qint64 n);
// The queue as it stands after round `round`, newest first; never empty after round 0.
QList<PendingMomentItem> queueAt(qint64 round);
// Turns the queue of round - 1 into the queue of `round`: enqueue one, deliver those due.
void advanceQueue(QList<PendingMomentItem> &queue, qint64 round);
// The newest moment's round, 0 for no queue.
qint64 roundOfQueue(const QList<PendingMomentItem> &queue);

SentMomentRecord sentRecord(qint64 n);
QList<SentMomentRecord> historyAt(qint64 round);
void advanceHistory(QList<SentMomentRecord> &history, qint64 round);
qint64 roundOfHistory(const QList<SentMomentRecord> &history);

// No draft in round 0; the photo is missing every third round.
std::optional<MomentDraft> draftAt(qint64 round);
std::optional<QByteArray> photoAt(qint64 round);
qint64 roundOfDraft(const MomentDraft &draft);

} // namespace SaveRounds
