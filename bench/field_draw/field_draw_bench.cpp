// One frame of a three-layer room: a 20 x 14 sprite-grid sky, a wrapping slow layer of 32 x 14 tiles drawn
// with its copies, and a rotated quad layer of 40 x 30, about 2,000 tiles in all. The target is under
// 0.5 ms of CPU a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "psrt/gpu.h"
#include "tests/support/scene_rooms.h"

namespace {

void BM_DrawRoom(benchmark::State &state) {
    kesh::test::SceneRoom room(426);
    room.layer(0x1 | 0x2);
    room.part(0, 20, 14, 0, 0, 2000, 0xE100041A);
    room.layer(0x1 | 0x4, 8, 16);
    room.part(0, 32, 14, 0, 0, 1000, 0, [](uint32_t t) { return 0xE1000418u + t % 3; });
    room.layer(0x1);
    FieldPart &quads = room.part(2, 40, 30, -160, 0, 10);
    quads.rotation_angle = 100;
    quads.clut_br = 400;
    room.install(-40 * 256);
    std::vector<OT_TYPE> table(kFieldOrderingTableEntries);
    std::vector<uint8_t> packets(1 << 20);
    size_t tiles = 0;
    for (auto _ : state) {
        ClearOTagR(table.data(), kFieldOrderingTableEntries);
        uint8_t *end = field_draw_scene_objects(packets.data(), packets.data() + packets.size(),
                                                &table[kFieldSceneFirstEntry], 0);
        tiles = static_cast<size_t>(end - packets.data());
        benchmark::DoNotOptimize(end);
    }
    state.counters["packet_bytes"] = static_cast<double>(tiles);
}
BENCHMARK(BM_DrawRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
