// The launcher's start to its first paint beside a bare Qt 6 window's, both on the X server the benchmarks
// run on, each started once before those measured. Target: the launcher's median at most 2x the bare
// window's. Each program notes its first paint itself (first_paint.h); the launcher's data folders are a
// temporary folder's.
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

double s_bare_ms = 0;

void time_first_paints(benchmark::State &state, const char *program, std::vector<long long> &samples) {
    const kesh::test::TempDir home;
    if (time_to_first_paint(program, home) < 0) {
        state.SkipWithError("the program did not paint its window");
        return;
    }
    for (auto _ : state) {
        const long long ns = time_to_first_paint(program, home);
        if (ns < 0) {
            state.SkipWithError("the program did not paint its window");
            break;
        }
        samples.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
}

void BM_BareQtWindowFirstPaint(benchmark::State &state) {
    std::vector<long long> samples;
    time_first_paints(state, KESH_BARE_PROBE, samples);
    s_bare_ms = median_ms(samples);
    state.SetLabel("the reference");
}
BENCHMARK(BM_BareQtWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_LauncherFirstPaint(benchmark::State &state) {
    std::vector<long long> samples;
    time_first_paints(state, KESH_LAUNCHER_PROBE, samples);
    if (s_bare_ms > 0 && !samples.empty()) {
        char label[96];
        const double ratio = median_ms(samples) / s_bare_ms;
        std::snprintf(label, sizeof label, "median %.2fx the bare window's (target at most 2x)%s", ratio,
                      ratio <= 2 ? "" : ": OVER");
        state.SetLabel(label);
    }
}
BENCHMARK(BM_LauncherFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
