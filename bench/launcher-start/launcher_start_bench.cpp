// The launcher's start to its first paint beside a bare Qt 6 window's, both on the X server the benchmarks
// run on, each started once before those measured. Target: the launcher's median at most 2x the bare
// window's. Each program notes its first paint itself (first_paint.h); the launcher's data folders are a
// temporary folder's. The two programs are started in turn, a bare window then a launcher, so that a change
// of the machine's load while the benchmark runs falls on both alike rather than on the second half alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

long long monotonic_ns() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Exec to the first paint in nanoseconds; -1 when the program did not paint and end as it should.
long long time_to_first_paint(const char *program, const kesh::test::TempDir &home) {
    kesh::test::ProgramOptions options;
    options.env_set = {{"QT_QPA_PLATFORM", "xcb"},
                       {"HOME", home.str()},
                       {"XDG_CONFIG_HOME", home.str() + "/config"},
                       {"XDG_DATA_HOME", home.str() + "/data"},
                       {"XDG_CACHE_HOME", home.str() + "/cache"},
                       {"XDG_STATE_HOME", home.str() + "/state"}};
    const long long started = monotonic_ns();
    const kesh::test::ProgramResult r = kesh::test::run_program(program, {}, options);
    if (!r.exited || r.exit_status != 0 || r.out.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, r.err.c_str());
        return -1;
    }
    return std::atoll(r.out.c_str()) - started;
}

double median_ms(std::vector<long long> samples) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return static_cast<double>(samples[samples.size() / 2]) / 1e6;
}

constexpr int kRuns = 15;

// Exec to first paint of each program, in nanoseconds, from runs taken in turn; empty when a program did not
// paint and end as it should.
struct Samples {
    std::vector<long long> bare;
    std::vector<long long> launcher;
};

const Samples &samples() {
    static const Samples taken = [] {
        const kesh::test::TempDir home;
        if (time_to_first_paint(KESH_BARE_PROBE, home) < 0 || time_to_first_paint(KESH_LAUNCHER_PROBE, home) < 0) {
            return Samples{};
        }
        Samples runs;
        for (int i = 0; i < kRuns; ++i) {
            const long long bare = time_to_first_paint(KESH_BARE_PROBE, home);
            const long long launcher = time_to_first_paint(KESH_LAUNCHER_PROBE, home);
            if (bare < 0 || launcher < 0) {
                return Samples{};
            }
            runs.bare.push_back(bare);
            runs.launcher.push_back(launcher);
        }
        return runs;
    }();
    return taken;
}

void report(benchmark::State &state, const std::vector<long long> &runs) {
    if (runs.empty()) {
        state.SkipWithError("the program did not paint its window");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(static_cast<double>(runs[next++ % runs.size()]) / 1e9);
    }
}

void BM_BareQtWindowFirstPaint(benchmark::State &state) {
    report(state, samples().bare);
    state.SetLabel("the reference");
}
BENCHMARK(BM_BareQtWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

void BM_LauncherFirstPaint(benchmark::State &state) {
    const Samples &runs = samples();
    report(state, runs.launcher);
    if (!runs.bare.empty() && !runs.launcher.empty()) {
        char label[96];
        const double ratio = median_ms(runs.launcher) / median_ms(runs.bare);
        std::snprintf(label, sizeof label, "median %.2fx the bare window's (target at most 2x)%s", ratio,
                      ratio <= 2 ? "" : ": OVER");
        state.SetLabel(label);
    }
}
BENCHMARK(BM_LauncherFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

}  // namespace

BENCHMARK_MAIN();
