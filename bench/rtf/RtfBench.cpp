// Reading notes of many paragraphs: a bullet list of N items against N plain paragraphs, so that a
// cost per list item that grows with the list shows as a ratio far above 1.
#include "rtfedit/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string note(int paragraphs, bool bullets)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < paragraphs; ++i) {
        if (bullets)
            rtf +=
                "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 ";
        rtf += "Voce " + std::to_string(i) + " della nota\\par ";
    }
    return rtf + "}";
}

void read(benchmark::State& state, bool bullets)
{
    const std::string rtf = note(static_cast<int>(state.range(0)), bullets);
    for (auto _ : state) {
        QTextDocument doc;
        if (!clinora::rtf::read(rtf, doc)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.counters["paragraphs"] = static_cast<double>(state.range(0));
}

void BM_PlainParagraphs(benchmark::State& state)
{
    read(state, false);
}
void BM_BulletList(benchmark::State& state)
{
    read(state, true);
}

BENCHMARK(BM_PlainParagraphs)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletList)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
