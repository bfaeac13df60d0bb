// Installing a disc reads it three times: hashing the image to identify it, extracting its files, and
// hashing the extracted files to verify them. The system's own tools do the same work with sha1sum
// of the image, cp of it and sha256sum of the copy; the install should cost at most 1.3 times their
// sum on the same 700 MB raw image in the same run. A re-check of 5,000 files that a snapshot shows
// unchanged reads no file at all and should take well under a second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/common/random_provider.h"
#include "launcher/core/disc/disc_importer.h"
#include "launcher/core/disc/file_manifest.h"
#include "launcher/core/disc/folder_verifier.h"
#include "launcher/core/disc/release_catalog.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_edition.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::DiscImporter;
using kesh::launcher::FileManifest;
using kesh::launcher::FolderVerifier;
using kesh::launcher::Progress;

namespace {

// One synthetic disc, made on first use, feeds both the system tools and the importer, and a
// separate set of small files feeds the unchanged check. Each benchmark keeps its fastest pass in
// the shared variables below, next to what the library itself reports. After all benchmarks have
// run, main turns those figures into printed ratios and an exit code, so it must read them last.
constexpr size_t kCheckedFiles = 5000;

// The three files add up to 600 MiB (320 + 200 + 80), which makes up the bulk of the image.
kesh::test::EditionOptions large_edition() {
    kesh::test::EditionOptions options;
    options.large_files = {{"MOVIES/OPENING.STR", 320ull << 20, 1},
                        {"MOVIES/ENDING.STR", 200ull << 20, 2},
                        {"DATA/FIELD.PAK", 80ull << 20, 3}};
    return options;
}

// Members are built in the order they are declared: the edition is written inside dir, so dir must
// come first, and it is also destroyed last.
struct Disc {
    kesh::test::TempDir dir;
    kesh::test::SyntheticEdition edition{dir / "edition", large_edition()};
    kesh::launcher::ReleaseCatalog catalog;
    FileManifest list;
    Disc() {
        const fs::path file = edition.write_catalog(dir / "data");
        std::string error;
        // The second load runs only if the first succeeded, so the error thrown is that of the
        // step that failed.
        if (!catalog.load(file, &error) || !list.load(dir / "data" / "manifest.json", &error)) {
            throw std::runtime_error(error);
        }
    }
};

// Built by the first call and shared afterwards. main makes that call before running any
// benchmark, which keeps the construction out of the timings.
Disc &disc() {
    static Disc made;
    return made;
}

// Best seconds per pass of each side, for the comparison printed at the end.
double best_install = 1e9, best_tools = 1e9, best_verify = 1e9, best_sha256sum = 1e9, best_check = 1e9;
// Can only go from true to false, so one bad pass is remembered. If the check never runs this
// stays true, but best_check then stays at 1e9 and fails the exit test.
bool check_hashed_nothing = true;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A failure marks the benchmark as failed but returns normally, so the caller carries on with its
// next step.
void run_tool(benchmark::State &state, const std::string &tool, const std::vector<std::string> &args) {
    const auto result = kesh::test::run_program("/usr/bin/" + tool, args);
    if (!result.exited || result.exit_status != 0) {
        state.SkipWithError((tool + " failed").c_str());
    }
}

void BM_Tools(benchmark::State &state) {
    const std::string image = disc().edition.raw_mode2.string();
    const std::string copy = (disc().dir / "copy.bin").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run_tool(state, "sha1sum", {image});
        run_tool(state, "cp", {image, copy});
        run_tool(state, "sha256sum", {copy});
        // Taken before the copy is removed, so the deletion counts neither here nor, with the
        // timer paused, in the library's own figure.
        best_tools = std::min(best_tools, seconds_since(start));
        state.PauseTiming();
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * disc().edition.raw_bytes));
}

void BM_IdentifyAndInstall(benchmark::State &state) {
    kesh::launcher::RandomProvider &random = kesh::launcher::RandomProvider::system();
    const DiscImporter importer(disc().catalog, kesh::launcher::ClockProvider::system(), random);
    const fs::path root = disc().dir / "games";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const DiscImporter::Identification found = importer.identify(disc().edition.raw_mode2, Progress());
        const DiscImporter::InstallResult installed = importer.install(found, disc().list, root, Progress());
        best_install = std::min(best_install, seconds_since(start));
        if (installed.status != DiscImporter::InstallResult::Status::Installed) {
            // Only the install's status is tested; joining both messages lets an error from the
            // identification show up as well.
            state.SkipWithError((found.error + installed.error).c_str());
            break;
        }
        // What follows is measured with its own clock readings while the library's timer is
        // paused, so verifying does not add to the install time.
        state.PauseTiming();
        const auto verify_start = std::chrono::steady_clock::now();
        const FolderVerifier::Result verified =
            FolderVerifier(disc().catalog).verify(installed.installation.data_path, Progress());
        best_verify = std::min(best_verify, seconds_since(verify_start));
        if (verified.status != FolderVerifier::Result::Status::Verified) {
            state.SkipWithError(verified.error.c_str());
        }
        const auto sha256sum_start = std::chrono::steady_clock::now();
        std::vector<std::string> files;
        // The manifest's paths are relative to the installed data folder. All files go to a single
        // sha256sum run, so the tool's start-up cost is paid once.
        for (const auto &entry : disc().list.entries) {
            files.push_back((installed.installation.data_path / entry.path).string());
        }
        run_tool(state, "sha256sum", files);
        best_sha256sum = std::min(best_sha256sum, seconds_since(sha256sum_start));
        // The next pass has to install into an absent folder again, or it would not repeat the
        // same work.
        fs::remove_all(root);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * disc().edition.raw_bytes));
}

struct ManyFiles {
    kesh::test::TempDir dir;
    FileManifest list;
    kesh::launcher::FileSnapshot snapshot;
    ManyFiles() {
        std::vector<fs::path> paths;
        for (size_t i = 0; i < kCheckedFiles; ++i) {
            // A hundred files to a folder: file 4,999 becomes F49/4999.DAT, so there are 50
            // folders in all.
            const std::string path = "F" + std::to_string(i / 100) + "/" + std::to_string(i) + ".DAT";
            fs::create_directories((dir / path).parent_path());
            kesh::test::write_file(dir / path, kesh::test::random_bytes(1024, i));
            // The digest stays empty until every file has been written and one sha256sum run can
            // cover them all.
            list.entries.push_back({path, 1024, ""});
            paths.push_back(dir / path);
        }
        const std::vector<std::string> digests = kesh::test::tool_digests("sha256sum", paths);
        for (size_t i = 0; i < kCheckedFiles; ++i) {
            // Entries and digests are paired by index, so this must happen before sort_entries
            // changes the order.
            list.entries[i].sha256 = digests[i];
        }
        list.sort_entries();
        // There is no snapshot yet, so null is passed. This pass checks the files against digests
        // from an independent tool and yields the snapshot that the timed checks rely on.
        const FolderVerifier::Result first = FolderVerifier::check(dir.path(), list, nullptr, Progress());
        if (first.status != FolderVerifier::Result::Status::Verified) {
            throw std::runtime_error("the 5,000 files do not verify: " + first.error);
        }
        snapshot = first.snapshot;
    }
};

void BM_CheckUnchanged(benchmark::State &state) {
    // Constructed before the loop and kept between calls, so writing and first checking the files
    // is not timed.
    static ManyFiles files;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const FolderVerifier::Result r = FolderVerifier::check(files.dir.path(), files.list, &files.snapshot, Progress());
        best_check = std::min(best_check, seconds_since(start));
        // Both conditions are needed: a check that hashed nothing because it gave up early would
        // otherwise look like a fast success.
        check_hashed_nothing = check_hashed_nothing && r.hashed_bytes == 0 &&
                               r.status == FolderVerifier::Result::Status::Verified;
    }
}

// Alternating sides, so that neither profits alone from a warmer cache or a quieter disk.
BENCHMARK(BM_Tools)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// The pass count is fixed because each pass moves hundreds of megabytes. Real time is used because
// the tools run as child processes, whose CPU time is not charged to this one.
BENCHMARK(BM_IdentifyAndInstall)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tools)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdentifyAndInstall)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckUnchanged)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows; anything left over ends the program before the costly
    // edition is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::fprintf(stderr, "making a synthetic edition with a 700 MB raw image...\n");
    disc();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Best pass against best pass: 4,800 ms over 4,000 ms gives 1.20 and passes, 5,600 ms gives
    // 1.40 and fails.
    const double ratio = best_install / best_tools;
    std::printf("identify + install %.0f ms, sha1sum + cp + sha256sum %.0f ms over %llu raw bytes: %.2fx "
                "(target at most 1.30x)\n",
                best_install * 1e3, best_tools * 1e3, static_cast<unsigned long long>(disc().edition.raw_bytes), ratio);
    std::printf("verify of the installed folder %.0f ms, sha256sum of its files %.0f ms: %.2fx\n", best_verify * 1e3,
                best_sha256sum * 1e3, best_verify / best_sha256sum);
    std::printf("check of %zu unchanged files with their snapshot %.1f ms, %s (target well under 1 s, nothing hashed)\n",
                kCheckedFiles, best_check * 1e3, check_hashed_nothing ? "nothing hashed" : "FILES WERE HASHED");
    // All three conditions must hold for exit code 0. The limit of 0.25 s is stricter than the
    // printed target, and the verify ratio above is only informative.
    return ratio <= 1.3 && best_check < 0.25 && check_hashed_nothing ? 0 : 1;
}
