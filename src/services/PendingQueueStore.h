#pragma once

#include "models/MomentRecords.h"

#include <QList>
#include <QString>

#include <functional>

// The pending queue on disk: "pending_queue.json" in the storage folder, a compact JSON array with
// ISO dates. It holds no list of its own: the composer owns the queue and hands the whole list back
// after every change.
class PendingQueueStore {
public:
    using StorageDirectory = std::function<QString()>;

    // In AtomicFile::storageDirectory().
    PendingQueueStore();
    // In the folder `storageDirectory` names at each call, created when missing.
    explicit PendingQueueStore(StorageDirectory storageDirectory);

    // The stored queue in file order; empty when there is none or it cannot be read or decoded.
    QList<PendingMomentItem> loadAll() const;
    // Replaces the stored queue; an empty list deletes the file. A failure is only logged.
    void saveAll(const QList<PendingMomentItem> &items) const;

    QString queueFilePath() const;

private:
    StorageDirectory m_storageDirectory;
};
