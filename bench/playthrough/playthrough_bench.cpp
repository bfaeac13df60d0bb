// The playthrough's new game on the playthrough edition, in the game program (kesh-playthrough) at 1x:
// the game thread's CPU time per frame of each screen's frame loop, from one present to the next, median
// and 99th percentile (a screen's first frame, which holds its loading, is shown apart), and the peak
// resident memory of the program. Targets on this machine: every screen's median
// under 2 ms and 99th percentile under 8 ms; peak memory under 512 MiB. Exit status 1 when a figure misses
// its target or the run does not reach the field.
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/playthrough_edition.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kMedianTargetMs = 2.0;
constexpr double kP99TargetMs = 8.0;
constexpr double kPeakTargetMiB = 512.0;

// The value at rank ceil(p * n) of the sorted values.
double percentile(std::vector<uint64_t> values, double p) {
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(p * static_cast<double>(values.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, values.size());
    return static_cast<double>(values[rank - 1]) / 1e6;
}

}  // namespace

int main() {
    const kesh::test::TempDir dir;
    kesh::test::write_playthrough_edition(dir.path() / "disc");
    // An empty card in slot 0, which the run saves to.
    std::filesystem::create_directories(dir.path() / "cards" / "slot0");
    kesh::test::ProgramOptions o;
    o.working_directory = dir.path();
    o.env_set = {{"XDG_DATA_HOME", dir.str() + "/data"},   {"XDG_CONFIG_HOME", dir.str() + "/config"},
                 {"KESH_REPORT_PREFIX", dir.str() + "/run"}, {"KESH_REMASTER_ROOT", ""},
                 {"KESH_NO_ERROR_DIALOG", "1"},            {"KESH_CARD_ROOT", dir.str() + "/cards"},
                 {"KESH_PLAYTHROUGH_TIMES", dir.str()}};
    o.env_unset = {"KESH_MODS_DIR", "KESH_BUNDLED_MODS_DIR", "KESH_DISC_PATH", "KESH_SESSION_REPLAY", "KESH_RECORD",
                   "KESH_PLAYTHROUGH_REPORT"};
    o.timeout = std::chrono::milliseconds(300000);
    const kesh::test::ProgramResult r =
        kesh::test::run_program(kesh::test::built_program("kesh-playthrough"), {(dir.path() / "disc").string()}, o);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    if (!r.exited || r.exit_status != 0) {
        std::fprintf(stderr, "bench playthrough: the game program did not finish the playthrough\n%s", r.err.c_str());
        return 1;
    }

    // The frames by screen, in the order the screens came.
    std::vector<std::string> order;
    std::map<std::string, std::vector<uint64_t>> frames;
    std::ifstream times(dir.path() / "times.txt");
    std::string screen;
    uint64_t ns = 0;
    while (times >> screen >> ns) {
        if (frames.find(screen) == frames.end()) {
            order.push_back(screen);
        }
        frames[screen].push_back(ns);
    }
    if (std::find(order.begin(), order.end(), "field") == order.end()) {
        std::fprintf(stderr, "bench playthrough: the run did not reach the field\n");
        return 1;
    }
    bool met = true;
    std::printf("%-16s %7s %10s %10s %14s   targets: median < %.0f ms, p99 < %.0f ms\n", "screen", "frames",
                "median ms", "p99 ms", "first frame ms", kMedianTargetMs, kP99TargetMs);
    for (const std::string &name : order) {
        std::vector<uint64_t> &all = frames[name];
        const double first = static_cast<double>(all.front()) / 1e6;
        if (all.size() < 2) {
            std::printf("%-16s %7zu %10s %10s %14.3f\n", name.c_str(), all.size(), "-", "-", first);
            continue;
        }
        const std::vector<uint64_t> loop(all.begin() + 1, all.end());
        const double median = percentile(loop, 0.5);
        const double p99 = percentile(loop, 0.99);
        const bool ok = median < kMedianTargetMs && p99 < kP99TargetMs;
        met = met && ok;
        std::printf("%-16s %7zu %10.3f %10.3f %14.3f   %s\n", name.c_str(), loop.size(), median, p99, first,
                    ok ? "met" : "MISSED");
    }
    const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
    met = met && peak < kPeakTargetMiB;
    std::printf("peak resident memory %.1f MiB   target < %.0f MiB   %s\n", peak, kPeakTargetMiB,
                peak < kPeakTargetMiB ? "met" : "MISSED");
    return met ? 0 : 1;
}
