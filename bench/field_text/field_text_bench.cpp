// A frame's immediate texts (target: under 0.2 ms): 340 glyphs typeset into the scratch line as twenty
// texts of 17, each made into sprites, then the frame's upload of what they wrote. With renderer:0 the
// upload goes to no renderer: the typesetting's and glyph drawing's own share.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "tests/support/field_text.h"

namespace {

void BM_ImmediateFrameOf340Glyphs(benchmark::State &state) {
    const bool renderer = state.range(0) != 0;
    if (renderer && !InitPlatform()) {
        state.SkipWithError("the platform did not start (no X server or Vulkan driver)");
        return;
    }
    ResetGraph(0);
    kesh::test::place_font(kesh::test::synthetic_font());
    field_workspace().text_clut = 0x7F13;
    field_workspace().text_alt_clut = 0x7FD3;
    // Seventeen glyphs a text, one- and two-byte ones alike.
    std::vector<uint8_t> text;
    for (int i = 0; i < 17; ++i) {
        if (i % 3 == 0) {
            text.push_back(0x1A);
        }
        text.push_back(static_cast<uint8_t>('A' + i));
    }
    text.push_back(0);
    SPRT sprites[8];
    int32_t sprite_count = 0;
    for (auto _ : state) {
        field_text_reset_scratch();
        for (int t = 0; t < 20; ++t) {
            sprite_count += field_text_build_sprites(sprites, text.data(), t & 7);
        }
        field_text_upload_immediate_cache();
        DrawSync(0);
    }
    benchmark::DoNotOptimize(sprite_count);
    if (renderer) {
        QuitPlatform();
    }
}

BENCHMARK(BM_ImmediateFrameOf340Glyphs)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
