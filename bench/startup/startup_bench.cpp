// Start-up to the first host step (target: under 100 ms) and the cost of a host step in which the
// game does nothing but reach its frame boundary (target: under 5 us).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/startup/boot.h"
#include "src/core/game.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

extern char **environ;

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

void BM_StartupToFirstHostStep(benchmark::State &state) {
    use_synthetic_disc();
    const std::string program = beside_this_program("startup_game").string();
    char folder[] = "/tmp/kesh-bench-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The reports go to the temporary folder, not to the user's logs.
    setenv("KESH_REPORT_PREFIX", (std::string(folder) + "/run").c_str(), 1);
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
        pid_t pid = -1;
        const long long spawned = monotonic_ns();
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char line[64] = {};
        size_t used = 0;
        for (ssize_t n; used < sizeof line - 1 && (n = read(out[0], line + used, sizeof line - 1 - used)) > 0;) {
            used += static_cast<size_t>(n);
        }
        close(out[0]);
        int status = 0;
        if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || used == 0) {
            state.SkipWithError("the start-up program did not run to its first host step");
            break;
        }
        state.SetIterationTime(static_cast<double>(std::atoll(line) - spawned) / 1e9);
    }
    unsetenv("KESH_REPORT_PREFIX");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstHostStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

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
