// Delivering photo moments (a 1.5 MB JPEG each): one moment from the composer to the simulated
// phone on loopback, end to end, and a flush of the pending queue, with the main thread's longest
// stall while it runs, and a moment queued in front of a large stored queue. The simulated phone is
// started once, with its inbox in $TMPDIR. Run with the release preset:
//   build/release/bench/delivery_bench
// Counters: stall_ms is the longest the main thread went without handling events; settled_ms adds
// the wait for the queue file's last write (the flush is done before the file is).
#include "models/LongStringJson.h"
#include "services/MomentSenderService.h"
#include "support/BenchComposer.h"
#include "support/BenchFixtures.h"
#include "support/PhoneSimProcess.h"
#include "support/StallMeter.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The simulated phone, started on first use and kept for the whole run.
PhoneSimProcess *phoneSim()
{
    static QTemporaryDir inbox;
    static PhoneSimProcess sim(
        PhoneSimProcess::loopbackArguments(QLatin1String(BenchFixtures::kPhoneSimCode), inbox.path()));
    static const bool started = [] {
        if (!sim.start()) {
            qWarning("%s", qPrintable(sim.error()));
            return false;
        }
        sim.discardOutput();
        return true;
    }();
    return started ? &sim : nullptr;
}

DraftPhotoMetadata metadataOf(const QByteArray &jpeg)
{
    DraftPhotoMetadata metadata;
    metadata.captureDate = QDateTime(QDate(2025, 2, 28), QTime(18, 30), Qt::UTC);
    metadata.latitude = 35.6586;
    metadata.longitude = 139.7454;
    metadata.pixelWidth = 2048;
    metadata.pixelHeight = 1536;
    metadata.byteCount = jpeg.size();
    return metadata;
}

// From the send button to the composer reset for the next moment: the payload with its Base64,
// the HTTP exchange with the phone, which stores the moment and its photo, and the history.
// The moment both photo benchmarks send or queue: a heading, some text and the photo.
void composePhotoMoment(ComposerViewModel &model, const QByteArray &jpeg, const QImage &preview)
{
    model.setText(QStringLiteral("## 海边\n风很大，**阳光特别好**。"));
    ComposerTestAccess::setAttachedImage(model, preview);
    ComposerTestAccess::setAttachedPhotoData(model, jpeg);
    ComposerTestAccess::setAttachedPhotoMetadata(model, metadataOf(jpeg));
}

void BM_SendPhotoMoment(benchmark::State &state)
{
    auto *sim = phoneSim();
    if (!sim) {
        state.SkipWithError("the simulated phone did not start");
        return;
    }
    const QTemporaryDir scratch;
    Settings settings(scratch.filePath(QStringLiteral("sender.ini")));
    MomentSenderService sender(settings);
    BenchComposer composer(sender, sim->port());
    if (!composer.isReady()) {
        state.SkipWithError("the phone did not connect");
        return;
    }
    ComposerViewModel &model = composer.model();
    const QByteArray jpeg = BenchFixtures::photoJpeg();
    QImage preview(512, 384, QImage::Format_RGB32);
    preview.fill(Qt::darkCyan);
    StallMeter meter;
    double longestStall = 0;
    for (auto _ : state) {
        composePhotoMoment(model, jpeg, preview);
        const auto sentBefore =
            model.delivery()->sentHistory().isEmpty() ? QUuid() : model.delivery()->sentHistory().first().id;
        const QUuid id = model.draft()->draftId();
        meter.start();
        QElapsedTimer timer;
        timer.start();
        model.handleSendTapped();
        const bool done = spinUntil([&] { return !model.delivery()->isSending(); }, 15'000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        meter.stop();
        longestStall = std::max(longestStall, meter.longestGapMs());
        if (!done || model.delivery()->sentHistory().isEmpty() ||
            model.delivery()->sentHistory().first().id != id ||
            model.delivery()->sentHistory().first().id == sentBefore) {
            state.SkipWithError("the moment was not delivered");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * jpeg.size());
    state.counters["stall_ms"] = longestStall;
}

// The client alone: one prepared payload through MomentSenderService to the phone and back.
void BM_SenderSend(benchmark::State &state)
{
    auto *sim = phoneSim();
    if (!sim) {
        state.SkipWithError("the simulated phone did not start");
        return;
    }
    const QTemporaryDir scratch;
    Settings settings(scratch.filePath(QStringLiteral("sender.ini")));
    MomentSenderService sender(settings);
    const QByteArray jpeg = BenchFixtures::photoJpeg();
    Endpoint to;
    to.address = QHostAddress::LocalHost;
    to.port = sim->port();
    for (auto _ : state) {
        const MomentTransferPayload payload = BenchFixtures::photoMoment(jpeg, 1).payload;
        std::optional<std::expected<MomentSendResult, SendFailure>> result;
        QElapsedTimer timer;
        timer.start();
        [&]() -> QCoro::Task<> {
            result = co_await sender.send(payload, to, QLatin1String(BenchFixtures::kPhoneSimCode));
        }();
        spinUntil([&] { return result.has_value(); }, 15'000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!result || !*result) {
            state.SkipWithError("the moment was not delivered");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * jpeg.size());
}

// The payload's JSON as the client writes it (the photo past Qt's writer), and through Qt's
// writer alone, without the network.
void BM_EncodePayload(benchmark::State &state)
{
    const MomentTransferPayload payload = BenchFixtures::photoMoment(BenchFixtures::photoJpeg(), 1).payload;
    const bool qtWriterOnly = state.range(0) != 0;
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        if (qtWriterOnly) {
            bytes = JsonForms::compact(*payload.toJson(DateForm::Iso));
        } else {
            LongStringJson::Writer writer;
            MomentTransferPayload written = payload;
            written.photo->jpegBase64 = writer.standIn(written.photo->jpegBase64);
            bytes = writer.compact(*written.toJson(DateForm::Iso));
        }
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

enum class Link {
    Instant,
    PhoneSim,
};

// sendAllPending(false) over a queue of N photo moments, until the composer is done with it.
void BM_Flush(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto link = Link(state.range(1));
    auto *sim = link == Link::PhoneSim ? phoneSim() : nullptr;
    if (link == Link::PhoneSim && !sim) {
        state.SkipWithError("the simulated phone did not start");
        return;
    }
    const QByteArray jpeg = BenchFixtures::photoJpeg();
    double longestStall = 0;
    double settledMs = 0;
    double flushMs = 0;
    for (auto _ : state) {
        const QTemporaryDir scratch;
        Settings settings(scratch.filePath(QStringLiteral("sender.ini")));
        MomentSenderService realSender(settings);
        InstantPhone instant;
        MomentSender &sender = link == Link::PhoneSim ? static_cast<MomentSender &>(realSender) : instant;
        BenchComposer composer(sender, sim ? sim->port() : 8421, [&](ComposerTestRig &rig) {
            rig.pendingQueueStore.saveAll(BenchFixtures::photoQueue(count, jpeg));
        });
        if (!composer.isReady()) {
            state.SkipWithError("the composer did not come up with its queue and phone");
            return;
        }
        ComposerViewModel &model = composer.model();
        StallMeter meter;
        meter.start();
        QElapsedTimer timer;
        timer.start();
        model.sendAllPending(false);
        const bool done = spinUntil([&] { return !model.delivery()->isFlushingQueue(); }, 600'000);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        meter.stop();
        composer.rig().pendingQueueStore.waitForPendingWrites();
        settledMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(seconds);
        flushMs = seconds * 1000;
        longestStall = std::max(longestStall, meter.longestGapMs());
        if (!done || !model.delivery()->pendingQueue().isEmpty() ||
            model.delivery()->sentHistory().size() != std::min(count, 20) ||
            !composer.rig().pendingQueueStore.loadAll().isEmpty()) {
            state.SkipWithError("the queue was not delivered");
            return;
        }
    }
    state.counters["stall_ms"] = longestStall;
    state.counters["settled_ms"] = settledMs;
    state.counters["per_item_ms"] = flushMs / count;
}

// The queue button with a photo moment in front of a stored queue of about N MiB of photos, from
// the tap until the moment is on disk and the composer is cleared. The whole file is rewritten
// each time; stall_ms says whether the window waited for it.
void BM_EnqueueIntoLargeQueue(benchmark::State &state)
{
    const qint64 queueBytes = qint64(state.range(0)) * 1024 * 1024;
    const QByteArray jpeg = BenchFixtures::photoJpeg();
    const qint64 itemBytes = BenchFixtures::photoMoment(jpeg, 0).payload.photo->jpegBase64.size();
    const int count = int((queueBytes + itemBytes - 1) / itemBytes);
    InstantPhone phone;
    BenchComposer composer(phone, 8421, [&](ComposerTestRig &rig) {
        rig.pendingQueueStore.saveAll(BenchFixtures::photoQueue(count, jpeg));
    });
    if (!composer.isReady()) {
        state.SkipWithError("the composer did not come up with its queue");
        return;
    }
    ComposerViewModel &model = composer.model();
    QImage preview(512, 384, QImage::Format_RGB32);
    preview.fill(Qt::darkCyan);
    StallMeter meter;
    double longestStall = 0;
    for (auto _ : state) {
        composePhotoMoment(model, jpeg, preview);
        const QUuid id = model.draft()->draftId();
        meter.start();
        QElapsedTimer timer;
        timer.start();
        model.enqueueCurrentMoment();
        const bool done = spinUntil(
            [&] { return !model.delivery()->isSending() && model.draft()->text().isEmpty(); }, 60'000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        meter.stop();
        longestStall = std::max(longestStall, meter.longestGapMs());
        const QList<PendingMomentItem> queue = model.delivery()->pendingQueue();
        if (!done || queue.size() != count + 1 || queue.first().id() != id) {
            state.SkipWithError("the moment was not queued");
            return;
        }
        // Back to the stored queue for the next round, outside the timing.
        model.removePendingItem(queue.first());
        composer.rig().pendingQueueStore.waitForPendingWrites();
    }
    state.counters["stall_ms"] = longestStall;
    state.counters["queue_MB"] =
        double(QFileInfo(composer.rig().pendingQueueStore.queueFilePath()).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_SendPhotoMoment)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SenderSend)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EncodePayload)->ArgName("qt_writer_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flush)
    ->ArgNames({"items", "phone_sim"})
    ->ArgsProduct({{10, 25, 50}, {int(Link::Instant), int(Link::PhoneSim)}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_EnqueueIntoLargeQueue)
    ->ArgName("queue_MiB")
    ->Arg(256)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
