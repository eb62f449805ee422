#pragma once

#include "models/MomentRecords.h"
#include "services/StoreFiles.h"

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
// A queue of photos runs to hundreds of MB, so every save is encoded and written on a thread of the
// store's own, one at a time and in order. saveAll waits for its write; saveAllInBackground does
// not, and a background save still waiting when a newer one comes is dropped for it, so a burst of
// changes (a flush delivering one moment after another) costs one or two writes, not one each.
// Loads and the destructor wait for the saves asked for before them, so nothing is lost at quit
// and a load always sees the latest save.
class PendingQueueStore
{
public:
    using StorageDirectory = std::function<QString()>;
    // Called on the writer's thread once a background save has run; a save replaced by a newer
    // one before it ran never calls it.
    using SaveCallback = std::function<void(const StoreSaveResult &)>;

    // In AtomicFile::storageDirectory().
    PendingQueueStore();
    // In the folder `storageDirectory` names at each call, created when missing.
    explicit PendingQueueStore(StorageDirectory storageDirectory);
    ~PendingQueueStore();

    // The stored queue in file order; empty when there is none or it cannot be read. Items that do
    // not decode are left out and the others load; the file as it was is kept aside first, and
    // `report` says so.
    QList<PendingMomentItem> loadAll(StoreLoadReport *report = nullptr) const;
    // A file smaller than this is read at once by loadAllAsync: it takes a few milliseconds.
    static constexpr qint64 kReadInPlaceBytes = qint64{1024} * 1024;
    // The same as loadAll, read and decoded on a worker thread; the saves asked for before it are
    // in it. A small file is read at once and the future is finished on return.
    // `report`, when given, is filled before the future finishes.
    QFuture<QList<PendingMomentItem>> loadAllAsync(std::shared_ptr<StoreLoadReport> report = {}) const;
    // Replaces the stored queue; an empty list deletes the file. Returns once it is on disk, or
    // why it is not (the failure is logged too).
    StoreSaveResult saveAll(const QList<PendingMomentItem> &items) const;
    // The same, but returns at once. For changes whose loss in a crash costs nothing the user
    // wrote: a delivered moment that comes back is sent again and the phone reports a duplicate.
    void saveAllInBackground(const QList<PendingMomentItem> &items, SaveCallback done = {}) const;
    // Returns once the saves asked for so far are on disk (or have failed).
    void waitForPendingWrites() const;

    QString queueFilePath() const;

private:
    StorageDirectory m_storageDirectory;
    // Shared with loads still running on a worker when the store goes.
    std::shared_ptr<CoalescingWriter> m_writer;
};
