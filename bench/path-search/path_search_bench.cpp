// The footprint dilation of a map of ten levels at 16,384 tiles a level (target: under 2 ms), and the path
// search through a winding corridor that needs 200 waves (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_paths.h"
#include "tests/support/field_tile_grid.h"

namespace {

using kesh::test::TileGridScene;

FieldCollisionQuery at_tile(int32_t col, int32_t row) {
    FieldCollisionQuery q{};
    q.width = 4;
    q.depth = 8;
    q.x = (col * 4 + 2) * 256;
    q.z = (row * 8 + 4) * 256;
    return q;
}

void BM_DilateTenLevels(benchmark::State &state) {
    // 124 × 124 tiles within the borders: 128 × 128 = 16,384 a level.
    std::mt19937 random(7);
    std::bernoulli_distribution solid(0.2);
    std::vector<std::vector<std::string>> levels(10, std::vector<std::string>(124, std::string(124, '.')));
    for (auto &level : levels) {
        for (auto &row : level) {
            for (char &c : row) c = solid(random) ? '#' : (solid(random) ? '+' : '.');
        }
    }
    TileGridScene grid(levels);
    FieldCollisionQuery q{};
    q.width = 9;
    q.depth = 6;
    for (auto _ : state) {
        field_collision_dilate_query(&q);
        benchmark::DoNotOptimize(grid.plane(9)[200]);
    }
}
BENCHMARK(BM_DilateTenLevels)->Unit(benchmark::kMicrosecond);

// A corridor 28 tiles across that turns down six times: the goal lies 200 waves from the start.
void BM_SearchWindingCorridor(benchmark::State &state) {
    constexpr int32_t kWidth = 28, kTurns = 6;
    std::vector<std::string> rows;
    for (int32_t t = 0; t < kTurns; ++t) {
        rows.emplace_back(kWidth, '.');
        std::string wall(kWidth, '#');
        wall[t % 2 == 0 ? kWidth - 1 : 0] = '.';
        rows.push_back(wall);
    }
    rows.emplace_back(kWidth, '.');
    TileGridScene grid({rows});
    const FieldCollisionQuery start = at_tile(0, 0), goal = at_tile(kWidth - 1, 2 * kTurns);
    field_collision_dilate_query(&start);
    const std::vector<uint8_t> fresh(grid.plane(), grid.plane() + grid.scene()->group_tile_count);
    FieldPathPoint route[kFieldCollisionPathPoints] = {};
    int32_t found = 0;
    for (auto _ : state) {
        std::memcpy(grid.plane(), fresh.data(), fresh.size());
        found = field_collision_find_path(&start, &goal, route, 0);
        benchmark::DoNotOptimize(route[0]);
    }
    if (found < 1) state.SkipWithError(("the corridor has a route, the search says " + std::to_string(found)).c_str());
    // The waves the search ran: the first wave's mark less the lowest mark left in the plane.
    std::memcpy(grid.plane(), fresh.data(), fresh.size());
    field_collision_find_path(&start, &goal, route, 0);
    uint8_t lowest = FIELD_TILE_FIRST_WAVE;
    for (int32_t t = 0; t < grid.scene()->group_tile_count; ++t) {
        const uint8_t v = grid.plane()[t];
        if (v >= 2 && v < lowest) lowest = v;
    }
    state.counters["waves"] = FIELD_TILE_FIRST_WAVE - lowest + 1;
}
BENCHMARK(BM_SearchWindingCorridor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
