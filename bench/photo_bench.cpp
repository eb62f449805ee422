// Photo processing speed, always the whole path: the composer's side hands the photo to a
// tolvane-photo-worker process (found through TOLVANE_PHOTO_WORKER or next to this program) and
// takes back the JPEG and the bitmap. Three ways to run it (bench/photo_bench.sh drives them all):
//   photo_bench --process IN OUT        one photo through the processor, the JPEG written to OUT
//   photo_bench --peak-rss CMD ARGS...  runs CMD and prints the peak resident memory in KiB of it
//                                       or of its largest child (the worker)
//   photo_bench [benchmark flags]       timings within one composer process; the photos come from
//                                       TOLVANE_BENCH_JPEG and TOLVANE_BENCH_HEIC, or a generated
//                                       12-megapixel JPEG when neither is set
#include "platform/ImageCodecProcess.h"
#include "services/PhotoProcessor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readFile(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int processOne(const char *in, const char *out)
{
    const QByteArray bytes = readFile(in);
    const auto photo = PhotoProcessor::process(bytes, QString::fromLocal8Bit(in));
    if (!photo) {
        std::fprintf(stderr, "photo_bench: %s\n", qPrintable(photo.error().description()));
        return 1;
    }
    QFile file(QString::fromLocal8Bit(out));
    if (!file.open(QIODevice::WriteOnly) || file.write(photo->jpegData) != photo->jpegData.size())
        return 1;
    return 0;
}

int peakRss(char **command)
{
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A photo-like 4032 x 3024 JPEG: soft shapes with grain, so the decoder has real work to do.
QByteArray syntheticPhoto()
{
    QImage image(4032, 3024, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3024);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(1, QColor(230, 200, 160));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 200, 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(4032), random.bounded(3024)), random.bounded(400),
                            random.bounded(400));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

void BM_Process(benchmark::State &state, const char *variable)
{
    const char *path = std::getenv(variable);
    QByteArray bytes;
    if (path && *path)
        bytes = readFile(path);
    else if (std::strcmp(variable, "TOLVANE_BENCH_JPEG") == 0)
        bytes = syntheticPhoto();
    if (bytes.isEmpty()) {
        state.SkipWithError(
            "no photo: set TOLVANE_BENCH_JPEG / TOLVANE_BENCH_HEIC (bench/photo_bench.sh does)");
        return;
    }
    for (auto _ : state) {
        auto photo = PhotoProcessor::process(bytes, std::nullopt);
        if (!photo) {
            state.SkipWithError("the photo did not process");
            return;
        }
        benchmark::DoNotOptimize(photo->jpegData.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// What every photo pays before its first pixel: starting the worker, libvips with its HEIF module,
// the lockdown, and reaping it (the network probe answers right after the lockdown).
void BM_WorkerStart(benchmark::State &state)
{
    ImageCodecProcess::Options options = ImageCodecProcess::defaultOptions();
    options.workerArguments = {QStringLiteral("--test-switch=network")};
    for (auto _ : state) {
        if (!ImageCodecProcess::probe(options)) {
            state.SkipWithError("the photo worker did not start");
            return;
        }
    }
}

// A photo too small to cost anything to decode: the round trip alone.
void BM_ProcessTiny(benchmark::State &state)
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    for (auto _ : state) {
        if (!PhotoProcessor::process(bytes, std::nullopt)) {
            state.SkipWithError("the photo did not process");
            return;
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Process, jpeg_12mp, "TOLVANE_BENCH_JPEG")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Process, heic_12mp, "TOLVANE_BENCH_HEIC")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkerStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessTiny)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--process") == 0)
        return processOne(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "--peak-rss") == 0)
        return peakRss(argv + 2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
