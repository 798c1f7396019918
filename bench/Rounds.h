// Rounds of the engine's side and plain SQLite's side taken in turn, each a Google Benchmark run of its
// own, so that a busy moment of the machine weighs on both alike: the run names of the rounds, a
// reporter that keeps the seconds of every run while the console shows them, the median, and the
// rounds of a work registered and summed up.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace clinora::bench {

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string roundName(const std::string& run, int round)
{
    return run + "/round" + std::to_string(round + 1);
}

// Keeps the seconds per iteration of every run while the console shows them as usual.
class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;
    Collector() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
                seconds[r.run_name.function_name] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

// The "--rounds=N" argument (at least 1; `fallback` without it), taken out of the arguments together with
// "--data=FOLDER", so that Google Benchmark sees only its own.
inline int takeRoundsFlag(int& argc, char** argv, int fallback)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0)
            fallback = std::max(1, std::stoi(a.substr(9)));
        else if (a.rfind("--data=", 0) != 0)
            argv[out++] = argv[i];
    }
    argc = out;
    return fallback;
}

// Registers `rounds` rounds of the work's two sides, "clinora/<work>/roundN" and "sqlite/<work>/roundN",
// the side that runs first alternating; `run` does one iteration's work of a side (true: the engine's).
inline void registerRounds(const std::string& work, int rounds,
                           const std::function<void(benchmark::State&, bool)>& run)
{
    for (int round = 0; round < rounds; ++round)
        for (const bool engineSide : {round % 2 == 0, round % 2 != 0})
            benchmark::RegisterBenchmark(
                roundName(std::string(engineSide ? "clinora/" : "sqlite/") + work, round).c_str(),
                [run, engineSide](benchmark::State& s) { run(s, engineSide); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

// The median seconds of each side over the rounds both ran, the median of the rounds' ratios and their
// range; nullopt when no round ran on both sides.
struct RoundFigures
{
    double engine = 0, sqlite = 0, ratio = 0, low = 0, high = 0;
};
inline std::optional<RoundFigures> roundFigures(const Collector& runs, const std::string& work, int rounds)
{
    std::vector<double> e, q, ratios;
    for (int round = 0; round < rounds; ++round) {
        const auto a = runs.seconds.find(roundName("clinora/" + work, round));
        const auto b = runs.seconds.find(roundName("sqlite/" + work, round));
        if (a == runs.seconds.end() || b == runs.seconds.end()) continue;
        e.push_back(a->second);
        q.push_back(b->second);
        ratios.push_back(a->second / b->second);
    }
    if (ratios.empty()) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    return RoundFigures{median(e), median(q), median(ratios), *lo, *hi};
}

} // namespace clinora::bench
