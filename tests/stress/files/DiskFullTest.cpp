// Saves into a folder that has run out of room: each store prints its one line, the previous file
// stays whole and no temporary file is left; the composer keeps its lists in memory; and the first
// save once there is room again writes everything out.

#include "ScarceFolder.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"
#include "support/ComposerTestRig.h"
#include "support/StdoutCapture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTest>

namespace {

// Tests match these against the start of printed lines, so they have to agree character for
// character with what the stores print, the final full-width colon included.
const QString kDraftLabel = QStringLiteral("⚠️ 草稿保存失败：");
const QString kQueueLabel = QStringLiteral("⚠️ 待发队列保存失败：");
const QString kHistoryLabel = QStringLiteral("⚠️ 发送记录保存失败：");
const QStringList kLabels{kDraftLabel, kQueueLabel, kHistoryLabel};

// In the order of kLabels.
enum class Target { Draft, Queue, History };

// Longer than the 1 KiB that the file-size limit still allows, as UTF-8 and as JSON.
QString longText(const QString &prefix)
{
    // The 700 repeated characters take three bytes each in UTF-8, 2100 bytes in all, about twice
    // what the file-size limit lets through.
    return prefix + QStringLiteral(" ") + QStringLiteral("字").repeated(700);
}

// The picture depends only on side and colour, so the same arguments paint the same pixels. One
// pixel in five is overwritten by the noise pattern; the rest keep the plain colour.
QByteArray jpeg(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    // Noise keeps the encoder from squeezing the photo below the room a test leaves.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x * 7 + y * 13) % 5 == 0)
                image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// Makes a draft with a fresh id, so two drafts with the same text still compare unequal. The time
// is fixed on a whole second in UTC and survives a file that drops fractions, which lets a loaded
// draft be compared with == directly.
MomentDraft draft(const QString &text, const std::optional<QByteArray> &photo)
{
    MomentDraft d;
    d.id = QUuid::createUuid();
    d.originalText = text;
    d.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
    if (photo) {
        DraftPhotoMetadata metadata;
        // The dimensions are the same for every photo, whatever side it was drawn with; only
        // byteCount follows the bytes passed in.
        metadata.pixelWidth = 64;
        metadata.pixelHeight = 64;
        metadata.byteCount = photo->size();
        d.photoMetadata = metadata;
    }
    return d;
}

// Each call draws a new id, so a list comparison tells items apart even when their bodies match.
// The item carries no photo and no error text, which leaves the body to decide how large the
// stored queue gets.
PendingMomentItem queued(const QString &body)
{
    MomentTransferPayload payload{QUuid::createUuid(), body,
                                  QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC), std::nullopt, false};
    return PendingMomentItem{payload, payload.createdAt, std::nullopt};
}

SentMomentRecord sent(const QString &body)
{
    return SentMomentRecord{
        QUuid::createUuid(),     body,  QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC),
        QStringLiteral("Phone"), false, false};
}

// Every file in the folder with its bytes: a leftover temporary file shows up here too.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Without QDir::Hidden the listing would leave out names that begin with a dot, and a
    // temporary file named that way would go unnoticed.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    // The map is ordered by file name, so two snapshots compare equal exactly when names and bytes
    // both match, whatever order the folder listed them in.
    return files;
}

// The one failure line of a save: the label and a description of what went wrong.
bool isFailureLine(const QString &line, const QString &label)
{
    // The order of the two tests matters: sliced() needs a position inside the string, which only
    // the successful startsWith() guarantees. A line holding the bare label and spaces does not
    // count, because the reason is missing.
    return line.startsWith(label) && !line.sliced(label.size()).trimmed().isEmpty();
}

// A list as its file holds it: the file keeps whole seconds of the composer's times.
template <typename T> QJsonArray asStored(const QList<T> &list)
{
    // Both sides of a comparison go through this, so a time with milliseconds in memory and its
    // whole-second copy read from the file give the same JSON. A list that cannot be encoded comes
    // out as an empty array.
    const auto array =
        JsonForms::encodeArray(list, [](const T &entry) { return entry.toJson(DateForm::Iso); });
    return array ? *array : QJsonArray();
}

// The lines `action` prints. It must not check anything itself: a failure message would be
// captured with the rest and lost.
QStringList linesOf(const std::function<void()> &action)
{
    // The capture lasts as long as this object, so the lines are collected before it goes out of
    // scope and later output is printed normally.
    StdoutCapture output;
    action();
    return output.lines();
}

// Adds one row for each way of running out of room. The caller must have added the "method" column
// first, and only that column, since each row fills a single cell.
void addMethodRows(const char *what)
{
    QTest::newRow(qPrintable(QStringLiteral("%1, full tmpfs").arg(QLatin1String(what))))
        << ScarceFolder::Method::Tmpfs;
    QTest::newRow(qPrintable(QStringLiteral("%1, file-size limit").arg(QLatin1String(what))))
        << ScarceFolder::Method::FileSizeLimit;
}

} // namespace

// The macro has to stand outside every namespace, although Target itself lives in the anonymous
// one.
Q_DECLARE_METATYPE(ScarceFolder::Method)
Q_DECLARE_METATYPE(Target)

class DiskFullTest : public QObject
{
    Q_OBJECT
private:
    // Reads the "method" cell of the current row, so it works only inside a test whose data
    // function has that column. It returns null with a reason instead of skipping itself, because
    // QSKIP leaves just the function it is written in.
    std::unique_ptr<ScarceFolder> scarceFolder(QString *reason)
    {
        QFETCH(ScarceFolder::Method, method);
        return ScarceFolder::make(method, reason);
    }

private Q_SLOTS:
    void storeSave_withoutRoom_logsAndKeepsPreviousFile_data()
    {
        QTest::addColumn<ScarceFolder::Method>("method");
        QTest::addColumn<Target>("target");
        // Three stores times two methods give six rows, each an independent run with its own
        // folder.
        for (const auto &[name, target] :
             {std::pair{"draft", Target::Draft}, std::pair{"queue", Target::Queue},
              std::pair{"history", Target::History}}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, full tmpfs").arg(QLatin1String(name))))
                << ScarceFolder::Method::Tmpfs << target;
            QTest::newRow(qPrintable(QStringLiteral("%1, file-size limit").arg(QLatin1String(name))))
                << ScarceFolder::Method::FileSizeLimit << target;
        }
    }
    void storeSave_withoutRoom_logsAndKeepsPreviousFile()
    {
        QFETCH(Target, target);
        QString reason;
        const auto folder = scarceFolder(&reason);
        if (!folder)
            QSKIP(qPrintable(reason));
        // The lambda holds its own copy of the path, so the stores do not reach into the folder
        // object when they ask where to write.
        const auto inFolder = [path = folder->path()] {
            return path;
        };
        DraftStore draftStore(inFolder);
        PendingQueueStore queueStore(inFolder);
        SentHistoryStore historyStore(inFolder);

        const QByteArray firstPhoto = jpeg(32, qRgb(200, 40, 40));
        const QByteArray secondPhoto = jpeg(64, qRgb(40, 200, 40));
        const MomentDraft firstDraft = draft(QStringLiteral("第一版"), firstPhoto);
        // The second version needs the long text: a short draft.json could still fit under the 1
        // KiB limit, and the failure would then come from the photo, after draft.json had already
        // been replaced.
        const MomentDraft secondDraft = draft(longText(QStringLiteral("第二版")), secondPhoto);
        const QList<PendingMomentItem> firstQueue{queued(QStringLiteral("一"))};
        // The newer item goes in front of the old one, the way the queue grows in use, and its
        // long body pushes the whole file past the limit.
        const QList<PendingMomentItem> secondQueue{queued(longText(QStringLiteral("二"))),
                                                   firstQueue.first()};
        const QList<SentMomentRecord> firstHistory{sent(QStringLiteral("一"))};
        const QList<SentMomentRecord> secondHistory{sent(longText(QStringLiteral("二"))),
                                                    firstHistory.first()};
        // Relies on Target and kLabels being in the same order: Target::Queue is 1 and picks the
        // queue label.
        const QString label = kLabels.at(int(target));

        // One entry point for all three stores: false writes the first version and true the
        // second, so the steps below read the same for each row.
        const auto save = [&](bool second) {
            switch (target) {
            case Target::Draft:
                draftStore.save(second ? secondDraft : firstDraft, second ? secondPhoto : firstPhoto);
                break;
            case Target::Queue:
                queueStore.saveAll(second ? secondQueue : firstQueue);
                break;
            case Target::History:
                historyStore.saveAll(second ? secondHistory : firstHistory);
                break;
            }
        };
        // Reads back through the store rather than from the raw bytes, so it also shows that the
        // file still parses. The lists must match in order as well as in content.
        const auto holds = [&](bool second) {
            switch (target) {
            case Target::Draft: {
                const auto loaded = draftStore.load();
                return loaded && loaded->draft == (second ? secondDraft : firstDraft);
            }
            case Target::Queue:
                return queueStore.loadAll() == (second ? secondQueue : firstQueue);
            case Target::History:
                return historyStore.loadAll() == (second ? secondHistory : firstHistory);
            }
            return false;
        };

        // The first version is written while there is room, and the snapshot is taken before the
        // room goes; it is what the failed save is measured against.
        save(false);
        QVERIFY(holds(false));
        const QMap<QString, QByteArray> before = filesIn(folder->path());

        QString error;
        QVERIFY2(folder->takeAllRoom(&error), qPrintable(error));
        const QStringList lines = linesOf([&] { save(true); });
        // Room comes back before the first check: a failed check leaves the function at once, and
        // a file-size limit holds for the whole process, not just for this folder.
        folder->giveRoomBack();
        // Exactly one line: silence would hide the loss, and a second line would mean the same
        // failure is reported twice.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(isFailureLine(lines.first(), label), qPrintable(lines.first()));
        qInfo("%s", qPrintable(lines.first()));
        // Comparing the whole folder catches a shortened file, a changed one and an extra one in a
        // single check.
        QCOMPARE(filesIn(folder->path()), before);
        QVERIFY(holds(false));

        // Room again: the next save goes through.
        QCOMPARE(linesOf([&] { save(true); }), QStringList());
        // The same data that failed is now on disk, so the failed attempt left nothing behind that
        // blocks a later save.
        QVERIFY(holds(true));
    }

    // The draft's photo is written after draft.json: with room for the one and not the other the
    // new draft.json stands beside the previous photo, which stays whole.
    void draftPhoto_withoutRoom_keepsPreviousPhotoWhole_data()
    {
        QTest::addColumn<ScarceFolder::Method>("method");
        addMethodRows("photo");
    }
    void draftPhoto_withoutRoom_keepsPreviousPhotoWhole()
    {
        QString reason;
        const auto folder = scarceFolder(&reason);
        if (!folder)
            QSKIP(qPrintable(reason));
        DraftStore store([path = folder->path()] { return path; });
        const QByteArray firstPhoto = jpeg(48, qRgb(200, 40, 40));
        const QByteArray secondPhoto = jpeg(160, qRgb(40, 40, 200));
        // The photo needs more than three blocks of 4 KiB. It therefore cannot fit in the one
        // block left below, even if replacing draft.json gives its old block back.
        QVERIFY2(secondPhoto.size() > 3 * 4096, QByteArray::number(secondPhoto.size()).constData());
        store.save(draft(QStringLiteral("第一版"), firstPhoto), firstPhoto);
        const MomentDraft second = draft(QStringLiteral("第二版"), secondPhoto);

        QString error;
        // The 4096 bytes mean different things for the two methods: on the tmpfs it is the space
        // left for everything together, under the limit it is the most any single file may reach.
        // The short draft.json fits either way and the photo does not.
        QVERIFY2(folder->leaveRoomFor(4096, &error), qPrintable(error));
        const QStringList lines = linesOf([&] { store.save(second, secondPhoto); });
        folder->giveRoomBack();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(isFailureLine(lines.first(), kDraftLabel), qPrintable(lines.first()));
        const QMap<QString, QByteArray> files = filesIn(folder->path());
        // keys() comes sorted, and '.' sorts before '_', so draft.json is first. Comparing the
        // full list also rules out a leftover temporary file.
        QCOMPARE(files.keys(),
                 (QStringList{QStringLiteral("draft.json"), QStringLiteral("draft_photo.jpg")}));
        // This is the new draft, whose metadata gives the size of the second photo, while the
        // photo file still holds the first one.
        QCOMPARE(files.value(QStringLiteral("draft.json")), DraftStore::encode(second));
        QCOMPARE(files.value(QStringLiteral("draft_photo.jpg")), firstPhoto);

        // Repeating the identical save is enough to bring the two files back in step.
        QCOMPARE(linesOf([&] { store.save(second, secondPhoto); }), QStringList());
        const auto loaded = store.load();
        QVERIFY(loaded);
        QCOMPARE(loaded->photoData, std::optional(secondPhoto));
    }

    // The composer's draft, queue and history saves all fail while there is no room; it keeps
    // everything in memory, and its next saves write it all out.
    void composer_withoutRoom_keepsListsInMemory_data()
    {
        QTest::addColumn<ScarceFolder::Method>("method");
        addMethodRows("composer");
    }
    void composer_withoutRoom_keepsListsInMemory()
    {
        QString reason;
        const auto folder = scarceFolder(&reason);
        if (!folder)
            QSKIP(qPrintable(reason));
        const auto inFolder = [path = folder->path()] {
            return path;
        };
        DraftStore draftStore(inFolder);
        PendingQueueStore queueStore(inFolder);
        SentHistoryStore historyStore(inFolder);
        // Both stored entries are long on purpose. Later versions of the queue and history files
        // that still contain them exceed 1 KiB, so under the file-size limit those saves fail
        // whatever is added.
        const PendingMomentItem waiting = queued(longText(QStringLiteral("早先排队")));
        const SentMomentRecord delivered = sent(longText(QStringLiteral("早先发送")));
        // Both lists must be on disk before the model is created, because the checks below expect
        // it to start with them.
        queueStore.saveAll({waiting});
        historyStore.saveAll({delivered});

        ComposerTestRig rig;
        const DiscoveredDevice phone =
            ComposerTestRig::phone(QStringLiteral("phone-1"), QStringLiteral("Phone"));
        rig.trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
        ComposerDependencies dependencies{
            draftStore, queueStore,   historyStore, rig.trustedPhoneStore, rig.pairingCodeStore,
            rig.sender, rig.polisher, rig.settings, rig.discovery};
        ComposerViewModel model(dependencies);
        QCoreApplication::processEvents();
        // Without this the waiting moment could be sent as soon as the phone appears further down,
        // and the checks that the queue is unchanged would no longer hold.
        model.setAutoFlushOnConnect(false);
        QCOMPARE(model.delivery()->pendingQueue(), QList<PendingMomentItem>{waiting});
        QCOMPARE(model.delivery()->sentHistory(), QList<SentMomentRecord>{delivered});
        model.setText(longText(QStringLiteral("有空间时的草稿")));
        // Puts a draft on disk while there is room, so that the failing save has a previous
        // draft.json to leave alone.
        model.persistDraftImmediately();
        const QMap<QString, QByteArray> before = filesIn(folder->path());
        QVERIFY(before.contains(QStringLiteral("draft.json")));

        // Reduces each line to its label, because the description after it varies with the cause.
        // A line that fits no label is kept whole, so the comparison fails and shows the
        // unexpected text.
        const auto failureLabels = [](const QStringList &lines) {
            QStringList labels;
            for (const QString &line : lines) {
                const auto label = std::find_if(kLabels.cbegin(), kLabels.cend(),
                                                [&](const QString &l) { return isFailureLine(line, l); });
                labels.append(label != kLabels.cend() ? *label : line);
            }
            return labels;
        };
        // Sending finishes through the event loop, so this waits up to five seconds and returns
        // whether it ended. It checks nothing itself because it runs inside linesOf.
        const auto sendAndWait = [&model] {
            model.handleSendTapped();
            return QTest::qWaitFor([&] { return !model.delivery()->isSending(); }, 5000);
        };

        QString error;
        // The room stays taken through the next three failures. If a check fails in between, the
        // folder's destructor gives it back.
        QVERIFY2(folder->takeAllRoom(&error), qPrintable(error));

        const QString unsaved = longText(QStringLiteral("写不下的草稿"));
        model.setText(unsaved);
        QCOMPARE(failureLabels(linesOf([&] { model.persistDraftImmediately(); })), QStringList{kDraftLabel});
        QCOMPARE(model.draft()->text(), unsaved);
        QVERIFY(model.draft()->draftSaveError());
        QCOMPARE(filesIn(folder->path()), before);

        // No phone on the network, and no room for the queue: the moment is not queued but stays
        // in the composer as it is, and nothing on disk changes.
        const QString queuedText = longText(QStringLiteral("写不下的排队"));
        model.setText(queuedText);
        QCOMPARE(failureLabels(linesOf([&] { model.handleSendTapped(); })), QStringList{kQueueLabel});
        QCOMPARE(model.delivery()->pendingQueue(), QList<PendingMomentItem>{waiting});
        QCOMPARE(model.draft()->text(), queuedText);
        // Only the beginning is compared, since the rest of the message carries the reason.
        QVERIFY(model.toast()->message()->startsWith(QStringLiteral("⚠️ 未能存入待发队列：")));
        QCOMPARE(queueStore.loadAll(), QList<PendingMomentItem>{waiting});
        QCOMPARE(filesIn(folder->path()), before);

        rig.showPhones({phone});
        // The phone's state may arrive through the event loop, so the check is retried instead of
        // made once.
        QTRY_VERIFY(model.pairing()->isPhoneOnline());
        const QString sentText = longText(QStringLiteral("写不下的发送记录"));
        model.setText(sentText);
        bool sendEnded = false;
        // Only the history label is expected: the send itself goes through, and the record of it
        // is what cannot be written.
        QCOMPARE(failureLabels(linesOf([&] { sendEnded = sendAndWait(); })), QStringList{kHistoryLabel});
        QVERIFY(sendEnded);
        // One call means that only the new moment went out and the waiting one was not sent along
        // with it.
        QCOMPARE(rig.sender.sendCalls.size(), 1);
        QCOMPARE(model.delivery()->sentHistory().size(), 2);
        QCOMPARE(model.delivery()->sentHistory().first().body, sentText);
        QCOMPARE(model.delivery()->sentHistory().last(), delivered);
        // Memory and file now differ on purpose: two records in the composer, newest first, and
        // still the single old one on disk.
        QCOMPARE(historyStore.loadAll(), QList<SentMomentRecord>{delivered});
        QCOMPARE(model.toast()->message(),
                 std::optional<QString>(QStringLiteral(
                     "⚠️ 已同步到「\u2068Phone\u2069」，但发送记录未能保存")));
        QCOMPARE(model.delivery()->pendingQueue(), QList<PendingMomentItem>{waiting});
        QCOMPARE(queueStore.loadAll(), QList<PendingMomentItem>{waiting});

        // Room again: the first save of each list writes the whole list the composer kept.
        folder->giveRoomBack();
        // Flipping the flag on a waiting moment is a change that makes the composer save its
        // queue, without sending anything.
        QCOMPARE(linesOf([&] {
                     model.togglePendingProfessionalInterest(model.delivery()->pendingQueue().first());
                 }),
                 QStringList());
        QCOMPARE(asStored(queueStore.loadAll()), asStored(model.delivery()->pendingQueue()));
        model.setText(QStringLiteral("有空间后发送"));
        QCOMPARE(linesOf([&] { sendEnded = sendAndWait(); }), QStringList());
        QVERIFY(sendEnded);
        // Three records: the one from the start, the one whose save failed and the new one. The
        // file has to hold all three, which shows that the failed record was only late, not lost.
        QCOMPARE(model.delivery()->sentHistory().size(), 3);
        QCOMPARE(asStored(historyStore.loadAll()), asStored(model.delivery()->sentHistory()));
        model.setText(QStringLiteral("有空间后的草稿"));
        QCOMPARE(linesOf([&] { model.persistDraftImmediately(); }), QStringList());
        const auto loaded = draftStore.load();
        QVERIFY(loaded);
        QCOMPARE(loaded->draft.originalText, QStringLiteral("有空间后的草稿"));
        // The earlier failure had set this error; the successful save has to clear it.
        QVERIFY(!model.draft()->draftSaveError());
    }
};

QTEST_MAIN(DiskFullTest)
#include "DiskFullTest.moc"
