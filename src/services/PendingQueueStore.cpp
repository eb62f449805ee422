#include "services/PendingQueueStore.h"

#include "models/LongStringJson.h"
#include "platform/AtomicFile.h"
#include "platform/CoalescingWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QTextStream>
#include <QThreadPool>

namespace {

const QString kFileName = QStringLiteral("pending_queue.json");
// The photo's Base64, nearly all of a queue's bytes.
const QLatin1StringView kPhotoKey("jpegBase64");

void logSaveFailure(const QString &description)
{
    QTextStream(stdout) << QStringLiteral("⚠️ 待发队列保存失败：") << description << Qt::endl;
}

QList<PendingMomentItem> load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return {};
    const auto document = LongStringJson::Document::parse(*bytes, kPhotoKey);
    if (!document)
        return {};
    auto items = JsonForms::decodeArray<PendingMomentItem>(document->value(), [](const QJsonValue &value) {
        return PendingMomentItem::fromJson(value, DateForm::Iso);
    });
    if (!items)
        return {};
    for (PendingMomentItem &item : *items)
        if (item.payload.photo)
            item.payload.photo->jpegBase64 = document->resolve(item.payload.photo->jpegBase64);
    return *items;
}

void save(const QString &path, const QList<PendingMomentItem> &items)
{
    if (items.isEmpty()) {
        AtomicFile::remove(path);
        return;
    }
    LongStringJson::Writer writer;
    const auto array = JsonForms::encodeArray(items, [&](PendingMomentItem item) {
        if (item.payload.photo)
            item.payload.photo->jpegBase64 = writer.standIn(item.payload.photo->jpegBase64);
        return item.toJson(DateForm::Iso);
    });
    if (!array) {
        logSaveFailure(array.error().description());
        return;
    }
    if (auto written = AtomicFile::write(path, writer.compact(*array)); !written)
        logSaveFailure(written.error());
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
    if (!QFileInfo::exists(directory))
        QDir().mkpath(directory);
    return QDir(directory).filePath(kFileName);
}

QList<PendingMomentItem> PendingQueueStore::loadAll() const
{
    m_writer->waitForPendingWrites();
    return load(queueFilePath());
}

QFuture<QList<PendingMomentItem>> PendingQueueStore::loadAllAsync() const
{
    auto promise = std::make_shared<QPromise<QList<PendingMomentItem>>>();
    QFuture<QList<PendingMomentItem>> future = promise->future();
    promise->start();
    // The folder is named now, on the caller's thread, as for every other call.
    const QString path = queueFilePath();
    m_writer->waitForPendingWrites();
    if (QFileInfo(path).size() < kReadInPlaceBytes) {
        promise->addResult(load(path));
        promise->finish();
        return future;
    }
    QThreadPool::globalInstance()->start([promise, writer = m_writer, path] {
        writer->waitForPendingWrites();
        promise->addResult(load(path));
        promise->finish();
    });
    return future;
}

void PendingQueueStore::saveAll(const QList<PendingMomentItem> &items) const
{
    // Through the writer too, so it cannot overtake a background save still under way.
    saveAllInBackground(items);
    m_writer->waitForPendingWrites();
}

void PendingQueueStore::saveAllInBackground(const QList<PendingMomentItem> &items) const
{
    // The list shares its items with the caller's; the writer's copy never changes under it.
    m_writer->submit([path = queueFilePath(), items] { save(path, items); });
}

void PendingQueueStore::waitForPendingWrites() const
{
    m_writer->waitForPendingWrites();
}
