#pragma once
// A console reporter that also keeps the median of each benchmark run with
// repetitions, so that a benchmark program can print its ratios against its
// targets at the end. A run is named "BM_Name" or "BM_Name/args".
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kivo::bench {

// Initializes Google Benchmark with the repetitions of all cases run in a
// random order, interleaved, unless the command line says otherwise, so that
// a busier moment of the machine falls on the measured work and on its
// yardstick alike.
inline void initializeInterleaved(int argc, char **argv) {
    static std::vector<char *> args;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
}

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (r.aggregate_name == "median") {
                Median &m = medians_[r.run_name.function_name +
                                     (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args)];
                m.real = r.GetAdjustedRealTime();
                m.cpu = r.GetAdjustedCPUTime();
                m.perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
                for (const auto &[name, c] : r.counters)
                    m.counters[name] = c.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median wall time in the benchmark's own time unit; 0 when it did
    // not run.
    double real(const std::string &run) const { return get(run).real; }
    // The same in seconds.
    double realSeconds(const std::string &run) const { return get(run).real / get(run).perSecond; }
    // The median CPU time in the benchmark's own time unit.
    double cpu(const std::string &run) const { return get(run).cpu; }
    // The median of one of its counters.
    double counter(const std::string &run, const std::string &name) const {
        const auto it = get(run).counters.find(name);
        return it == get(run).counters.end() ? 0 : it->second;
    }

  private:
    struct Median {
        double real = 0;
        double cpu = 0;
        double perSecond = 1; // time units in a second
        std::map<std::string, double> counters;
    };
    const Median &get(const std::string &run) const {
        static const Median none;
        const auto it = medians_.find(run);
        return it == medians_.end() ? none : it->second;
    }
    std::map<std::string, Median> medians_;
};

} // namespace kivo::bench
