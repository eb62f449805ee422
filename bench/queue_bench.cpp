// The pending queue on disk: loading and saving 100 photo moments (a 1.5 MB JPEG each, about 2 MB of
// Base64 in the file), as the composer does at launch and after every change. Bytes per second are
// the file's size over the time. Run with the release preset:
//   build/release/bench/queue_bench
//   build/release/bench/queue_bench --write-queue DIR [COUNT]   writes DIR/TolvaneMac/pending_queue.json
//                                                                (default 100 moments) and exits
//   build/release/bench/queue_bench --write-draft DIR           writes a draft with the same photo
//                                                                to DIR/TolvaneMac and exits
#include "platform/AtomicFile.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "support/BenchFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kQueueLength = 100;

struct QueueFolder
{
    QTemporaryDir root;
    PendingQueueStore store{[this] {
        return root.path();
    }};

    explicit QueueFolder(int count)
    {
        store.saveAll(BenchFixtures::photoQueue(count, BenchFixtures::photoJpeg()));
        // Saves go to disk on the store's writer; a load would wait for this one inside the timing.
        store.waitForPendingWrites();
    }
    qint64 fileBytes() const { return QFileInfo(store.queueFilePath()).size(); }
};

void BM_LoadAll(benchmark::State &state)
{
    QueueFolder folder(int(state.range(0)));
    for (auto _ : state) {
        const auto items = folder.store.loadAll();
        if (items.size() != state.range(0)) {
            state.SkipWithError("the queue did not load");
            return;
        }
        benchmark::DoNotOptimize(items.constData());
    }
    state.SetBytesProcessed(state.iterations() * folder.fileBytes());
    state.counters["file_MB"] = double(folder.fileBytes()) / 1e6;
}

void BM_SaveAll(benchmark::State &state)
{
    QueueFolder folder(1);
    const auto items = BenchFixtures::photoQueue(int(state.range(0)), BenchFixtures::photoJpeg());
    for (auto _ : state) {
        folder.store.saveAll(items);
        folder.store.waitForPendingWrites();
    }
    state.SetBytesProcessed(state.iterations() * folder.fileBytes());
    state.counters["file_MB"] = double(folder.fileBytes()) / 1e6;
}

int writeQueue(const char *dataHome, int count)
{
    const QString directory = QDir(QString::fromLocal8Bit(dataHome)).filePath(QStringLiteral("TolvaneMac"));
    PendingQueueStore store([directory] { return directory; });
    store.saveAll(BenchFixtures::photoQueue(count, BenchFixtures::photoJpeg()));
    store.waitForPendingWrites();
    if (store.loadAll().size() != count) {
        std::fprintf(stderr, "queue_bench: the queue in %s did not come back\n", qPrintable(directory));
        return 1;
    }
    std::printf("%s: %d moments, %lld bytes\n", qPrintable(store.queueFilePath()), count,
                QFileInfo(store.queueFilePath()).size());
    return 0;
}

int writeDraft(const char *dataHome)
{
    const QString directory = QDir(QString::fromLocal8Bit(dataHome)).filePath(QStringLiteral("TolvaneMac"));
    AtomicFile::ensureDirectory(directory);
    DraftStore store([directory] { return directory; });
    const QByteArray jpeg = BenchFixtures::photoJpeg();
    MomentDraft draft;
    draft.id = QUuid::createUuid();
    draft.originalText = QStringLiteral("Evening light over the river, the first warm day of the year.");
    draft.updatedAt = QDateTime::currentDateTimeUtc();
    draft.photoMetadata = DraftPhotoMetadata{
        std::nullopt, std::nullopt, std::nullopt, QStringLiteral("river.jpg"), 2048, 1536, jpeg.size()};
    if (const auto saved = store.save(draft, jpeg); !saved) {
        std::fprintf(stderr, "queue_bench: the draft in %s was not written: %s\n", qPrintable(directory),
                     qPrintable(saved.error()));
        return 1;
    }
    const auto loaded = store.load();
    if (!loaded || !loaded->previewImage) {
        std::fprintf(stderr, "queue_bench: the draft in %s did not come back\n", qPrintable(directory));
        return 1;
    }
    std::printf("%s: a draft with a %lld-byte photo\n", qPrintable(directory), qlonglong(jpeg.size()));
    return 0;
}

} // namespace

BENCHMARK(BM_LoadAll)->Arg(kQueueLength)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveAll)->Arg(kQueueLength)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // QImage finds its JPEG writer for the fixture photo through the application's plugin paths.
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--write-queue") == 0)
        return writeQueue(argv[2], argc >= 4 ? std::atoi(argv[3]) : kQueueLength);
    if (argc >= 3 && std::strcmp(argv[1], "--write-draft") == 0)
        return writeDraft(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
