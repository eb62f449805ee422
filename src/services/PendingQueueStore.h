#pragma once

#include "models/MomentRecords.h"
#include "platform/AtomicFile.h"
#include "services/StoreFiles.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>

class CoalescingWriter;

// The pending queue on disk: "pending_queue.json" in the storage folder, a compact JSON array with
// ISO dates. It holds no list of its own: the composer owns the queue and hands the whole list back
// after every change.
//
// A queue of photos runs to hundreds of MB, so every save is encoded and written on a thread of the
// store's own, one at a time and in order. saveAll waits for its write; saveAllAsync and
// saveAllInBackground do not, and a save still waiting when a newer one comes is dropped for it, so
// a burst of changes (a flush delivering one moment after another) costs one or two writes, not
// one each. Loads and the destructor wait for the saves asked for before them, so nothing is lost
// at quit and a load always sees the latest save.
//
// A file past AtomicFile::kListBound would not be read back, and the whole queue would be set
// aside at the next launch: no save writes one. New moments are refused well before that, at
// writeBound(), so the queue's later changes (an error noted on each moment) still fit.
class PendingQueueStore
{
public:
    using StorageDirectory = std::function<QString()>;
    // Called on the writer's thread once a background save has run; a save replaced by a newer
    // one before it ran never calls it.
    using SaveCallback = std::function<void(const StoreSaveResult &)>;

    // Where the composer stops taking new moments into the queue.
    static constexpr qint64 kWriteBound = AtomicFile::kListBound - qint64{32} * 1024 * 1024;
    // A save of a queue smaller than this, with no other write under way, is written before
    // saveAllAsync returns: a handover to the writer would cost more.
    static constexpr qint64 kWriteInPlaceBytes = qint64{1024} * 1024;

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
    // The same as saveAll, but returns at once (a small queue is written first, see
    // kWriteInPlaceBytes). The future has the outcome of the write that put `items` on disk: its
    // own, or that of a later save that replaced it before it ran. Callers whose later lists keep
    // what the earlier ones held (the composer's do) may take that as theirs.
    QFuture<StoreSaveResult> saveAllAsync(const QList<PendingMomentItem> &items) const;
    // Returns once the saves asked for so far are on disk (or have failed).
    void waitForPendingWrites() const;

    QString queueFilePath() const;

    // The size of the file saving `items` writes, worked out without encoding the photos; a
    // moment asked about before is not encoded again.
    qint64 encodedSize(const QList<PendingMomentItem> &items) const;
    qint64 writeBound() const { return m_writeBound; }
    // For tests, which cannot write hundreds of MB.
    void setWriteBound(qint64 bytes) { m_writeBound = bytes; }

private:
    struct Saves;
    void submitSave(const QList<PendingMomentItem> &items, SaveCallback done,
                    std::shared_ptr<QPromise<StoreSaveResult>> promise) const;

    StorageDirectory m_storageDirectory;
    // Shared with loads still running on a worker when the store goes.
    std::shared_ptr<CoalescingWriter> m_writer;
    // Shared with the writes still waiting to run.
    std::shared_ptr<Saves> m_saves;
    qint64 m_writeBound = kWriteBound;
};
