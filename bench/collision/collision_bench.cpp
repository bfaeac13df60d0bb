// Move resolution for walking movers in a room of 50 nodes (flat steps, walls, slopes and a moving
// platform), and the span rebuild of that room. The target is under 10 µs a move: 13 movers a frame.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/support/field_collision_world.h"

namespace {

using kesh::test::MapDescription;

constexpr int32_t kUnit = 256;
constexpr int kMovers = 13;

// 49 blocks of 12 × 12 in a 7 × 7 grid, 40 apart: every third a slope rising 12, the others steps 8 high
// or walls 60 high in turn; and a platform 10 high that moves a unit a frame.
FieldScene *room() {
    MapDescription map;
    map.width = 320;
    map.depth = 300;
    for (int i = 0; i < 49; ++i) {
        const auto x = static_cast<int16_t>(20 + 40 * (i % 7));
        const auto z = static_cast<int16_t>(20 + 40 * (i / 7));
        kesh::test::MapNodeDefRecord node = kesh::test::collision_block(map, x, z, static_cast<int16_t>(x + 12),
                                                                        static_cast<int16_t>(z + 12), 2);
        const auto first = node.runs[0].first;
        if (i % 3 == 0) {
            node.flags |= 1;
            node.vertices = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
            node.height1 = 12;
        } else {
            node.height0 = i % 3 == 1 ? 8 : 60;
        }
        map.nodes.push_back(node);
    }
    kesh::test::MapNodeDefRecord platform = kesh::test::collision_block(map, 150, 285, 180, 295, 2);
    platform.height0 = 10;
    map.nodes.push_back(platform);
    FieldScene *scene = kesh::test::select_collision_world(map);
    scene->nodes[49].motion_x = kUnit;
    return scene;
}

struct Walker {
    FieldCollisionMover mover;
    int direction;
};

void BM_ResolveMove(benchmark::State &state) {
    FieldScene *scene = room();
    static constexpr std::array<std::array<int32_t, 2>, 4> kSteps{{{2 * kUnit, kUnit / 2}, {-kUnit / 2, 2 * kUnit},
                                                                   {-2 * kUnit, -kUnit / 2}, {kUnit / 2, -2 * kUnit}}};
    std::array<Walker, kMovers> walkers{};
    for (int i = 0; i < kMovers; ++i) {
        FieldCollisionMover &m = walkers[i].mover;
        m.x = (10 + 23 * i) * kUnit;
        m.z = (10 + 21 * i) * kUnit;
        m.footprint_width = 12;
        m.height_bias = 40;
        m.mode = 8;
        m.collision_node = reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kSearchNode});
        walkers[i].direction = i % 4;
    }
    // One rider stands on the platform.
    walkers[0].mover.x = 160 * kUnit;
    walkers[0].mover.z = 290 * kUnit;
    int64_t moves = 0;
    int64_t blocked = 0;
    for (auto _ : state) {
        Walker &w = walkers[moves % kMovers];
        FieldCollisionMover &m = w.mover;
        m.move_x = kSteps[w.direction][0];
        m.move_z = kSteps[w.direction][1];
        m.move_height = 0;
        const int32_t outcome = field_collision_resolve_move(&m) & FIELD_COLLISION_OUTCOME_MASK;
        if (outcome == FIELD_COLLISION_STAYED || m.x < 8 * kUnit || m.x > 310 * kUnit || m.z < 8 * kUnit || m.z > 290 * kUnit) {
            w.direction = (w.direction + 1) % 4;
            ++blocked;
        }
        benchmark::DoNotOptimize(m);
        ++moves;
    }
    state.SetLabel(std::to_string(scene->node_count) + " nodes, " + std::to_string(blocked) + " of " + std::to_string(moves) +
                   " moves turned");
}
BENCHMARK(BM_ResolveMove)->Unit(benchmark::kMicrosecond);

void BM_RebuildSpans(benchmark::State &state) {
    FieldScene *scene = room();
    FieldWorkspace &workspace = field_workspace();
    // Each rebuild carves from where the last one left the workspace's top: start every one from the same.
    void *top = workspace.top;
    for (auto _ : state) {
        workspace.top = top;
        field_collision_rebuild_spans();
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(scene->node_count) + " nodes, " + std::to_string(scene->group_count) + " levels");
}
BENCHMARK(BM_RebuildSpans)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
