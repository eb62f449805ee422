#pragma once

#include "models/MomentRecords.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CoalescingWriter;

// The pending queue on disk: "pending_queue.json" in the storage folder, a compact JSON array with
// ISO dates. It holds no list of its own: the composer owns the queue and hands the whole list back
// after every change.
//
// A queue of photos runs to hundreds of MB, so saves are encoded and written on a thread of the
// store's own, one at a time and in order; a save still waiting when a newer one comes is dropped
// for it. Loads and the destructor wait for the saves asked for before them, so nothing is lost at
// quit and a load always sees the latest save.
class PendingQueueStore
{
public:
    using StorageDirectory = std::function<QString()>;

    // In AtomicFile::storageDirectory().
    PendingQueueStore();
    // In the folder `storageDirectory` names at each call, created when missing.
    explicit PendingQueueStore(StorageDirectory storageDirectory);
    ~PendingQueueStore();

    // The stored queue in file order; empty when there is none or it cannot be read or decoded.
    QList<PendingMomentItem> loadAll() const;
    // The same, read and decoded on a worker thread; the saves asked for before it are in it.
    QFuture<QList<PendingMomentItem>> loadAllAsync() const;
    // Replaces the stored queue; an empty list deletes the file. Returns at once; a failure is
    // only logged.
    void saveAll(const QList<PendingMomentItem> &items) const;
    // Returns once the saves asked for so far are on disk (or have failed and been logged).
    void waitForPendingWrites() const;

    QString queueFilePath() const;

private:
    StorageDirectory m_storageDirectory;
    // Shared with loads still running on a worker when the store goes.
    std::shared_ptr<CoalescingWriter> m_writer;
};
