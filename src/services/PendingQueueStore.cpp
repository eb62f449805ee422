#include "services/PendingQueueStore.h"

#include "models/LongStringJson.h"
#include "platform/AtomicFile.h"
#include "platform/CoalescingWriter.h"
#include "services/ConsoleLog.h"
#include "services/MomentSendError.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

namespace {

const QString kFileName = QStringLiteral("pending_queue.json");
// The photo's Base64, nearly all of a queue's bytes.
const QLatin1StringView kPhotoKey("jpegBase64");

StoreSaveResult logSaveFailure(const QString &description)
{
    ConsoleLog::line(QStringLiteral("⚠️ 待发队列保存失败：") + description);
    return std::unexpected(description);
}

StoreSaveResult save(const QString &path, const QList<PendingMomentItem> &items)
{
    if (items.isEmpty()) {
        AtomicFile::remove(path);
        return {};
    }
    LongStringJson::Writer writer;
    const auto array = JsonForms::encodeArray(items, [&](PendingMomentItem item) {
        if (item.payload.photo)
            item.payload.photo->jpegBase64 = writer.standIn(item.payload.photo->jpegBase64);
        return item.toJson(DateForm::Iso);
    });
    if (!array)
        return logSaveFailure(array.error().description());
    if (auto written = AtomicFile::write(path, writer.compact(*array)); !written)
        return logSaveFailure(written.error());
    return {};
}

QList<PendingMomentItem> load(const QString &path, StoreLoadReport *report)
{
    const AtomicFile::ReadResult read = AtomicFile::read(path, AtomicFile::kListBound);
    if (read.status == AtomicFile::ReadResult::Status::Missing)
        return {};
    const auto giveUp = [&](const QString &why) {
        if (StoreFiles::keepUnreadable(path, why, report))
            AtomicFile::remove(path);
        return QList<PendingMomentItem>();
    };
    if (read.status == AtomicFile::ReadResult::Status::Unreadable)
        return giveUp(read.reason);
    const auto document = LongStringJson::Document::parse(read.bytes, kPhotoKey);
    if (!document)
        return giveUp(document.error().description());
    auto salvaged = JsonForms::decodeEach<PendingMomentItem>(document->value(), [](const QJsonValue &value) {
        auto item = PendingMomentItem::fromJson(value, DateForm::Iso);
        if (item && item->payload.body.size() > StoreFiles::kMaximumTextLength)
            return JsonResult<PendingMomentItem>(std::unexpected(JsonError{QStringLiteral("body too long")}));
        // A queue written before error texts were cut may hold a phone's whole reply.
        if (item && item->lastError)
            item->lastError = MomentSendError::clippedMessage(*item->lastError);
        return item;
    });
    if (!salvaged)
        return giveUp(salvaged.error().description());
    QList<PendingMomentItem> items = std::move(salvaged->items);
    for (PendingMomentItem &item : items)
        if (item.payload.photo)
            item.payload.photo->jpegBase64 = document->resolve(item.payload.photo->jpegBase64);
    if (salvaged->failed > 0) {
        // The copy keeps the unreadable moments as they were; the file keeps the readable ones.
        // Without a copy on disk the file is not rewritten: the unreadable ones would be lost.
        if (report)
            report->unreadableElements = salvaged->failed;
        if (StoreFiles::keepUnreadable(path, QStringLiteral("%1 unreadable items").arg(salvaged->failed),
                                       report))
            save(path, items);
    }
    return items;
}

} // namespace

PendingQueueStore::PendingQueueStore()
    : PendingQueueStore(&AtomicFile::storageDirectory)
{}

PendingQueueStore::PendingQueueStore(StorageDirectory storageDirectory)
    : m_storageDirectory(std::move(storageDirectory))
    , m_writer(std::make_shared<CoalescingWriter>())
{}

PendingQueueStore::~PendingQueueStore()
{
    m_writer->waitForPendingWrites();
}

QString PendingQueueStore::queueFilePath() const
{
    const QString directory = m_storageDirectory();
    // A failure to create it shows up as a failed read or write.
    AtomicFile::ensureDirectory(directory);
    return QDir(directory).filePath(kFileName);
}

QList<PendingMomentItem> PendingQueueStore::loadAll(StoreLoadReport *report) const
{
    m_writer->waitForPendingWrites();
    return load(queueFilePath(), report);
}

QFuture<QList<PendingMomentItem>>
PendingQueueStore::loadAllAsync(std::shared_ptr<StoreLoadReport> report) const
{
    auto promise = std::make_shared<QPromise<QList<PendingMomentItem>>>();
    QFuture<QList<PendingMomentItem>> future = promise->future();
    promise->start();
    // The folder is named now, on the caller's thread, as for every other call.
    const QString path = queueFilePath();
    m_writer->waitForPendingWrites();
    if (QFileInfo(path).size() < kReadInPlaceBytes) {
        promise->addResult(load(path, report.get()));
        promise->finish();
        return future;
    }
    QThreadPool::globalInstance()->start([promise, writer = m_writer, path, report] {
        writer->waitForPendingWrites();
        // The report is filled before the future finishes, so whoever sees the result sees it.
        promise->addResult(load(path, report.get()));
        promise->finish();
    });
    return future;
}

StoreSaveResult PendingQueueStore::saveAll(const QList<PendingMomentItem> &items) const
{
    // Through the writer too, so it cannot overtake a background save still under way. Only a
    // save from another thread in the meantime could replace this one before it runs.
    auto result =
        std::make_shared<StoreSaveResult>(std::unexpected(QStringLiteral("replaced by a later save")));
    saveAllInBackground(items, [result](const StoreSaveResult &outcome) { *result = outcome; });
    m_writer->waitForPendingWrites();
    return *result;
}

void PendingQueueStore::saveAllInBackground(const QList<PendingMomentItem> &items, SaveCallback done) const
{
    // The list shares its items with the caller's; the writer's copy never changes under it.
    m_writer->submit([path = queueFilePath(), items, done = std::move(done)] {
        const StoreSaveResult result = save(path, items);
        if (done)
            done(result);
    });
}

void PendingQueueStore::waitForPendingWrites() const
{
    m_writer->waitForPendingWrites();
}
