// Kills a process that saves the queue, the history and the draft in a loop (StoreSaveLoop) with
// SIGKILL at random moments, hundreds of times, and checks the files after every kill.
//
// The writer reports each save before it starts and after it returns, and all it wrote is read once
// it is dead. For each file, `known` is the round it held at the last check or, if later, the last
// round reported saved. The save that may have been under way when the kill came writes round
// known + 1. So each file must hold round known or round known + 1: absent only where that round
// has no file, otherwise valid JSON that the real loader decodes to exactly that round's content.
// For the queue that means no moment is lost (each one of the saved round that is still due is
// there) and none is duplicated or brought back after its delivery. The photo, saved after
// draft.json, holds the photo of its last checked round or of the draft's next round, never a round
// newer than draft.json's.

#include "SaveRounds.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int kKills = 300;
// Long enough for a few rounds of saves; most kills land inside one.
constexpr int kLongestDelayUs = 30000;
const QStringList kStoreFiles{QStringLiteral("pending_queue.json"), QStringLiteral("sent_history.json"),
                              QStringLiteral("draft.json"), QStringLiteral("draft_photo.jpg")};

struct Rounds
{
    qint64 queue = 0;
    qint64 history = 0;
    qint64 draft = 0;
    qint64 photo = 0;
};

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Which of the two rounds a list file holds, or why it holds neither.
template <typename T, typename At, typename Load>
std::expected<qint64, QString> listRound(const QString &path, qint64 known, At at, Load load)
{
    const auto bytes = readFile(path);
    if (!bytes) {
        if (at(known).isEmpty())
            return known;
        return std::unexpected(QStringLiteral("%1 is gone; round %2 was saved").arg(path).arg(known));
    }
    if (!JsonForms::parseDocument(*bytes))
        return std::unexpected(
            QStringLiteral("%1 is not valid JSON (%2 bytes)").arg(path).arg(bytes->size()));
    const QList<T> list = load();
    if (list.isEmpty())
        return std::unexpected(QStringLiteral("%1 does not decode").arg(path));

    QSet<QUuid> ids;
    for (const T &entry : list) {
        const QUuid id = entry.id;
        if (ids.contains(id))
            return std::unexpected(QStringLiteral("%1 holds %2 twice").arg(path, id.toString()));
        ids.insert(id);
    }
    if (list == at(known))
        return known;
    if (list == at(known + 1))
        return known + 1;
    // Say what went wrong: an entry of the saved round that the next round keeps too is missing, or
    // the content is of some other round.
    const QList<T> next = at(known + 1);
    for (const T &entry : at(known)) {
        const bool kept =
            std::any_of(next.cbegin(), next.cend(), [&](const T &e) { return e.id == entry.id; });
        if (kept && !ids.contains(entry.id))
            return std::unexpected(
                QStringLiteral("%1 lost %2 of round %3").arg(path, entry.id.toString()).arg(known));
    }
    return std::unexpected(
        QStringLiteral("%1 holds neither round %2 nor %3").arg(path).arg(known).arg(known + 1));
}

// QVERIFY2 builds its message even when the check passes.
QByteArray whyNot(const std::expected<qint64, QString> &round)
{
    return round ? QByteArray() : round.error().toUtf8();
}

struct QueueEntry
{
    QUuid id;
    PendingMomentItem item;
    friend bool operator==(const QueueEntry &a, const QueueEntry &b) { return a.item == b.item; }
};

QList<QueueEntry> entries(const QList<PendingMomentItem> &items)
{
    QList<QueueEntry> result;
    for (const PendingMomentItem &item : items)
        result.append(QueueEntry{item.id(), item});
    return result;
}

} // namespace

class StoreCrashTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_folder;
    Rounds m_known;
    int m_killsDuringSave = 0;
    int m_savesAheadOfReport = 0;
    QSet<QString> m_strayFiles;

    // Reads what one writer said before it died and moves `m_known` past every save it reported.
    void takeReports(const QByteArray &output, bool *killedDuringSave)
    {
        *killedDuringSave = false;
        if (output.isEmpty())
            return;
        QVERIFY2(output.endsWith('\n'), output.right(200).constData());
        const QList<QByteArray> lines = output.chopped(1).split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 4 && words[0] == "loaded") {
                // The writer's own loaders see what the last check saw.
                QCOMPARE(words[1].toLongLong(), m_known.queue);
                QCOMPARE(words[2].toLongLong(), m_known.history);
                QCOMPARE(words[3].toLongLong(), m_known.draft);
                continue;
            }
            QVERIFY2(words.size() == 3 && (words[0] == "begin" || words[0] == "saved") &&
                         words[1].size() == 1,
                     line.constData());
            const qint64 round = words[2].toLongLong();
            qint64 &known = words[1] == "Q"   ? m_known.queue
                            : words[1] == "H" ? m_known.history
                                              : m_known.draft;
            QCOMPARE(round, known + 1);
            *killedDuringSave = words[0] == "begin";
            if (words[0] == "saved") {
                known = round;
                if (words[1] == "D")
                    m_known.photo = round;
            }
        }
    }

    void checkFiles()
    {
        const auto inFolder = [folder = m_folder] {
            return folder;
        };
        const QDir dir(m_folder);

        const Rounds before = m_known;
        const auto queueRound = listRound<QueueEntry>(
            dir.filePath(kStoreFiles[0]), m_known.queue,
            [](qint64 r) { return entries(SaveRounds::queueAt(r)); },
            [&] { return entries(PendingQueueStore(inFolder).loadAll()); });
        QVERIFY2(queueRound, whyNot(queueRound).constData());
        m_known.queue = *queueRound;

        const auto historyRound =
            listRound<SentMomentRecord>(dir.filePath(kStoreFiles[1]), m_known.history, &SaveRounds::historyAt,
                                        [&] { return SentHistoryStore(inFolder).loadAll(); });
        QVERIFY2(historyRound, whyNot(historyRound).constData());
        m_known.history = *historyRound;

        const auto draftBytes = readFile(dir.filePath(kStoreFiles[2]));
        const auto loaded = DraftStore(inFolder).load();
        if (!draftBytes) {
            QVERIFY2(!SaveRounds::draftAt(m_known.draft), "draft.json is gone");
        } else {
            QVERIFY2(JsonForms::parseDocument(*draftBytes), "draft.json is not valid JSON");
            QVERIFY2(loaded, "draft.json does not decode");
            if (loaded->draft != SaveRounds::draftAt(m_known.draft)) {
                QVERIFY2(loaded->draft == SaveRounds::draftAt(m_known.draft + 1),
                         qPrintable(QStringLiteral("draft.json holds neither round %1 nor %2")
                                        .arg(m_known.draft)
                                        .arg(m_known.draft + 1)));
                ++m_known.draft;
            }
        }

        const auto photo = readFile(dir.filePath(kStoreFiles[3]));
        const qint64 photoNext = before.draft + 1;
        if (photo != SaveRounds::photoAt(m_known.photo)) {
            QVERIFY2(photo == SaveRounds::photoAt(photoNext),
                     qPrintable(QStringLiteral("draft_photo.jpg (%1 bytes) holds neither round %2 nor %3")
                                    .arg(photo ? photo->size() : -1)
                                    .arg(m_known.photo)
                                    .arg(photoNext)));
            QVERIFY2(m_known.draft == photoNext, "draft_photo.jpg is newer than draft.json");
            m_known.photo = photoNext;
        }
        if (photo) {
            QVERIFY(!QImage::fromData(*photo).isNull());
            if (loaded && loaded->draft.photoMetadata)
                QCOMPARE(loaded->photoData, photo);
        }

        if (m_known.queue > before.queue || m_known.history > before.history || m_known.draft > before.draft)
            ++m_savesAheadOfReport;
        // An interrupted atomic write may leave its temporary file behind: counted, for the summary.
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names)
            if (!kStoreFiles.contains(name))
                m_strayFiles.insert(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_folder = m_root.filePath(QStringLiteral("TolvaneMac"));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void killedAtRandomMoments_leavesEveryFileWholeAndNoMomentLost()
    {
        const quint32 seed = qEnvironmentVariableIsSet("TOLVANE_STRESS_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TOLVANE_STRESS_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (set TOLVANE_STRESS_SEED to repeat)", seed);
        QRandomGenerator random(seed);

        for (int kill = 0; kill < kKills; ++kill) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(TOLVANE_STORE_SAVE_LOOP), {m_folder});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            QByteArray output;
            // Most kills wait for the loop to run; every eighth may come while it starts and loads.
            if (kill % 8 != 0) {
                while (!output.contains('\n')) {
                    QVERIFY2(writer.waitForReadyRead(10000), "the writer never reported its start");
                    output += writer.readAllStandardOutput();
                }
            }
            QThread::usleep(random.bounded(kLongestDelayUs));
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            output += writer.readAllStandardOutput();
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     qPrintable(QStringLiteral("the writer stopped by itself (%1): %2")
                                    .arg(writer.exitCode())
                                    .arg(QString::fromUtf8(output.right(300)))));

            bool killedDuringSave = false;
            takeReports(output, &killedDuringSave);
            if (QTest::currentTestFailed())
                return;
            m_killsDuringSave += killedDuringSave ? 1 : 0;
            checkFiles();
            if (QTest::currentTestFailed()) {
                qWarning("after kill %d (seed %u)", kill + 1, seed);
                return;
            }
        }

        qInfo("%d kills: %d during a save, %d after a save that had not been reported yet; rounds reached: "
              "queue %lld, history %lld, draft %lld; %d temporary files left behind",
              kKills, m_killsDuringSave, m_savesAheadOfReport, m_known.queue, m_known.history, m_known.draft,
              int(m_strayFiles.size()));
        // A run whose kills all came before the first save would prove nothing.
        QVERIFY2(m_killsDuringSave * 4 >= kKills, "too few kills landed inside a save");
    }
};

QTEST_GUILESS_MAIN(StoreCrashTest)
#include "StoreCrashTest.moc"
