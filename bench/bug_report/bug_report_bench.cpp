// The time to build a bug report whose run recorded a session, with 50 MB of session and card files in
// all (incompressible inputs, a text log, two full cards), and the process's peak memory growth while
// building it (peak_MiB). The report runs on the GUI thread, so the time is how long the window stalls.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "launcher/app/services/bug_report.h"
#include "tests/support/bytes.h"
#include "tests/support/folder_tree.h"
#include "tests/support/game_run_files.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCardBytes = 15 * 8'192;
constexpr std::size_t kLogBytes = 4 * 1024 * 1024;
constexpr std::size_t kInputBytes = 50 * 1000 * 1000 - kLogBytes - 3 * kCardBytes;

long resident_kib() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_BugReport(benchmark::State &state) {
    kesh::test::TempDir dir;
    const kesh::test::Bytes card = kesh::test::random_bytes(kCardBytes, 1);
    const fs::path session = kesh::test::write_session(dir / "sessions", "20260102-030400", 99, "quit\n", "log\n",
                                                       "BISLPS-00000", card);
    kesh::test::write_file(session / "inputs.bin", kesh::test::random_bytes(kInputBytes, 2));
    kesh::test::write_file(session / "log.txt", kesh::test::word_text(kLogBytes, 3));
    kesh::test::FolderTree(dir / "cards")
        .file(kesh::test::slot_path(0, "BISLPS-00000"), card)
        .file(kesh::test::slot_path(1, "BISLPS-00001"), card);
    kesh::test::GameRun run;
    run.system = kesh::test::SystemReport{"Debian GNU/Linux 13", session.string(), "llvmpipe"};
    kesh::launcher::BugReport::Inputs inputs;
    inputs.run_prefix = kesh::test::write_game_run(dir / "logs", run);
    inputs.output_directory = dir / "bug-reports";
    inputs.save_root = dir / "cards";
    inputs.sessions_directory = dir / "sessions";
    inputs.summary = QStringLiteral("bench\n");
    inputs.home = QStringLiteral("/home/robin");
    inputs.now = 1'767'323'045;

    const long before = resident_kib();
    std::uint64_t size = 0;
    for (auto _ : state) {
        const auto result = kesh::launcher::BugReport::build(inputs, nullptr);
        if (!result) {
            state.SkipWithError("the archive could not be written");
            return;
        }
        size = result->size;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak_kib() - before) / 1024.0;
    state.counters["zip_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_BugReport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
