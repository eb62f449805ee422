// The writer that StoreCrashTest kills: it starts as the composer does, loading the queue, the
// history and the draft with the real stores, then saves round after round until it is killed.
// It reports on its standard output, unbuffered, so every line it wrote reaches the test:
//   loaded <queue round> <history round> <draft round>
//   begin <Q|H|D> <round>    before a save
//   saved <Q|H|D> <round>    once that save returned

#include "SaveRounds.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

void report(const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    // One write per line: nothing sits in a buffer when the kill comes.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            std::_Exit(3);
        done += n;
    }
}

void report(const char *what, char file, qint64 round)
{
    report(QByteArray(what) + ' ' + file + ' ' + QByteArray::number(round));
}

} // namespace

int main(int argc, char **argv)
{
    // The photo is encoded through Qt's image plugins.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto inFolder = [folder] {
        return folder;
    };
    PendingQueueStore queueStore(inFolder);
    SentHistoryStore historyStore(inFolder);
    DraftStore draftStore(inFolder);

    QList<PendingMomentItem> queue = queueStore.loadAll();
    QList<SentMomentRecord> history = historyStore.loadAll();
    const auto loaded = draftStore.load();
    qint64 queueRound = SaveRounds::roundOfQueue(queue);
    qint64 historyRound = SaveRounds::roundOfHistory(history);
    qint64 draftRound = loaded ? SaveRounds::roundOfDraft(loaded->draft) : 0;
    report("loaded " + QByteArray::number(queueRound) + ' ' + QByteArray::number(historyRound) + ' ' +
           QByteArray::number(draftRound));

    for (;;) {
        SaveRounds::advanceQueue(queue, ++queueRound);
        report("begin", 'Q', queueRound);
        queueStore.saveAll(queue);
        report("saved", 'Q', queueRound);

        SaveRounds::advanceHistory(history, ++historyRound);
        report("begin", 'H', historyRound);
        historyStore.saveAll(history);
        report("saved", 'H', historyRound);

        ++draftRound;
        report("begin", 'D', draftRound);
        draftStore.save(*SaveRounds::draftAt(draftRound), SaveRounds::photoAt(draftRound));
        report("saved", 'D', draftRound);
    }
}
