// Rounds of the engine's side and plain SQLite's side taken in turn, each a Google Benchmark run of its
// own, so that a busy moment of the machine weighs on both alike: the run names of the rounds, a
// reporter that keeps the seconds of every run while the console shows them, and the median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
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

} // namespace clinora::bench
