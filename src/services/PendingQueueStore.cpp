#include "services/PendingQueueStore.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString kFileName = QStringLiteral("pending_queue.json");

void logSaveFailure(const QString &description) {
    QTextStream(stdout) << QStringLiteral("⚠️ 待发队列保存失败：") << description << Qt::endl;
}

} // namespace

PendingQueueStore::PendingQueueStore()
    : m_storageDirectory(&AtomicFile::storageDirectory) {}

PendingQueueStore::PendingQueueStore(StorageDirectory storageDirectory)
    : m_storageDirectory(std::move(storageDirectory)) {}

QString PendingQueueStore::queueFilePath() const {
    const QString directory = m_storageDirectory();
    // A failure to create it shows up as a failed read or write.
    if (!QFileInfo::exists(directory))
        QDir().mkpath(directory);
    return QDir(directory).filePath(kFileName);
}

QList<PendingMomentItem> PendingQueueStore::loadAll() const {
    const QString path = queueFilePath();
    if (!QFileInfo::exists(path))
        return {};
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return {};
    const auto document = JsonForms::parseDocument(*bytes);
    if (!document)
        return {};
    auto items = JsonForms::decodeArray<PendingMomentItem>(
        *document, [](const QJsonValue &value) { return PendingMomentItem::fromJson(value, DateForm::Iso); });
    if (!items)
        return {};
    return *items;
}

void PendingQueueStore::saveAll(const QList<PendingMomentItem> &items) const {
    const QString path = queueFilePath();
    if (items.isEmpty()) {
        AtomicFile::remove(path);
        return;
    }
    const auto array = JsonForms::encodeArray(
        items, [](const PendingMomentItem &item) { return item.toJson(DateForm::Iso); });
    if (!array) {
        logSaveFailure(array.error().description());
        return;
    }
    if (auto written = AtomicFile::write(path, JsonForms::compact(*array)); !written)
        logSaveFailure(written.error());
}
