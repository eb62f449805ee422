// The markdown model on the editor's hot paths: loading and writing back the whole text, and the
// stripped length the composer measures on every change. Run with the release preset:
//   build/release/bench/markdown_bench --benchmark_min_time=1
#include "services/MarkdownTextHelper.h"
#include "services/TextLength.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A moment of mixed Chinese, English and emoji with every kind of line and emphasis, repeated until
// the reader's text has at least `visibleLength` characters.
QString makeMoment(qsizetype visibleLength)
{
    const QStringList lines{
        u"## 周末的小记"_s,
        u"今天下午去了海边，风很大，但是**阳光特别好**。我们在沙滩上走了很久，*聊了很多以前的事*。"_s,
        u"> 有些日子不需要理由，就是***很好***。"_s,
        u"Back home, I made tea 🍵 and wrote this down *before I forgot*. 👍🏽"_s,
        u"### 明天"_s,
        u"继续整理照片，挑几张发给妈妈 🇨🇳，顺便问问她 **周日** 有没有空。"_s,
        QString(),
    };
    QString text;
    for (qsizetype i = 0; TextLength::momentLength(text) < visibleLength; ++i) {
        if (!text.isEmpty())
            text += u'\n';
        text += lines[i % lines.size()];
    }
    return text;
}

void setUp(benchmark::State &state, QString &text)
{
    text = makeMoment(state.range(0));
    if (MarkdownTextHelper::markdown(MarkdownTextHelper::documentFromMarkdown(text).get()) != text)
        state.SkipWithError("the sample text does not round-trip");
}

void finish(benchmark::State &state, const QString &text)
{
    state.SetComplexityN(state.range(0));
    state.counters["visible"] = double(TextLength::momentLength(text));
    state.counters["utf16"] = double(text.size());
}

void BM_RoundTrip(benchmark::State &state)
{
    QString text;
    setUp(state, text);
    for (auto _ : state) {
        const auto document = MarkdownTextHelper::documentFromMarkdown(text);
        QString markdown = MarkdownTextHelper::markdown(document.get());
        benchmark::DoNotOptimize(markdown);
    }
    finish(state, text);
}

void BM_DocumentFromMarkdown(benchmark::State &state)
{
    QString text;
    setUp(state, text);
    for (auto _ : state) {
        auto document = MarkdownTextHelper::documentFromMarkdown(text);
        benchmark::DoNotOptimize(document);
    }
    finish(state, text);
}

void BM_MarkdownFromDocument(benchmark::State &state)
{
    QString text;
    setUp(state, text);
    const auto document = MarkdownTextHelper::documentFromMarkdown(text);
    for (auto _ : state) {
        QString markdown = MarkdownTextHelper::markdown(document.get());
        benchmark::DoNotOptimize(markdown);
    }
    finish(state, text);
}

void BM_StripMarkdown(benchmark::State &state)
{
    QString text;
    setUp(state, text);
    for (auto _ : state) {
        QString stripped = MarkdownTextHelper::stripMarkdown(text);
        benchmark::DoNotOptimize(stripped);
    }
    finish(state, text);
}

// What the composer runs on every change: strip, then count grapheme clusters.
void BM_MomentLength(benchmark::State &state)
{
    QString text;
    setUp(state, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLength::momentLength(text));
    finish(state, text);
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(720)->Arg(10'000)->Arg(100'000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RoundTrip)->Apply(sizes);
BENCHMARK(BM_DocumentFromMarkdown)->Apply(sizes);
BENCHMARK(BM_MarkdownFromDocument)->Apply(sizes);
BENCHMARK(BM_StripMarkdown)->Apply(sizes);
BENCHMARK(BM_MomentLength)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no display is needed to measure them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
