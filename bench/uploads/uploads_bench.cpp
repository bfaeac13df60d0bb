// Many small image uploads in one frame beside the same bytes in as few uploads as the staging buffer
// takes, on the GPU device (Mesa's software Vulkan under the benchmark's X server): 65,536 one-pixel
// uploads (a texture built texel by texel), 4,096 glyphs of 16 x 16 and 256 palette rows of 256 x 1. A frame
// is timed from its first upload until its commands have run on the GPU.
//
// Reported: time a frame and a byte, and the process's peak memory growth in the frame (peak_MiB).
// Targets: the 65,536 one-pixel uploads under 100 ms a frame; the glyphs at most twice the time a byte of
// the same bytes uploaded whole; under 16 MiB of growth in every case. The many uploads must leave video
// memory exactly as the whole uploads do, or the case is refused.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/platform.h"

namespace {

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
// The most pixels one upload may carry: the staging buffer's 2 MiB of 4-byte texels.
constexpr int kMostPixels = 524'288;

// An upload of `pixels`, in the order the frame makes them.
struct Upload {
    RECT rect;
    const uint16_t *pixels;
};

struct Case {
    std::vector<uint16_t> bytes;  // every small upload's pixels, one after another
    std::vector<uint16_t> areas;  // the same pixels as whole areas
    std::vector<Upload> many;
    std::vector<Upload> whole;  // the same pixels into the same places
};

RECT rect(int x, int y, int w, int h) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

// `passes` times a w x h area filled by tiles of tw x th, row by row; the whole form is the area in one
// upload a pass.
Case tiled(int x, int y, int w, int h, int tw, int th, int passes = 1) {
    Case c;
    const size_t area = static_cast<size_t>(w * h);
    c.bytes.resize(area * static_cast<size_t>(passes));
    uint32_t seed = 7;
    for (uint16_t &p : c.bytes) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<uint16_t>(seed >> 12);
    }
    c.areas.resize(c.bytes.size());
    const uint16_t *at = c.bytes.data();
    for (int pass = 0; pass < passes; ++pass) {
        uint16_t *whole = c.areas.data() + area * static_cast<size_t>(pass);
        for (int ty = 0; ty < h; ty += th) {
            for (int tx = 0; tx < w; tx += tw) {
                c.many.push_back({rect(x + tx, y + ty, tw, th), at});
                for (int row = 0; row < th; ++row) {
                    std::copy(at + row * tw, at + (row + 1) * tw, whole + (ty + row) * w + tx);
                }
                at += tw * th;
            }
        }
        c.whole.push_back({rect(x, y, w, h), whole});
    }
    return c;
}

const Case &case_of(int which) {
    static const Case one_pixel = tiled(512, 256, 256, 256, 1, 1);
    // 4,096 glyphs are more than video memory holds: two passes over all of it.
    static const Case glyph = tiled(0, 0, kVramWidth, kVramHeight, 16, 16, 2);
    static const Case palette = tiled(0, 256, 256, 256, 256, 1);
    return which == 0 ? one_pixel : which == 1 ? glyph : palette;
}

// The frame's commands submitted and finished: a one-pixel download after them delivers at once.
void finish_frame() {
    static uint16_t pixel = 0;
    const RECT one = rect(kVramWidth - 1, kVramHeight - 1, 1, 1);
    StoreImage(&one, &pixel);
    DrawSync(0);
}

void run(const std::vector<Upload> &uploads) {
    for (const Upload &u : uploads) {
        LoadImage(&u.rect, u.pixels);
    }
    finish_frame();
}

std::vector<uint16_t> video_memory() {
    std::vector<uint16_t> vram(static_cast<size_t>(kVramWidth) * kVramHeight);
    const RECT all = rect(0, 0, kVramWidth, kVramHeight);
    StoreImage(&all, vram.data());
    DrawSync(0);
    return vram;
}

// Kilobytes of the process's resident set: the current size, or its peak since the last reset.
long resident_kib(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Uploads(benchmark::State &state) {
    const Case &c = case_of(static_cast<int>(state.range(0)));
    const bool whole = state.range(1) != 0;
    const std::vector<Upload> &uploads = whole ? c.whole : c.many;
    const std::vector<Upload> &other = whole ? c.many : c.whole;
    // The first frame of this form, and what it leaves, against the other form's. The benchmark library
    // calls this more than once; the first call's frame is the one that meets empty buffer pools.
    static std::map<std::pair<int64_t, int64_t>, long> first_frame_growth;
    reset_peak();
    const long before = resident_kib("VmRSS:");
    run(uploads);
    long growth = first_frame_growth.try_emplace({state.range(0), state.range(1)}, resident_kib("VmHWM:") - before)
                      .first->second;
    const std::vector<uint16_t> left = video_memory();
    run(other);
    if (video_memory() != left) {
        state.SkipWithError("the many uploads leave other video memory than the whole ones");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        reset_peak();
        const long start = resident_kib("VmRSS:");
        state.ResumeTiming();
        run(uploads);
        state.PauseTiming();
        growth = std::max(growth, resident_kib("VmHWM:") - start);
        state.ResumeTiming();
    }
    const double bytes = 2.0 * static_cast<double>(c.bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["uploads"] = static_cast<double>(uploads.size());
    state.counters["per_upload"] = benchmark::Counter(static_cast<double>(uploads.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = static_cast<double>(growth) / 1024.0;
    static const char *const kNames[] = {"65,536 of 1 x 1", "4,096 of 16 x 16", "256 of 256 x 1"};
    state.SetLabel(std::string(kNames[state.range(0)]) + (whole ? ", the same bytes whole" : ""));
}

}  // namespace

BENCHMARK(BM_Uploads)
    ->ArgNames({"case", "whole"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    static_assert(kVramWidth * kVramHeight <= kMostPixels);
    if (!InitPlatform()) {
        std::fprintf(stderr, "bench_uploads: the GPU platform did not start\n");
        return 1;
    }
    ResetGraph(0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QuitPlatform();
    return 0;
}
