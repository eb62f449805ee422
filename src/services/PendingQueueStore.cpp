#include "services/PendingQueueStore.h"

#include "models/LongStringJson.h"
#include "platform/AtomicFile.h"
#include "platform/CoalescingWriter.h"
#include "services/L10n.h"
#include "services/MomentSendError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QThreadPool>

#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

const QString kFileName = QStringLiteral("pending_queue.json");
// The photo's Base64, nearly all of a queue's bytes.
const QLatin1StringView kPhotoKey("jpegBase64");

StoreSaveResult logSaveFailure(const QString &description)
{
    qCWarning(lcStore, "%s", qUtf8Printable(L10n::tr("⚠️ 待发队列保存失败：") + description));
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
    const QByteArray bytes = writer.compact(*array);
    // Written, it would be set aside whole at the next launch; the file as it is still loads.
    if (bytes.size() > AtomicFile::kListBound)
        return logSaveFailure(L10n::tr("待发队列已满，请先发送或删除部分待发感悟"));
    if (auto written = AtomicFile::write(path, bytes); !written)
        return logSaveFailure(written.error());
    return {};
}

// A moment as encodedSize last worked it out: all of it but the photo's Base64, which goes into
// the file as it is (counted, not encoded), and its size in the file.
struct ItemSize
{
    PendingMomentItem bare;
    qint64 photoLength = 0;
    qint64 bytes = 0;
};

ItemSize sizeOf(PendingMomentItem bare, qint64 photoLength)
{
    const auto json = bare.toJson(DateForm::Iso);
    // One that cannot be encoded fails the save, which says why.
    const qint64 bytes = json ? JsonForms::compact(*json).size() + photoLength : 0;
    return ItemSize{std::move(bare), photoLength, bytes};
}

QList<PendingMomentItem> load(const QString &path, StoreLoadReport *report)
{
    const AtomicFile::ReadResult read = AtomicFile::read(path, AtomicFile::kListBound);
    if (read.status == AtomicFile::ReadResult::Status::Missing)
        return {};
    const auto giveUp = [&](const QString &why) {
        StoreFiles::giveUp(path, why, report);
        return QList<PendingMomentItem>();
    };
    if (read.status == AtomicFile::ReadResult::Status::Unreadable)
        return giveUp(read.reason);
    const auto document = LongStringJson::Document::parse(read.bytes, kPhotoKey);
    if (!document)
        return giveUp(document.error().description());
    auto salvaged = JsonForms::decodeEach<PendingMomentItem>(document->value(), [](const QJsonValue &value) {
        auto item = StoreFiles::refuseLongBody(
            PendingMomentItem::fromJson(value, DateForm::Iso),
            [](const PendingMomentItem &decoded) -> const QString & { return decoded.payload.body; });
        // A queue written before error texts were cut may hold a phone's whole reply.
        if (item && item->lastError)
            item->lastError = MomentSendError::clippedMessage(*item->lastError);
        return item;
    });
    if (!salvaged)
        return giveUp(salvaged.error().description());
    for (PendingMomentItem &item : salvaged->items)
        if (item.payload.photo)
            item.payload.photo->jpegBase64 = document->resolve(item.payload.photo->jpegBase64);
    return StoreFiles::salvage(path, std::move(*salvaged), QLatin1StringView("items"), report,
                               [&](const QList<PendingMomentItem> &items) { save(path, items); });
}

} // namespace

struct PendingQueueStore::Saves
{
    using Promise = std::shared_ptr<QPromise<StoreSaveResult>>;

    std::mutex mutex;
    // Every save gets the next number; a write that ran answers every waiting save up to its own.
    std::uint64_t submitted = 0;
    std::deque<std::pair<std::uint64_t, Promise>> waiting;
    // Answered ones, let go on the thread that asks for the next save: the writer's thread never
    // holds a future's last reference, so its result is never freed there while being read.
    std::vector<Promise> answered;
    std::mutex sizesMutex;
    QHash<QUuid, ItemSize> sizes;

    void answer(std::uint64_t number, const StoreSaveResult &result)
    {
        std::vector<Promise> promises;
        {
            const std::lock_guard lock(mutex);
            while (!waiting.empty() && waiting.front().first <= number) {
                promises.push_back(std::move(waiting.front().second));
                waiting.pop_front();
            }
        }
        for (const Promise &promise : promises) {
            promise->addResult(result);
            promise->finish();
        }
        const std::lock_guard lock(mutex);
        std::move(promises.begin(), promises.end(), std::back_inserter(answered));
    }
};

PendingQueueStore::PendingQueueStore()
    : PendingQueueStore(&AtomicFile::storageDirectory)
{}

PendingQueueStore::PendingQueueStore(StorageDirectory storageDirectory)
    : m_storageDirectory(std::move(storageDirectory))
    , m_writer(std::make_shared<CoalescingWriter>())
    , m_saves(std::make_shared<Saves>())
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
    // Through the writer too, so it cannot overtake a save still under way.
    auto promise = std::make_shared<QPromise<StoreSaveResult>>();
    QFuture<StoreSaveResult> future = promise->future();
    promise->start();
    submitSave(items, {}, std::move(promise));
    future.waitForFinished();
    return future.result();
}

void PendingQueueStore::saveAllInBackground(const QList<PendingMomentItem> &items, SaveCallback done) const
{
    submitSave(items, std::move(done), nullptr);
}

QFuture<StoreSaveResult> PendingQueueStore::saveAllAsync(const QList<PendingMomentItem> &items) const
{
    auto promise = std::make_shared<QPromise<StoreSaveResult>>();
    QFuture<StoreSaveResult> future = promise->future();
    promise->start();
    // Behind a write under way, even a small one would wait for it.
    const bool inPlace = !m_writer->hasPendingWrites() && encodedSize(items) < kWriteInPlaceBytes;
    submitSave(items, {}, std::move(promise));
    if (inPlace)
        future.waitForFinished();
    return future;
}

void PendingQueueStore::submitSave(const QList<PendingMomentItem> &items, SaveCallback done,
                                   std::shared_ptr<QPromise<StoreSaveResult>> promise) const
{
    const QString path = queueFilePath();
    // Freed once the lock is given back.
    std::vector<Saves::Promise> answered;
    // Numbered and handed to the writer in one step, so the numbers follow the writer's order.
    const std::lock_guard lock(m_saves->mutex);
    answered.swap(m_saves->answered);
    const std::uint64_t number = ++m_saves->submitted;
    if (promise)
        m_saves->waiting.emplace_back(number, std::move(promise));
    // The list shares its items with the caller's; the writer's copy never changes under it.
    m_writer->submit([path, items, done = std::move(done), saves = m_saves, number] {
        const StoreSaveResult result = save(path, items);
        if (done)
            done(result);
        saves->answer(number, result);
    });
}

qint64 PendingQueueStore::encodedSize(const QList<PendingMomentItem> &items) const
{
    if (items.isEmpty())
        return 0;
    // The brackets and a comma between two moments.
    qint64 total = 2 + items.size() - 1;
    const std::lock_guard lock(m_saves->sizesMutex);
    // Only the moments of this list are kept, so the table follows the queue.
    QHash<QUuid, ItemSize> sizes;
    sizes.reserve(items.size());
    for (const PendingMomentItem &item : items) {
        PendingMomentItem bare = item;
        qint64 photoLength = 0;
        if (bare.payload.photo) {
            photoLength = bare.payload.photo->jpegBase64.size();
            bare.payload.photo->jpegBase64.clear();
        }
        const auto found = m_saves->sizes.constFind(item.id());
        const bool isKnown =
            found != m_saves->sizes.cend() && found->photoLength == photoLength && found->bare == bare;
        const ItemSize known = isKnown ? *found : sizeOf(std::move(bare), photoLength);
        total += known.bytes;
        sizes.insert(item.id(), known);
    }
    m_saves->sizes = std::move(sizes);
    return total;
}

void PendingQueueStore::waitForPendingWrites() const
{
    m_writer->waitForPendingWrites();
}
