/*
 * Drives a queue store against real files: it saves lists of pending moments, reads them back and
 * compares them with what was saved. Most checks save through one store object and load through a
 * newly built one, so a match shows that the data went through the disk. Other cases plant damaged
 * or unreadable entries at the queue path and check what still loads, what is kept aside and what
 * is printed. Background and asynchronous calls are checked for order: a later save or load must
 * take effect behind the saves made before it.
 */
#include "services/PendingQueueStore.h"

#include "services/MomentSendError.h"
#include "support/ReadOnlyFolder.h"
#include "support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace {

// The number decides everything but the id. Even numbers set the interest flag and multiples of 3
// carry an error text, so a run of items mixes present and absent fields: 0 has both, 1 has
// neither. Ids are random, so a test must keep the list it saved and compare with that, not build
// it a second time.
PendingMomentItem makeItem(int n, bool withPhoto = false)
{
    PendingMomentItem item;
    item.payload.id = QUuid::createUuid();
    // Non-ASCII characters, a slash and quotes put characters that need care in encoding into
    // every item.
    item.payload.body = QStringLiteral("第 %1 条 **随笔** / \"quoted\"").arg(n);
    // Seconds must stay within 0 to 59, hence the remainder: item 99 is created at 08:15:39. Times
    // are whole seconds in UTC, so the ISO text in the file loses nothing on the way back.
    item.payload.createdAt = QDateTime(QDate(2025, 3, 1), QTime(8, 15, n % 60), Qt::UTC);
    item.payload.isProfessionalInterest = n % 2 == 0;
    if (withPhoto)
        item.payload.photo = PhotoPayload{QStringLiteral("/9j/4AAQ"), item.payload.createdAt, 31.2, 121.5};
    // Item 0 is enqueued at 08:16:00 and item 7 at 08:16:07. Tests further down look for these
    // exact texts in the file, so changing the offset breaks them.
    item.enqueuedAt = item.payload.createdAt.addSecs(60);
    if (n % 3 == 0)
        item.lastError = QStringLiteral("连接超时");
    return item;
}

// Moments with photos long enough to be written past Qt's JSON writer.
QList<PendingMomentItem> makePhotoItems(int count)
{
    QList<PendingMomentItem> items;
    for (int n = 0; n < count; ++n) {
        PendingMomentItem item = makeItem(n, true);
        // Each photo is one byte longer than the one before, which varies the Base64 ending: 9000
        // bytes need no padding, 9001 end in "==" and 9002 in "=".
        QByteArray jpeg(9000 + n, Qt::Uninitialized);
        // Fills the uninitialized array completely with a pattern that differs per item. For item
        // 0 it starts 0, 131, 11, since 262 % 251 is 11.
        for (qsizetype i = 0; i < jpeg.size(); ++i)
            jpeg[i] = char((i * 131 + n) % 251);
        item.payload.photo->jpegBase64 = QString::fromLatin1(jpeg.toBase64());
        items.append(item);
    }
    return items;
}

// Only the second item gets a photo, a short one. A list of one therefore has no photo but does
// have an error text, because item 0 is a multiple of 3.
QList<PendingMomentItem> makeItems(int count)
{
    QList<PendingMomentItem> items;
    for (int n = 0; n < count; ++n)
        items.append(makeItem(n, n == 1));
    return items;
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty bytes also
// proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The file object closes on return, so the bytes are flushed before a
// store opens the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class PendingQueueStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Set anew before each test. Stores copy the path when they are built, so a store keeps the
    // folder it started with.
    QString m_folder;

    // Gives a separate store object on each call, all pointing at the same folder. The lambda
    // holds its own copy of the path and does not refer back to the test object.
    PendingQueueStore store() const
    {
        return PendingQueueStore([folder = m_folder] { return folder; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before any store starts a thread; a test that cannot have it skips with the reason.
        QString whyNot;
        // The reason is dropped here because the test that needs a read-only folder asks for it
        // again when it tries to make one.
        ReadOnlyFolder::prepare(&whyNot);
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // A random name keeps the queue file and any copies kept aside by one test out of sight of
        // the next. The whole tree goes away with the temporary folder.
        m_folder = m_dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void saveThenLoad_keepsEveryItemInOrder()
    {
        const QList<PendingMomentItem> items = makeItems(30); // no cap on the queue
        // Capture begins before the save, so a line printed by either the save or the load would
        // fail the test.
        StdoutCapture output;
        store().saveAll(items);
        QCOMPARE(store().loadAll(), items);
        QVERIFY(output.lines().isEmpty());
    }

    void loadOldLongError_isCutLikeANewOne()
    {
        // Queues written before phone error texts were cut may hold a whole reply.
        QList<PendingMomentItem> items = makeItems(1);
        items[0].lastError = QString(100'000, QLatin1Char('x'));
        store().saveAll(items);
        const QList<PendingMomentItem> loaded = store().loadAll();
        QCOMPARE(loaded.size(), 1);
        // The cut text is exactly as long as the limit and ends in an ellipsis, so the ellipsis
        // counts towards the limit and is not added on top of it.
        QCOMPARE(loaded.at(0).lastError->size(), MomentSendError::kMaxMessageLength);
        QVERIFY(loaded.at(0).lastError->endsWith(QChar(0x2026)));
    }

    void save_writesCompactJsonWithIsoDates()
    {
        const QList<PendingMomentItem> items = makeItems(2);
        store().saveAll(items);
        const QByteArray bytes = readFile(QDir(m_folder).filePath(QStringLiteral("pending_queue.json")));
        // A line break inside a text would be written as an escape, and the texts used here hold
        // no colon followed by a space. Either sequence could only come from indented output.
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(!bytes.contains(": "));
        const QJsonArray array = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(array.size(), 2);
        QCOMPARE(array.at(0)[QLatin1String("enqueuedAt")].toString(), QStringLiteral("2025-03-01T08:16:00Z"));
        QCOMPARE(array.at(1)[QLatin1String("payload")][QLatin1String("createdAt")].toString(),
                 QStringLiteral("2025-03-01T08:15:01Z"));
        // The file holds ids in upper case without braces, while QUuid gives lower case, so the
        // expected text is converted.
        QCOMPARE(array.at(1)[QLatin1String("payload")][QLatin1String("id")].toString(),
                 items.at(1).payload.id.toString(QUuid::WithoutBraces).toUpper());
    }

    void photoQueue_isWrittenAsQtWritesItAndLoadsBack()
    {
        const QList<PendingMomentItem> items = makePhotoItems(3);
        store().saveAll(items);
        const auto array = JsonForms::encodeArray(
            items, [](const PendingMomentItem &item) { return item.toJson(DateForm::Iso); });
        // Comparing bytes fixes the key order, escapes and date form of the file, which comparing
        // parsed values would let slip.
        QCOMPARE(readFile(store().queueFilePath()), JsonForms::compact(*array));
        QCOMPARE(store().loadAll(), items);
    }

    void photoWithEscapedSlashes_loads()
    {
        // Apple's JSON encoder writes every "/" of the Base64 as "\/".
        const QList<PendingMomentItem> items = makePhotoItems(1);
        const auto array = JsonForms::encodeArray(
            items, [](const PendingMomentItem &item) { return item.toJson(DateForm::Iso); });
        // Every slash in the file is escaped, including the one in the body text. Both spellings
        // mean the same character in JSON, so the loaded items must equal the originals.
        writeFile(store().queueFilePath(), JsonForms::compact(*array).replace("/", "\\/"));
        QCOMPARE(store().loadAll(), items);
    }

    void backgroundBurst_leavesTheLast()
    {
        const QList<PendingMomentItem> last = makePhotoItems(2);
        {
            const PendingQueueStore burst([folder = m_folder] { return folder; });
            QList<PendingMomentItem> items = makePhotoItems(12);
            while (!items.isEmpty()) {
                // The item is removed before the save, so the loop saves lists of 11 items down to
                // 0. The final save therefore follows one of an empty queue, which on its own
                // would leave no file.
                items.removeLast();
                burst.saveAllInBackground(items);
            }
            burst.saveAllInBackground(last);
            // Going away waits for the writes.
        }
        QCOMPARE(store().loadAll(), last);
    }

    void saveAll_waitsForEarlierBackgroundSaves()
    {
        const PendingQueueStore queue([folder = m_folder] { return folder; });
        // Eight large moments are handed over first and one is saved directly after. If the direct
        // save overtook the background one, the eight would land last and the load would return
        // them.
        queue.saveAllInBackground(makePhotoItems(8));
        const QList<PendingMomentItem> items = makePhotoItems(1);
        queue.saveAll(items);
        // Read by another store, which knows nothing of the first one's writer.
        QCOMPARE(store().loadAll(), items);
    }

    void saveAllAsync_finishesOnceOnDisk_data()
    {
        QTest::addColumn<int>("photoBytes");
        QTest::addColumn<bool>("writtenAtOnce");
        QTest::newRow("small queue, written at once") << 9000 << true;
        // Each of the two photos is as long as the limit itself, so the encoded queue exceeds it
        // whatever value the constant has.
        QTest::newRow("large queue, written on the writer")
            << int(PendingQueueStore::kWriteInPlaceBytes) << false;
    }
    void saveAllAsync_finishesOnceOnDisk()
    {
        QFETCH(int, photoBytes);
        QFETCH(bool, writtenAtOnce);
        const PendingQueueStore queue([folder = m_folder] { return folder; });
        QList<PendingMomentItem> items = makePhotoItems(2);
        for (PendingMomentItem &item : items)
            item.payload.photo->jpegBase64 = QString(photoBytes, u'A');
        QFuture<StoreSaveResult> saved = queue.saveAllAsync(items);
        // Only the small queue is checked at this point. A large one may or may not be finished
        // already, so claiming that it is still running would make the test depend on timing.
        if (writtenAtOnce)
            QVERIFY(saved.isFinished());
        saved.waitForFinished();
        QVERIFY(saved.result());
        // Read by another store, which knows nothing of the first one's writer.
        QCOMPARE(store().loadAll(), items);
    }

    // A save replaced before it ran takes the outcome of the write that replaced it.
    void saveAllAsyncBurst_everySaveIsAnswered()
    {
        const PendingQueueStore queue([folder = m_folder] { return folder; });
        QList<QFuture<StoreSaveResult>> saves;
        QList<PendingMomentItem> items = makePhotoItems(1);
        // A photo as long as the limit keeps all twelve saves too large to be written in place, so
        // they can pile up behind the writer and replace one another.
        items.first().payload.photo->jpegBase64 = QString(PendingQueueStore::kWriteInPlaceBytes, u'A');
        for (int n = 0; n < 12; ++n) {
            // Each save gets a longer list than the one before, so the final load can match only
            // the last one: twelve small moments in front of the photo.
            items.prepend(makeItem(n));
            saves.append(queue.saveAllAsync(items));
        }
        for (QFuture<StoreSaveResult> &saved : saves) {
            // A replaced save whose future was never finished would hang the test here.
            saved.waitForFinished();
            QVERIFY(saved.result());
        }
        QCOMPARE(store().loadAll(), items);
    }

    void encodedSize_isTheFileSize_data()
    {
        QTest::addColumn<QList<PendingMomentItem>>("items");
        QTest::newRow("empty") << QList<PendingMomentItem>();
        // Seven items put error texts on numbers 0, 3 and 6 and the short photo on number 1.
        QTest::newRow("text, errors, a short photo") << makeItems(7);
        QTest::newRow("photos past Qt's writer") << makePhotoItems(3);
    }
    void encodedSize_isTheFileSize()
    {
        QFETCH(QList<PendingMomentItem>, items);
        const PendingQueueStore queue([folder = m_folder] { return folder; });
        QVERIFY(queue.saveAll(items));
        // Saving an empty queue leaves no file, and QFileInfo reports size 0 for a missing file,
        // so the encoded size of an empty list must be 0 and not the 2 bytes of "[]".
        QCOMPARE(queue.encodedSize(items), QFileInfo(queue.queueFilePath()).size());
        if (items.isEmpty())
            return;
        // Moments asked about before, changed since.
        items.first().lastError = QStringLiteral("手机拒绝了请求：\"too \\ long\"\n");
        // The ids stay the same while the contents change. "true" and "false" differ by one byte,
        // and the quotes, backslash and line break in the error text each take two bytes once
        // escaped, so a size remembered from the first round would be wrong.
        items.last().payload.isProfessionalInterest = !items.last().payload.isProfessionalInterest;
        // A moment that has not been measured yet, next to ones that have.
        items.append(makeItem(99));
        QVERIFY(queue.saveAll(items));
        QCOMPARE(queue.encodedSize(items), QFileInfo(queue.queueFilePath()).size());
    }

    void loadAllAsync_seesEarlierSaves_data()
    {
        QTest::addColumn<int>("photoBytes");
        QTest::addColumn<bool>("readAtOnce");
        QTest::newRow("small file, read at once") << 9000 << true;
        // As with saving, a photo of the limit's length pushes the file past the limit whatever
        // its value.
        QTest::newRow("large file, read on a worker") << int(PendingQueueStore::kReadInPlaceBytes) << false;
    }
    void loadAllAsync_seesEarlierSaves()
    {
        QFETCH(int, photoBytes);
        QFETCH(bool, readAtOnce);
        const PendingQueueStore queue([folder = m_folder] { return folder; });
        QList<PendingMomentItem> items = makePhotoItems(2);
        for (PendingMomentItem &item : items)
            item.payload.photo->jpegBase64 = QString(photoBytes, u'A');
        queue.saveAllInBackground(items);
        // Nothing waits for the background save before this call. The items can only come back if
        // the load takes its place behind that save, and for a small file it has to do so before
        // returning.
        QFuture<QList<PendingMomentItem>> loaded = queue.loadAllAsync();
        if (readAtOnce)
            QVERIFY(loaded.isFinished());
        loaded.waitForFinished();
        QCOMPARE(loaded.result(), items);
    }

    void saveEmpty_deletesFile()
    {
        const QString path = store().queueFilePath();
        store().saveAll(makeItems(3));
        QVERIFY(QFile::exists(path));
        // An empty queue is stored as no file at all, so a missing file is a normal state that
        // loads as an empty list without complaint.
        store().saveAll({});
        QVERIFY(!QFile::exists(path));
        QVERIFY(store().loadAll().isEmpty());
        store().saveAll({}); // nothing to delete: still quiet
        QVERIFY(!QFile::exists(path));
    }

    void loadWithoutFile_isEmpty() { QVERIFY(store().loadAll().isEmpty()); }

    void loadBadFile_keepsItAsideAndStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Stops in the middle of the first element, as a file cut short would.
        QTest::newRow("not JSON") << QByteArray("[{\"payload\":");
        // A file of zero bytes counts as damaged and is kept aside, unlike a missing file.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("object, not array") << QByteArray("{}");
        // The bytes 0xff and 0xfe cannot occur in UTF-8. The empty array behind them must not make
        // the file pass as a valid empty queue.
        QTest::newRow("not UTF-8 JSON") << QByteArray("\xff\xfe[]");
    }
    void loadBadFile_keepsItAsideAndStartsEmpty()
    {
        QFETCH(QByteArray, bytes);
        const QString path = store().queueFilePath();
        writeFile(path, bytes);
        StdoutCapture output;
        StoreLoadReport report;
        QVERIFY(store().loadAll(&report).isEmpty());
        // The report gives a bare file name, which has to be joined with the queue's folder to
        // reach the copy.
        QVERIFY(report.keptAs);
        QCOMPARE(readFile(QDir(m_folder).filePath(*report.keptAs)), bytes);
        QCOMPARE(output.lines().size(), 1);
        QVERIFY(output.lines().first().contains(*report.keptAs));
        // Reported once: the next launch finds nothing to complain about.
        StoreLoadReport again;
        QVERIFY(store().loadAll(&again).isEmpty());
        QVERIFY(!again.hasNotice());
    }

    // One bad element among many: every good one loads, in order, and the copy kept aside holds
    // the file as it was, the bad element verbatim.
    void loadOneBadItem_keepsEveryGoodOne_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("isBad");
        // Item 7 is odd and no multiple of 3, so it has no error text, and its enqueue time ends
        // in 08:16:07, the text that the first row replaces.
        QByteArray good = JsonForms::compact(makeItem(7).toJson(DateForm::Iso).value());
        QTest::newRow("enqueuedAt as a number")
            << QByteArray(good).replace("\"enqueuedAt\":\"2025-03-01T08:16:07Z\"", "\"enqueuedAt\":762510960")
            << true;
        // Renaming the key makes a required field missing and adds an unknown one. The last row
        // shows that an unknown field alone does no harm.
        QTest::newRow("without enqueuedAt")
            << QByteArray(good).replace("\"enqueuedAt\"", "\"queuedAt\"") << true;
        // The first replacement opens an object in front of the text and the second closes it
        // before "createdAt", the key that follows the body. The element stays valid JSON and only
        // the type of the body is wrong.
        QTest::newRow("body nested in an object") << QByteArray(good)
                                                         .replace("\"body\":\"", "\"body\":{\"text\":\"")
                                                         .replace("\",\"createdAt\"", "\"},\"createdAt\"")
                                                  << true;
        // The element holds a comma and closing brackets of its own, so its end has to be found by
        // nesting; stopping at the first bracket would cut it in two.
        QTest::newRow("not an object") << QByteArray("[1,[2]]") << true;
        // The added characters are plain letters inside the existing string, so length is the only
        // thing wrong with this element.
        QTest::newRow("body of a million characters")
            << QByteArray(good).replace("\"body\":\"", "\"body\":\"" + QByteArray(1000000, 'x')) << true;
        // A field this version does not know (written by a newer one) is ignored, not fatal.
        QTest::newRow("unknown field")
            << QByteArray(good).replace("{\"enqueuedAt\"", "{\"priority\":{\"x\":[1]},\"enqueuedAt\"")
            << false;
    }
    void loadOneBadItem_keepsEveryGoodOne()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, isBad);
        const QList<PendingMomentItem> items = makePhotoItems(6) + makeItems(4);
        QByteArray bytes = [&] {
            const auto array = JsonForms::encodeArray(
                items, [](const PendingMomentItem &item) { return item.toJson(DateForm::Iso); });
            return JsonForms::compact(*array);
        }();
        // Third place: between photo moments, so the long-string path is crossed too.
        qsizetype at = 0;
        // The search starts at 1, just behind the array's opening bracket, and each pass moves to
        // the start of the next element. After three passes the position is that of the third one.
        // Quotes inside texts are escaped, so the pattern cannot match there.
        for (int n = 0; n < 3; ++n)
            at = bytes.indexOf("{\"enqueuedAt\"", at + 1);
        // The comma separates the new element from the one it is put in front of, so the array as
        // a whole stays valid.
        bytes.insert(at, element + ",");
        const QString path = store().queueFilePath();
        writeFile(path, bytes);

        StdoutCapture output;
        StoreLoadReport report;
        const QList<PendingMomentItem> loaded = store().loadAll(&report);
        if (!isBad) {
            QCOMPARE(loaded.size(), items.size() + 1);
            QVERIFY(!report.hasNotice());
            // Nothing was dropped, so loading leaves the file untouched, with the unknown field
            // still in it.
            QCOMPARE(readFile(path), bytes);
            return;
        }
        QCOMPARE(loaded, items);
        QCOMPARE(report.unreadableElements, 1);
        QVERIFY(report.keptAs);
        QCOMPARE(readFile(QDir(m_folder).filePath(*report.keptAs)), bytes);
        QCOMPARE(output.lines().size(), 1);
        // The file now holds the good ones; nothing is reported twice.
        StoreLoadReport again;
        QCOMPARE(store().loadAll(&again), items);
        QVERIFY(!again.hasNotice());
    }

    // The damaged moment's bytes stay on disk: in a copy that really exists before the good
    // moments are rewritten, or, while no copy can be made, in the file itself, which a later
    // save does not replace either.
    void loadOneBadItem_keepsItsBytesBeforeRewriting_data()
    {
        QTest::addColumn<QString>("existingCopy");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("canKeep");
        // This copy's name carries a time ahead of the clock. The new copy must still sort behind
        // it, which the string comparison below checks, so its name cannot be taken from the
        // current time alone.
        QTest::newRow("a copy from the future")
            << QStringLiteral("pending_queue.json.unreadable-20991231T235959Z") << false << true;
        // With this name taken, no copy is expected. The damaged bytes must then stay in the queue
        // file, as in the read-only case.
        QTest::newRow("no later name left")
            << QStringLiteral("pending_queue.json.unreadable-99991231T235959Z-99") << false << false;
        QTest::newRow("read-only folder") << QString() << true << false;
    }
    void loadOneBadItem_keepsItsBytesBeforeRewriting()
    {
        QFETCH(QString, existingCopy);
        QFETCH(bool, readOnly);
        QFETCH(bool, canKeep);
        const QList<PendingMomentItem> items = makeItems(3);
        const auto array = JsonForms::encodeArray(
            items, [](const PendingMomentItem &item) { return item.toJson(DateForm::Iso); });
        QByteArray bytes = JsonForms::compact(*array);
        // Position 1 is right behind the opening bracket, so the damaged element comes first and
        // its comma separates it from the good ones.
        bytes.insert(1, R"({"payload":{"body":"damaged"}},)");
        const QString path = store().queueFilePath();
        writeFile(path, bytes);
        if (!existingCopy.isEmpty())
            writeFile(QDir(m_folder).filePath(existingCopy), "older");
        // Searches every file in the folder for the original bytes, because they may be in the
        // queue file or in a copy, depending on the row.
        const auto damagedOnDisk = [&] {
            const QStringList names = QDir(m_folder).entryList(QDir::Files);
            return std::ranges::any_of(
                names, [&](const QString &name) { return readFile(QDir(m_folder).filePath(name)) == bytes; });
        };

        // Created once the damaged file and the older copy are in place, since neither could be
        // written into a read-only folder.
        ReadOnlyFolder folder(m_folder);
        QString whyNot;
        if (readOnly && !folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        StoreLoadReport report;
        QCOMPARE(store().loadAll(&report), items);
        // Permission is restored before the save at the end, so the damaged file must survive by
        // the store's own decision and not because writing was impossible.
        folder.makeWritable();
        QCOMPARE(report.unreadableElements, 1);
        if (canKeep) {
            QVERIFY(report.keptAs);
            QVERIFY(*report.keptAs > existingCopy);
            QCOMPARE(readFile(QDir(m_folder).filePath(*report.keptAs)), bytes);
            QCOMPARE(store().loadAll(), items);
        } else {
            QVERIFY(!report.keptAs);
            QCOMPARE(readFile(path), bytes);
        }
        // The composer's next save of what it loaded.
        store().saveAll(items);
        // The save came from a different store object than the load, so the protection cannot rest
        // on something the loading object remembered.
        QVERIFY(damagedOnDisk());
    }

    void unreadableFile_isEmptyWithoutBlocking_data()
    {
        QTest::addColumn<QString>("kind");
        // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never
        // reaches an end. A plain open and read would hang in either case.
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    }
    void unreadableFile_isEmptyWithoutBlocking()
    {
        QFETCH(QString, kind);
        const QString path = store().queueFilePath();
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        // Shared ownership keeps the report alive for as long as the load may write to it. It is
        // read only after result() has waited for the load.
        const auto report = std::make_shared<StoreLoadReport>();
        QVERIFY(store().loadAllAsync(report).result().isEmpty());
        QVERIFY(report->keptAs);
        // The entry itself is kept aside, not its contents: the link is still a link under its new
        // name, and the FIFO is not one.
        QCOMPARE(QFileInfo(QDir(m_folder).filePath(*report->keptAs)).isSymLink(),
                 kind == QLatin1String("zero"));
        const QList<PendingMomentItem> items = makeItems(2);
        // The odd entry no longer occupies the path, so an ordinary save and load must work again.
        QVERIFY(store().saveAll(items));
        QCOMPARE(store().loadAll(), items);
    }

    void unreadableFile_isEmpty()
    {
        // A folder where the file should be cannot be read as one.
        QVERIFY(QDir().mkpath(store().queueFilePath()));
        QVERIFY(store().loadAll().isEmpty());
    }

    void save_createsMissingFolder()
    {
        // None of the three folder levels is created beforehand, so the save has to make them all.
        const QString nested = m_dir.filePath(QStringLiteral("gone/with/parents"));
        const PendingQueueStore nestedStore([nested] { return nested; });
        const QList<PendingMomentItem> items = makeItems(1);
        nestedStore.saveAll(items);
        QVERIFY(QFile::exists(QDir(nested).filePath(QStringLiteral("pending_queue.json"))));
        QCOMPARE(nestedStore.loadAll(), items);
    }

    void defaultStore_usesDataFolder()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // On Linux, Qt takes the user's data location from this variable, so a store built without
        // a folder writes into the test's folder and not into real user data.
        qputenv("XDG_DATA_HOME", m_folder.toLocal8Bit());
        const QList<PendingMomentItem> items = makeItems(1);
        PendingQueueStore().saveAll(items);
        const bool written =
            QFile::exists(QDir(m_folder).filePath(QStringLiteral("TolvaneMac/pending_queue.json")));
        const QList<PendingMomentItem> loaded = PendingQueueStore().loadAll();
        // The variable is restored before anything is checked, because a failing check returns at
        // once and would leave it changed for later tests. The results are kept in locals for the
        // same reason.
        qputenv("XDG_DATA_HOME", saved);
        QVERIFY(written);
        QCOMPARE(loaded, items);
    }

    void failedWrite_logsOneLine()
    {
        // A regular file where the folder should be: neither mkpath nor the write can succeed.
        const QString blocker = QDir(m_folder).filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        const PendingQueueStore blocked([blocker] { return blocker; });
        StdoutCapture output;
        blocked.saveAll(makeItems(1));
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("⚠️ 待发队列保存失败：")),
                 qPrintable(lines.first()));
        // The line must be longer than its fixed beginning, so some cause has to follow it.
        QVERIFY(lines.first().size() > QStringLiteral("⚠️ 待发队列保存失败：").size());
    }

    void failedEncoding_logsOneLineAndKeepsOldFile()
    {
        const QList<PendingMomentItem> items = makeItems(2);
        store().saveAll(items);
        QList<PendingMomentItem> bad = makeItems(1);
        // JSON has no form for NaN, so this moment cannot be encoded. The failure must show before
        // the existing file is touched, which the load at the end confirms.
        bad.first().payload.photo = PhotoPayload{QStringLiteral("AA=="), std::nullopt,
                                                 std::numeric_limits<double>::quiet_NaN(), std::nullopt};
        StdoutCapture output;
        store().saveAll(bad);
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QStringLiteral("⚠️ 待发队列保存失败：")));
        QCOMPARE(store().loadAll(), items);
    }
};

// These tests need no GUI application. The generated .moc is included because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(PendingQueueStoreTest)
#include "PendingQueueStoreTest.moc"
