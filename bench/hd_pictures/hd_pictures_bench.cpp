// The HD picture cache and command at a frame's scale: a hit in the cache among 1,000 resident pictures
// (fade squares, which need no archive), and one ordering table of 500 game primitives rewritten into picture
// commands, walked, queued and dispatched through the command's handler to an HD provider that draws nothing.
//
// Reported: time a hit and a frame. Targets: a hit under 1 us; the frame within a small share of a 16.7 ms
// frame. A hit that answers another picture than the one asked for, or a frame that does not draw all 500
// placements, is refused.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/sdk_misc.h"
#include "src/gpu/hd_renderer.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"

namespace {

constexpr int kKeys = 1000;
constexpr int kPlacements = 500;

int s_quads = 0;

int create(void *, int, int, int, int) { return 0; }
int upload(void *, int, int, int, int, int, int, const void *) { return 0; }
void mipmaps(void *, int) {}
void release(void *, int) {}
void quad(void *, const int16_t *, const uint16_t *, uint32_t, int, int, int) { ++s_quads; }
const KeshHdRendererProvider kProvider = {create, upload, mipmaps, release, quad, nullptr};

std::vector<std::string> &files() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < kKeys; ++i) n.push_back("bench/picture" + std::to_string(i));
        return n;
    }();
    return names;
}

void set_up() {
    static bool done = false;
    if (done) return;
    done = true;
    kesh_hd_use_renderer_provider(&kProvider);
    kesh_remaster_set_found("/nonexistent");
    SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    ResetGraph(5);
    kesh_remaster_ui_initialize();
    for (const std::string &f : files()) {
        if (kesh::remaster::picture(f.c_str(), "@fade7") == nullptr) std::abort();
    }
}

void BM_PictureHitAmong1000(benchmark::State &state) {
    set_up();
    int i = 0;
    for (auto _ : state) {
        const kesh::remaster::Image *image = kesh::remaster::picture(files()[i].c_str(), "@fade7");
        benchmark::DoNotOptimize(image);
        if (image == nullptr || std::string(image->key) != files()[i] + "#@fade7") {
            state.SkipWithError("a hit answered another picture");
            break;
        }
        i = i + 1 == kKeys ? 0 : i + 1;
    }
    state.SetLabel("target under 1 us a hit");
}

// The frame's table, built once: its commands are left as they are by being drawn.
OT_TYPE *frame_table() {
    static std::vector<SPRT> sprites(kPlacements);
    static OT_TYPE ot[16];
    static bool built = false;
    if (!built) {
        built = true;
        ClearOTagR(ot, 16);
        for (int i = 0; i < kPlacements; ++i) {
            const int xy[8] = {i, 0, i + 16, 0, i, 16, i + 16, 16};
            const int index = kesh_remaster_picture_place(files()[i].c_str(), "@fade7", nullptr, xy, -1, -1);
            SetSprt(&sprites[i]);
            kesh_remaster_picture_command(reinterpret_cast<uint32_t *>(&sprites[i].r0), 4, index);
            AddPrim(&ot[i % 16], &sprites[i]);
        }
    }
    return &ot[15];
}

void BM_DispatchAFrameOf500Placements(benchmark::State &state) {
    set_up();
    OT_TYPE *table = frame_table();
    for (auto _ : state) {
        s_quads = 0;
        DrawOTag(table);
        DrawSync(0);
        if (s_quads != kPlacements) {
            state.SkipWithError("the frame did not draw every placement");
            break;
        }
    }
    state.SetLabel("500 commands walked, queued and drawn");
}

}  // namespace

BENCHMARK(BM_PictureHitAmong1000);
BENCHMARK(BM_DispatchAFrameOf500Placements)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
