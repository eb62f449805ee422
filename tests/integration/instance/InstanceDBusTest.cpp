// The D-Bus interface of a real composer on a session bus of the test's own, called by gdbus as
// any other program on the bus would.

#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "support/TolvaneCommand.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Runs one background composer for the whole test and calls its methods through gdbus, comparing
// the tuple gdbus prints with the expected reply. The slots share that process and its data folder
// and run in the order they are declared: the first SendMoment row and the shell's send each leave
// a moment in the queue, and the closing slot quits the composer and reads both back from disk. A
// new test that queues something changes what that last slot finds.
const QString kName = u"app.tolvane.Tolvane"_s;
const QString kPath = u"/app/tolvane/Tolvane"_s;

struct Call
{
    // Stays -1 when gdbus did not start or finish, so a check for 0 cannot mistake that for
    // success.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until gdbus ends; the composer can still answer because it is a process of its own. Each
// argument goes over as one list element with no shell between, so spaces and quotes arrive as
// written.
Call gdbus(const QString &method, const QStringList &arguments = {})
{
    QProcess process;
    process.start(u"gdbus"_s, QStringList{u"call"_s, u"--session"_s, u"--dest"_s, kName, u"--object-path"_s,
                                          kPath, u"--method"_s, u"app.tolvane.Tolvane1."_s + method} +
                                  arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

} // namespace

class InstanceDBusTest : public QObject
{
    Q_OBJECT
private:
    QProcess m_composer;

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"gdbus"_s).isEmpty()) {
            // The line CTest takes for a skip of the whole test.
            std::printf("SKIP: gdbus is not installed (scripts/bootstrap-test installs libglib2.0-bin)\n");
            QSKIP("no gdbus");
        }
        QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        m_composer.setProcessChannelMode(QProcess::ForwardedChannels);
        m_composer.start(TolvaneCommand::program(), {u"--background"_s});
        QVERIFY(m_composer.waitForStarted());
        // A started process does not own its bus name yet, so the call is repeated until it
        // succeeds.
        QVERIFY(QTest::qWaitFor([] { return gdbus(u"ShowComposer"_s).exitCode == 0; }, 15000));
    }

    void cleanupTestCase()
    {
        if (m_composer.state() != QProcess::NotRunning) {
            m_composer.kill();
            m_composer.waitForFinished();
        }
    }

    void sendMoment_answersLikeTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reply");
        // The only row that is taken. Its true is the flag quit_savesAndEnds looks for in the
        // saved payload; the empty second argument means no photo.
        QTest::newRow("queued") << QStringList{u"from the bus"_s, u""_s, u"true"_s}
                                << u"('queued', '已暂存待发队列')"_s;
        QTest::newRow("blank") << QStringList{u" "_s, u""_s, u"false"_s}
                               << u"('refused', '请先写点什么再发送')"_s;
        QTest::newRow("over the limit") << QStringList{QString(721, u'x'), u""_s, u"false"_s}
                                        << u"('refused', '内容已超出 720 字上限，请精简后再发')"_s;
        // One visible character. A NUL or a lone surrogate cannot come this way at all: a D-Bus
        // string is valid UTF-8 without NUL, and libdbus checks that on both ends.
        QTest::newRow("30000 combining marks")
            << QStringList{u"a"_s + QString(30000, QChar(0x0301)), u""_s, u"false"_s}
            << u"('refused', '内容已超出 720 字上限，请精简后再发')"_s;
        QTest::newRow("relative photo") << QStringList{u"hi"_s, u"cat.jpg"_s, u"false"_s}
                                        << u"('refused', '照片路径须为绝对路径：cat.jpg')"_s;
        QTest::newRow("photo is /dev/zero")
            << QStringList{u"hi"_s, u"/dev/zero"_s, u"false"_s}
            << u"('refused', '⚠️ 无法读取文件“zero”：不是普通文件')"_s;
    }
    void sendMoment_answersLikeTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reply);
        const Call call = gdbus(u"SendMoment"_s, arguments);
        // A refusal is an ordinary reply and not a D-Bus error, so gdbus ends with 0 for every row
        // and only the text tells them apart.
        QCOMPARE(call.exitCode, 0);
        QCOMPARE(call.out, reply);
    }

    void wrongArgumentTypes_areRefusedByTheBus()
    {
        // Two arguments where the other calls give three: the boolean is left out, and the call
        // has to fail without ending the composer.
        const Call call = gdbus(u"SendMoment"_s, {u"hi"_s, u"42"_s});
        QVERIFY(call.exitCode != 0);
        QVERIFY(m_composer.state() == QProcess::Running);
    }

    void commandLine_findsTheComposerStartedOnTheBus()
    {
        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, u"from the shell"_s});
        QCOMPARE(send.exitCode, 0);
        QCOMPARE(send.outText(), u"已暂存待发队列"_s);
    }

    // Paths from another program's working folder mean nothing here: only absolute ones are taken.
    void openFiles_insertsTheTextAndRefusesRelativePaths()
    {
        QTemporaryDir folder;
        QFile note(folder.filePath(u"note.txt"_s));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("opened over the bus\n");
        note.close();

        const Call call = gdbus(u"OpenFiles"_s, {u"['%1', 'cat.jpg']"_s.arg(note.fileName())});
        QCOMPARE(call.exitCode, 0);
        // One out-parameter that is an array of strings, hence the comma before the closing
        // parenthesis. Only the refused file is named; note.txt was taken in the same call.
        QCOMPARE(call.out, u"(['无法读取文件“cat.jpg”：不是绝对路径'],)"_s);
        QVERIFY(QTest::qWaitFor(
            [] {
                // Another process writes the draft, so it is loaded again until the text shows up.
                const auto draft = DraftStore().load();
                return draft && draft->draft.originalText == u"opened over the bus"_s;
            },
            10000));
    }

    // As many files as the command line takes at most, and no more.
    void openFiles_refusesMoreFilesThanTheCommandLineTakes()
    {
        QStringList paths;
        for (int i = 0; i < 65; ++i)
            paths << u"'/nowhere/%1.txt'"_s.arg(i);
        // 65 files is one past the limit. None of them is expected to exist, yet the answer is the
        // single line about the limit and not 65 read errors.
        const Call call = gdbus(u"OpenFiles"_s, {u"["_s + paths.join(u", "_s) + u"]"_s});
        QCOMPARE(call.exitCode, 0);
        QCOMPARE(call.out, u"(['一次最多打开 64 个文件'],)"_s);
    }

    void quit_savesAndEnds()
    {
        QCOMPARE(gdbus(u"Quit"_s).exitCode, 0);
        QVERIFY(m_composer.state() == QProcess::NotRunning || m_composer.waitForFinished(5000));
        QCOMPARE(m_composer.exitCode(), 0);
        QStringList bodies;
        for (const PendingMomentItem &item : PendingQueueStore().loadAll())
            bodies.append(item.payload.body);
        // Newest first: the shell's moment was sent after the one from the bus. The refused rows
        // left nothing behind.
        QCOMPARE(bodies, (QStringList{u"from the shell"_s, u"from the bus"_s}));
        QVERIFY(PendingQueueStore().loadAll().last().payload.isProfessionalInterest);
    }
};

QTEST_GUILESS_MAIN(InstanceDBusTest)
#include "InstanceDBusTest.moc"
