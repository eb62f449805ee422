/*
 * Tests moments handed in from outside the window through sendExternalMoment(), and the draft save
 * made before quitting. An accepted moment is first written to the pending queue, then reported
 * through the onQueued callback, and then delivered if a phone is connected; otherwise it waits on
 * disk for one. The outcome is Delivered, Queued or Refused, and a refusal must leave nothing
 * behind in the queue. The composer's own draft stays out of this path, which the tests check by
 * its text, its id and the draft store. The fake sender records each call and can be scripted to
 * fail.
 */
#include "support/ComposerTestRig.h"
#include "support/ImageBytes.h"
#include "support/ReadOnlyFolder.h"

#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using Outcome = ComposerViewModel::ExternalSendOutcome;

namespace {

const DiscoveredDevice kPhone =
    ComposerTestRig::phone(QStringLiteral("phone-1"), QStringLiteral("Lin's iPhone"));

// Runs the coroutine to its end on this thread's event loop.
Outcome sendAndWait(ComposerViewModel &model, const QString &text, const QString &photo = {},
                    bool card = false, Delivery::QueuedCallback onQueued = {})
{
    // Stays empty until the coroutine has finished, which is how the wait below tells "not done
    // yet" from a real outcome.
    std::optional<Outcome> outcome;
    // The coroutine reaches its captures through this lambda object, so the lambda is a named
    // local that lives on during the wait. Called as a temporary, it would leave the resumed
    // coroutine with dangling captures.
    auto task = [&]() -> QCoro::Task<> {
        outcome = co_await model.sendExternalMoment(text, photo, card, onQueued);
    };
    task();
    // On failure the QTRY macros use a plain return, which does not compile in a function that
    // returns a value. The void lambda gives them something to return from; after a timeout the
    // caller gets a default Outcome and the test is already marked as failed.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 15000);
    }();
    return outcome.value_or(Outcome{});
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

class DeliveryExternalSendTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    void initTestCase()
    {
        // Before any writer thread starts: they must see the read-only mount too.
        QString whyNot;
        // The reason is dropped here. The test that needs the read-only folder asks again through
        // makeReadOnly() and skips with the reason it gets there.
        ReadOnlyFolder::prepare(&whyNot);
    }
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void phoneOnline_deliversAndRecordsWithoutTouchingTheDraft()
    {
        auto model = m_rig->makeConnectedModel(kPhone);
        model->setText(QStringLiteral("my own draft"));
        const QUuid draftId = model->draft()->draftId();

        const Outcome outcome =
            sendAndWait(*model, QStringLiteral("  **hello** from the shell \n"), {}, true);

        QCOMPARE(outcome.kind, Outcome::Kind::Delivered);
        QVERIFY2(outcome.message.contains(kPhone.name), qPrintable(outcome.message));
        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
        const MomentTransferPayload payload = m_rig->sender.sendCalls.first().payload;
        // The blanks and the line end around the text are trimmed, while the bold markers inside
        // it go out as written.
        QCOMPARE(payload.body, QStringLiteral("**hello** from the shell"));
        QVERIFY(payload.isProfessionalInterest);
        // The external moment has an id of its own. With the draft's id, a later send of the draft
        // would look like the same moment again.
        QVERIFY(payload.id != draftId);
        QCOMPARE(m_rig->sender.sendCalls.first().code, QStringLiteral("1234"));
        QCOMPARE(model->delivery()->sentHistory().size(), 1);
        QCOMPARE(m_rig->sentHistoryStore.loadAll().first().id, payload.id);
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        // The delivered moment is taken out of the queue file by a background write. Without this
        // wait the file could still show it.
        m_rig->pendingQueueStore.waitForPendingWrites();
        QVERIFY(m_rig->pendingQueueStore.loadAll().isEmpty());
        QCOMPARE(model->draft()->text(), QStringLiteral("my own draft"));
        QCOMPARE(model->draft()->draftId(), draftId);
    }

    void noPhone_queuesAndGoesOutWhenTheTrustedPhoneAppears()
    {
        // The phone is trusted with its code but not yet on the network. That is enough for the
        // model to select it and flush by itself once showPhones() makes it appear, with no call
        // from the test.
        m_rig->trustedPhoneStore.trust(kPhone.id, kPhone.name, QStringLiteral("1234"));
        auto model = m_rig->makeModel();

        const Outcome outcome = sendAndWait(*model, QStringLiteral("while offline"));

        QCOMPARE(outcome.kind, Outcome::Kind::Queued);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        const auto stored = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().payload.body, QStringLiteral("while offline"));
        QCOMPARE(stored.first().lastError, std::nullopt);
        // The moment went straight to the queue and was never saved as a draft on its way.
        QVERIFY(!m_rig->draftStore.load().has_value());

        m_rig->showPhones({kPhone});
        QTRY_VERIFY_WITH_TIMEOUT(model->delivery()->pendingQueue().isEmpty(), 5000);
        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
        QCOMPARE(model->delivery()->sentHistory().first().body, QStringLiteral("while offline"));
    }

    void failedDelivery_staysQueuedWithItsError()
    {
        auto model = m_rig->makeConnectedModel(kPhone);
        m_rig->sender.sendScript =
            [](const FakeMomentSender::SendCall &) -> std::expected<MomentSendResult, SendFailure> {
            return std::unexpected(SendFailure(MomentSendError::serverError(QStringLiteral("busy"))));
        };

        const Outcome outcome = sendAndWait(*model, QStringLiteral("try me"));

        // A failed delivery still counts as Queued, not Refused, because the moment is already on
        // disk. The difference from one that was never tried is lastError, which is empty in the
        // offline test above.
        QCOMPARE(outcome.kind, Outcome::Kind::Queued);
        const auto stored = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.first().lastError.has_value());
        QVERIFY(!stored.first().lastError->isEmpty());
        QVERIFY(model->delivery()->sentHistory().isEmpty());
        // A headless caller opens no dialog and costs the phone its trust.
        QVERIFY(!m_rig->pairingCodeEntry.isShowing);
        QVERIFY(m_rig->trustedPhoneStore.isTrusted(kPhone.id));
    }

    // Nobody may be looking at the window: the failure is worth telling beyond it, with the
    // reason and where the moment is.
    void failedDelivery_isWorthTellingOutOfSight()
    {
        auto model = m_rig->makeConnectedModel(kPhone);
        m_rig->sender.sendScript =
            [](const FakeMomentSender::SendCall &) -> std::expected<MomentSendResult, SendFailure> {
            return std::unexpected(SendFailure(MomentSendError::serverError(QStringLiteral("busy"))));
        };
        // The spy has to be connected before the send, since the notice is emitted while
        // sendAndWait() is still running.
        QSignalSpy notices(model.get(), &ComposerViewModel::noticeWorthTelling);

        sendAndWait(*model, QStringLiteral("try me"));

        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("感悟未能送达"));
        const QString description = MomentSendError::serverError(QStringLiteral("busy")).description();
        QCOMPARE(notices.first().at(1).toString(),
                 description + QStringLiteral("（未送达的感悟仍在待发队列中）"));
    }

    // The caller hears of the queue file before the delivery starts, so a composer that dies in
    // the middle of it still leaves the caller knowing the moment is kept.
    void onQueued_comesOnceTheMomentIsOnDisk_beforeTheDelivery()
    {
        auto model = m_rig->makeConnectedModel(kPhone);
        QStringList told;
        QList<PendingMomentItem> storedWhenTold;
        // -1 cannot be a real count, so the 0 expected below also proves that the callback ran.
        qsizetype sendsWhenTold = -1;
        const auto onQueued = [&](const QString &message) {
            told.append(message);
            // Reads the file, not the model's list, at the moment of the call. That is the promise
            // under test: whoever is told can rely on the disk.
            storedWhenTold = m_rig->pendingQueueStore.loadAll();
            sendsWhenTold = m_rig->sender.sendCalls.size();
        };

        const Outcome outcome = sendAndWait(*model, QStringLiteral("kept first"), {}, false, onQueued);

        QCOMPARE(outcome.kind, Outcome::Kind::Delivered);
        QCOMPARE(told, QStringList{QStringLiteral("已暂存待发队列")});
        QCOMPARE(sendsWhenTold, 0);
        QCOMPARE(storedWhenTold.size(), 1);
        QCOMPARE(storedWhenTold.first().payload.body, QStringLiteral("kept first"));
        QCOMPARE(storedWhenTold.first().id(), m_rig->sender.sendCalls.first().payload.id);
    }

    void photo_isProcessedLikeAPickedFile()
    {
        auto model = m_rig->makeConnectedModel(kPhone);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_rig->m_root.filePath(QStringLiteral("shot.png"));
        QVERIFY(image.save(path));

        QCOMPARE(sendAndWait(*model, QStringLiteral("with a photo"), path).kind, Outcome::Kind::Delivered);

        const auto photo = m_rig->sender.sendCalls.first().payload.photo;
        QVERIFY(photo.has_value());
        // Every JPEG starts with the bytes FF D8. The source was saved as PNG, so finding them
        // shows that the picture was encoded anew and not passed through.
        QVERIFY(QByteArray::fromBase64(photo->jpegBase64.toLatin1()).startsWith("\xff\xd8"));
        QVERIFY(model->delivery()->sentHistory().first().hasPhoto);
    }

    void refusedInput_queuesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("messagePart");
        // Qt Test calls the data function before init() has made the rig for a row, so the folder
        // is not known yet. The test puts the real path in place of this marker.
        const QString dir = QStringLiteral("@dir@");
        QTest::newRow("blank") << QStringLiteral(" \n ") << QString() << QStringLiteral("请先写点什么再发送");
        QTest::newRow("721 characters")
            << QStringLiteral("a").repeated(721) << QString() << QStringLiteral("720 字上限");
        QTest::newRow("huge text") << QStringLiteral("**").repeated(100000) << QString()
                                   << QStringLiteral("720 字上限");
        // One visible character, 30,001 code points.
        QTest::newRow("30000 combining marks") << QStringLiteral("a") + QString(30000, QChar(0x0301))
                                               << QString() << QStringLiteral("720 字上限");
        // A QString can hold these, but an unpaired surrogate has no valid UTF-8 form. The rows
        // cover both halves on their own and an embedded NUL.
        const QString unsendable = QStringLiteral("空字符或不成对的代理项");
        QTest::newRow("lone high surrogate")
            << QStringLiteral("hi ") + QChar(0xd83d) << QString() << unsendable;
        QTest::newRow("lone low surrogate")
            << QStringLiteral("hi ") + QChar(0xdc4d) + QStringLiteral(" there") << QString() << unsendable;
        QTest::newRow("NUL") << QStringLiteral("hi") + QChar(0) + QStringLiteral("there") << QString()
                             << unsendable;
        // A relative path would be resolved against the composer's working directory, which need
        // not be the caller's.
        QTest::newRow("relative photo")
            << QStringLiteral("hi") << QStringLiteral("shot.png") << QStringLiteral("绝对路径");
        QTest::newRow("missing photo")
            << QStringLiteral("hi") << dir + QStringLiteral("/none.jpg") << QStringLiteral("none.jpg");
        QTest::newRow("directory") << QStringLiteral("hi") << dir << QStringLiteral("不是普通文件");
        QTest::newRow("fifo") << QStringLiteral("hi") << dir + QStringLiteral("/fifo")
                              << QStringLiteral("不是普通文件");
        // This device never runs out of bytes, so reading it to the end would not return. As with
        // the pipe above, the type has to be checked before the content.
        QTest::newRow("/dev/zero") << QStringLiteral("hi") << QStringLiteral("/dev/zero")
                                   << QStringLiteral("不是普通文件");
        QTest::newRow("not an image")
            << QStringLiteral("hi") << dir + QStringLiteral("/notes.jpg") << QStringLiteral("⚠️ ");
        QTest::newRow("over the pixel cap")
            << QStringLiteral("hi") << dir + QStringLiteral("/huge.png") << QStringLiteral("⚠️ ");
    }
    void refusedInput_queuesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, photo);
        QFETCH(QString, messagePart);
        const QString dir = m_rig->dir();
        photo.replace(QStringLiteral("@dir@"), dir);
        // Made for every row, whether the row uses it or not. Each row gets a fresh rig, so
        // mkfifo() does not meet a pipe left by the row before.
        QCOMPARE(::mkfifo(QFile::encodeName(dir + QStringLiteral("/fifo")).constData(), 0600), 0);
        writeFile(dir + QStringLiteral("/notes.jpg"), "just some words");
        // A header that promises 20000 × 20000 pixels, far over the cap, with almost no data.
        writeFile(dir + QStringLiteral("/huge.png"), ImageBytes::pngClaiming(20000, 20000));
        auto model = m_rig->makeConnectedModel(kPhone);
        bool told = false;

        const Outcome outcome =
            sendAndWait(*model, text, photo, false, [&](const QString &) { told = true; });

        QCOMPARE(outcome.kind, Outcome::Kind::Refused);
        QVERIFY2(outcome.message.contains(messagePart), qPrintable(outcome.message));
        QVERIFY(!told);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        // Stronger than an empty list: the queue file was not even created.
        QVERIFY(!QFile::exists(m_rig->pendingQueueStore.queueFilePath()));
    }

    // Nothing is reported as queued that is not on disk.
    void queueNotSaved_isRefused()
    {
        auto model = m_rig->makeModel();
        // Made read-only only after the model is up, so the launch itself runs on a writable
        // folder and the queue write is what fails.
        ReadOnlyFolder folder(m_rig->dir());
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));

        const Outcome outcome = sendAndWait(*model, QStringLiteral("nowhere to go"));

        QCOMPARE(outcome.kind, Outcome::Kind::Refused);
        QVERIFY2(outcome.message.startsWith(QStringLiteral("⚠️ 待发队列未能保存：")),
                 qPrintable(outcome.message));
        QVERIFY(model->delivery()->pendingQueue().isEmpty());
        folder.makeWritable();
        QVERIFY(m_rig->pendingQueueStore.loadAll().isEmpty());
    }

    void saveBeforeQuit_writesTheDraftStillWaitingForItsDebounce()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("typed just now"));
        // setText() only schedules a save, and no event loop has run since, so nothing is on disk.
        // The load after saveBeforeQuit() also comes without a turn of the loop, so the write must
        // be complete when that call returns.
        QVERIFY(!m_rig->draftStore.load().has_value());
        model->saveBeforeQuit();
        const auto loaded = m_rig->draftStore.load();
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->draft.originalText, QStringLiteral("typed just now"));
    }
};

QTEST_GUILESS_MAIN(DeliveryExternalSendTest)
#include "DeliveryExternalSendTest.moc"
