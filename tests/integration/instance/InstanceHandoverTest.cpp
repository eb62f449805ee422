// The command line against a composer living in this test's process, with a fake phone: the
// window comes to the front, moments are delivered or queued by the send button's rules, and the
// socket shrugs off requests that are not requests.

#include "app/ComposerWindow.h"
#include "app/InstanceHost.h"
#include "app/TolvaneApp.h"
#include "platform/AtomicFile.h"
#include "platform/InstanceLock.h"
#include "platform/InstanceServer.h"
#include "support/ComposerTestRig.h"
#include "support/TolvaneCommand.h"
#include "views/MarkdownTextEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocalSocket>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

// Builds a composer inside the test process and talks to it from outside, either with the real
// tolvane program or with raw bytes on its socket. startComposer wires a test rig, the view model,
// the shell, the instance lock and the socket host together, and a test then looks at both ends:
// what the caller got back, and what the window, draft, history, queue or fake phone holds. The
// window and model live on this thread, so waits have to keep its event loop turning. Each test or
// data row gets its own composer, which cleanup takes down.
const DiscoveredDevice kPhone = ComposerTestRig::phone(u"phone-1"_s, u"Lin's iPhone"_s);

// Writes raw bytes to the composer's socket and collects what comes back until it hangs up.
QByteArray exchangeRaw(const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceServer::socketPathFor(AtomicFile::storageDirectory()));
    // qWaitFor keeps the event loop turning, which the composer in this same process depends on; a
    // plain blocking wait would not.
    if (!QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5000))
        return "not connected";
    socket.write(bytes);
    QByteArray answer;
    // A composer that never hangs up shows in the answer the caller checks.
    (void)QTest::qWaitFor(
        [&] {
            // Reads before it looks at the state, and the return below reads once more, so bytes
            // that arrive together with the hang-up are kept.
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        },
        8000);
    return answer + socket.readAll();
}

// The outcomes of the frames in `answer`, in order, and the message of the last.
QPair<QStringList, QString> outcomesOf(QByteArray answer)
{
    // Indexed by the number of the Outcome value, so the order has to match the enum; a number
    // past the end gives an empty string.
    static const QStringList names{u"accepted"_s, u"done"_s,    u"delivered"_s,
                                   u"queued"_s,   u"refused"_s, u"enqueued"_s};
    QStringList outcomes;
    QString message;
    while (!answer.isEmpty()) {
        // A fresh reader for each frame, fed with what the one before left over. A taken send
        // passes three times: accepted, enqueued, queued. Bytes that make no whole frame or no
        // reply end the list with a word no test expects.
        InstanceProtocol::FrameReader reader(InstanceProtocol::kMaximumReplyBytes);
        if (reader.feed(answer) != InstanceProtocol::FrameReader::State::Complete)
            return {outcomes << u"incomplete frame"_s, message};
        const auto reply = InstanceProtocol::decodeReply(reader.body());
        if (!reply)
            return {outcomes << u"undecodable frame"_s, message};
        outcomes << names.value(int(reply->outcome));
        message = reply->message;
        answer = reader.remainder();
    }
    return {outcomes, message};
}

} // namespace

class InstanceHandoverTest : public QObject
{
    Q_OBJECT
private:
    // Declared in the order they are built: the model comes from the rig, the shell refers to the
    // model and the host to the shell. Destruction has to run the other way.
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<TolvaneApp> m_shell;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<InstanceHost> m_host;

    void startComposer(bool phoneOnline)
    {
        m_rig = std::make_unique<ComposerTestRig>();
        // Trust is stored before the model is made, and online is awaited before any send, so a
        // delivery test cannot slip into the queue because the phone was not seen yet.
        m_rig->trustedPhoneStore.trust(kPhone.id, kPhone.name, u"1234"_s);
        m_model = m_rig->makeModel();
        if (phoneOnline) {
            m_rig->showPhones({kPhone});
            QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
        }
        m_shell = std::make_unique<TolvaneApp>(*m_model);
        m_lock = std::make_unique<InstanceLock>(AtomicFile::storageDirectory());
        // Held as a real composer holds it: a tolvane process started on this data folder finds it
        // taken and hands over through the socket, instead of becoming the composer itself.
        QVERIFY(m_lock->tryAcquire());
        m_host = std::make_unique<InstanceHost>(*m_shell);
        QVERIFY(m_host->listen(InstanceServer::socketPathFor(AtomicFile::storageDirectory())));
        // Starts without showing the window; the tests that need it visible run tolvane once with
        // no arguments.
        m_shell->start(false);
    }

private Q_SLOTS:
    void cleanup()
    {
        // The host goes first so that no request reaches a shell being destroyed; then each object
        // before the one it refers to.
        m_host.reset();
        m_lock.reset();
        m_shell.reset();
        m_model.reset();
        m_rig.reset();
    }

    void secondStart_showsAndActivatesTheWindow()
    {
        startComposer(false);
        QVERIFY(!m_shell->composerWindow() || !m_shell->composerWindow()->window()->isVisible());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the child alone. The last check reads this process's own environment, so the
        // value has to get there through the hand-over.
        environment.insert(u"DESKTOP_STARTUP_ID"_s, u"launcher-42_TIME1234"_s);
        const TolvaneCommand second = TolvaneCommand::run({}, {}, 10000, environment);

        QCOMPARE(second.exitCode, 0);
        QVERIFY(m_shell->composerWindow());
        QTRY_VERIFY(m_shell->composerWindow()->window()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), m_shell->composerWindow()->window());
        // Passed on for the platform plugin, which reads it when the window asks to be activated.
        QCOMPARE(qgetenv("DESKTOP_STARTUP_ID"), QByteArray("launcher-42_TIME1234"));
    }

    // What the launcher's "New Moment" runs: the composer comes with the cursor in the editor,
    // wherever the focus was, and the draft stays as it was.
    void secondStart_putsTheCursorInTheEditor_andKeepsTheDraft()
    {
        startComposer(false);
        QCOMPARE(TolvaneCommand::run({}).exitCode, 0);
        MarkdownTextEdit *editor = nullptr;
        QTRY_VERIFY((editor = m_shell->composerWindow()->window()->findChild<MarkdownTextEdit *>()));
        m_model->setText(u"words the user wrote"_s);
        // Saved and activated first: nothing late moves the focus on its own.
        QTRY_VERIFY(m_model->draft()->lastSavedAt());
        QTRY_COMPARE(QApplication::activeWindow(), m_shell->composerWindow()->window());
        const QList<QAbstractButton *> buttons =
            m_shell->composerWindow()->window()->findChildren<QAbstractButton *>();
        const auto shown = std::find_if(buttons.cbegin(), buttons.cend(),
                                        [](const QAbstractButton *button) { return button->isVisible(); });
        QVERIFY(shown != buttons.cend());
        QAbstractButton *elsewhere = *shown;
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        // Any visible button will do. Focus has to be seen away from the editor first, or the
        // final check could pass without the second start doing anything.
        elsewhere->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);

        QCOMPARE(TolvaneCommand::run({}).exitCode, 0);

        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(m_model->draft()->text(), u"words the user wrote"_s);
    }

    void send_delivers_queues_orRefuses_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("phoneFails");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("historyCount");
        QTest::addColumn<int>("queueCount");
        // The two counts after the line are history and queue: a delivered moment is in the
        // history alone, a queued one in the queue alone, a refused one in neither.
        QTest::newRow("trusted phone online")
            << true << false << u"hello"_s << 0 << u"已送达「Lin's iPhone」"_s << 1 << 0;
        QTest::newRow("no phone") << false << false << u"hello"_s << 0 << u"已暂存待发队列"_s << 0 << 1;
        QTest::newRow("phone fails") << true << true << u"hello"_s << 0 << u"已暂存待发队列"_s << 0 << 1;
        // The phone is online in both refused rows, so the length alone stops them: 721 letters is
        // one past 720, and a letter with 30,000 marks is 30,001 code points though it looks like
        // one character.
        QTest::newRow("over the limit")
            << true << false << QString(721, u'a') << 1 << u"内容已超出 720 字上限，请精简后再发"_s << 0 << 0;
        QTest::newRow("30000 combining marks") << true << false << u"a"_s + QString(30000, QChar(0x0301)) << 1
                                               << u"内容已超出 720 字上限，请精简后再发"_s << 0 << 0;
    }
    void send_delivers_queues_orRefuses()
    {
        QFETCH(bool, online);
        QFETCH(bool, phoneFails);
        QFETCH(QString, text);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QFETCH(int, historyCount);
        QFETCH(int, queueCount);
        startComposer(online);
        if (phoneFails) {
            // Set after startComposer, which makes the rig anew. The send then fails on the way,
            // and the reason has to end up as lastError of the queued moment.
            m_rig->sender.sendScript =
                [](const FakeMomentSender::SendCall &) -> std::expected<MomentSendResult, SendFailure> {
                return std::unexpected(SendFailure(MomentSendError::connectionFailed(u"reset by peer"_s)));
            };
        }
        // A draft in progress must neither be sent nor cleared by a send from the command line;
        // the last check compares it.
        m_model->setText(u"the composer's own draft"_s);

        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, text});

        QCOMPARE(send.exitCode, exitCode);
        QCOMPARE(exitCode == 0 ? send.outText() : send.errText(), line);
        QCOMPARE(m_rig->sentHistoryStore.loadAll().size(), historyCount);
        m_rig->pendingQueueStore.waitForPendingWrites();
        const QList<PendingMomentItem> queue = m_rig->pendingQueueStore.loadAll();
        QCOMPARE(queue.size(), queueCount);
        if (phoneFails)
            QCOMPARE(queue.first().lastError,
                     std::optional(MomentSendError::connectionFailed(u"reset by peer"_s).description()));
        QCOMPARE(m_model->draft()->text(), u"the composer's own draft"_s);
    }

    void malformedRequests_areRefused_andTheComposerServesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Four bytes of length, 4,294,967,295, and eight of filling. The rows after it are well
        // framed and fail later: at parsing, at the command's name, at the type of a field.
        QTest::newRow("4 GiB promised") << QByteArray("\xff\xff\xff\xff garbage", 12);
        QTest::newRow("not JSON") << InstanceProtocol::frame("hello?");
        QTest::newRow("unknown command") << InstanceProtocol::frame(R"({"version":1,"command":"rm"})");
        QTest::newRow("text of the wrong type")
            << InstanceProtocol::frame(R"({"version":1,"command":"send","text":{"a":1}})");
    }
    void malformedRequests_areRefused_andTheComposerServesOn()
    {
        QFETCH(QByteArray, bytes);
        startComposer(true);

        const QByteArray answer = exchangeRaw(bytes);

        InstanceProtocol::FrameReader reader(InstanceProtocol::kMaximumReplyBytes);
        QCOMPARE(reader.feed(answer), InstanceProtocol::FrameReader::State::Complete);
        // The very first frame is the refusal; no accepted comes before it, unlike a well-formed
        // send whose text is refused later.
        QCOMPARE(InstanceProtocol::decodeReply(reader.body())->outcome,
                 InstanceProtocol::Reply::Outcome::Refused);
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, u"still here"_s});
        QCOMPARE(send.exitCode, 0);
        QCOMPARE(m_rig->sender.sendCalls.size(), 1);
    }

    // What JSON can spell but the command line cannot: refused before anything is queued. A
    // moment that is taken is reported queued before its result.
    void sendOverTheSocket_refusesTextsThatCannotBeSent_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QString>("message");
        const QStringList refused{u"accepted"_s, u"refused"_s};
        const QString unsendable = u"文字含有无法发送的字符（空字符或不成对的代理项）"_s;
        // Raw literals keep the backslashes, so it is the composer's JSON parser that meets the
        // escape and not the C++ compiler.
        QTest::newRow("lone high surrogate") << QByteArray(R"(hi \ud83d)") << refused << unsendable;
        QTest::newRow("lone low surrogate") << QByteArray(R"(\udc4d there)") << refused << unsendable;
        QTest::newRow("NUL") << QByteArray(R"(hi\u0000there)") << refused << unsendable;
        QTest::newRow("30000 combining marks") << QByteArray("a") + QString(30000, QChar(0x0301)).toUtf8()
                                               << refused << u"内容已超出 720 字上限，请精简后再发"_s;
        // 0xD83D and 0xDC4D combine to 0x10000 + 0x3D * 0x400 + 0x4D = 0x1F44D, the thumbs-up
        // checked in the queued body.
        QTest::newRow("a surrogate pair is fine")
            << QByteArray(R"(hi \ud83d\udc4d)") << QStringList{u"accepted"_s, u"enqueued"_s, u"queued"_s}
            << u"已暂存待发队列"_s;
    }
    void sendOverTheSocket_refusesTextsThatCannotBeSent()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, outcomes);
        QFETCH(QString, message);
        startComposer(false);

        // The row's text is pasted between the quotes unescaped, so a row has to bring its own
        // JSON escapes.
        const auto [seen, lastMessage] = outcomesOf(exchangeRaw(
            InstanceProtocol::frame(R"({"version":1,"command":"send","text":")" + text + R"("})")));

        QCOMPARE(seen, outcomes);
        QCOMPARE(lastMessage, message);
        m_rig->pendingQueueStore.waitForPendingWrites();
        const QList<PendingMomentItem> queue = m_rig->pendingQueueStore.loadAll();
        // Three outcomes mean the moment was taken; a refused one shows two and must leave the
        // queue empty.
        QCOMPARE(queue.size(), outcomes.size() == 3 ? 1 : 0);
        if (!queue.isEmpty())
            QCOMPARE(queue.first().payload.body, u"hi 👍"_s);
    }

    void requestThatNeverCompletes_isDroppedInTime()
    {
        startComposer(false);
        // Promises ten bytes and sends three: refused once its time is up, within the wait here.
        const QByteArray answer = exchangeRaw(QByteArray("\x00\x00\x00\x0a{\"v", 7));
        QVERIFY(answer.size() > 4);
        QCOMPARE(TolvaneCommand::run({}).exitCode, 0);
    }

    // Files opened from outside: the first photo as a drop takes it, the texts at the cursor in
    // their order, refusals on the second start's standard error and in the toast; never sent.
    void openFiles_attachAndInsert_orRefuse_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("photoName");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("text at the cursor")
            << QStringList{u"one.txt"_s} << 0 << u"before one after"_s << QString() << QString();
        // The second photo is passed over without a refusal, and the exit code stays 0.
        QTest::newRow("first photo, texts in order")
            << QStringList{u"one.txt"_s, u"first.png"_s, u"two.txt"_s, u"second.png"_s} << 0
            << u"before one\ntwo after"_s << u"first.png"_s << QString();
        QTest::newRow("text not UTF-8") << QStringList{u"latin1.txt"_s} << 1 << u"before after"_s << QString()
                                        << u"无法读取文件“latin1.txt”：文字不是有效的 UTF-8 编码"_s;
        QTest::newRow("text too large") << QStringList{u"large.txt"_s} << 1 << u"before after"_s << QString()
                                        << u"无法读取文件“large.txt”：文本文件超过 256 KB"_s;
        // Files are judged one by one: the text still goes in, although the bad photo makes the
        // command fail.
        QTest::newRow("damaged photo beside a text")
            << QStringList{u"broken.png"_s, u"two.txt"_s} << 1 << u"before two after"_s << QString()
            << u"无法识别所选图片格式"_s;
    }
    void openFiles_attachAndInsert_orRefuse()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        QFETCH(QString, photoName);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(u"one.txt"_s, "one\n");
        write(u"two.txt"_s, "two");
        write(u"latin1.txt"_s, "caf\xe9");
        write(u"large.txt"_s, QByteArray(256 * 1024 + 1, 'a'));
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.filePath(u"first.png"_s)));
        QVERIFY(picture.scaled(16, 12).save(folder.filePath(u"second.png"_s)));
        QFile png(folder.filePath(u"first.png"_s));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // Forty bytes keep the PNG signature (8) and the header chunk (25) and cut off the picture
        // data, so the file still starts like a PNG but cannot be decoded.
        write(u"broken.png"_s, png.readAll().left(40));

        // With the phone online a send could be delivered, so the empty sendCalls at the end has
        // meaning.
        startComposer(true);
        QCOMPARE(TolvaneCommand::run({}).exitCode, 0);
        MarkdownTextEdit *editor = nullptr;
        QTRY_VERIFY((editor = m_shell->composerWindow()->window()->findChild<MarkdownTextEdit *>()));
        m_model->setText(u"before  after"_s);
        QTextCursor cursor = editor->textCursor();
        // Position 7, between the two spaces of the draft, so inserted text has one on either
        // side.
        cursor.setPosition(int(u"before "_s.size()));
        editor->setTextCursor(cursor);

        QStringList paths;
        for (const QString &file : std::as_const(files))
            paths.append(folder.filePath(file));
        const TolvaneCommand open = TolvaneCommand::run(paths);

        QCOMPARE(open.exitCode, exitCode);
        QCOMPARE(open.errText(), refusal);
        if (!refusal.isEmpty())
            QCOMPARE(m_model->toast()->message(), std::optional(u"⚠️ "_s + refusal));
        QCOMPARE(m_model->draft()->text().simplified(), text.simplified());
        // simplified() turns newlines into spaces, so the break between two inserted texts needs a
        // check of its own.
        QCOMPARE(m_model->draft()->text().contains(u'\n'), text.contains(u'\n'));
        QCOMPARE(m_model->photo()->hasPhoto(), !photoName.isEmpty());
        if (!photoName.isEmpty())
            QCOMPARE(m_model->photo()->metadata()->originalFileName, std::optional(photoName));
        QVERIFY(m_rig->sender.sendCalls.isEmpty());
        m_rig->pendingQueueStore.waitForPendingWrites();
        QVERIFY(m_rig->pendingQueueStore.loadAll().isEmpty());
    }
};

QTEST_MAIN(InstanceHandoverTest)
#include "InstanceHandoverTest.moc"
