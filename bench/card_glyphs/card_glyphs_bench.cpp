// One card-screen frame that brings 256 characters the glyph cache does not hold (target: under 4 ms of CPU,
// every thread of the process counted): each is looked up in the Kanji font and rasterised, and the frame's
// end uploads the new cells through the platform's renderer (Mesa's software Vulkan under the harness's X
// server) and waits for them. A frame that draws nothing follows, which frees the cells again. With
// renderer:0 the uploads go to no renderer: the cache's own share.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "src/card/card.h"

namespace {

// The library's globals, the benchmark's own.
struct Globals {
    int32_t words[8] = {};
    GlyphCacheEntry cache[kGlyphCells] = {};
    std::vector<uint8_t> raster = std::vector<uint8_t>(kGlyphRasterBytes);
    uint8_t *raster_cursor = nullptr;
    int32_t cursor_x = 0, cursor_y = 0, line_start_x = 0, upload_x = 0, upload_y = 0;

    CardLibraryGlobals set() {
        CardLibraryGlobals g{};
        g.glyph_cache = cache;
        g.raster_buffer = raster.data();
        g.raster_cursor = &raster_cursor;
        g.cursor_x = &cursor_x;
        g.cursor_y = &cursor_y;
        g.line_start_x = &line_start_x;
        g.upload_x = &upload_x;
        g.upload_y = &upload_y;
        return g;
    }
};

std::vector<uint32_t> new_characters() {
    std::vector<uint32_t> codes;
    for (uint32_t code = 0x889F; codes.size() < kGlyphCells; ++code) {
        if (kesh_native_card_krom(code) != -1) {
            codes.push_back(code);
        }
    }
    return codes;
}

void BM_FrameOf256NewCharacters(benchmark::State &state) {
    const bool renderer = state.range(0) != 0;
    if (renderer && !InitPlatform()) {
        state.SkipWithError("the platform did not start (no X server or Vulkan driver)");
        return;
    }
    ResetGraph(0);
    Globals globals;
    card_library_enter(globals.set());
    reset_glyph_cache();
    const std::vector<uint32_t> codes = new_characters();
    std::vector<uint64_t> primitives(kGlyphCells * sizeof(SPRT_16) / sizeof(uint64_t));
    OT_TYPE ot{};
    size_t drawn = 0;
    for (auto _ : state) {
        ClearOTagR(&ot, 1);
        begin_glyph_cache_frame();
        uint8_t *cursor = reinterpret_cast<uint8_t *>(primitives.data());
        for (uint32_t code : codes) {
            cursor = render_cached_glyph(cursor, &ot, code, 0);
        }
        evict_unused_glyphs();
        drawn += static_cast<size_t>(cursor - reinterpret_cast<uint8_t *>(primitives.data())) / sizeof(SPRT_16);
        begin_glyph_cache_frame();
        evict_unused_glyphs();
    }
    DrawSync(0);
    if (drawn != kGlyphCells * state.iterations()) {
        state.SkipWithError("not every character was drawn");
    }
    if (renderer) {
        QuitPlatform();
    }
}

BENCHMARK(BM_FrameOf256NewCharacters)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
