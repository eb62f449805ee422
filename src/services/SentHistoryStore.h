#pragma once

#include "models/MomentRecords.h"
#include "services/StoreFiles.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CoalescingWriter;

// The sent history on disk: "sent_history.json" in the storage folder, a compact JSON array with
// ISO dates of at most kMaximumRecords records. Like the queue store it keeps nothing in memory,
// and like it writes on a thread of its own, so that saveAllInBackground can spare the window a
// sync to disk (tens of milliseconds on a busy disk); loads and the destructor wait for the saves
// asked for before them.
class SentHistoryStore
{
public:
    using StorageDirectory = std::function<QString()>;
    // Called on the writer's thread once a background save has run (not for a replaced one).
    using SaveCallback = std::function<void(const StoreSaveResult &)>;

    // The composer keeps its history newest first, so the cap drops the oldest.
    static constexpr qsizetype kMaximumRecords = 20;

    // In AtomicFile::storageDirectory().
    SentHistoryStore();
    // In the folder `storageDirectory` names at each call, created when missing.
    explicit SentHistoryStore(StorageDirectory storageDirectory);
    ~SentHistoryStore();

    // The stored history in file order, all of it; empty when there is none or it cannot be read.
    // Records that do not decode are left out, the file as it was kept aside (see `report`).
    QList<SentMomentRecord> loadAll(StoreLoadReport *report = nullptr) const;
    // Replaces the stored history with the first kMaximumRecords records; none deletes the file.
    // Returns once it is on disk, or why it is not (the failure is logged too).
    StoreSaveResult saveAll(const QList<SentMomentRecord> &records) const;
    // The same, but returns at once; a save still waiting when a newer one comes is dropped for it.
    void saveAllInBackground(const QList<SentMomentRecord> &records, SaveCallback done = {}) const;
    // Returns once the saves asked for so far are on disk (or have failed and been logged).
    void waitForPendingWrites() const;

    QString historyFilePath() const;

private:
    StorageDirectory m_storageDirectory;
    std::unique_ptr<CoalescingWriter> m_writer;
};
