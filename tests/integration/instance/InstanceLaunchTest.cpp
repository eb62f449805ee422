// Real tolvane processes on one data folder: exactly one becomes the composer, the others hand
// over to it and exit, and a composer that was killed never blocks the next start.

#include "platform/AtomicFile.h"
#include "platform/InstanceLock.h"
#include "platform/InstanceServer.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "support/ReadOnlyFolder.h"
#include "support/TolvaneCommand.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString dataFolder()
{
    return AtomicFile::storageDirectory();
}

QString lockPath()
{
    return QDir(dataFolder()).filePath(QString::fromLatin1(InstanceLock::kFileName));
}

// The composer of this test's data folder, as its lock file names it; 0 when none runs.
qint64 composerPid()
{
    QLockFile lock(lockPath());
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app))
        return 0;
    return ::kill(pid_t(pid), 0) == 0 ? pid : 0;
}

// Every live tolvane process started for this test's data folder (other tests run the same
// program at the same time, each with its own XDG_DATA_HOME).
QList<qint64> tolvaneProcesses()
{
    const QString program = QFileInfo(TolvaneCommand::program()).canonicalFilePath();
    const QByteArray ownData = "XDG_DATA_HOME=" + qgetenv("XDG_DATA_HOME");
    QList<qint64> pids;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || QFileInfo(u"/proc/%1/exe"_s.arg(pid)).canonicalFilePath() != program)
            continue;
        QFile environ(u"/proc/%1/environ"_s.arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(ownData))
            pids.append(pid);
    }
    return pids;
}

// QProcess::waitForFinished says false for a process whose end was already seen.
bool hasEnded(QProcess &process, int timeoutMs = 5000)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

bool waitForComposer(int timeoutMs = 10000)
{
    const QString socket = InstanceServer::socketPathFor(dataFolder());
    return QTest::qWaitFor([&] { return composerPid() != 0 && QFile::exists(socket); }, timeoutMs);
}

// `tolvane send` reading a pipe of the test's own that is written in `chunks`, each once the
// one before has been read: what a slow writer does.
TolvaneCommand sendFromAPipe(const QList<QByteArray> &chunks)
{
    TolvaneCommand result;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return result;
    QProcess process;
    process.setStandardInputFile(u"/proc/self/fd/%1"_s.arg(ends[0]));
    process.start(TolvaneCommand::program(), {u"send"_s});
    ::close(ends[0]);
    if (!process.waitForStarted()) {
        ::close(ends[1]);
        return result;
    }
    for (const QByteArray &chunk : chunks) {
        const bool taken = QTest::qWaitFor(
            [&] {
                int unread = 0;
                return ::ioctl(ends[1], FIONREAD, &unread) == 0 && unread == 0;
            },
            10000);
        // One write each, however large; a reader that has gone ends it early.
        if (!taken || ::write(ends[1], chunk.constData(), size_t(chunk.size())) != chunk.size())
            break;
    }
    ::close(ends[1]);
    result.finished = process.waitForFinished(20000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The test's environment without any way to a display.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    return environment;
}

// The bodies of the queued moments, once the composer has quit and saved.
QStringList queuedBodiesAfterQuitting()
{
    if (TolvaneCommand::run({u"--quit"_s}).exitCode != 0)
        return {u"(--quit failed)"_s};
    if (!QTest::qWaitFor([] { return tolvaneProcesses().isEmpty(); }, 10000))
        return {u"(the composer did not quit)"_s};
    QStringList bodies;
    for (const PendingMomentItem &item : PendingQueueStore().loadAll())
        bodies.append(item.payload.body);
    return bodies;
}

// A picture and a text file in a folder of their own, and a desktop entry like the installed one
// whose Exec names the program under test.
struct OpenWithFixture
{
    QTemporaryDir folder;
    QString desktopFile;

    OpenWithFixture()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(folder.filePath(u"shared.jpg"_s), "JPEG");
        QFile text(folder.filePath(u"note.txt"_s));
        if (text.open(QIODevice::WriteOnly))
            text.write("written in a file\n");
        QFile other(folder.filePath(u"paper.pdf"_s));
        if (other.open(QIODevice::WriteOnly))
            other.write("%PDF-1.4\n");
        QFile installed(QDir(qEnvironmentVariable("TOLVANE_SOURCE_DIR"))
                            .filePath(u"src/resources/app.tolvane.Tolvane.desktop"_s));
        desktopFile = folder.filePath(u"app.tolvane.Tolvane.desktop"_s);
        QFile entry(desktopFile);
        if (installed.open(QIODevice::ReadOnly) && entry.open(QIODevice::WriteOnly)) {
            QByteArray bytes = installed.readAll();
            bytes.replace("Exec=tolvane %F", "Exec=" + TolvaneCommand::program().toUtf8() + " %F");
            entry.write(bytes);
        }
    }
};

// The draft as the composer last saved it, once it holds a photo and the given text.
bool draftHolds(const QString &text)
{
    return QTest::qWaitFor(
        [&] {
            const auto loaded = DraftStore().load();
            return loaded && loaded->draft.photoMetadata && loaded->draft.originalText == text;
        },
        15000);
}

} // namespace

class InstanceLaunchTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QProcess> startComposer()
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(TolvaneCommand::program(), {u"--background"_s});
        return process;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(TolvaneCommand::program()).isExecutable(), "TOLVANE_APP_PATH names no program");
        // A `send` that stops reading its input must not end the test that writes it.
        std::signal(SIGPIPE, SIG_IGN);
        // Where this cannot be had, the tests that need it skip with the reason.
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void cleanup()
    {
        // Composers started by `send` are detached from the test: ask, then make sure.
        TolvaneCommand::run({u"--quit"_s});
        for (const qint64 pid : tolvaneProcesses())
            ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY(tolvaneProcesses().isEmpty());
        QDir(dataFolder()).removeRecursively();
    }

    void secondStart_handsOverAndExits_quitEndsTheFirst()
    {
        auto first = startComposer();
        QVERIFY(waitForComposer());

        const TolvaneCommand second = TolvaneCommand::run({});
        QVERIFY(second.finished);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(tolvaneProcesses(), QList<qint64>{first->processId()});
        // The lock is private like the rest of the folder from the start.
        QCOMPARE(QFileInfo(lockPath()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QCOMPARE(TolvaneCommand::run({u"--background"_s}).exitCode, 0);
        QCOMPARE(tolvaneProcesses().size(), 1);

        const TolvaneCommand quit = TolvaneCommand::run({u"--quit"_s});
        QCOMPARE(quit.exitCode, 0);
        QVERIFY(hasEnded(*first));
        QCOMPARE(first->exitCode(), 0);
        QVERIFY(!QFile::exists(lockPath()));
        // Nobody runs now: quitting again is still fine.
        QCOMPARE(TolvaneCommand::run({u"--quit"_s}).exitCode, 0);
    }

    void racedStarts_makeOneComposer()
    {
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 6; ++i)
            starts.push_back(startComposer());
        QVERIFY(waitForComposer());
        const qint64 composer = composerPid();
        for (auto &start : starts) {
            if (start->processId() == composer)
                continue;
            QVERIFY(hasEnded(*start));
            QCOMPARE(start->exitCode(), 0);
        }
        QCOMPARE(tolvaneProcesses(), QList<qint64>{composer});
    }

    void racedSends_withNoneRunning_queueEachMomentOnce()
    {
        std::vector<std::unique_ptr<QProcess>> sends;
        for (int i = 0; i < 5; ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(TolvaneCommand::program(), {u"send"_s, u"moment %1"_s.arg(i)});
            sends.push_back(std::move(process));
        }
        for (auto &send : sends) {
            QVERIFY(hasEnded(*send, 20000));
            QCOMPARE(send->exitCode(), 0);
            QCOMPARE(QString::fromUtf8(send->readAllStandardOutput()).trimmed(), u"已暂存待发队列"_s);
        }
        QTRY_COMPARE(tolvaneProcesses().size(), 1);

        QCOMPARE(TolvaneCommand::run({u"--quit"_s}).exitCode, 0);
        QTRY_VERIFY(tolvaneProcesses().isEmpty());
        QStringList bodies;
        for (const PendingMomentItem &item : PendingQueueStore().loadAll())
            bodies.append(item.payload.body);
        bodies.sort();
        QCOMPARE(bodies,
                 (QStringList{u"moment 0"_s, u"moment 1"_s, u"moment 2"_s, u"moment 3"_s, u"moment 4"_s}));
    }

    void lockOfAKilledComposer_doesNotBlockTheNextStart()
    {
        auto first = startComposer();
        QVERIFY(waitForComposer());
        first->kill();
        QVERIFY(hasEnded(*first));
        QVERIFY(QFile::exists(lockPath()));

        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, u"after the crash"_s});
        QVERIFY2(send.exitCode == 0, send.err.constData());
        QCOMPARE(send.outText(), u"已暂存待发队列"_s);
        QVERIFY(composerPid() != 0);
        QVERIFY(composerPid() != first->processId());
    }

    // A script that retries on failure must not queue the moment twice: once the composer says
    // the moment is in the queue file, `send` succeeds whatever becomes of the composer.
    void composerDyingRightAfterQueueing_stillGivesSuccess()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TOLVANE_TEST_EXIT_AFTER_QUEUEING"_s, u"1"_s);
        QProcess composer;
        composer.setProcessEnvironment(environment);
        composer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        composer.start(TolvaneCommand::program(), {u"--background"_s});
        QVERIFY(waitForComposer());

        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, u"kept once"_s});

        QVERIFY(hasEnded(composer));
        QCOMPARE(composer.exitCode(), 3);
        QVERIFY2(send.exitCode == 0, send.err.constData());
        QCOMPARE(send.outText(), u"已暂存待发队列"_s);
        const QList<PendingMomentItem> queue = PendingQueueStore().loadAll();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().payload.body, u"kept once"_s);
    }

    void composerThatDoesNotAnswer_failsTheSecondStartWithoutTouchingFiles()
    {
        auto first = startComposer();
        QVERIFY(waitForComposer());
        const QStringList before = QDir(dataFolder()).entryList(QDir::Files);
        ::kill(pid_t(first->processId()), SIGSTOP);

        const TolvaneCommand second = TolvaneCommand::run({u"send"_s, u"hello"_s}, {}, 15000);
        ::kill(pid_t(first->processId()), SIGCONT);

        QVERIFY(second.finished);
        QCOMPARE(second.exitCode, 1);
        QVERIFY(!second.errText().isEmpty());
        QVERIFY(second.out.isEmpty());
        // It waited for the hand-over before giving up.
        QVERIFY2(second.elapsedMs >= 4500, qPrintable(QString::number(second.elapsedMs)));
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files), before);
        QCOMPARE(tolvaneProcesses(), QList<qint64>{first->processId()});
    }

    void withoutRuntimeFolder_theSocketLivesInAPrivateFolderOfOurOwn()
    {
        const QString temp = QDir(qEnvironmentVariable("HOME")).filePath(u"tmp"_s);
        QVERIFY(QDir().mkpath(temp));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"XDG_RUNTIME_DIR"_s);
        environment.insert(u"TMPDIR"_s, temp);
        QProcess composer;
        composer.setProcessEnvironment(environment);
        composer.start(TolvaneCommand::program(), {u"--background"_s});
        const QString runtime = QDir(temp).filePath(u"tolvane-runtime-%1"_s.arg(::geteuid()));
        QVERIFY(QTest::qWaitFor(
            [&] { return !QDir(runtime).entryList({u"*.socket"_s}, QDir::System).isEmpty(); }, 10000));
        QCOMPARE(QFileInfo(runtime).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                     QFileDevice::ExeGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());

        const TolvaneCommand send =
            TolvaneCommand::run({u"send"_s, u"no runtime folder"_s}, {}, 20000, environment);
        QCOMPARE(send.exitCode, 0);
        QCOMPARE(tolvaneProcesses(), QList<qint64>{composer.processId()});
        QCOMPARE(TolvaneCommand::run({u"--quit"_s}, {}, 20000, environment).exitCode, 0);
        QVERIFY(hasEnded(composer));
    }

    void send_fromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("queuedBody");
        QTest::newRow("text") << QStringList{u"send"_s, u"## 标题\n**粗体**"_s} << QByteArray() << 0
                              << u"## 标题\n**粗体**"_s;
        QTest::newRow("standard input")
            << QStringList{u"send"_s} << QByteArray("from a pipe\n") << 0 << u"from a pipe"_s;
        QTest::newRow("dash reads standard input")
            << QStringList{u"send"_s, u"--card"_s, u"-"_s} << QByteArray("dash") << 0 << u"dash"_s;
        QTest::newRow("over the limit")
            << QStringList{u"send"_s, QString(721, u'字')} << QByteArray() << 1 << QString();
        QTest::newRow("empty input") << QStringList{u"send"_s} << QByteArray("  \n") << 1 << QString();
        QTest::newRow("invalid UTF-8 input")
            << QStringList{u"send"_s} << QByteArray("\xc3\x28") << 1 << QString();
        QTest::newRow("NUL in the input")
            << QStringList{u"send"_s} << QByteArray("a\0b", 3) << 1 << QString();
        QTest::newRow("photo is a directory")
            << QStringList{u"send"_s, u"--photo"_s, u"/tmp"_s, u"hi"_s} << QByteArray() << 1 << QString();
        QTest::newRow("photo is /dev/zero")
            << QStringList{u"send"_s, u"--photo=/dev/zero"_s, u"hi"_s} << QByteArray() << 1 << QString();
        QTest::newRow("unknown command") << QStringList{u"sned"_s, u"hi"_s} << QByteArray() << 2 << QString();
        QTest::newRow("photo without send")
            << QStringList{u"--photo"_s, u"/tmp/a.jpg"_s} << QByteArray() << 2 << QString();
        QTest::newRow("two texts") << QStringList{u"send"_s, u"a"_s, u"b"_s} << QByteArray() << 2
                                   << QString();
    }
    void send_fromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, queuedBody);

        const TolvaneCommand send = TolvaneCommand::run(arguments, input);
        QVERIFY(send.finished);
        QVERIFY2(send.exitCode == exitCode, send.err.constData());
        if (exitCode == 0) {
            QCOMPARE(send.outText(), u"已暂存待发队列"_s);
        } else {
            QVERIFY(send.out.isEmpty());
            QVERIFY(!send.errText().isEmpty());
        }

        // Quitting saves; what was refused is nowhere.
        QCOMPARE(TolvaneCommand::run({u"--quit"_s}).exitCode, 0);
        QTRY_VERIFY(tolvaneProcesses().isEmpty());
        const QList<PendingMomentItem> queue = PendingQueueStore().loadAll();
        QCOMPARE(queue.size(), queuedBody.isEmpty() ? 0 : 1);
        if (!queuedBody.isEmpty())
            QCOMPARE(queue.first().payload.body, queuedBody);
        QVERIFY(!QFile::exists(QDir(dataFolder()).filePath(u"draft.json"_s)));
    }

    void send_readsItsInputToTheEnd_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("queuedBody");
        QTest::addColumn<QString>("error");
        QTest::newRow("a pause between two lines") << QList<QByteArray>{"## Title line\n", "second line\n"}
                                                   << 0 << u"## Title line\nsecond line"_s << QString();
        // Past a pipe's 64 KiB, with a character across that mark: two letters, the second with
        // 26,667 combining marks (three bytes each). Read whole it is valid UTF-8, and the
        // composer refuses it for its length (in code points); cut at 64 KiB it would not decode.
        const QString marked = u"ab"_s + QString(26667, QChar(0x20D7));
        QTest::newRow("one write of 80,003 bytes") << QList<QByteArray>{marked.toUtf8()} << 1 << QString()
                                                   << u"内容已超出 720 字上限，请精简后再发"_s;
        QTest::newRow("a character across two writes")
            << QList<QByteArray>{"\xe5\xad", "\x97 and more"} << 0 << u"字 and more"_s << QString();
        QTest::newRow("over the bound") << QList<QByteArray>{QByteArray(300 * 1024, 'a')} << 1 << QString()
                                        << u"内容已超出 720 字上限，请精简后再发"_s;
    }
    void send_readsItsInputToTheEnd()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, exitCode);
        QFETCH(QString, queuedBody);
        QFETCH(QString, error);

        const TolvaneCommand send = sendFromAPipe(chunks);
        QVERIFY(send.finished);
        QVERIFY2(send.exitCode == exitCode, send.err.constData());
        QCOMPARE(send.outText(), exitCode == 0 ? u"已暂存待发队列"_s : QString());
        QCOMPARE(send.errText(), error);
        QCOMPARE(queuedBodiesAfterQuitting(), queuedBody.isEmpty() ? QStringList() : QStringList{queuedBody});
    }

    // With no display to start a composer on, `send` says so at once; with a Qt platform that
    // needs none it queues as ever; a composer that cannot start on the display it is given is
    // no composer that does not answer.
    void send_withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("error");
        const QString noSession = u"没有图形会话，无法启动 Tolvane：DISPLAY 与 WAYLAND_DISPLAY 均未设置"_s;
        QTest::newRow("nothing to show on") << QStringList() << noSession;
        QTest::newRow("xcb named") << QStringList{u"QT_QPA_PLATFORM=xcb"_s} << noSession;
        QTest::newRow("a display that is not there")
            << QStringList{u"DISPLAY=:9999"_s} << u"无法启动 Tolvane"_s;
        QTest::newRow("wayland, then offscreen")
            << QStringList{u"QT_QPA_PLATFORM=wayland;offscreen"_s} << QString();
    }
    void send_withoutADisplay()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, error);
        QProcessEnvironment environment = withoutDisplay();
        for (const QString &variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));

        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, u"no display"_s}, {}, 10000, environment);
        QVERIFY(send.finished);
        QVERIFY2(send.exitCode == (error.isEmpty() ? 0 : 1), send.err.constData());
        QCOMPARE(send.errText(), error);
        if (error.isEmpty()) {
            QCOMPARE(send.outText(), u"已暂存待发队列"_s);
            QCOMPARE(queuedBodiesAfterQuitting(), QStringList{u"no display"_s});
        } else {
            QVERIFY(send.out.isEmpty());
            QVERIFY(tolvaneProcesses().isEmpty());
            QVERIFY(!QFile::exists(QDir(dataFolder()).filePath(u"pending_queue.json"_s)));
        }
    }

    void helpAll_withoutADisplay_printsQtsOptionsToo()
    {
        const TolvaneCommand help = TolvaneCommand::run({u"--help-all"_s}, {}, 10000, withoutDisplay());
        QVERIFY(help.finished);
        QVERIFY2(help.exitCode == 0, help.err.constData());
        QVERIFY2(help.outText().contains(u"--photo"_s) && help.outText().contains(u"--platform"_s),
                 help.out.constData());
        QVERIFY(tolvaneProcesses().isEmpty());
        QVERIFY(!QFile::exists(lockPath()));
    }

    // A data folder whose lock cannot be made is named with the reason, by a start that would be
    // the composer (at login too) and by one that hands over.
    void dataFolderThatCannotBeWritten_isNamedWithTheReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("composer window") << QStringList{};
        QTest::newRow("composer in the tray") << QStringList{u"--background"_s};
        QTest::newRow("send") << QStringList{u"send"_s, u"hi"_s};
    }
    void dataFolderThatCannotBeWritten_isNamedWithTheReason()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(QDir().mkpath(dataFolder()));
        ReadOnlyFolder readOnly(dataFolder());
        QString whyNot;
        if (!readOnly.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));

        const TolvaneCommand start = TolvaneCommand::run(arguments, {}, 10000);
        QVERIFY(start.finished);
        QCOMPARE(start.exitCode, 1);
        // Root is refused by the read-only mount, anybody else by the folder's permissions.
        const QString reason = QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? EROFS : EACCES));
        QCOMPARE(start.errText(), u"无法使用数据文件夹 %1：%2"_s.arg(dataFolder(), reason));
        QVERIFY(start.out.isEmpty());
        QVERIFY(tolvaneProcesses().isEmpty());
    }

    // Without XDG_RUNTIME_DIR the fallback folder in the temp folder may be one nobody should
    // trust: then the socket is in a folder of the user's own cache folder, which both starts find.
    void withoutRuntimeFolder_aFallbackThatIsNotOursIsPassedBy_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("another user's, open to all") << u"foreign"_s;
        QTest::newRow("ours, open to all") << u"loose"_s;
        QTest::newRow("a link to a private folder") << u"link"_s;
    }
    void withoutRuntimeFolder_aFallbackThatIsNotOursIsPassedBy()
    {
        QFETCH(QString, shape);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString fallback = QDir(temp.path()).filePath(u"tolvane-runtime-%1"_s.arg(::geteuid()));
        const QByteArray native = QFile::encodeName(fallback);
        if (shape == u"link"_s) {
            const QString target = QDir(temp.path()).filePath(u"elsewhere"_s);
            QVERIFY(::mkdir(QFile::encodeName(target).constData(), 0700) == 0);
            QVERIFY(QFile::link(target, fallback));
        } else {
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            QVERIFY(::chmod(native.constData(), 0777) == 0);
            if (shape == u"foreign"_s) {
                if (::geteuid() != 0)
                    QSKIP("only root can give a folder to another user");
                QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
            }
        }
        const QString own = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                                .filePath(u"TolvaneMac/runtime"_s);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"XDG_RUNTIME_DIR"_s);
        environment.insert(u"TMPDIR"_s, temp.path());

        QProcess composer;
        composer.setProcessEnvironment(environment);
        composer.start(TolvaneCommand::program(), {u"--background"_s});
        QVERIFY(QTest::qWaitFor([&] { return !QDir(own).entryList({u"*.socket"_s}, QDir::System).isEmpty(); },
                                10000));
        QVERIFY(QDir(fallback).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        struct stat info = {};
        QVERIFY(::lstat(QFile::encodeName(own).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));

        const TolvaneCommand send =
            TolvaneCommand::run({u"send"_s, u"past a foreign folder"_s}, {}, 20000, environment);
        QVERIFY2(send.exitCode == 0, send.err.constData());
        QCOMPARE(send.outText(), u"已暂存待发队列"_s);
        // It says where the socket went.
        QVERIFY2(send.errText().contains(own), send.err.constData());
        QCOMPARE(tolvaneProcesses(), QList<qint64>{composer.processId()});
        QCOMPARE(TolvaneCommand::run({u"--quit"_s}, {}, 20000, environment).exitCode, 0);
        QVERIFY(hasEnded(composer));
        // The next test's composer makes the folder afresh.
        QDir(own).removeRecursively();
    }

    void helpAndVersion_startNoComposer()
    {
        const TolvaneCommand help = TolvaneCommand::run({u"--help"_s});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.outText().contains(u"--photo"_s));
        const TolvaneCommand version = TolvaneCommand::run({u"--version"_s});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.outText().startsWith(u"tolvane "_s));
        QCOMPARE(TolvaneCommand::run({u"--no-such-option"_s}).exitCode, 2);
        QVERIFY(tolvaneProcesses().isEmpty());
        QVERIFY(!QFile::exists(lockPath()));
    }

    // A broken installation: the program without the composer library beside it or under its
    // prefix says so and ends, as the composer and as a start that hands over alike.
    void withoutTheComposerLibrary_itSaysSoAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("composer in the tray") << QStringList{u"--background"_s};
        QTest::newRow("composer window") << QStringList{};
        QTest::newRow("hand-over") << QStringList{u"send"_s, u"你好"_s};
    }

    void withoutTheComposerLibrary_itSaysSoAndEnds()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir prefix;
        const QString lonely = QDir(prefix.path()).filePath(u"tolvane"_s);
        QVERIFY(QFile::copy(TolvaneCommand::program(), lonely));
        QProcess run;
        run.start(lonely, arguments);
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 1);
        const QString error = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(error.contains(u"tolvane: "_s) && error.contains(u"libtolvane-composer.so"_s),
                 qPrintable(error));
        QVERIFY(tolvaneProcesses().isEmpty());
    }

    void invalidUtf8Argument_isRefused()
    {
        // QProcess takes QStrings; the shell hands the raw bytes over.
        QProcess shell;
        shell.start(u"/bin/sh"_s,
                    {u"-c"_s, u"exec \"$0\" send \"$(printf '\\377\\376')\""_s, TolvaneCommand::program()});
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(shell.exitCode(), 1);
        QVERIFY(!shell.readAllStandardError().isEmpty());
        QVERIFY(tolvaneProcesses().isEmpty());
    }

    // A file manager's Open With and the command line, relative to a folder that is not the
    // composer's: the photo is attached and the text inserted, and nothing is sent or queued.
    void openFiles_reachTheComposer_data()
    {
        QTest::addColumn<bool>("throughDesktopEntry");
        QTest::addColumn<bool>("composerRuns");
        QTest::newRow("gio launch, composer running") << true << true;
        QTest::newRow("gio launch, none running") << true << false;
        QTest::newRow("command line, composer running") << false << true;
        QTest::newRow("command line, none running") << false << false;
    }
    void openFiles_reachTheComposer()
    {
        QFETCH(bool, throughDesktopEntry);
        QFETCH(bool, composerRuns);
        const OpenWithFixture fixture;
        if (throughDesktopEntry && QStandardPaths::findExecutable(u"gio"_s).isEmpty())
            QSKIP("gio is not installed (package libglib2.0-bin)");
        std::unique_ptr<QProcess> composer;
        if (composerRuns) {
            composer = startComposer();
            QVERIFY(waitForComposer());
        }

        QProcess start;
        start.setWorkingDirectory(fixture.folder.path());
        start.setProcessChannelMode(QProcess::ForwardedChannels);
        if (throughDesktopEntry)
            start.start(u"gio"_s, {u"launch"_s, fixture.desktopFile, u"shared.jpg"_s, u"note.txt"_s});
        else
            start.start(TolvaneCommand::program(), {u"shared.jpg"_s, u"note.txt"_s});
        QVERIFY(start.waitForStarted());
        if (composerRuns || throughDesktopEntry) {
            // Handed over (or, by gio, started) and gone.
            QVERIFY(start.waitForFinished(20000));
            QCOMPARE(start.exitCode(), 0);
        }

        QVERIFY2(draftHolds(u"written in a file"_s), "the composer never had the photo and the text");
        QCOMPARE(queuedBodiesAfterQuitting(), QStringList());
        QVERIFY(hasEnded(start));
    }

    void badFiles_areRefusedWithTheReason_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("line");
        QTest::newRow("missing photo")
            << QStringList{u"gone.jpg"_s} << u"无法读取文件“gone.jpg”：No such file or directory"_s;
        QTest::newRow("neither picture nor text")
            << QStringList{u"paper.pdf"_s} << u"无法打开“paper.pdf”：只能打开图片或纯文本文件"_s;
    }
    void badFiles_areRefusedWithTheReason()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, line);
        const OpenWithFixture fixture;
        QProcess first;
        first.setWorkingDirectory(fixture.folder.path());
        // With none running this start becomes the composer and says so itself.
        first.start(TolvaneCommand::program(), files);
        QVERIFY(first.waitForStarted());
        QByteArray said;
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += first.readAllStandardError();
                return said.contains(line.toUtf8());
            },
            15000));
        QCOMPARE(first.state(), QProcess::Running);

        // A running one answers the second start, which prints the refusal and fails.
        QProcess second;
        second.setWorkingDirectory(fixture.folder.path());
        second.start(TolvaneCommand::program(), files);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(second.readAllStandardError()).trimmed(), line);
        QCOMPARE(queuedBodiesAfterQuitting(), QStringList());
        QVERIFY(hasEnded(first));
    }
};

QTEST_GUILESS_MAIN(InstanceLaunchTest)
#include "InstanceLaunchTest.moc"
