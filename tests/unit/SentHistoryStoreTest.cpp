/*
 * Saves and loads the history of sent moments in scratch folders and checks which records and
 * which bytes survive. Each call of store() builds a new store on the current test's folder, so
 * records that come back were not kept in the object that saved them. The helpers bypass the store
 * and handle the file's bytes directly, which lets a test plant a long or damaged file and compare
 * what was set aside byte for byte.
 */
#include "services/SentHistoryStore.h"

#include "support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Record n is n minutes older than noon, so record 1 is at 11:59. The flags follow n % 2 and n %
// 3: records 0 to 3 already cover all four combinations.
QList<SentMomentRecord> makeRecords(int count)
{
    QList<SentMomentRecord> records;
    // Newest first, as the composer keeps them.
    for (int n = 0; n < count; ++n) {
        records.append(SentMomentRecord{QUuid::createUuid(), QStringLiteral("随笔 %1").arg(n),
                                        QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * n),
                                        QStringLiteral("iPhone «%1»").arg(n), n % 2 == 0, n % 3 == 0});
    }
    return records;
}

// Has no limit on the number of records, unlike a save through the store, so it can produce a file
// longer than the store would write.
QByteArray encode(const QList<SentMomentRecord> &records)
{
    QJsonArray array;
    for (const SentMomentRecord &record : records)
        array.append(record.toJson(DateForm::Iso).value());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A file that cannot be opened reads as empty bytes, just like an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes are flushed when `file` goes out of scope, so they are there for the store once this
// returns. A failed QVERIFY leaves only this helper; the calling test runs on, already marked as
// failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SentHistoryStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;

    SentHistoryStore store() const
    {
        // The lambda takes a copy of the folder, so a store keeps its folder even after init()
        // changes m_folder.
        return SentHistoryStore([folder = m_folder] { return folder; });
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // m_dir is shared by all the tests, so a random name keeps one test's files out of the
        // next one's way.
        m_folder = m_dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void save_keepsTheFirstTwentyInOrder_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("kept");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("19") << 19 << 19;
        QTest::newRow("20") << 20 << 20;
        QTest::newRow("21") << 21 << 20;
        QTest::newRow("25") << 25 << 20;
    }
    void save_keepsTheFirstTwentyInOrder()
    {
        QFETCH(int, given);
        QFETCH(int, kept);
        const QList<SentMomentRecord> records = makeRecords(given);
        store().saveAll(records);
        // The records are newest first, so the oldest are dropped: of 25 given, 0 to 19 stay and
        // 20 to 24 go.
        QCOMPARE(store().loadAll(), records.first(kept));
    }

    void save_writesCompactJsonWithIsoDates()
    {
        const QList<SentMomentRecord> records = makeRecords(2);
        store().saveAll(records);
        const QByteArray bytes = readFile(store().historyFilePath());
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(!bytes.contains(": "));
        const QJsonArray array = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(array.size(), 2);
        // Record 1 lies 60 seconds before noon; the date is written in UTC and without fractions
        // of a second.
        QCOMPARE(array.at(1)[QLatin1String("sentAt")].toString(), QStringLiteral("2025-03-01T11:59:00Z"));
        QCOMPARE(array.at(0)[QLatin1String("hasPhoto")].toBool(), true);
    }

    void load_longerFileLoadsWhole()
    {
        const QList<SentMomentRecord> records = makeRecords(30);
        writeFile(store().historyFilePath(), encode(records));
        // The limit of twenty applies when saving, not when loading: all 30 records come back.
        QCOMPARE(store().loadAll(), records);
    }

    void saveEmpty_deletesFile()
    {
        const QString path = store().historyFilePath();
        store().saveAll(makeRecords(3));
        QVERIFY(QFile::exists(path));
        // An empty history is stored as no file at all, and a missing file loads as an empty list.
        store().saveAll({});
        QVERIFY(!QFile::exists(path));
        QVERIFY(store().loadAll().isEmpty());
    }

    void loadBadFile_keepsItAsideAndLoadsTheGoodRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("good");
        QByteArray withoutPhotoFlag = encode(makeRecords(3));
        // Only the last record loses its "hasPhoto": the other two still load.
        const qsizetype last = withoutPhotoFlag.lastIndexOf("\"hasPhoto\"");
        withoutPhotoFlag.replace(last, qstrlen("\"hasPhoto\""), "\"withPhoto\"");
        QByteArray badUuid = encode(makeRecords(2));
        // Replaces every match, so both records get a bad UUID and none is left to load.
        badUuid.replace("\"id\":\"", "\"id\":\"x");
        QTest::newRow("not JSON") << QByteArray("[{") << 0;
        QTest::newRow("empty file") << QByteArray() << 0;
        QTest::newRow("JSON null") << QByteArray("null") << 0;
        QTest::newRow("a record without hasPhoto") << withoutPhotoFlag << 2;
        QTest::newRow("bad UUIDs") << badUuid << 0;
        QTest::newRow("an element that is not an object") << QByteArray("[1]") << 0;
    }
    void loadBadFile_keepsItAsideAndLoadsTheGoodRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, good);
        const QString path = store().historyFilePath();
        writeFile(path, bytes);
        StdoutCapture output;
        StoreLoadReport report;
        QCOMPARE(store().loadAll(&report).size(), good);
        QVERIFY(report.keptAs);
        QCOMPARE(readFile(QDir(m_folder).filePath(*report.keptAs)), bytes);
        // One line for the whole file, not one per record: the row with two bad UUIDs also logs a
        // single line.
        QCOMPARE(output.lines().size(), 1);
        StoreLoadReport again;
        // The first load has already dealt with the damage, so the second finds the same good
        // records and has nothing to report.
        QCOMPARE(store().loadAll(&again).size(), good);
        QVERIFY(!again.hasNotice());
    }

    // A copy stamped later than now (the clock went back): the new copy still sorts after it and
    // holds the damaged record before the good ones are rewritten.
    void loadBadRecord_withACopyFromTheFuture_keepsItsBytes()
    {
        const QList<SentMomentRecord> records = makeRecords(2);
        QByteArray bytes = encode(records);
        // Position 1 is just after the opening bracket, so the damaged record comes first and the
        // good ones follow it.
        bytes.insert(1, R"({"body":"damaged"},)");
        const QString path = store().historyFilePath();
        writeFile(path, bytes);
        const QString future = QStringLiteral("sent_history.json.unreadable-20991231T235959Z-99");
        writeFile(QDir(m_folder).filePath(future), "older");

        StoreLoadReport report;
        QCOMPARE(store().loadAll(&report), records);
        QVERIFY(report.keptAs);
        // Names compare as text, so a stamp of the present time alone would sort before the one
        // from 2099.
        QVERIFY(*report.keptAs > future);
        QCOMPARE(readFile(QDir(m_folder).filePath(*report.keptAs)), bytes);
        QCOMPARE(readFile(QDir(m_folder).filePath(future)), QByteArray("older"));
        QCOMPARE(store().loadAll(), records);
    }

    void save_createsMissingFolder()
    {
        const QString nested = m_dir.filePath(QStringLiteral("gone/with/parents"));
        const SentHistoryStore nestedStore([nested] { return nested; });
        const QList<SentMomentRecord> records = makeRecords(1);
        nestedStore.saveAll(records);
        QVERIFY(QFile::exists(QDir(nested).filePath(QStringLiteral("sent_history.json"))));
        QCOMPARE(nestedStore.loadAll(), records);
    }

    void failedWrite_logsOneLine()
    {
        // A plain file stands where the store expects its folder, so nothing can be created inside
        // it and the save has to fail.
        const QString blocker = QDir(m_folder).filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        const SentHistoryStore blocked([blocker] { return blocker; });
        StdoutCapture output;
        blocked.saveAll(makeRecords(1));
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("⚠️ 发送记录保存失败：")),
                 qPrintable(lines.first()));
        // Being longer than the prefix, the line also carries a reason.
        QVERIFY(lines.first().size() > QStringLiteral("⚠️ 发送记录保存失败：").size());
    }
};

QTEST_GUILESS_MAIN(SentHistoryStoreTest)
#include "SentHistoryStoreTest.moc"
