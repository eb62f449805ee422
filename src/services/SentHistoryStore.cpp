/*
 * Keeps the sent history in one JSON file, with m_writer putting the saves in order. Both public
 * saves meet in saveAllInBackground, which cuts the list and submits a job that runs the
 * file-local save; saveAll then waits for that job. loadAll waits for pending saves first, then
 * reads, parses and decodes record by record, and hands damage to StoreFiles.
 */
#include "services/SentHistoryStore.h"

#include "platform/AtomicFile.h"
#include "platform/CoalescingWriter.h"
#include "services/L10n.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFileName = QStringLiteral("sent_history.json");

StoreSaveResult logSaveFailure(const QString &description)
{
    qCWarning(lcStore, "%s", qUtf8Printable(L10n::tr("⚠️ 发送记录保存失败：") + description));
    return std::unexpected(description);
}

// An empty list is stored as no file at all, which loadAll reads back as an empty history.
// Otherwise the whole array is encoded before anything is written, so a record that cannot be
// encoded leaves the stored file as it was.
StoreSaveResult save(const QString &path, const QList<SentMomentRecord> &kept)
{
    if (kept.isEmpty()) {
        AtomicFile::remove(path);
        return {};
    }
    const auto array = JsonForms::encodeArray(
        kept, [](const SentMomentRecord &record) { return record.toJson(DateForm::Iso); });
    if (!array)
        return logSaveFailure(array.error().description());
    if (auto written = AtomicFile::write(path, JsonForms::compact(*array)); !written)
        return logSaveFailure(written.error());
    return {};
}

} // namespace

SentHistoryStore::SentHistoryStore()
    : SentHistoryStore(&AtomicFile::storageDirectory)
{}

SentHistoryStore::SentHistoryStore(StorageDirectory storageDirectory)
    : m_storageDirectory(std::move(storageDirectory))
    , m_writer(std::make_unique<CoalescingWriter>())
{}

// The writer's destructor waits for the last save.
SentHistoryStore::~SentHistoryStore() = default;

QString SentHistoryStore::historyFilePath() const
{
    const QString directory = m_storageDirectory();
    // A failure to create it shows up as a failed read or write.
    AtomicFile::ensureDirectory(directory);
    return QDir(directory).filePath(kFileName);
}

QList<SentMomentRecord> SentHistoryStore::loadAll(StoreLoadReport *report) const
{
    // Without this wait the read could miss a save just asked for, and the rewrite at the end,
    // which runs on this thread and not through the writer, could collide with one.
    m_writer->waitForPendingWrites();
    const QString path = historyFilePath();
    const AtomicFile::ReadResult read = AtomicFile::read(path, AtomicFile::kListBound);
    // No file yet is the normal first start, so nothing is logged or reported.
    if (read.status == AtomicFile::ReadResult::Status::Missing)
        return {};
    const auto giveUp = [&](const QString &why) {
        StoreFiles::giveUp(path, why, report);
        return QList<SentMomentRecord>();
    };
    if (read.status == AtomicFile::ReadResult::Status::Unreadable)
        return giveUp(read.reason);
    const auto document = JsonForms::parseDocument(read.bytes);
    if (!document)
        return giveUp(document.error().description());
    // No cap here: a longer file written by other means loads whole.
    auto salvaged = JsonForms::decodeEach<SentMomentRecord>(*document, [](const QJsonValue &value) {
        return StoreFiles::refuseLongBody(
            SentMomentRecord::fromJson(value, DateForm::Iso),
            [](const SentMomentRecord &decoded) -> const QString & { return decoded.body; });
    });
    if (!salvaged)
        return giveUp(salvaged.error().description());
    // The rewrite calls save directly and so skips the cap: of 25 records with one unreadable, 24
    // are written back.
    return StoreFiles::salvage(path, std::move(*salvaged), QLatin1StringView("records"), report,
                               [&](const QList<SentMomentRecord> &records) { save(path, records); });
}

StoreSaveResult SentHistoryStore::saveAll(const QList<SentMomentRecord> &records) const
{
    // Through the writer too, so it cannot overtake a background save still under way.
    auto result =
        std::make_shared<StoreSaveResult>(std::unexpected(QStringLiteral("replaced by a later save")));
    // The callback runs inside the submitted job, so the result is set before the wait below ends.
    // If a newer save replaces this one first, the callback never runs and the initial error is
    // what the caller gets.
    saveAllInBackground(records, [result](const StoreSaveResult &outcome) { *result = outcome; });
    m_writer->waitForPendingWrites();
    return *result;
}

void SentHistoryStore::saveAllInBackground(const QList<SentMomentRecord> &records, SaveCallback done) const
{
    // QList::first must not be asked for more than the list holds, hence the min: 27 records give
    // the first 20, 3 give all 3.
    const QList<SentMomentRecord> kept = records.first(std::min(records.size(), kMaximumRecords));
    // The path is worked out here, on the caller's thread, and the job owns its path and list, so
    // later changes to the caller's records do not reach it.
    m_writer->submit([path = historyFilePath(), kept, done = std::move(done)] {
        const StoreSaveResult result = save(path, kept);
        if (done)
            done(result);
    });
}

void SentHistoryStore::waitForPendingWrites() const
{
    m_writer->waitForPendingWrites();
}
