// HD movie frames (1920×1080 RGBA, 8,294,400 bytes) read whole through kesh_movie_decoder_read_frame from
// a child that only copies a prepared raw file of four frames to its output, over and over. The target is
// at least 60 frames a second, twice the HD movie rate. The peer reads the same child with plain fread
// calls of a frame each, the least a reader can do.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "src/movie/movie_decoder.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::test::ScopedEnv;
using kesh::test::TempDir;

constexpr size_t kFrameBytes = 1920 * 1080 * 4;
constexpr size_t kFramesInFile = 4;

// A folder with the raw frames and an "ffmpeg" that copies them out without end; on the search path.
struct CopyingChild {
    CopyingChild() {
        kesh::test::write_file(dir / "frames.raw", kesh::test::random_bytes(kFrameBytes * kFramesInFile, 7));
        kesh::test::write_file(dir / "ffmpeg", std::string_view("#!/bin/sh\nwhile cat \"$KESH_BENCH_RAW\"; do :; done\n"));
        std::filesystem::permissions(dir / "ffmpeg", std::filesystem::perms::owner_all);
    }
    TempDir dir;
    const std::string search_path = dir.str() + ":/usr/bin:/bin";
    const std::string raw = (dir / "frames.raw").string();
    ScopedEnv path{"PATH", search_path.c_str()};
    ScopedEnv file{"KESH_BENCH_RAW", raw.c_str()};
};

FILE *start(pid_t *child) {
    const char *const argv[] = {"ffmpeg", nullptr};
    return kesh_movie_process_start(argv, child);
}

// Reads frames from a fresh copying child with `read` (stream, frame) -> bytes delivered.
template <typename Read>
void read_frames(benchmark::State &state, Read read) {
    CopyingChild setup;
    pid_t child = -1;
    FILE *stream = start(&child);
    if (stream == nullptr) {
        state.SkipWithError("the copying child did not start");
        return;
    }
    std::vector<uint8_t> frame(kFrameBytes);
    for (auto _ : state) {
        if (read(stream, frame) != kFrameBytes) {
            state.SkipWithError("a short frame");
            break;
        }
        benchmark::DoNotOptimize(frame.data());
    }
    kesh_movie_decoder_close(stream, child, 1);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

void BM_ReadFrame(benchmark::State &state) {
    read_frames(state, [](FILE *stream, std::vector<uint8_t> &frame) {
        return kesh_movie_decoder_read_frame(stream, frame.data(), frame.size()).bytes;
    });
}
BENCHMARK(BM_ReadFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_PlainFread(benchmark::State &state) {
    read_frames(state, [](FILE *stream, std::vector<uint8_t> &frame) {
        return std::fread(frame.data(), 1, frame.size(), stream);
    });
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
