// One frame of the game's heaviest kind through the command queue, the packet decoder and the primitive
// batch, with a sink that draws nothing in place of the GPU: 4,000 textured quads over four texture pages
// and 1,000 sprites under their own page commands, in a 320 x 240 drawing area with the textures beside it.
// Reported: CPU time a frame (target under 2 ms) and the batches drawn a frame ("flushes"), which should be
// only as many as a full batch or a full queue force.

#include <SDL3/SDL_log.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "psrt/gpu.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"

using namespace psrt::renderer;

namespace {

constexpr int kQuads = 4000;
constexpr int kSprites = 1000;
constexpr int kSpritesPerPage = 50;
constexpr int kOtEntries = 1024;

const BatchSink kNoGpu{[] { return true; }, [](const BatchView &) { return true; }};

struct Frame {
    std::vector<OT_TYPE> ot = std::vector<OT_TYPE>(kOtEntries);
    std::vector<POLY_FT4> quads = std::vector<POLY_FT4>(kQuads);
    std::vector<SPRT> sprites = std::vector<SPRT>(kSprites);
    std::vector<DR_TPAGE> pages = std::vector<DR_TPAGE>(kSprites / kSpritesPerPage);
    DRAWENV env{};

    Frame() {
        SetDefDrawEnv(&env, 0, 0, 320, 240);
        ClearOTagR(ot.data(), kOtEntries);
        const uint16_t clut = GetClut(320, 480);
        for (int i = 0; i < kQuads; ++i) {
            POLY_FT4 &p = quads[static_cast<size_t>(i)];
            SetPolyFT4(&p);
            p.r0 = p.g0 = p.b0 = 128;
            const int x = (i * 37) % 300;
            const int y = (i * 23) % 220;
            p.x0 = static_cast<int16_t>(x);
            p.y0 = static_cast<int16_t>(y);
            p.x1 = static_cast<int16_t>(x + 16);
            p.y1 = static_cast<int16_t>(y + 2);
            p.x2 = static_cast<int16_t>(x - 2);
            p.y2 = static_cast<int16_t>(y + 16);
            p.x3 = static_cast<int16_t>(x + 15);
            p.y3 = static_cast<int16_t>(y + 17);
            p.u0 = p.v0 = p.v1 = p.u2 = 0;
            p.u1 = p.u3 = 31;
            p.v2 = p.v3 = 31;
            p.clut = clut;
            p.tpage = GetTPage(0, 0, 320 + 64 * (i % 4), 0);
            AddPrim(&ot[static_cast<size_t>(i % kOtEntries)], &p);
        }
        for (int i = 0; i < kSprites; ++i) {
            SPRT &s = sprites[static_cast<size_t>(i)];
            SetSprt(&s);
            s.r0 = s.g0 = s.b0 = 128;
            s.x0 = static_cast<int16_t>((i * 13) % 300);
            s.y0 = static_cast<int16_t>((i * 7) % 220);
            s.u0 = static_cast<uint8_t>(i % 64);
            s.v0 = static_cast<uint8_t>(i % 32);
            s.clut = clut;
            s.w = 16;
            s.h = 16;
        }
        // A page command first, then its sprites, in one ordering-table entry each group.
        for (size_t g = 0; g < pages.size(); ++g) {
            OT_TYPE &entry = ot[g * 37 % kOtEntries];
            for (int k = 0; k < kSpritesPerPage; ++k) {
                AddPrim(&entry, &sprites[g * kSpritesPerPage + static_cast<size_t>(k)]);
            }
            SetDrawTPage(&pages[g], 0, 0, GetTPage(1, 0, 576 + 128 * static_cast<int>(g % 3), 256));
            AddPrim(&entry, &pages[g]);
        }
    }
};

void SDLCALL no_log(void *, int, SDL_LogPriority, const char *) {}

void BM_TexturedFrame(benchmark::State &state) {
    SDL_SetLogOutputFunction(no_log, nullptr);
    ResetGraph(5);
    PsrtRenderer *previous = Psrt_GpuSetRenderer(&Psrt_GpuPlatformRenderer());
    const BatchSink *previous_sink = SetBatchSink(&kNoGpu);
    static Frame frame;
    const uint64_t flushes_before = BatchFlushCount();
    for (auto _ : state) {
        PutDrawEnv(&frame.env);
        DrawOTag(&frame.ot[kOtEntries - 1]);
        DrawSync(0);
    }
    state.counters["flushes"] = benchmark::Counter(static_cast<double>(BatchFlushCount() - flushes_before),
                                                   benchmark::Counter::kAvgIterations);
    state.counters["primitives"] = kQuads + kSprites;
    SetBatchSink(previous_sink);
    Psrt_GpuSetRenderer(previous);
}
BENCHMARK(BM_TexturedFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
