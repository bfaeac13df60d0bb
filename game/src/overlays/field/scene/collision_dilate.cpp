// The tile planes for a walker's footprint, the line trace over them, and the scene markers a footprint
// stands in.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_paths.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "src/field/map_records.h"

namespace {

// Shrinks a walker to a single tile so that routes and lines can be judged by one byte a tile. The
// dilation reads two bits per tile from a level's bit rows, gathers them over the footprint's
// columns and rows, and writes blocked, touching or free at the footprint's lowest column and row.
// The line trace then moves the start corner unit by unit over such a plane and may stamp the
// tiles it passes, so the planes must first be built for the same footprint size. The marker test
// is separate: it reads the scene's markers directly and uses neither bits nor planes.
constexpr int32_t kBorderTiles = 2;

// The footprint in tiles: columns of the tile size, rows of twice it.
int32_t footprint_columns(int32_t width, int32_t tile_size) { return (width + tile_size - 1) / tile_size; }
// Both counts round up: with tiles of 8, a depth of 17 needs (17 + 15) / 16 = 2 rows, while 16
// needs only one.
int32_t footprint_rows(int32_t depth, int32_t tile_size) { return (depth + 2 * tile_size - 1) / (2 * tile_size); }

// One anchor row's tile flags gathered over the footprint's bit rows, then counted over its columns.
struct DilationRow {
    std::vector<uint8_t> solid, touch, interior;
};

void dilate_level(const FieldScene &scene, const uint32_t *bits, uint8_t *plane, int32_t fw, int32_t fd, DilationRow &row) {
    const int32_t cols = scene.tile_cols;
    // The bit rows leave out two border rows at the top and two at the bottom, so bit row a
    // belongs to plane row a + 2.
    const int32_t bit_rows = scene.tile_rows - 2 * kBorderTiles;
    const int32_t words_a_row = (cols + 31) >> 5;
    // Whatever no anchor reaches (the two top rows, the last rows and the columns past the last anchor) is
    // blocked: filling all first keeps every plane filled exactly.
    std::memset(plane, FIELD_TILE_BLOCKED, static_cast<size_t>(cols) * scene.tile_rows);
    // One column more than the footprint is held back, which also keeps the sliding reads at c +
    // fw inside the row.
    const int32_t anchor_cols = cols - fw - 1;
    if (anchor_cols <= 0 || fd > bit_rows) return;
    row.solid.assign(static_cast<size_t>(cols), 0);
    row.touch.assign(static_cast<size_t>(cols), 0);
    row.interior.assign(static_cast<size_t>(cols), 0);
    auto bit = [&](int32_t r, int32_t c, int32_t which) {
        // Each bit row stores its words in pairs, the solid word first and the touch word next to
        // it, 32 columns a pair.
        return (bits[static_cast<size_t>(r) * 2 * words_a_row + 2 * (c >> 5) + which] >> (c & 31)) & 1u;
    };
    for (int32_t a = 0; a + fd <= bit_rows; ++a) {
        for (int32_t c = 0; c < cols; ++c) {
            uint8_t s = 0, t = 0, in = 0;
            for (int32_t r = a; r < a + fd; ++r) {
                s |= bit(r, c, 0);
                const uint8_t touched = bit(r, c, 1);
                t |= touched;
                // Only rows strictly between the first and last count as interior, so a footprint
                // of one or two rows has none.
                if (r > a && r < a + fd - 1) in |= touched;
            }
            row.solid[c] = s;
            row.touch[c] = t;
            row.interior[c] = in;
        }
        // Running counts over the window of columns c..c+fw-1 (and c+1..c+fw-2 for the interior).
        int32_t solid = 0, touch = 0, interior = 0;
        for (int32_t k = 0; k < fw && k < cols; ++k) {
            solid += row.solid[k];
            touch += row.touch[k];
            if (k >= 1 && k <= fw - 2) interior += row.interior[k];
        }
        uint8_t *out = plane + static_cast<size_t>(a + kBorderTiles) * cols;
        for (int32_t c = 0; c < anchor_cols; ++c) {
            // A touch bit under the footprint's rim only marks the tile as touching, but one under
            // its interior blocks as a solid bit does. With a 3 by 3 footprint the interior is the
            // single middle tile.
            out[c] = solid > 0 || interior > 0 ? FIELD_TILE_BLOCKED : touch > 0 ? FIELD_TILE_TOUCHING : FIELD_TILE_FREE;
            if (fw > 0) {
                // Sliding the window by one column adds the entering column and drops the leaving
                // one, so the cost of a row does not grow with the footprint's width.
                solid += row.solid[c + fw] - row.solid[c];
                touch += row.touch[c + fw] - row.touch[c];
            }
            if (fw >= 3) interior += row.interior[c + fw - 1] - row.interior[c + 1];
        }
    }
}

// The tiles under a corner: its own, and the next column or row when the footprint reaches past what one
// dilated value covers.
struct Anchors {
    int32_t col, row, cols, rows;
};

Anchors anchors_of(const FieldCollisionTraceRequest &r, int32_t x, int32_t z) {
    const int32_t ts = r.tile_size;
    const int32_t fw = footprint_columns(r.footprint_width, ts);
    const int32_t fd = footprint_rows(r.footprint_depth, ts);
    Anchors a{x >> r.col_shift, z >> (r.col_shift + 1), 1, 1};
    // The rounded-up footprint spills over when its offset inside the tile is large enough. With
    // tiles of 8 and a width of 10, two columns cover 16 units: offset 6 ends at 15 and fits,
    // offset 7 ends at 16 and needs the next anchor too. The masks need a tile size that is a
    // power of two.
    if ((x & (ts - 1)) + r.footprint_width - 1 >= fw * ts) a.cols = 2;
    if ((z & (2 * ts - 1)) + r.footprint_depth - 1 >= fd * 2 * ts) a.rows = 2;
    return a;
}

bool holds(const Anchors &a, int32_t col, int32_t row) {
    return col >= a.col && col < a.col + a.cols && row >= a.row && row < a.row + a.rows;
}

enum class TileTest { Go, Blocked, AtGoal };

TileTest test_tile(const FieldCollisionTraceRequest &r, int32_t col, int32_t row, uint8_t stamp) {
    // Leaving the plane counts as blocked, which also guards the pointer arithmetic below.
    if (col < 0 || row < 0 || col >= r.cols || row >= r.rows) return TileTest::Blocked;
    uint8_t *tile = r.plane + static_cast<size_t>(row) * r.cols + col;
    const uint8_t v = *tile;
    if (v == FIELD_TILE_TOUCHING || v >= FIELD_TILE_TOUCH_QUEUED) return TileTest::Blocked;
    // The start tile keeps its own mark. Stamps already written stay in the plane even when a
    // later tile stops the trace.
    if (stamp != 0 && v != FIELD_TILE_START) *tile = stamp;
    if (r.mode == FieldCollisionTraceRequest::kModeStopAtGoal && tile == r.goal_tile) return TileTest::AtGoal;
    return TileTest::Go;
}

// Truncating z - x·dy/dx at a point, the side of a marker's band line it lies on.
int32_t band_offset(int32_t x, int32_t z, int32_t dx, int32_t dy) {
    return z - static_cast<int32_t>(static_cast<int64_t>(x) * dy / dx);
}

bool misses_band(int32_t x0, int32_t x1, int32_t z0, int32_t z1, int32_t dx, int32_t dy, int32_t lo, int32_t hi) {
    // A vertical line has no slope to divide by, so lo and hi then bound x itself.
    if (dx == 0) return x1 < lo || hi < x0;
    const int32_t v[4] = {band_offset(x0, z0, dx, dy), band_offset(x1, z0, dx, dy), band_offset(x0, z1, dx, dy),
                          band_offset(x1, z1, dx, dy)};
    // The footprint misses the band only when all four corners lie beyond the same limit; corners
    // on both sides mean that the band crosses it.
    return std::all_of(v, v + 4, [&](int32_t o) { return o < lo; }) || std::all_of(v, v + 4, [&](int32_t o) { return o > hi; });
}

}  // namespace

void field_collision_dilate_query(const FieldCollisionQuery *query) {
    FieldScene *scene = field_scene();
    // Without bit rows there is nothing to dilate, and the tile planes keep their previous
    // contents.
    if (scene->group_work == nullptr) return;
    const int32_t fw = footprint_columns(query->width, scene->tile_size);
    const int32_t fd = footprint_rows(query->depth, scene->tile_size);
    // The row buffers are kept between calls to save allocations, so two dilations must not run at
    // the same time.
    static DilationRow s_row;
    for (int32_t l = 0; l < scene->group_count; ++l) {
        const auto *bits = static_cast<const uint32_t *>(scene->group_work) + static_cast<size_t>(l) * scene->group_stride;
        auto *plane = static_cast<uint8_t *>(scene->group_tiles) + static_cast<size_t>(l) * scene->group_tile_count;
        dilate_level(*scene, bits, plane, fw, fd, s_row);
    }
}

int32_t field_collision_trace_line(const FieldCollisionTraceRequest *request) {
    const FieldCollisionTraceRequest &r = *request;
    if (r.plane == nullptr || r.cols <= 0 || r.tile_size <= 0 || r.footprint_width <= 0 || r.footprint_depth <= 0) return 0;
    // Tiles are addressed from the start corner's tile, so that tile_base may be any tile of the plane.
    const ptrdiff_t base = r.tile_base - r.plane;
    const int32_t base_col = static_cast<int32_t>(base % r.cols);
    const int32_t base_row = static_cast<int32_t>(base / r.cols);
    int32_t x = r.start_x, z = r.start_z;
    Anchors now = anchors_of(r, x, z);
    // These origins map the start corner's tile onto tile_base, and later tiles keep the same
    // distance from it.
    const int32_t col_origin = now.col - base_col;
    const int32_t row_origin = now.row - base_row;
    uint8_t stamp = r.stamp;
    auto test_group = [&](const Anchors &next, const Anchors *before) {
        bool tested = false;
        for (int32_t row = next.row; row < next.row + next.rows; ++row) {
            for (int32_t col = next.col; col < next.col + next.cols; ++col) {
                if (before != nullptr && holds(*before, col, row)) continue;
                tested = true;
                const TileTest t = test_tile(r, col - col_origin, row - row_origin, stamp);
                if (t != TileTest::Go) return t;
            }
        }
        // The stamp rises once per group of newly entered tiles, so it counts tile crossings and
        // not units walked. A stamp of 0 writes nothing, and the goal stamp stays constant.
        if (tested && stamp != 0 && stamp != FIELD_TILE_GOAL) ++stamp;
        return TileTest::Go;
    };
    TileTest t = test_group(now, nullptr);
    if (t != TileTest::Go) return t == TileTest::AtGoal ? 1 : 0;
    const int32_t dx = r.end_x - r.start_x;
    const int32_t dz = r.end_z - r.start_z;
    const bool x_major = std::abs(dx) >= std::abs(dz);
    const int32_t major = x_major ? std::abs(dx) : std::abs(dz);
    const int32_t minor = x_major ? std::abs(dz) : std::abs(dx);
    const int32_t step_x = dx < 0 ? -1 : 1;
    const int32_t step_z = dz < 0 ? -1 : 1;
    // Whole-number line stepping: for dx 4 and dz 2 the error runs -4, 0, -4, 0, so z advances on
    // the first and third of the four steps and ends exactly on the goal.
    int32_t error = -major;
    for (int32_t i = 0; i < major; ++i) {
        bool minor_step = false;
        error += 2 * minor;
        if (error >= 0) {
            minor_step = true;
            error -= 2 * major;
        }
        if (x_major) {
            x += step_x;
            if (minor_step) z += step_z;
        } else {
            z += step_z;
            if (minor_step) x += step_x;
        }
        const Anchors next = anchors_of(r, x, z);
        // When the corner crosses into a new tile column and row at once, every anchor is tested again.
        const bool both = next.col != now.col && next.row != now.row;
        t = test_group(next, both ? nullptr : &now);
        if (t != TileTest::Go) return t == TileTest::AtGoal ? 1 : 0;
        now = next;
    }
    // Equal start and end points arrive here too, once the start tiles have passed.
    return 1;
}

int32_t field_collision_hit_markers(const FieldCollisionQuery *query) {
    const FieldScene *scene = field_scene();
    if (scene->markers == nullptr) return -1;
    const int32_t x0 = query->x / 256 - (query->width >> 1);
    const int32_t x1 = x0 + query->width;
    const int32_t z0 = query->z / 256 - (query->depth >> 1);
    const int32_t z1 = z0 + query->depth;
    const int32_t probe = query->y / 256;
    for (uint32_t i = 0; i < scene->marker_count; ++i) {
        const FieldMarker &m = scene->markers[i];
        // A marker's depth_bias must lie above probe minus tolerance, and depth_bias plus
        // band_height below probe. With probe -50 and tolerance 40, a bias of -80 and height of 20
        // pass (-80 > -90, -60 < -50). A band_height of 1 lifts the second limit.
        if (probe - query->height_tolerance >= m.def->depth_bias) continue;
        if (m.def->band_height != 1 && m.def->depth_bias + m.def->band_height >= probe) continue;
        // The bounding box is the cheap rejection before the two slanted bands; y_min and y_max
        // are bounds along z here. Overlap is enough, the footprint need not lie wholly inside.
        if (m.y_min >= z1 || z0 >= m.y_max || m.x_min >= x1 || x0 >= m.x_max) continue;
        if (misses_band(x0, x1, z0, z1, m.side_dx, m.side_dy, m.side_lo, m.side_hi)) continue;
        if (misses_band(x0, x1, z0, z1, m.edge_dx, m.edge_dy, m.edge_lo, m.edge_hi)) continue;
        // Markers are tried in stored order, so where two overlap the earlier one wins.
        return static_cast<int16_t>(m.def->label);
    }
    return -1;
}
