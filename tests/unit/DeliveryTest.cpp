/*
 * Tests how moments leave the composer: sent to a connected phone, put in the pending queue when
 * none is around, and flushed from that queue later. The rig's stores and settings are filled
 * before the model is built, the fake sender stands in for the phone, and each test checks the
 * model's lists, the toast and the files on disk against each other. The queue runs newest first
 * and is flushed from its far end, so the oldest moment goes out first. Large queues are read and
 * written off the main thread, so tests wait for the state they need and call
 * waitForPendingWrites() where a background save must have landed. The rule behind most cases is
 * that a moment leaves the editor only once it is delivered or stored.
 */
#include "services/DeviceName.h"
#include "support/ComposerTestRig.h"
#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// The moment is dated minutesAgo × 60 seconds back, so 2 gives 120 seconds ago, and it counts as
// queued at the time it was created. Lists built from these keep the queue's order when the
// smaller number comes first.
PendingMomentItem queued(const QString &body, int minutesAgo)
{
    MomentTransferPayload payload{QUuid::createUuid(), body,
                                  QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo), std::nullopt,
                                  false};
    return PendingMomentItem{payload, payload.createdAt, std::nullopt};
}

// A queued moment with a photo of `base64Length` characters.
PendingMomentItem queuedWithPhoto(const QString &body, int minutesAgo, qsizetype base64Length)
{
    PendingMomentItem item = queued(body, minutesAgo);
    item.payload.photo = PhotoPayload{QString(base64Length, u'A'), std::nullopt, std::nullopt, std::nullopt};
    return item;
}

// Stored moments enough for the launch to read them on a worker.
QList<PendingMomentItem> largeStoredQueue()
{
    // Half the bound plus one, twice, is over the bound whatever its parity: 1000 gives 501 + 501
    // = 1002, and 1001 gives the same. The JSON around the photos only adds to that.
    const qsizetype half = PendingQueueStore::kReadInPlaceBytes / 2 + 1;
    return {queuedWithPhoto(QStringLiteral("B"), 1, half), queuedWithPhoto(QStringLiteral("A"), 2, half)};
}

// Gives an empty array when the file cannot be opened, so in a comparison a missing file and an
// empty one look alike.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Queues are compared by id and order, not item by item, because dates are written only to the
// second and a loaded item can differ from the one in memory.
QList<QUuid> idsOf(const QList<PendingMomentItem> &items)
{
    QList<QUuid> ids;
    for (const PendingMomentItem &item : items)
        ids.append(item.id());
    return ids;
}

} // namespace

class DeliveryTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    void initTestCase()
    {
        // Before any writer thread starts: they must see the read-only mounts too.
        // Where this cannot be had, the tests that need it skip with the reason.
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    // Not on disk, not cleared: the moment stays in the composer until the queue file holds it.
    void enqueue_whenQueueCannotBeSaved_keepsTheMomentInTheComposer()
    {
        const QList<PendingMomentItem> existing{queued(QStringLiteral("old"), 5)};
        QVERIFY(m_rig->pendingQueueStore.saveAll(existing));
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("hello"));
        model->setIsProfessionalInterest(true);
        const QUuid draftId = model->draft()->draftId();

        // Only now, with the stored queue in place and the model running, does the folder become
        // read-only, so the one thing that can fail is the write caused by the tap.
        ReadOnlyFolder folder(m_rig->dir());
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        model->handleSendTapped();
        QVERIFY(model->toast()->message() &&
                model->toast()->message()->startsWith(QStringLiteral("⚠️ 未能存入待发队列：")));
        QCOMPARE(model->draft()->text(), QStringLiteral("hello"));
        QVERIFY(model->draft()->isProfessionalInterest());
        QCOMPARE(model->draft()->draftId(), draftId);
        QCOMPARE(idsOf(model->delivery()->pendingQueue()), idsOf(existing));

        folder.makeWritable();
        // The same moment is sent again without retyping. The failed try must have left the text,
        // the flag and the id intact for this to work.
        model->handleSendTapped();
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("📥 已暂存待发队列（共 2 条），手机上线后自动发送")));
        QVERIFY(model->draft()->text().isEmpty());
        const auto stored = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(stored.size(), 2);
        // The new moment goes to the front and keeps the draft's id, so it is the same moment in
        // the editor, the queue and the file.
        QCOMPARE(stored.first().id(), draftId);
        QVERIFY(stored.first().payload.isProfessionalInterest);
    }

    void enqueue_atTheWriteBound_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("taken");
        // The room is added to the exact size of the file to be written. If the new queue takes
        // 7000 bytes, the bounds tried are 7000, which must be accepted, and 6999, which must not.
        QTest::newRow("fits to the byte") << qint64{0} << true;
        QTest::newRow("one byte past the bound") << qint64{-1} << false;
    }
    // Past the bound the file stays as it was, so the queue still loads whole after a restart.
    void enqueue_atTheWriteBound()
    {
        QFETCH(qint64, room);
        QFETCH(bool, taken);
        const QList<PendingMomentItem> existing{queuedWithPhoto(QStringLiteral("old"), 5, 6000),
                                                queued(QStringLiteral("older"), 6)};
        QVERIFY(m_rig->pendingQueueStore.saveAll(existing));
        const QByteArray before = readFile(m_rig->pendingQueueStore.queueFilePath());
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("hello"));
        model->setIsProfessionalInterest(true);
        const QUuid draftId = model->draft()->draftId();
        // The same moment as the composer makes it; the dates are written to the second.
        PendingMomentItem next = queued(QStringLiteral("hello"), 0);
        next.payload.id = draftId;
        next.payload.isProfessionalInterest = true;
        // Measured in the order the model will write, new moment first. The size must match to the
        // byte, so the moment built here has the composer's id and flag as well as its text.
        const qint64 size = m_rig->pendingQueueStore.encodedSize(QList{next} + existing);
        m_rig->pendingQueueStore.setWriteBound(size + room);

        model->handleSendTapped();
        // The write may run off the main thread, and isSending() stays true until it is done.
        // Checking the file earlier could find the old queue.
        QTRY_VERIFY(!model->delivery()->isSending());
        if (taken) {
            // The size predicted by encodedSize() is the size on disk, which is what lets the
            // bound be checked before anything is written.
            QCOMPARE(QFileInfo(m_rig->pendingQueueStore.queueFilePath()).size(), size);
            QCOMPARE(idsOf(m_rig->pendingQueueStore.loadAll()), QList{draftId} + idsOf(existing));
            QVERIFY(model->draft()->text().isEmpty());
            return;
        }
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(
                     QStringLiteral("⚠️ "
                                    "待发队列已满，请先发送或删除部分待发感悟（内容仍在编辑器中）")));
        QCOMPARE(model->draft()->text(), QStringLiteral("hello"));
        QCOMPARE(model->draft()->draftId(), draftId);
        QVERIFY(model->draft()->isProfessionalInterest());
        QCOMPARE(idsOf(model->delivery()->pendingQueue()), idsOf(existing));
        // Compared byte for byte: the refusal must come before the file is touched, not after a
        // rewrite of the old content.
        QCOMPARE(readFile(m_rig->pendingQueueStore.queueFilePath()), before);
        QCOMPARE(idsOf(m_rig->pendingQueueStore.loadAll()), idsOf(existing));
    }

    void externalSend_pastTheWriteBound_isRefused()
    {
        const QList<PendingMomentItem> existing{queued(QStringLiteral("old"), 5)};
        QVERIFY(m_rig->pendingQueueStore.saveAll(existing));
        const QByteArray before = readFile(m_rig->pendingQueueStore.queueFilePath());
        // The bound is exactly what the file holds already, so one more moment of whatever size is
        // too much.
        m_rig->pendingQueueStore.setWriteBound(m_rig->pendingQueueStore.encodedSize(existing));
        auto model = m_rig->makeModel();
        std::optional<ComposerViewModel::ExternalSendOutcome> outcome;
        auto send = [&]() -> QCoro::Task<> {
            outcome = co_await model->sendExternalMoment(QStringLiteral("hello"), {}, false);
        };
        // Starts the coroutine and drops its task; it goes on by itself on the event loop. The
        // wait below can stand here directly because a test slot returns void.
        send();
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->kind, ComposerViewModel::ExternalSendOutcome::Kind::Refused);
        // The toast for the same refusal in the composer adds that the text is still in the
        // editor. That part is missing here, since an external moment was never in it.
        QCOMPARE(outcome->message,
                 QStringLiteral("⚠️ 待发队列已满，请先发送或删除部分待发感悟"));
        QCOMPARE(readFile(m_rig->pendingQueueStore.queueFilePath()), before);
        QCOMPARE(idsOf(model->delivery()->pendingQueue()), idsOf(existing));
    }

    // A large queue is rewritten off the main thread; the moment shows as queued only once the file
    // holds it, and a second tap meanwhile queues nothing more.
    void enqueue_intoLargeQueue_showsTheMomentOnceOnDisk()
    {
        const QList<PendingMomentItem> stored = largeStoredQueue();
        m_rig->pendingQueueStore.saveAll(stored);
        auto model = m_rig->makeModel();
        // The stored queue is read on a worker, so the test waits for it before it adds anything;
        // arriving first is a case of its own further down.
        QTRY_COMPARE(model->delivery()->pendingQueue().size(), stored.size());
        model->setText(QStringLiteral("hello"));
        const QUuid draftId = model->draft()->draftId();
        const QString path = m_rig->pendingQueueStore.queueFilePath();
        bool shownBeforeOnDisk = false;
        // Runs at every change of the list and looks in the file for the new id, spelled as the
        // file has it: upper case, without braces. Checking only at the end would miss a moment
        // that was shown too early.
        connect(model->delivery(), &Delivery::pendingQueueChanged, this, [&] {
            if (idsOf(model->delivery()->pendingQueue()).contains(draftId) &&
                !readFile(path).contains(draftId.toString(QUuid::WithoutBraces).toUpper().toLatin1()))
                shownBeforeOnDisk = true;
        });
        model->handleSendTapped();
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        QVERIFY(!shownBeforeOnDisk);
        // Exactly one new entry, although the button was tapped twice. The second tap fell while
        // the first one's write was still running.
        QCOMPARE(idsOf(model->delivery()->pendingQueue()), QList{draftId} + idsOf(stored));
        QCOMPARE(idsOf(m_rig->pendingQueueStore.loadAll()), QList{draftId} + idsOf(stored));
        QVERIFY(model->draft()->text().isEmpty());
    }

    // A flush that delivers and rewrites the queue while a new moment is written keeps it on disk.
    void enqueueDuringFlush_keepsTheNewMomentStored()
    {
        const QList<PendingMomentItem> stored = largeStoredQueue();
        m_rig->pendingQueueStore.saveAll(stored);
        // Off before the model is made, or connecting the phone would start a flush of its own and
        // the order of the next steps would be lost.
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        auto model =
            m_rig->makeConnectedModel(ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone")));
        QTRY_COMPARE(model->delivery()->pendingQueue().size(), stored.size());
        model->setText(QStringLiteral("new"));
        const QUuid draftId = model->draft()->draftId();
        model->enqueueCurrentMoment();
        // Called with no turn of the event loop after the enqueue, so both operations are under
        // way at once and both rewrite the same file. Neither may put back a list that lacks the
        // other's change.
        model->sendAllPending(false);
        QTRY_VERIFY(!model->delivery()->isFlushingQueue() && !model->delivery()->isSending());
        // The flush delivered the stored moments. The new one joined too late to be part of it and
        // has to remain.
        QCOMPARE(idsOf(model->delivery()->pendingQueue()), QList{draftId});
        m_rig->pendingQueueStore.waitForPendingWrites();
        QCOMPARE(idsOf(m_rig->pendingQueueStore.loadAll()), QList{draftId});
    }

    // The flush saves in the background; a save that failed there still reaches the user.
    void flush_whenFilesCannotBeSaved_saysSoAfterDelivering()
    {
        const auto a = queued(QStringLiteral("A"), 1);
        QVERIFY(m_rig->pendingQueueStore.saveAll({a}));
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        auto model =
            m_rig->makeConnectedModel(ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone")));
        ReadOnlyFolder folder(m_rig->dir());
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        model->sendAllPending(false);
        QTRY_VERIFY(!model->delivery()->isFlushingQueue());
        // The moment leaves the list because the phone has it, even though the file could not
        // follow.
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        // Two files fail to save here and the toast holds one message at a time, so either warning
        // may be the one that is seen.
        QTRY_VERIFY(
            model->toast()->message() &&
            (model->toast()->message()->startsWith(QStringLiteral("⚠️ 待发队列未能保存：")) ||
             model->toast()->message()->startsWith(QStringLiteral("⚠️ 发送记录未能保存："))));
        // The failing writes must be over before the folder is writable again. A late one would
        // succeed then and remove the moment that the last check expects to find.
        m_rig->pendingQueueStore.waitForPendingWrites();
        folder.makeWritable();
        // The file still holds the delivered moment: it goes again later and the phone says it has it.
        QCOMPARE(m_rig->pendingQueueStore.loadAll().size(), 1);
    }

    void send_whenHistoryCannotBeSaved_stillCountsAsDelivered()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        model->setText(QStringLiteral("hi"));
        ReadOnlyFolder folder(m_rig->dir());
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        // One toast tells both the delivery and the unsaved record, so the warning does not hide
        // the success. The name stands between U+2068 and U+2069, which isolate its text direction
        // so that a right-to-left name cannot reorder the words around it.
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral(
                     "⚠️ 已同步到「\u2068Phone\u2069」，但发送记录未能保存")));
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        // The editor is cleared although the history file was not written: the phone has the
        // moment, and keeping the text would invite a second send.
        QVERIFY(model->draft()->text().isEmpty());
    }

    void lengthLimit_countsVisibleCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sendable");
        // 716 characters leave four to reach the limit. With "abcd" the text counts 720 and may
        // go, with "abcde" it counts 721; the asterisks count for nothing.
        const QString word = QStringLiteral("字").repeated(716);
        QTest::newRow("720 with bold markers") << QStringLiteral("**abcd**") + word << true;
        QTest::newRow("721 with bold markers") << QStringLiteral("**abcde**") + word << false;
        // Each emoji is two code points and four UTF-16 units, so this string has a size() of 2880
        // and still counts as 720.
        QTest::newRow("720 emoji with modifiers") << QStringLiteral("👍🏽").repeated(720) << true;
        QTest::newRow("heading prefix not counted")
            << QStringLiteral("## ") + QStringLiteral("a").repeated(720) << true;
        QTest::newRow("blank") << QStringLiteral(" \n ") << false;
        // One visible character, but 30,001 code points.
        QTest::newRow("combining marks piled on a letter")
            << QStringLiteral("a") + QString(30000, QChar(0x0301)) << false;
        // Short enough, but not sendable for what it contains: a NUL or an unpaired surrogate
        // stops a text whatever its length.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD83D) << false;
    }
    void lengthLimit_countsVisibleCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, sendable);
        auto model = m_rig->makeModel();
        model->setText(text);
        QCOMPARE(model->delivery()->canSend(), sendable);
        // The state of the button and the builder of the payload must agree. If they differed, a
        // tap could be offered that sends nothing, or a text could go out that was shown as too
        // long.
        QCOMPARE(model->buildTransferPayload().has_value(), sendable);
    }

    void tooLong_toastsAndKeepsContent()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("a").repeated(721));
        model->handleSendTapped();
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("内容已超出 720 字上限，请精简后再发")));
        QCOMPARE(model->draft()->text().size(), 721);
    }

    void photoOnly_isNeitherSentNorQueued()
    {
        auto model = m_rig->makeModel();
        ComposerTestAccess::setAttachedPhotoData(*model, QByteArray("jpeg"));
        // Blanks alone count as no text, and the attached photo does not make up for them.
        model->setText(QStringLiteral("  "));
        QVERIFY(!model->delivery()->canSend());
        model->handleSendTapped();
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("请先写点什么再发送")));
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
    }

    void enqueue_withNoPhone_data()
    {
        QTest::addColumn<bool>("autoFlush");
        QTest::addColumn<int>("alreadyQueued");
        QTest::addColumn<QString>("toast");
        // The count in the toast includes the moment just queued: 0 + 1 here and 2 + 1 in the next
        // row. Only with the automatic flush on does the text promise that it will be sent by
        // itself.
        QTest::newRow("auto flush on")
            << true << 0 << QStringLiteral("📥 已暂存待发队列（共 1 条），手机上线后自动发送");
        QTest::newRow("auto flush off")
            << false << 2 << QStringLiteral("📥 手机暂未在线，已暂存待发队列（共 3 条）");
    }
    void enqueue_withNoPhone()
    {
        QFETCH(bool, autoFlush);
        QFETCH(int, alreadyQueued);
        QFETCH(QString, toast);
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), autoFlush);
        QList<PendingMomentItem> existing;
        for (int i = 0; i < alreadyQueued; ++i)
            existing.append(queued(QStringLiteral("old %1").arg(i), 10 + i));
        m_rig->pendingQueueStore.saveAll(existing);

        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("hello"));
        const QUuid draftId = model->draft()->draftId();
        model->handleSendTapped();

        QCOMPARE(model->toast()->message(), std::optional<QString>(toast));
        QCOMPARE(model->delivery()->pendingQueue().size(), alreadyQueued + 1);
        QCOMPARE(model->delivery()->pendingQueue().first().payload.body, QStringLiteral("hello"));
        QCOMPARE(model->delivery()->pendingQueue().first().payload.id, draftId);
        const auto stored = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(stored.size(), alreadyQueued + 1);
        QCOMPARE(stored.first().id(), draftId);
        QVERIFY(model->draft()->text().isEmpty());
        // The next draft gets a new id. With the old one, the next moment typed would have the
        // same identity as the one waiting in the queue.
        QVERIFY(model->draft()->draftId() != draftId);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
    }

    void largeStoredQueue_arrivesAfterLaunchByItself()
    {
        const QList<PendingMomentItem> stored = largeStoredQueue();
        m_rig->pendingQueueStore.saveAll(stored);
        auto model = m_rig->makeModel();
        QTRY_COMPARE(idsOf(model->delivery()->pendingQueue()), idsOf(stored));
    }

    void enqueueBeforeLargeStoredQueueIsIn_keepsStoredMoments()
    {
        const QList<PendingMomentItem> stored = largeStoredQueue();
        m_rig->pendingQueueStore.saveAll(stored);
        // No turn of the event loop after the launch: the stored queue has not been applied yet.
        ComposerViewModel model(ComposerDependencies{
            m_rig->draftStore, m_rig->pendingQueueStore, m_rig->sentHistoryStore, m_rig->trustedPhoneStore,
            m_rig->pairingCodeStore, m_rig->sender, m_rig->polisher, m_rig->settings, m_rig->discovery});
        model.setText(QStringLiteral("new"));
        // The list in memory is still empty at this point. Writing it out with just the new moment
        // would replace the file and lose the stored ones, so they have to be brought in before
        // the write.
        model.handleSendTapped();
        // Two stored moments and the new one, which stays in front of them although they arrived
        // in the list after the launch.
        QTRY_COMPARE(model.delivery()->pendingQueue().size(), 3);
        QCOMPARE(model.delivery()->pendingQueue().first().payload.body, QStringLiteral("new"));
        QCOMPARE(idsOf(model.delivery()->pendingQueue().mid(1)), idsOf(stored));
        QCOMPARE(idsOf(m_rig->pendingQueueStore.loadAll()), idsOf(model.delivery()->pendingQueue()));
        // The load's own arrival later changes nothing.
        QTest::qWait(50);
        QCOMPARE(model.delivery()->pendingQueue().size(), 3);
    }

    void send_success_recordsHistoryAndResets()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        model->setText(QStringLiteral("  **hi**\n"));
        model->setIsProfessionalInterest(true);
        const QUuid id = model->draft()->draftId();
        // Holds back the fake phone's reply until release(), which leaves time to look at the
        // state in the middle of a send.
        m_rig->sender.holdReplies = true;
        model->handleSendTapped();
        // True as soon as the tap returns, without a turn of the event loop. canSend() turns false
        // with it, so a second tap cannot start the same send again.
        QVERIFY(model->delivery()->isSending());
        QVERIFY(!model->delivery()->canSend());
        m_rig->sender.release();
        QTRY_VERIFY(!model->delivery()->isSending());

        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
        const auto &call = m_rig->sender.sendCalls.first();
        QCOMPARE(call.payload.body, QStringLiteral("**hi**"));
        QCOMPARE(call.payload.id, id);
        QVERIFY(call.payload.isProfessionalInterest);
        QCOMPARE(call.code, QStringLiteral("1234"));
        QCOMPARE(call.to.address, phone.endpoint.address);
        QCOMPARE(call.to.port, phone.endpoint.port);
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        QCOMPARE(model->delivery()->sentHistory().first().deviceName, QStringLiteral("Phone"));
        QVERIFY(model->draft()->text().isEmpty());
        QVERIFY(model->draft()->draftId() != id);
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("✅ 已同步到「\u2068Phone\u2069」")));
    }

    void send_duplicateTwice_keepsOneHistoryRecord()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        // The true in the result says that the phone already had this moment. That still counts as
        // delivered, with a toast of its own.
        m_rig->sender.sendScript = [](const FakeMomentSender::SendCall &call) {
            return std::expected<MomentSendResult, SendFailure>(MomentSendResult{call.payload.id, true});
        };
        model->setText(QStringLiteral("x"));
        const QUuid id = model->draft()->draftId();
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("✅ 该感悟已在「\u2068Phone\u2069」中存在")));
        // Same identity again (as if restored): one record, at the front.
        ComposerTestAccess::setDraftId(*model, id);
        model->setText(QStringLiteral("x again"));
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        // History is keyed by id: the second delivery replaces the first record, takes its newer
        // text and does not add a line.
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        QCOMPARE(model->delivery()->sentHistory().first().body, QStringLiteral("x again"));
    }

    void history_isCutTo20()
    {
        // Filled to the limit with "0" to "19", newest first. The new record goes in front and the
        // one at the end, "19", drops out, so "18" is the last.
        QList<SentMomentRecord> history;
        for (int i = 0; i < 20; ++i)
            history.append(SentMomentRecord{QUuid::createUuid(), QString::number(i),
                                            QDateTime::currentDateTimeUtc(), QStringLiteral("P"), false,
                                            false});
        m_rig->sentHistoryStore.saveAll(history);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        model->setText(QStringLiteral("new"));
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        QCOMPARE(model->delivery()->sentHistory().size(), 20);
        QCOMPARE(model->delivery()->sentHistory().first().body, QStringLiteral("new"));
        QCOMPARE(model->delivery()->sentHistory().last().body, QStringLiteral("18"));
    }

    void send_invalidPairingCode_forgetsPhoneAndOpensDialog()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        m_rig->sender.sendScript = [](const FakeMomentSender::SendCall &) {
            return std::expected<MomentSendResult, SendFailure>(
                std::unexpected(MomentSendError::invalidPairingCode()));
        };
        model->setText(QStringLiteral("keep me"));
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        // A refused code is treated as wrong for good: the phone loses its trust and its
        // selection, in the model and in discovery alike, and the dialog opens for that same phone
        // with the reason shown.
        QVERIFY(!m_rig->trustedPhoneStore.isTrusted(phone.id));
        QVERIFY(!model->pairing()->selectedDeviceId());
        QVERIFY(!m_rig->discovery.selectedDeviceId());
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        QCOMPARE(model->pairing()->pairingTargetDevice()->id, phone.id);
        QCOMPARE(model->pairing()->pairingErrorMessage(),
                 std::optional<QString>(MomentSendError::invalidPairingCode().description()));
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("⚠️ ") +
                                        MomentSendError::invalidPairingCode().description()));
        QCOMPARE(model->draft()->text(), QStringLiteral("keep me"));
        // The moment is not queued either; it stays in the editor while the user types a new code.
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
    }

    void send_otherFailure_keepsContent()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        m_rig->sender.sendScript = [](const FakeMomentSender::SendCall &) {
            // A failure need not be a MomentSendError. One of another type is shown with a general
            // prefix in front of its own text.
            return std::expected<MomentSendResult, SendFailure>(
                std::unexpected(JsonError{QStringLiteral("boom")}));
        };
        model->setText(QStringLiteral("keep"));
        model->handleSendTapped();
        QTRY_VERIFY(!model->delivery()->isSending());
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("⚠️ 发送失败：boom")));
        QCOMPARE(model->draft()->text(), QStringLiteral("keep"));
        // Only a refused code costs a phone its trust; after other failures the next try needs no
        // new pairing.
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(phone.id));
    }

    void typingDuringSend_isRefusedSoNothingIsLost()
    {
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        model->setText(QStringLiteral("first"));
        m_rig->sender.holdReplies = true;
        model->handleSendTapped();
        // Locked from the tap on. The editor is cleared after a delivery, so letters typed in
        // between would vanish without having been sent.
        QVERIFY(model->draft()->isEditingLocked());
        QSignalSpy textSpy(model->draft(), &ComposerDraft::textChanged);
        model->setText(QStringLiteral("first and more"));
        QCOMPARE(model->draft()->text(), QStringLiteral("first"));
        QCOMPARE(textSpy.count(), 1); // the refusal is announced so an editor shows the kept text
        m_rig->sender.release();
        QTRY_VERIFY(!model->delivery()->isSending());
        QVERIFY(!model->draft()->isEditingLocked());
        model->setText(QStringLiteral("next"));
        QCOMPARE(model->draft()->text(), QStringLiteral("next"));
    }

    void phonesVisibleNoneSelected_asksToPair()
    {
        auto model = m_rig->makeModel();
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        m_rig->showPhones({phone});
        QTRY_COMPARE(model->pairing()->discoveredDevices().size(), 1);
        model->setText(QStringLiteral("x"));
        model->handleSendTapped();
        // With a phone in sight but none chosen, the tap leads to pairing. The queue is for when
        // no phone is there, so nothing is put in it here.
        QVERIFY(m_rig->pairingCodeEntry.isShowing);
        QCOMPARE(model->pairing()->pairingTargetDevice()->id, phone.id);
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
    }

    void flush_walksOldestFirstAndStopsAtFailure()
    {
        const auto a = queued(QStringLiteral("A"), 1);
        const auto b = queued(QStringLiteral("B"), 2);
        const auto c = queued(QStringLiteral("C"), 3);
        // Stored newest first, so the flush starts at the back: C goes out, B fails, and A is not
        // tried at all, which makes two calls.
        m_rig->pendingQueueStore.saveAll({a, b, c});
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        m_rig->sender.sendScript = [&](const FakeMomentSender::SendCall &call) {
            if (call.payload.id == b.id())
                return std::expected<MomentSendResult, SendFailure>(
                    std::unexpected(MomentSendError::connectionFailed(QStringLiteral("down"))));
            return std::expected<MomentSendResult, SendFailure>(MomentSendResult{call.payload.id, false});
        };
        model->sendAllPending(false);
        QTRY_VERIFY(!model->delivery()->isFlushingQueue());

        QCOMPARE(m_rig->sender.sendCalls.size(), 2);
        QCOMPARE(m_rig->sender.sendCalls[0].payload.body, QStringLiteral("C"));
        QCOMPARE(m_rig->sender.sendCalls[1].payload.body, QStringLiteral("B"));
        const auto queue = model->delivery()->pendingQueue();
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue[0].payload.body, QStringLiteral("A"));
        QCOMPARE(queue[1].payload.body, QStringLiteral("B"));
        const QString description = MomentSendError::connectionFailed(QStringLiteral("down")).description();
        // The error is kept on the moment that failed. A has none, since no attempt was made for
        // it.
        QCOMPARE(queue[1].lastError, std::optional<QString>(description));
        QVERIFY(!queue[0].lastError);
        const auto stored = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(stored.size(), 2);
        // The error is also in the file, so the reason is still known after a restart.
        QCOMPARE(stored[1].lastError, queue[1].lastError);
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        QCOMPARE(model->delivery()->sentHistory().first().body, QStringLiteral("C"));
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("⚠️ 部分发送失败：") + description));
    }

    // What a flush from the tray leaves to say beyond the window: the count and the phone, or why
    // it stopped.
    void flush_tellsItsOutcomeOutOfSight_data()
    {
        // Selects how the fake phone answers: empty means it accepts, "pin" means it refuses the
        // code, and other text becomes the reason of a failed connection.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        // The name as the window shows it, isolated from the text around it.
        const QString phone = DeviceName::forDisplay(QStringLiteral("Phone"), QStringLiteral("p1"));
        QTest::newRow("delivered") << QString() << QStringLiteral("待发感悟已送达")
                                   << QStringLiteral("已将 2 条待发感悟同步到「%1」").arg(phone);
        QTest::newRow("failed") << QStringLiteral("down") << QStringLiteral("待发感悟未能送达")
                                << MomentSendError::connectionFailed(QStringLiteral("down")).description() +
                                       QStringLiteral("（未送达的感悟仍在待发队列中）");
        QTest::newRow("code refused")
            << QStringLiteral("pin") << QStringLiteral("待发感悟未能送达")
            << QStringLiteral("「%1」拒绝了配对码，请打开 Tolvane 重新输入").arg(phone);
    }
    void flush_tellsItsOutcomeOutOfSight()
    {
        QFETCH(QString, failure);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("A"), 1), queued(QStringLiteral("B"), 2)});
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        auto model =
            m_rig->makeConnectedModel(ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone")));
        m_rig->sender.sendScript = [&](const FakeMomentSender::SendCall &call) {
            using Result = std::expected<MomentSendResult, SendFailure>;
            if (failure == QStringLiteral("pin"))
                return Result(std::unexpected(MomentSendError::invalidPairingCode()));
            if (!failure.isEmpty())
                return Result(std::unexpected(MomentSendError::connectionFailed(failure)));
            return Result(MomentSendResult{call.payload.id, false});
        };
        QSignalSpy notices(model.get(), &ComposerViewModel::noticeWorthTelling);
        model->sendAllPending(true);
        QTRY_VERIFY(!model->delivery()->isFlushingQueue());

        // One notice for the whole flush, though two moments were waiting.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), summary);
        QCOMPARE(notices.first().at(1).toString(), body);
    }

    void flush_editsLiveQueueByIdOnly()
    {
        const auto a = queued(QStringLiteral("A"), 1);
        m_rig->pendingQueueStore.saveAll({a});
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        m_rig->sender.holdReplies = true;
        model->sendAllPending(false);
        QVERIFY(model->delivery()->isFlushingQueue());
        // A moment queued while the flush runs stays.
        auto queue = model->delivery()->pendingQueue();
        // Added at the front of a copy of the live list, which is then set back while the reply to
        // A is still held. On release the flush must take out A by its id; writing back the list
        // it started with would lose this moment.
        queue.prepend(queued(QStringLiteral("new"), 0));
        ComposerTestAccess::setPendingQueue(*model, queue);
        m_rig->sender.release();
        QTRY_VERIFY(!model->delivery()->isFlushingQueue());
        QCOMPARE(model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(model->delivery()->pendingQueue().first().payload.body, QStringLiteral("new"));
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("✅ 已将 1 条待发感悟同步到「\u2068Phone\u2069」")));
    }

    // Two trusted phones, each answering only to its own code; the flush to A is on its way when
    // the chosen phone becomes B, by A leaving the network or by the user picking B.
    void flush_whenThePhoneChanges_givesNoPhoneAnotherOnesCode_data()
    {
        QTest::addColumn<bool>("phoneALeaves");
        QTest::addColumn<bool>("autoFlush");
        QTest::newRow("A leaves, auto flush on") << true << true;
        QTest::newRow("A leaves, auto flush off") << true << false;
        QTest::newRow("B picked, auto flush on") << false << true;
        QTest::newRow("B picked, auto flush off") << false << false;
    }
    void flush_whenThePhoneChanges_givesNoPhoneAnotherOnesCode()
    {
        QFETCH(bool, phoneALeaves);
        QFETCH(bool, autoFlush);
        const auto a = ComposerTestRig::phone(QStringLiteral("a"), QStringLiteral("Phone A"), 8421);
        const auto b = ComposerTestRig::phone(QStringLiteral("b"), QStringLiteral("Phone B"), 8422);
        // The port stands for the phone here: a send call records the address it went to, and this
        // table gives the code that belongs to it.
        const QHash<quint16, QString> codes{{a.endpoint.port, QStringLiteral("1111")},
                                            {b.endpoint.port, QStringLiteral("2222")}};
        m_rig->trustedPhoneStore.trust(a.id, a.name, codes.value(a.endpoint.port));
        m_rig->trustedPhoneStore.trust(b.id, b.name, codes.value(b.endpoint.port));
        QList<PendingMomentItem> items;
        // The oldest is "moment 5", at the end of the list. It is the one on its way to A when the
        // phone changes.
        for (int i = 1; i <= 5; ++i)
            items.append(queued(QStringLiteral("moment %1").arg(i), i));
        m_rig->pendingQueueStore.saveAll(items);
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), autoFlush);
        m_rig->sender.sendScript = [&](const FakeMomentSender::SendCall &call) {
            if (call.code != codes.value(call.to.port))
                return std::expected<MomentSendResult, SendFailure>(
                    std::unexpected(MomentSendError::invalidPairingCode()));
            return std::expected<MomentSendResult, SendFailure>(MomentSendResult{call.payload.id, false});
        };
        auto model = m_rig->makeModel();
        QStringList warnings;
        // Collects the warnings as they come. The toast keeps only the latest message, so a brief
        // one would be gone by the end of the test.
        connect(model->toast(), &ComposerToast::messageChanged, this, [&] {
            if (const auto message = model->toast()->message(); message && message->startsWith(u"⚠️"))
                warnings.append(*message);
        });
        // Set before A appears, because with the automatic flush on the first send starts without
        // further action by the test.
        m_rig->sender.holdSends = true;
        m_rig->showPhones({a});
        QTRY_COMPARE(model->pairing()->selectedDeviceId(), std::optional<QString>(a.id));
        // A's own flush: the automatic one when it came online, else the user's.
        if (!autoFlush)
            model->sendAllPending(false);
        QTRY_COMPARE(m_rig->sender.sendCalls.size(), 1);
        if (phoneALeaves) {
            m_rig->showPhones({b});
        } else {
            m_rig->showPhones({a, b});
            QTRY_COMPARE(model->pairing()->discoveredDevices().size(), 2);
            // B is trusted already, so this request selects it directly, as the wait below checks.
            model->requestPairDevice(b);
        }
        QTRY_COMPARE(model->pairing()->selectedDeviceId(), std::optional<QString>(b.id));
        // A still answers the moment that was on its way to it.
        m_rig->sender.holdSends = false;
        // The hold is lifted before the release, so that only the send to A was ever stopped and
        // those that follow to B run through.
        m_rig->sender.release();

        // With the automatic flush on, B's own flush takes the rest.
        if (autoFlush)
            QTRY_VERIFY(model->delivery()->pendingQueue().isEmpty());
        else
            QTRY_VERIFY(!model->delivery()->isFlushingQueue());
        // The main check: every call carried the code of the phone it went to. A flush that kept
        // A's code after the switch, or took B's for A, would fail here.
        for (const FakeMomentSender::SendCall &call : m_rig->sender.sendCalls)
            QCOMPARE(call.code, codes.value(call.to.port));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QCOMPARE(m_rig->sender.sendCalls.first().to.port, a.endpoint.port);
        // History runs newest first, so the last record is the first delivery, the one A still
        // answered.
        QCOMPARE(model->delivery()->sentHistory().last().deviceName, a.name);
        if (autoFlush) {
            // Five calls for five moments: one to A and four to B. Nothing was sent twice on
            // account of the switch.
            QCOMPARE(m_rig->sender.sendCalls.size(), items.size());
            for (qsizetype i = 1; i < items.size(); ++i)
                QCOMPARE(m_rig->sender.sendCalls[i].to.port, b.endpoint.port);
            QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral(
                                                    "🚀 已自动将 4 条待发感悟同步到「\u2068Phone B\u2069」")));
        } else {
            QCOMPARE(m_rig->sender.sendCalls.size(), 1);
            // Without the automatic flush the run stops at the change. "moment 1" to "moment 4"
            // stay queued, without an error, because they were not tried.
            QCOMPARE(idsOf(model->delivery()->pendingQueue()), idsOf(items.first(4)));
            for (const PendingMomentItem &item : model->delivery()->pendingQueue())
                QVERIFY(!item.lastError);
            QCOMPARE(model->toast()->message(),
                     std::optional<QString>(QStringLiteral(
                         "⏸️ 所选手机已变更，剩余 4 条待发感悟仍在队列中")));
        }
        // Both phones keep their trust. A code sent to the wrong phone would have been refused and
        // would have cost that phone its trust.
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(a.id));
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(b.id));
    }

    // The code field may hold a code typed for another phone; the chosen phone gets its own.
    void flush_whileAnotherPhonesCodeIsTyped_sendsTheChosenPhonesCode()
    {
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("A"), 1)});
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        const auto other = ComposerTestRig::phone(QStringLiteral("p2"), QStringLiteral("Other"), 8422);
        auto model = m_rig->makeConnectedModel(phone);
        m_rig->showPhones({phone, other});
        QTRY_COMPARE(model->pairing()->discoveredDevices().size(), 2);
        model->requestPairDevice(other);
        // The code field now belongs to the other phone's pairing, while the first phone is still
        // the selected one. The flush has to take the code stored for that phone, not what is in
        // the field.
        model->setPairingCode(QStringLiteral("9999"));
        model->sendAllPending(false);
        QTRY_VERIFY(!model->delivery()->isFlushingQueue());
        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
        QCOMPARE(m_rig->sender.sendCalls.first().to.port, phone.endpoint.port);
        QCOMPARE(m_rig->sender.sendCalls.first().code, QStringLiteral("1234"));
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
    }

    void autoFlush_withoutPhoneOrCode_doesNothing()
    {
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("A"), 1)});
        auto model = m_rig->makeModel();
        // Passing true keeps the call quiet when there is no phone to send to: no toast and no
        // dialog, although a moment is waiting.
        model->sendAllPending(true);
        QVERIFY(!model->toast()->message());
        QVERIFY(!m_rig->pairingCodeEntry.isShowing);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
    }

    void autoFlushToggledOnTwice_flushesOnce()
    {
        m_rig->pendingQueueStore.saveAll({queued(QStringLiteral("A"), 1)});
        m_rig->settings.setBoolean(QStringLiteral("tolvane.mac.autoFlushOnConnect"), false);
        const auto phone = ComposerTestRig::phone(QStringLiteral("p1"), QStringLiteral("Phone"));
        auto model = m_rig->makeConnectedModel(phone);
        // Lets what the connection set in motion run out while the setting is off, so that the
        // toggles below are the only cause of a flush.
        QTest::qWait(50);
        model->setAutoFlushOnConnect(true);
        model->setAutoFlushOnConnect(false);
        // On, off and on again without a turn of the event loop. Nothing may be sent within the
        // next 300 ms, as turning the setting on starts the flush only after a delay.
        model->setAutoFlushOnConnect(true);
        QTest::qWait(300);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        QTRY_COMPARE(m_rig->sender.sendCalls.size(), 1);
        QTRY_VERIFY(model->delivery()->pendingQueue().isEmpty());
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral(
                                                "🚀 已自动将 1 条待发感悟同步到「\u2068Phone\u2069」")));
        // Long enough for a second delayed flush, left over from the first toggle, to show itself
        // as a further call.
        QTest::qWait(700);
        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
    }

    void togglePendingProfessionalInterest_twiceRestores()
    {
        const auto a = queued(QStringLiteral("A"), 1);
        m_rig->pendingQueueStore.saveAll({a});
        auto model = m_rig->makeModel();
        model->togglePendingProfessionalInterest(a);
        QVERIFY(m_rig->pendingQueueStore.loadAll().first().payload.isProfessionalInterest);
        // The same copy is passed again, with its flag still false. The second call turns the flag
        // off only because the model finds the live item by id and flips that one; flipping the
        // copy would set it to true both times.
        model->togglePendingProfessionalInterest(a);
        QVERIFY(!m_rig->pendingQueueStore.loadAll().first().payload.isProfessionalInterest);
        model->removePendingItem(a);
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        // Removal is saved in the background, so the check for the file has to wait for it. An
        // emptied queue leaves no file behind, not one with an empty list.
        m_rig->pendingQueueStore.waitForPendingWrites();
        QVERIFY(!QFile::exists(m_rig->pendingQueueStore.queueFilePath()));
    }
};

QTEST_MAIN(DeliveryTest)
#include "DeliveryTest.moc"
