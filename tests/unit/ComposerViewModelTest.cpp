#include "support/ComposerTestRig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString draftPath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("draft.json"));
}

} // namespace

class ComposerViewModelTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    Settings *m_defaults = nullptr;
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
        m_rig = std::make_unique<ComposerTestRig>();
        m_defaults = &m_rig->defaults;
        m_store = &m_rig->draftStore;
    }

    void launch_writesAutoFlushDefault()
    {
        auto model = makeModel();
        QVERIFY(model->preferences()->autoFlushOnConnect());
        QCOMPARE(m_defaults->boolean(QStringLiteral("tolvane.mac.autoFlushOnConnect")),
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
        QTest::newRow("case matters") << "Deep"
                                      << "ROAST" << int(PolishLevel::Moderate) << int(PersonalStyle::Default);
    }
    void launch_readsSyncedPolishConfig()
    {
        QFETCH(QString, level);
        QFETCH(QString, style);
        QFETCH(int, expectedLevel);
        QFETCH(int, expectedStyle);
        m_defaults->setString(QStringLiteral("tolvane.mac.syncedPolishLevel"), level);
        m_defaults->setString(QStringLiteral("tolvane.mac.syncedPersonalStyle"), style);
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
        bytes.insert(1, "{\"enqueuedAt\":5},{},");
        file.resize(0);
        file.write(bytes);
        file.close();
        QFile history(QDir(dir()).filePath(QStringLiteral("sent_history.json")));
        QVERIFY(history.open(QIODevice::WriteOnly));
        history.write("[{");
        history.close();

        auto model = makeModel();
        QCOMPARE(model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(model->delivery()->pendingQueue().first().id(), queue.first().id());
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
        QVERIFY(!QFile::exists(draftPath(dir())));
        QVERIFY(!model->draft()->lastSavedAt());
    }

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
};

QTEST_GUILESS_MAIN(ComposerViewModelTest)
#include "ComposerViewModelTest.moc"
