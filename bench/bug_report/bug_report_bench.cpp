// The time to build a bug report, and the process's peak memory growth while building it (peak_MiB):
// - BM_BugReport: a run that recorded a session, with 50 MB of session and card files in all
//   (incompressible inputs, a text log, two full cards);
// - BM_BugReportHugeLog/N: a run whose log is N MiB of text (of which the report keeps the end), timed
//   beside `cat` reading the run's files in the same run (cat_s, and build time over cat time in
//   cat_ratio), the files in the page cache for both.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/app/services/bug_report.h"
#include "tests/support/bytes.h"
#include "tests/support/folder_tree.h"
#include "tests/support/game_run_files.h"
#include "tests/support/run_program.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCardBytes = 15 * 8'192;
constexpr std::size_t kLogBytes = 4 * 1024 * 1024;
constexpr std::size_t kInputBytes = 50 * 1000 * 1000 - kLogBytes - 3 * kCardBytes;
constexpr std::size_t kMiB = 1024 * 1024;

long status_kib(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return 0;
}

// The resident size now, with the peak reset to it, so that the next peak is the bench's own.
long reset_peak_kib() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return status_kib("VmRSS:");
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

kesh::launcher::BugReport::Inputs inputs_for(const kesh::test::TempDir &dir, const fs::path &run_prefix) {
    kesh::launcher::BugReport::Inputs inputs;
    inputs.run_prefix = run_prefix;
    inputs.output_directory = dir / "bug-reports";
    inputs.sessions_directory = dir / "sessions";
    inputs.summary = QStringLiteral("bench\n");
    inputs.home = QStringLiteral("/home/robin");
    inputs.now = 1'767'323'045;
    return inputs;
}

// Builds the report once an iteration; the peak and the archive's size go to the counters.
void build_reports(benchmark::State &state, const kesh::launcher::BugReport::Inputs &inputs) {
    const long before = reset_peak_kib();
    std::uint64_t size = 0;
    for (auto _ : state) {
        const auto result = kesh::launcher::BugReport::build(inputs, nullptr);
        if (!result) {
            state.SkipWithError("the archive could not be written");
            return;
        }
        size = result->size;
    }
    state.counters["peak_MiB"] = static_cast<double>(status_kib("VmHWM:") - before) / 1024.0;
    state.counters["zip_MB"] = static_cast<double>(size) / 1e6;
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
    kesh::launcher::BugReport::Inputs inputs = inputs_for(dir, kesh::test::write_game_run(dir / "logs", run));
    inputs.save_root = dir / "cards";
    build_reports(state, inputs);
}
BENCHMARK(BM_BugReport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A game log of log lines, many naming the home folder, written a megabyte at a time.
void write_log(const fs::path &path, std::size_t mib) {
    const kesh::test::Bytes words = kesh::test::word_text(kMiB, 4);
    std::string block;
    for (std::size_t at = 0; block.size() < kMiB; at += 60) {
        block += "12:00:00.000 field: /home/robin/.local/share/kesh-native ";
        block.append(words.begin() + static_cast<long>(at % (kMiB - 64)),
                     words.begin() + static_cast<long>(at % (kMiB - 64) + 60));
        block += '\n';
    }
    block.resize(kMiB - 1);
    block += '\n';
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < mib; ++i) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

void BM_BugReportHugeLog(benchmark::State &state) {
    kesh::test::TempDir dir;
    kesh::test::GameRun run;
    run.log.reset();
    run.system = kesh::test::SystemReport{"Debian GNU/Linux 13", "not recording", "llvmpipe"};
    run.crash = std::string("signal 11\n");
    const fs::path prefix = kesh::test::write_game_run(dir / "logs", run);
    write_log(prefix.string() + ".log", static_cast<std::size_t>(state.range(0)));

    // Once to fill the page cache, then timed.
    const std::string cat = "cat " + (dir / "logs").string() + "/* > /dev/null";
    const auto run_cat = [&cat] {
        const auto start = std::chrono::steady_clock::now();
        const kesh::test::ProgramResult result = kesh::test::run_program("/bin/sh", {"-c", cat});
        return result.exited && result.exit_status == 0 ? seconds_since(start) : -1.0;
    };
    run_cat();
    double cat_seconds = 0;
    for (int i = 0; i < 3; ++i) {
        cat_seconds += run_cat() / 3;
    }

    const auto start = std::chrono::steady_clock::now();
    build_reports(state, inputs_for(dir, prefix));
    const double build_seconds = seconds_since(start) / static_cast<double>(state.iterations());
    state.counters["cat_s"] = cat_seconds;
    state.counters["cat_ratio"] = build_seconds / cat_seconds;
}
BENCHMARK(BM_BugReportHugeLog)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
