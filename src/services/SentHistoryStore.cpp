#include "services/SentHistoryStore.h"

#include "platform/AtomicFile.h"
#include "platform/CoalescingWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString kFileName = QStringLiteral("sent_history.json");

void logSaveFailure(const QString &description) {
    QTextStream(stdout) << QStringLiteral("⚠️ 发送记录保存失败：") << description << Qt::endl;
}

void save(const QString &path, const QList<SentMomentRecord> &kept) {
    if (kept.isEmpty()) {
        AtomicFile::remove(path);
        return;
    }
    const auto array = JsonForms::encodeArray(
        kept, [](const SentMomentRecord &record) { return record.toJson(DateForm::Iso); });
    if (!array) {
        logSaveFailure(array.error().description());
        return;
    }
    if (auto written = AtomicFile::write(path, JsonForms::compact(*array)); !written)
        logSaveFailure(written.error());
}

} // namespace

SentHistoryStore::SentHistoryStore()
    : SentHistoryStore(&AtomicFile::storageDirectory) {}

SentHistoryStore::SentHistoryStore(StorageDirectory storageDirectory)
    : m_storageDirectory(std::move(storageDirectory))
    , m_writer(std::make_unique<CoalescingWriter>()) {}

// The writer's destructor waits for the last save.
SentHistoryStore::~SentHistoryStore() = default;

QString SentHistoryStore::historyFilePath() const {
    const QString directory = m_storageDirectory();
    // A failure to create it shows up as a failed read or write.
    if (!QFileInfo::exists(directory))
        QDir().mkpath(directory);
    return QDir(directory).filePath(kFileName);
}

QList<SentMomentRecord> SentHistoryStore::loadAll() const {
    m_writer->waitForPendingWrites();
    const QString path = historyFilePath();
    if (!QFileInfo::exists(path))
        return {};
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return {};
    const auto document = JsonForms::parseDocument(*bytes);
    if (!document)
        return {};
    // No cap here: a longer file written by other means loads whole.
    auto records = JsonForms::decodeArray<SentMomentRecord>(
        *document, [](const QJsonValue &value) { return SentMomentRecord::fromJson(value, DateForm::Iso); });
    if (!records)
        return {};
    return *records;
}

void SentHistoryStore::saveAll(const QList<SentMomentRecord> &records) const {
    // Through the writer too, so it cannot overtake a background save still under way.
    saveAllInBackground(records);
    m_writer->waitForPendingWrites();
}

void SentHistoryStore::saveAllInBackground(const QList<SentMomentRecord> &records) const {
    const QList<SentMomentRecord> kept = records.first(std::min(records.size(), kMaximumRecords));
    m_writer->submit([path = historyFilePath(), kept] { save(path, kept); });
}

void SentHistoryStore::waitForPendingWrites() const {
    m_writer->waitForPendingWrites();
}
