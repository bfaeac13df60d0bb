// Random tile grids (up to 300 × 300 tiles, so that a wave can outgrow its queue), footprints and queries,
// corners outside the grid included. Property: a search returns a point count of 1 to 16 or one of its five
// failure codes, and neither it, the dilation nor a trace touches memory outside the planes, the bit rows
// or the work area (the planes and bit rows are sized exactly, for the sanitizer to see).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_paths.h"
#include "tests/support/field_tile_grid.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint32_t byte() { return at < size ? data[at++] : 0; }
    uint32_t word() { return byte() | byte() << 8; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in{data, size};
    const int32_t cols = 1 + static_cast<int32_t>(in.word() % 300);
    const int32_t rows = 1 + static_cast<int32_t>(in.word() % 300);
    const int32_t levels = 1 + static_cast<int32_t>(in.byte() % 3);
    const int32_t tile_size = (in.byte() & 1) ? 8 : 4;
    const uint32_t density = in.byte();
    std::vector<std::vector<std::string>> pictures(levels, std::vector<std::string>(rows, std::string(cols, '.')));
    // A seeded pattern fills big grids from a few bytes; later bytes draw over it.
    uint32_t seed = in.word() | 1;
    for (auto &level : pictures) {
        for (auto &row : level) {
            for (char &c : row) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t r = (seed >> 16) & 0xFF;
                c = r < density / 4 ? '#' : r < density / 3 ? '+' : '.';
            }
        }
    }
    kesh::test::TileGridScene grid(pictures, tile_size, {0, 16, 32});
    auto query = [&] {
        FieldCollisionQuery q{};
        q.x = static_cast<int16_t>(in.word()) * 64;
        q.z = static_cast<int16_t>(in.word()) * 64;
        q.y = static_cast<int8_t>(in.byte()) * 256;
        q.width = static_cast<uint16_t>(in.byte() % 40);
        q.depth = static_cast<uint16_t>(in.byte() % 40);
        return q;
    };
    for (int round = 0; round < 4 && in.at < in.size; ++round) {
        const FieldCollisionQuery start = query();
        const FieldCollisionQuery goal = query();
        field_collision_dilate_query(&start);
        FieldCollisionTraceRequest t{};
        t.plane = grid.plane(0);
        t.cols = grid.scene()->tile_cols;
        t.rows = grid.scene()->tile_rows;
        t.tile_base = t.plane + in.word() % grid.scene()->group_tile_count;
        t.goal_tile = t.plane + in.word() % grid.scene()->group_tile_count;
        t.start_x = static_cast<int16_t>(in.word()) / 64;
        t.start_z = static_cast<int16_t>(in.word()) / 64;
        t.end_x = static_cast<int16_t>(in.word()) / 64;
        t.end_z = static_cast<int16_t>(in.word()) / 64;
        t.footprint_width = start.width;
        t.footprint_depth = start.depth;
        t.tile_size = tile_size;
        t.col_shift = tile_size == 8 ? 3 : 2;
        t.mode = in.byte() & 3;
        t.stamp = static_cast<uint8_t>(in.byte());
        const int32_t traced = field_collision_trace_line(&t);
        if (traced != 0 && traced != 1) std::abort();
        FieldPathPoint route[kFieldCollisionPathPoints] = {};
        const int32_t found = field_collision_find_path(&start, &goal, route, static_cast<int32_t>(in.byte() & 3));
        if (found == 0 || found < FIELD_PATH_NO_WAY_BACK || found > FIELD_PATH_MOST_POINTS) std::abort();
    }
    return 0;
}
