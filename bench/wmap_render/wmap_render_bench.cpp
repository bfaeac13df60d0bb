// The world map's renderers through the real geometry calls, over synthetic data: a frame of 200 live
// particles of four-part sprites moved and drawn by the particle system, and a frame of one 500-face
// model of every face code.
//
// Reported: CPU time of a frame and heap allocations per frame. Target: no allocation in a frame.

#include <benchmark/benchmark.h>

#include <cstring>

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "tests/support/allocation_count.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_render_fixtures.h"

extern uint8_t g_wmap_load_buffer[262144];
extern uint8_t g_wmap_resident_land_animation_data[8192];
extern uint8_t g_wmap_actor_motions[256][20];

namespace {

// The host services around the map are the fakes', as in a visit under test.
void fresh_frame() {
    kesh::test::wmap_begin_camera_frame(2048);
}

void report(benchmark::State &state, long allocations) {
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0) {
        state.SkipWithError("a frame allocated on the heap");
    }
}

void particle_frame(benchmark::State &state) {
    using kesh::test::WmapSpritePart;
    const auto bank = kesh::test::wmap_sprite_bank({{{0, 2}, {1, 2}, {255, 0}}},
                                                   {{{}, {.x = 16}, {.y = 16}, {.x = 16, .y = 16}},
                                                    {{.angle = 8}, {.x = 16}, {.y = 16}, {.blend = 1}}});
    uint8_t *data = g_wmap_resident_land_animation_data;
    std::memcpy(data, bank.data(), bank.size());
    kesh::test::wmap_fill_sprite_textures();
    kesh::test::wmap_fill_quad_scales(0, 256);
    wmap_test::reset();
    for (int i = 0; i < 200; ++i) {
        g_wmap_sprite_actors[i] = {};
        g_wmap_sprite_actors[i].shade = g_wmap_sprite_actors[i].target_shade = 128;
        g_wmap_sprite_actors[i].previous_sequence = -1;
        g_wmap_actor_animations[i].data = data;
        auto &m = *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]);
        m = {1, int16_t(i * 20), 0, 400 + i * 8, 100, int16_t(i), 0};
    }
    WmapParticleConfig config{0, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0};
    const long before = kesh::test::heap_allocations();
    for (auto _ : state) {
        fresh_frame();
        // Mode 6 keeps every particle alive: each frame moves and draws all 200.
        wmap_update_particle_system(g_wmap_sprite_actors, g_wmap_actor_animations, 200, 128, 128, 8, 6, &config);
        benchmark::DoNotOptimize(g_wmap_packet_bytes);
    }
    report(state, kesh::test::heap_allocations() - before);
}
BENCHMARK(particle_frame);

void model_frame(benchmark::State &state) {
    kesh::test::WmapModelMesh mesh;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            mesh.vertices.push_back({int16_t(x * 40 - 480), int16_t(y * 40 - 480), int16_t((x * y) % 64)});
        }
    }
    constexpr uint8_t kCodes[] = {0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C};
    for (int f = 0; f < 500; ++f) {
        const uint16_t at = uint16_t((f / 23) * 24 + f % 23);
        kesh::test::WmapModelFace face{kCodes[f % 8], uint8_t(f & 1), {at, uint16_t(at + 1), uint16_t(at + 24),
                                                                        uint16_t(at + 25)}};
        face.colors = {{{100, 120, 140, 0}, {90, 80, 70, 0}, {60, 50, 40, 0}, {30, 20, 10, 0}}};
        mesh.faces.push_back(face);
    }
    const auto file = kesh::test::wmap_model_file({mesh});
    std::memcpy(g_wmap_load_buffer, file.data(), file.size());
    wmap_test::reset();
    const long before = kesh::test::heap_allocations();
    for (auto _ : state) {
        fresh_frame();
        wmap_draw_model(g_wmap_load_buffer, 0, 20, 0x1F, 0x7C00, 0x1001, 128, 0, 0, 4);
        benchmark::DoNotOptimize(g_wmap_packet_bytes);
    }
    report(state, kesh::test::heap_allocations() - before);
}
BENCHMARK(model_frame);

}  // namespace

BENCHMARK_MAIN();
