/*
 * Tests the composer's view model at launch, when the draft is cleared, through its toast and when
 * files are opened from outside. A test that needs stored state writes it through the rig's
 * stores, its settings or the bare files before it calls makeModel(), because the model takes that
 * state in as it is built. It then drives the model through public calls and checks what the model
 * exposes and what lies on disk. Timed behaviour, such as the debounced save and the toast's end,
 * is tested with real waits on the event loop.
 */
#include "support/ComposerTestRig.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString draftPath(const QString &dir)
{
    // The name has to match the one the draft store writes. The checks that use this path assert
    // that the file is absent, so a wrong name would make them pass without proving anything.
    return QDir(dir).filePath(QStringLiteral("draft.json"));
}

} // namespace

class ComposerViewModelTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    // Borrowed from the rig, which owns the object. init() points it at the new rig before each
    // test, so a copy kept from one test to the next would dangle.
    Settings *m_settings = nullptr;
    DraftStore *m_store = nullptr;

    std::unique_ptr<ComposerViewModel> makeModel() { return m_rig->makeModel(); }
    QString dir() const { return m_rig->dir(); }

    MomentDraft storedDraft(bool usingPolished, const std::optional<QString> &polished)
    {
        return m_rig->storeDraft(usingPolished, polished);
    }

private Q_SLOTS:
    void init()
    {
        // The new rig is built before the assignment destroys the previous one. Models are locals
        // of the tests, so none is left from the last test when its rig goes.
        m_rig = std::make_unique<ComposerTestRig>();
        m_settings = &m_rig->settings;
        m_store = &m_rig->draftStore;
    }

    void launch_writesAutoFlushDefault()
    {
        auto model = makeModel();
        QVERIFY(model->preferences()->autoFlushOnConnect());
        // The stored value is an optional, so this tells a default written to the settings from
        // one the model merely assumes, which would compare as no value.
        QCOMPARE(m_settings->boolean(QStringLiteral("tolvane.mac.autoFlushOnConnect")),
                 std::optional<bool>(true));
        QCOMPARE(model->polishing()->syncedPolishConfig(), SyncedPolishConfig{});
    }

    void launch_readsSyncedPolishConfig_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("expectedLevel");
        QTest::addColumn<int>("expectedStyle");
        QTest::newRow("known") << "deep"
                               << "roast" << int(PolishLevel::Deep) << int(PersonalStyle::Roast);
        // "Deep" and "ROAST" are not folded to the known lower-case words. Each falls back on its
        // own default, Moderate and Default, instead of failing the launch.
        QTest::newRow("case matters") << "Deep"
                                      << "ROAST" << int(PolishLevel::Moderate) << int(PersonalStyle::Default);
    }
    void launch_readsSyncedPolishConfig()
    {
        QFETCH(QString, level);
        QFETCH(QString, style);
        QFETCH(int, expectedLevel);
        QFETCH(int, expectedStyle);
        m_settings->setString(QStringLiteral("tolvane.mac.syncedPolishLevel"), level);
        m_settings->setString(QStringLiteral("tolvane.mac.syncedPersonalStyle"), style);
        auto model = makeModel();
        QCOMPARE(int(model->polishing()->syncedPolishConfig().level), expectedLevel);
        QCOMPARE(int(model->polishing()->syncedPolishConfig().style), expectedStyle);
    }

    void launch_damagedFiles_areMentionedInOneToast()
    {
        const QList<PendingMomentItem> queue{
            PendingMomentItem{MomentTransferPayload{QUuid::createUuid(), QStringLiteral("q"),
                                                    QDateTime::currentDateTimeUtc(), std::nullopt, false},
                              QDateTime::currentDateTimeUtc(), std::nullopt}};
        QVERIFY(m_rig->pendingQueueStore.saveAll(queue));
        QFile file(QDir(dir()).filePath(QStringLiteral("pending_queue.json")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Index 1 is just past the opening bracket, so the array reads [{"enqueuedAt":5},{},{the
        // real item}]. It is still valid JSON: two entries cannot be read, which is the 2 in the
        // toast, and the third must survive.
        bytes.insert(1, "{\"enqueuedAt\":5},{},");
        // Truncating also brings the position, left at the end by readAll(), back to 0, so the new
        // bytes start the file.
        file.resize(0);
        file.write(bytes);
        file.close();
        QFile history(QDir(dir()).filePath(QStringLiteral("sent_history.json")));
        QVERIFY(history.open(QIODevice::WriteOnly));
        // Cut off in mid-object, this file does not parse at all, so its line in the toast gives
        // no count of lost entries, unlike the queue's.
        history.write("[{");
        history.close();

        auto model = makeModel();
        QCOMPARE(model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(model->delivery()->pendingQueue().first().id(), queue.first().id());
        // There is one line for each damaged file. With no toast the split yields a single empty
        // line, and the test fails on the count below instead of on an empty optional.
        const QStringList lines = model->toast()->message().value_or(QString()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(
                     QStringLiteral("⚠️ 待发队列中有 2 条无法读取，原文件已另存为 "
                                    "pending_queue.json.unreadable-")),
                 qPrintable(lines.at(0)));
        QVERIFY(lines.at(1).startsWith(
            QStringLiteral("⚠️ 有文件已损坏，已另存为 sent_history.json.unreadable-")));
    }

    void clearDraft_resetsEverything()
    {
        const MomentDraft draft = storedDraft(true, QStringLiteral("polished"));
        auto model = makeModel();
        model->clearDraft();
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Original);
        QVERIFY(model->draft()->text().isEmpty() && model->draft()->originalText().isEmpty() &&
                !model->draft()->polishedText());
        QVERIFY(!model->photo()->image() && !model->photo()->jpegData() && !model->photo()->metadata());
        QVERIFY(model->draft()->draftId() != draft.id);
        QVERIFY(!model->draft()->isProfessionalInterest());
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("已清空当前草稿")));
        QVERIFY(!QFile::exists(draftPath(dir())));
        // The debounced save that the reset scheduled finds the draft empty and writes nothing.
        QTest::qWait(600);
        // The wait proves something only while it is longer than the debounce. If the debounce
        // grows, the wait has to grow with it.
        QVERIFY(!QFile::exists(draftPath(dir())));
        QVERIFY(!model->draft()->lastSavedAt());
    }

    // The second toast goes up at 1.0 s, must still show at 3.0 s and must be gone by 4.5 s. So it
    // gets at least 2.0 s and at most about 3.5 s of its own, whatever was left of the first one's
    // time.
    void toasts_secondReplacesFirstWithFullDuration()
    {
        auto model = makeModel();
        model->showToast(QStringLiteral("one"));
        QTest::qWait(1000);
        model->showToast(QStringLiteral("two"));
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("two")));
        QTest::qWait(2000); // 3.0 s after the first: the first's timer must not hide the second
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("two")));
        QTRY_VERIFY_WITH_TIMEOUT(!model->toast()->message(), 1500);
    }

    // Without an editor to insert at, opened text goes at the end of the draft; refusals name the
    // file and its reason, and show as the toast.
    void openFiles_insertsText_orRefusesWithTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("plain text") << u"note.txt"_s << QByteArray("from a file\n") << u"kept\nfrom a file"_s
                                    << QString();
        // The mark is dropped, CRLF becomes LF and the final line end goes. The literal is split
        // because a hex escape takes in every hex digit after it, so "\xbfa" would be read as one
        // escape.
        QTest::newRow("byte order mark and CRLF") << u"dos.txt"_s
                                                  << QByteArray("\xef\xbb\xbf"
                                                                "a\r\nb\r\n")
                                                  << u"kept\na\nb"_s << QString();
        QTest::newRow("no extension")
            << u"README"_s << QByteArray("read me") << u"kept\nread me"_s << QString();
        // The explicit length keeps the bytes after the NUL; without it the array would end at "a"
        // and the row would test plain text.
        QTest::newRow("NUL inside") << u"zero.txt"_s << QByteArray("a\0b", 3) << u"kept"_s
                                    << u"无法读取文件“zero.txt”：文字不是有效的 UTF-8 编码"_s;
        // Nobody writes to this pipe, so a plain blocking open for reading would hang. The refusal
        // has to come from the file's type.
        QTest::newRow("FIFO") << u"pipe.txt"_s << QByteArray() << u"kept"_s
                              << u"无法读取文件“pipe.txt”：不是普通文件"_s;
        // These bytes are valid text, so the content alone does not decide. README above shows
        // that a missing extension is no reason to refuse.
        QTest::newRow("neither picture nor text") << u"paper.pdf"_s << QByteArray("%PDF-1.4") << u"kept"_s
                                                  << u"无法打开“paper.pdf”：只能打开图片或纯文本文件"_s;
        // The empty name tells the test to create no file and to pass the bare "note.txt" as it
        // stands.
        QTest::newRow("relative path")
            << QString() << QByteArray() << u"kept"_s << u"无法读取文件“note.txt”：不是绝对路径"_s;
    }
    void openFiles_insertsText_orRefusesWithTheReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        QString path = u"note.txt"_s;
        if (name == u"pipe.txt"_s) {
            path = folder.filePath(name);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (!name.isEmpty()) {
            path = folder.filePath(name);
            // The file object ends with this branch, which flushes and closes it before the model
            // opens the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        auto model = makeModel();
        model->setText(u"kept"_s);

        // Runs the event loop until the coroutine ends and hands back its result, one refusal for
        // each path that was not taken.
        const QStringList refusals = QCoro::waitFor(model->openFiles({path}));

        QCOMPARE(refusals, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(model->draft()->text(), text);
        if (!refusal.isEmpty())
            QCOMPARE(model->toast()->message(), std::optional(u"⚠️ "_s + refusal));
        QVERIFY(!model->photo()->hasPhoto());
    }
};

QTEST_GUILESS_MAIN(ComposerViewModelTest)
#include "ComposerViewModelTest.moc"
