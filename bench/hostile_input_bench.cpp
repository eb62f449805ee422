// Outside input far larger than it should be, with the composer window on screen (offscreen
// platform): a local model that answers 100 MB, and a phone whose error reply carries a message of
// about a megabyte. Run with the release preset:
//   build/release/bench/hostile_input_bench
// Counters: total_ms until the composer is idle again, stall_ms the longest the main thread went
// without handling events, peak_mib the growth of the process's peak resident memory.
#include "services/MomentSenderService.h"
#include "support/BenchComposer.h"
#include "support/FakeModelServer.h"
#include "support/LiveModelComposer.h"
#include "support/PeakMemoryProbe.h"
#include "support/ScriptedPeer.h"
#include "support/StallMeter.h"
#include "views/ComposerView.h"

#include <QApplication>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

struct Measurement
{
    PeakMemoryProbe memory;
    StallMeter stalls;
    QElapsedTimer clock;

    Measurement()
    {
        stalls.start();
        clock.start();
    }
    // Lets the window paint what came in before the numbers are taken.
    void finish(benchmark::State &state)
    {
        spinUntil([] { return false; }, 300);
        stalls.stop();
        state.SetIterationTime(double(clock.elapsed()) / 1000);
        state.counters["total_ms"] = double(clock.elapsed());
        state.counters["stall_ms"] = stalls.longestGapMs();
        state.counters["peak_mib"] = double(memory.growthBytes()) / (1024 * 1024);
    }
};

void BM_PolishAnswer(benchmark::State &state)
{
    const qint64 contentBytes = state.range(0);
    for (auto _ : state) {
        // The server streams from a thread of its own, so its writing is not counted as a stall.
        QThread serverThread;
        serverThread.start();
        QObject context;
        context.moveToThread(&serverThread);
        FakeModelServer *server = nullptr;
        QMetaObject::invokeMethod(
            &context, [&] { server = new FakeModelServer; }, Qt::BlockingQueuedConnection);
        server->setChatStreamedContent(contentBytes);

        LiveModelComposer composer({server->baseUrl()});
        ComposerViewModel &model = *composer.model;
        ComposerView view(model);
        view.resize(820, 520);
        view.show();
        model.setText(QStringLiteral("今天很好"));
        spinUntil([] { return false; }, 200);

        Measurement measurement;
        model.selectMode(PolishMode::Polished);
        spinUntil([&] { return !model.polishing()->isPolishing(); }, 300'000);
        measurement.finish(state);
        state.counters["applied_chars"] = double(model.draft()->polishedText().value_or(QString()).size());

        QMetaObject::invokeMethod(
            &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    }
}

void BM_PhoneErrorMessage(benchmark::State &state)
{
    const qsizetype messageChars = state.range(0);
    for (auto _ : state) {
        ScriptedPeer peer(ScriptedPeer::Script::answering(
            ScriptedPeer::httpReply(200, R"({"status":"ok","polishLevel":"deep"})")));
        ComposerTestRig senderRig;
        MomentSenderService sender(senderRig.settings);
        BenchComposer composer(sender, peer.port());
        if (!composer.isReady()) {
            state.SkipWithError("the composer did not connect to the phone");
            return;
        }
        ComposerView view(composer.model());
        view.resize(820, 520);
        view.show();
        composer.model().setText(QStringLiteral("今天很好"));
        const QByteArray body = R"({"error":")" + QByteArray(messageChars, 'x') + R"("})";
        peer.setScript(ScriptedPeer::Script::answering(ScriptedPeer::httpReply(500, body, "Oops")));
        spinUntil([] { return false; }, 200);

        Measurement measurement;
        composer.model().handleSendTapped();
        spinUntil([&] { return !composer.model().delivery()->isSending(); }, 60'000);
        measurement.finish(state);
        state.counters["toast_chars"] =
            double(composer.model().toast()->message().value_or(QString()).size());
    }
}

} // namespace

BENCHMARK(BM_PolishAnswer)
    ->ArgName("content_bytes")
    ->Arg(100'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PhoneErrorMessage)
    ->ArgName("message_chars")
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
