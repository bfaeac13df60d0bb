// Start-up to the first host step (target: under 100 ms); exec to the first presented frame beside Debian's
// vkcube on the same device (target: at most 1.3x vkcube's, both on a second start, after the driver's shader
// cache is filled); and the cost of a host step in which the game does nothing but reach its frame boundary
// (target: under 5 us).
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/startup/boot.h"
#include "src/core/game.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace {

long long monotonic_ns() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Start-up reads the resident program from the disc folder: one with only that file, for both benchmarks
// and the programs they start.
void use_synthetic_disc() {
    static const kesh::test::TempDir disc;
    static const bool written = [] {
        kesh::test::SyntheticDisc(disc.path()).resident(kesh::test::resident_image());
        return setenv("KESH_DISC_PATH", disc.str().c_str(), 1) == 0;
    }();
    (void)written;
}

std::filesystem::path beside_this_program(const char *name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// Runs `args`: the monotonic time it wrote on its standard output (or, with `until_exit`, the time it ended)
// less the time it was started, in nanoseconds; -1 when it did not run as it should.
long long time_a_start(const std::vector<std::string> &args, bool until_exit) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const long long started = monotonic_ns();
    const kesh::test::ProgramResult r = kesh::test::run_program(args[0], rest);
    const long long ended = monotonic_ns();
    if (!r.exited || r.exit_status != 0 || (!until_exit && r.out.empty())) {
        return -1;
    }
    return (until_exit ? ended : std::atoll(r.out.c_str())) - started;
}

// The reports of the runs go to a temporary folder, not to the user's logs.
class ReportFolder {
public:
    ReportFolder() {
        if (mkdtemp(folder_) != nullptr) {
            setenv("KESH_REPORT_PREFIX", (std::string(folder_) + "/run").c_str(), 1);
            made_ = true;
        }
    }
    ~ReportFolder() {
        unsetenv("KESH_REPORT_PREFIX");
        if (made_) {
            std::filesystem::remove_all(folder_);
        }
    }
    bool made() const { return made_; }

private:
    char folder_[32] = "/tmp/kesh-bench-startup-XXXXXX";
    bool made_ = false;
};

double median_ms(std::vector<long long> samples) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return static_cast<double>(samples[samples.size() / 2]) / 1e6;
}

double s_vkcube_ms = 0;  // the median of vkcube's first frames, once measured

void time_starts(benchmark::State &state, const std::vector<std::string> &args, bool until_exit,
                 std::vector<long long> &samples) {
    use_synthetic_disc();
    const ReportFolder reports;
    if (!reports.made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The first start fills the driver's shader cache; the ones measured are second starts.
    if (time_a_start(args, until_exit) < 0) {
        state.SkipWithError(("could not start " + args[0]).c_str());
        return;
    }
    for (auto _ : state) {
        const long long ns = time_a_start(args, until_exit);
        if (ns < 0) {
            state.SkipWithError(("could not start " + args[0]).c_str());
            break;
        }
        samples.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
}

void BM_StartupToFirstHostStep(benchmark::State &state) {
    std::vector<long long> samples;
    time_starts(state, {beside_this_program("startup_game").string()}, false, samples);
}
BENCHMARK(BM_StartupToFirstHostStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Debian's vkcube on the same device, to its first frame and out.
void BM_VkcubeFirstFrame(benchmark::State &state) {
    std::vector<long long> samples;
    time_starts(state, {"/usr/bin/vkcube", "--c", "1"}, true, samples);
    s_vkcube_ms = median_ms(samples);
    state.SetLabel("the reference");
}
BENCHMARK(BM_VkcubeFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Exec to the game's first presented frame: target at most 1.3x vkcube's median on a second start.
void BM_StartupToFirstPresentedFrame(benchmark::State &state) {
    std::vector<long long> samples;
    time_starts(state, {beside_this_program("startup_game").string(), "--first-frame"}, false, samples);
    if (s_vkcube_ms > 0 && !samples.empty()) {
        char label[96];
        const double ratio = median_ms(samples) / s_vkcube_ms;
        std::snprintf(label, sizeof label, "median %.2fx vkcube's (target at most 1.30x)%s", ratio,
                      ratio <= 1.3 ? "" : ": OVER");
        state.SetLabel(label);
    }
}
BENCHMARK(BM_StartupToFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EmptyHostStep(benchmark::State &state) {
    use_synthetic_disc();
    static const int started = kesh_native_game_initialize(nullptr);
    if (started != 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kesh_native_game_step());
    }
}
BENCHMARK(BM_EmptyHostStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
