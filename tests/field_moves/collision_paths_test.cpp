// The footprint's tile planes, the line trace and the scene markers over small drawn grids, each value
// worked out by hand; the path search on drawn rooms and against an independent breadth-first search and an
// independent line walk on random grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_paths.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "src/field/map_records.h"
#include "tests/support/field_tile_grid.h"

namespace kesh::test {
namespace {

// Planes carry a border of two blocked tiles on every side, so grid tile (col, row) is plane tile
// (col + 2, row + 2), and a picture 8 tiles wide and 3 high gives 12 by 7 values. Here 0 is free,
// 1 touched and B blocked. A value belongs to the footprint's top-left tile, its anchor, and
// speaks for all the tiles a footprint aligned there covers. A plane therefore has to be dilated
// for a footprint before a trace or a search with that footprint means anything.
constexpr uint8_t B = FIELD_TILE_BLOCKED;

// Value-initialised, so position, height and tolerance stay 0 until a caller sets them. Dilation
// is given such a query without a position, since a plane depends only on the footprint's size.
FieldCollisionQuery footprint(int32_t width, int32_t depth) {
    FieldCollisionQuery q{};
    q.width = static_cast<uint16_t>(width);
    q.depth = static_cast<uint16_t>(depth);
    return q;
}

// A query whose footprint's corner sits on the top-left of grid tile (col, row) of 4-unit tiles.
FieldCollisionQuery at_tile(int32_t col, int32_t row, int32_t width = 4, int32_t depth = 8) {
    // Queries hold the footprint's middle in 1/256 map units, while tiles are 4 units wide and 8
    // deep. Tile (1, 2) with a 4 by 8 footprint has its corner at 4, 16 and its middle at 6, 20,
    // stored as 1536 and 5120. corner_of undoes this with the same halves, so an odd width such as
    // 9 loses nothing: both sides use 9 >> 1 = 4.
    FieldCollisionQuery q = footprint(width, depth);
    q.x = (col * 4 + (width >> 1)) * 256;
    q.z = (row * 8 + (depth >> 1)) * 256;
    return q;
}

// Rows count from the top of the plane, border included: row 2 is the first row of the picture.
// The two pointers in the braces select the vector's range constructor, which copies the row.
std::vector<uint8_t> plane_row(TileGridScene &grid, int32_t row, int32_t level = 0) {
    const int32_t cols = grid.scene()->tile_cols;
    return {grid.plane(level) + row * cols, grid.plane(level) + (row + 1) * cols};
}

TEST(TilePlanes, FootprintsDilateOverTheirColumnsAndRows) {
    struct Case {
        const char *name;
        std::vector<std::string> picture;
        int32_t width, depth;
        std::vector<std::vector<uint8_t>> rows;  // the whole plane
    };
    const std::vector<uint8_t> blocked(12, B);
    // A 9-wide footprint spans (9 + 3) / 4 = 3 columns, so the '#' in picture column 3, plane
    // column 5, blocks anchors 3, 4 and 5. Anchors 8 and 9 are blocked on every row because their
    // third column reaches the border at 10. In the second case 20 units of depth span 3 rows, so
    // only plane row 2 has room; the '+' lies under the middle column of anchor 4 and under an
    // outer column of anchors 3 and 5.
    const Case cases[] = {
        {"9 wide: three columns, a solid tile blocks the three anchors over it, a touched one touches",
         {"........", "...#....", "......+."},
         9,
         6,
         {blocked, blocked, {B, B, 0, 0, 0, 0, 0, 0, B, B, B, B}, {B, B, 0, B, B, B, 0, 0, B, B, B, B},
          {B, B, 0, 0, 0, 0, 1, 1, B, B, B, B}, blocked, blocked}},
        {"three rows deep: a touched tile inside the footprint blocks, at its edge it touches",
         {"........", "...+....", "........"},
         12,
         20,
         {blocked, blocked, {B, B, 0, 1, B, 1, 0, 0, B, B, B, B}, blocked, blocked, blocked, blocked}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same picture goes on both levels, and the single dilate call below has to fill both
        // planes: each level is compared with the same expected rows.
        TileGridScene grid({c.picture, c.picture});
        const FieldCollisionQuery q = footprint(c.width, c.depth);
        field_collision_dilate_query(&q);
        for (int32_t level = 0; level < 2; ++level) {
            for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(plane_row(grid, static_cast<int32_t>(r), level), c.rows[r]) << "row " << r;
        }
    }
}

// A trace over the grid's plane for a 4 × 8 footprint unless given, corners in map units.
struct Trace {
    // Start and end are corners, not the middles that queries hold, and are whole map units
    // without the 256 scale. The cases fill these fields by position, so their order matters.
    int32_t sx, sz, ex, ez;
    int32_t width = 4, depth = 8;
    int32_t mode = 0;
    uint8_t stamp = 0;
};

int32_t run_trace(TileGridScene &grid, const Trace &t, uint8_t *goal = nullptr) {
    FieldCollisionTraceRequest r{};
    r.plane = grid.plane();
    r.cols = grid.scene()->tile_cols;
    r.rows = grid.scene()->tile_rows;
    // The tile under the start corner, border included. A start at 20, 8 gives row 1 + 2 = 3 and
    // column 5 + 2 = 7, the tile just left of the '#' at plane column 8.
    r.tile_base = grid.plane() + ((t.sz >> 3) + 2) * r.cols + (t.sx >> 2) + 2;
    r.goal_tile = goal;
    r.start_x = t.sx;
    r.start_z = t.sz;
    r.end_x = t.ex;
    r.end_z = t.ez;
    r.footprint_width = t.width;
    r.footprint_depth = t.depth;
    r.tile_size = 4;
    r.col_shift = 2;
    r.mode = t.mode;
    r.stamp = t.stamp;
    return field_collision_trace_line(&r);
}

TEST(TilePlanes, TracesStopAtBlockingTilesAndPaintTheirGroups) {
    const std::vector<std::string> picture = {"..........", "....+.#...", ".........."};
    struct Case {
        const char *name;
        Trace trace;
        int32_t result;
        std::vector<uint8_t> row2;  // plane row 2 afterwards (grid row 0)
        bool goal_at_col4 = false;
    };
    // Plane row 2 before any trace. The picture's '+' and '#' lie one row further down, and a 4 by
    // 8 footprint is one tile high, so they leave no mark here.
    const std::vector<uint8_t> fresh = {B, B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, B, B};
    // The first trace moves the corner from x 0 to 8. The 4-wide footprint enters plane column 3
    // at x 1 and column 4 at x 5, which gives stamps 5, 6 and 7. A 10-wide footprint at x 3 ends
    // on unit 12, one past the 3 columns (units 0 to 11) its dilated value covers, so a second
    // anchor is tested; a 9-wide one ends on unit 11 and needs only one.
    const Case cases[] = {
        {"stamp 5: the start anchors, then each group of newly entered tiles the next value", {0, 0, 8, 0, 4, 8, 0, 5}, 1,
         {B, B, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, B, B}},
        {"stamp 252 paints the goal line everywhere it passes", {0, 0, 8, 0, 4, 8, 0, 252}, 1,
         {B, B, 252, 252, 252, 0, 0, 0, 0, 0, 0, 0, B, B}},
        {"a corner to itself tests only its anchors", {12, 0, 12, 0, 4, 8, 0, 9}, 1, {B, B, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, B, B}},
        {"3 units into a tile, 10 wide: two anchor columns", {3, 0, 3, 0, 10, 8, 0, 9}, 1,
         {B, B, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, B, B}},
        {"3 units into a tile, 9 wide: the dilated value covers it", {3, 0, 3, 0, 9, 8, 0, 9}, 1,
         {B, B, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, B, B}},
        {"a touching tile stops the trace", {8, 8, 24, 8}, 0, fresh},
        {"a blocked tile stops the trace", {20, 8, 36, 8}, 0, fresh},
        {"a diagonal line across two rows", {0, 0, 12, 16}, 1, fresh},
        {"mode 2 ends on its goal tile before the border", {0, 0, 48, 0, 4, 8, 2, 0}, 1, fresh, true},
        {"the same line without mode 2 goes on to the border", {0, 0, 48, 0}, 0, fresh},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TileGridScene grid({picture});
        const FieldCollisionQuery q = footprint(4, 8);
        // Dilated for 4 by 8 in all cases, also those that trace with a width of 9 or 10. There
        // the width only decides how many anchor columns are visited, and the row they run along
        // is free.
        field_collision_dilate_query(&q);
        // The goal tile is plane row 2, column 4, which the line from x 0 to 48 crosses long
        // before the border at column 12. Without a goal the pointer stays null, as in the last
        // case, where the border ends the same line with 0.
        uint8_t *goal = c.goal_at_col4 ? grid.plane() + 2 * grid.scene()->tile_cols + 4 : nullptr;
        EXPECT_EQ(run_trace(grid, c.trace, goal), c.result);
        EXPECT_EQ(plane_row(grid, 2), c.row2);
    }
}

TEST(TilePlanes, MarkersHoldFootprintsWithinTheirBandsAndHeights) {
    // A square of x and z 10..30: its side lines upright (x itself), its edge lines level (z).
    auto square = [](FieldMarkerDef &def) {
        // The marker's y is the map's z: x_min to x_max and y_min to y_max box it in on the
        // ground, and its height comes from the definition and the query's y. The marker keeps a
        // pointer to def, so def has to outlive it.
        FieldMarker m{};
        m.def = &def;
        m.x_min = 10, m.x_max = 30, m.y_min = 10, m.y_max = 30;
        m.side_dx = 0, m.side_lo = 10, m.side_hi = 30;
        m.edge_dx = 1, m.edge_dy = 0, m.edge_lo = 10, m.edge_hi = 30;
        return m;
    };
    struct Case {
        const char *name;
        int32_t x, y, z;  // map units
        int16_t tolerance, band_height;
        int32_t result;
        void (*change)(FieldMarker &);
    };
    const auto same = [](FieldMarker &) {};
    // The query is 4 by 4, so a middle at x 20 means a box from 18 to 22. The box at x 32 starts
    // at 30, exactly x_max, and sharing that edge is not enough. In the slanted cases the band
    // keeps the difference of x and z within -5 to 5: a middle at 20, 20 has difference 0, while
    // at 20, 40 the box's differences run from -24 to -16. Those cases also widen the other limits
    // to 100, so that the side band alone decides.
    const Case cases[] = {
        {"inside, at the ground", 20, 0, 20, 16, 1, 7, same},
        {"no tolerance: the probe is not below the marker's depth", 20, 0, 20, 0, 1, -1, same},
        {"band height 1 sets no lower limit", 20, -1000, 20, 16, 1, 7, same},
        {"another band height sets one", 20, -1000, 20, 16, -20, -1, same},
        {"within the band", 20, -10, 20, 16, -20, 7, same},
        {"outside the bounding box", 50, 0, 20, 16, 1, -1, same},
        {"between the side lines but past the edge band", 20, 0, 50, 16, 1, -1, [](FieldMarker &m) { m.x_max = m.y_max = 100; }},
        {"a slanted side band holds a box across its middle", 20, 0, 20, 16, 1, 7,
         [](FieldMarker &m) { m.x_max = m.y_max = 100, m.side_dx = 1, m.side_dy = 1, m.side_lo = -5, m.side_hi = 5, m.edge_hi = 100; }},
        {"and misses one wholly beside it", 20, 0, 40, 16, 1, -1,
         [](FieldMarker &m) { m.x_max = m.y_max = 100, m.side_dx = 1, m.side_dy = 1, m.side_lo = -5, m.side_hi = 5, m.edge_hi = 100; }},
        {"a box touching the bounding box's end only misses it", 32, 0, 20, 16, 1, -1, same},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TileGridScene grid({{"."}});
        FieldMarkerDef defs[2] = {};
        defs[0].label = 7;
        defs[0].band_height = c.band_height;
        defs[1].label = 0xFFFE;
        defs[1].band_height = 1;
        FieldMarker markers[2] = {square(defs[0]), square(defs[1])};
        c.change(markers[0]);
        // Its x range shrinks to 10 to 11, while the leftmost box tested starts at 18. A false hit
        // on it would show as -2, from its label 0xFFFE, and not be mistaken for the first
        // marker's 7 or for -1.
        markers[1].x_max = markers[1].y_max = 11;  // the second marker never holds these boxes
        grid.scene()->markers = markers;
        grid.scene()->marker_count = 2;
        FieldCollisionQuery q = footprint(4, 4);
        q.x = c.x * 256, q.y = c.y * 256, q.z = c.z * 256, q.height_tolerance = c.tolerance;
        EXPECT_EQ(field_collision_hit_markers(&q), c.result);
    }
    TileGridScene grid({{"."}});
    FieldMarkerDef def{};
    def.label = 0xFFFE;
    def.band_height = 1;
    FieldMarker marker = square(def);
    // A fresh scene with the 0xFFFE marker alone, at a place the square holds, so that its label
    // is what comes back. As a signed 16-bit number 0xFFFE is -2, which stays distinct from the -1
    // for no hit.
    grid.scene()->markers = &marker;
    grid.scene()->marker_count = 1;
    FieldCollisionQuery q = footprint(4, 4);
    q.x = q.z = 20 * 256, q.height_tolerance = 16;
    EXPECT_EQ(field_collision_hit_markers(&q), -2) << "the label is sign-extended";
    grid.scene()->markers = nullptr;
    EXPECT_EQ(field_collision_hit_markers(&q), -1) << "no markers";
}

// ---- Path search ----

// Whether a footprint's corner walks from `a` to `b` over `plane` without meeting a tile that blocks,
// testing every tile under the footprint at every map unit of the way.
bool walk_is_clear(const std::vector<uint8_t> &plane, int32_t cols, std::array<int32_t, 2> a, std::array<int32_t, 2> b,
                   int32_t width, int32_t depth) {
    // The footprint in whole tiles, rounded up: the area one dilated value answers for. 12 by 8
    // gives 3 by 1, and so does 9 by 6.
    const int32_t fw = (width + 3) / 4, fd = (depth + 7) / 8;
    auto clear_at = [&](int32_t x, int32_t z) {
        const int32_t c0 = (x >> 2) + 2, r0 = (z >> 3) + 2;
        // Off a tile's edge the footprint may reach one column beyond the area its anchor's value
        // covers, and then the next anchor has to be clear too. At 12 wide any offset does this (1
        // + 11 = 12); at 9 wide none can, since 3 + 8 = 11 stays below 12. The row test works
        // alike: 6 deep needs an offset of 3 or more.
        const int32_t c1 = (x & 3) + width - 1 >= fw * 4 ? c0 + 1 : c0;
        const int32_t r1 = (z & 7) + depth - 1 >= fd * 8 ? r0 + 1 : r0;
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                // Touched and blocked both stop a walk, as they stop a trace. The caller passes a
                // copy of the plane taken before the search, so no wave values between the two
                // turn up here. at() throws if a route leaves the plane.
                const uint8_t v = plane.at(static_cast<size_t>(r * cols + c));
                if (v == 1 || v >= 253) return false;
            }
        }
        return true;
    };
    int32_t x = a[0], z = a[1];
    const int32_t dx = std::abs(b[0] - a[0]), dz = std::abs(b[1] - a[1]);
    const int32_t sx = b[0] < a[0] ? -1 : 1, sz = b[1] < a[1] ? -1 : 1;
    const bool x_major = dx >= dz;
    const int32_t major = x_major ? dx : dz, minor = x_major ? dz : dx;
    // An integer line walk: each step moves one unit along the longer axis, and the error decides
    // when the shorter one moves too. For 4 along and 1 across the error runs -4, -2, 0, so the
    // side step comes on the second unit, then falls to -8 and ends at -4 without another.
    int32_t error = -major;
    if (!clear_at(x, z)) return false;
    for (int32_t i = 0; i < major; ++i) {
        error += 2 * minor;
        const bool side = error >= 0;
        if (side) error -= 2 * major;
        (x_major ? x : z) += x_major ? sx : sz;
        if (side) (x_major ? z : x) += x_major ? sz : sx;
        if (!clear_at(x, z)) return false;
    }
    return true;
}

// Breadth-first waves over the free tiles (value 0) of a plane, eight ways, a diagonal only between two free
// tiles; the number of waves from `from` to `to`, or -1.
int32_t bfs_waves(const std::vector<uint8_t> &plane, int32_t cols, int32_t from, int32_t to) {
    std::vector<int32_t> dist(plane.size(), -1);
    std::queue<int32_t> open;
    dist[from] = 0;
    open.push(from);
    auto free_at = [&](int32_t t) { return t >= 0 && t < static_cast<int32_t>(plane.size()) && plane[t] == 0; };
    while (!open.empty()) {
        const int32_t t = open.front();
        open.pop();
        if (t == to) return dist[t];
        for (int32_t dr = -1; dr <= 1; ++dr) {
            for (int32_t dc = -1; dc <= 1; ++dc) {
                const int32_t n = t + dr * cols + dc;
                // The target is let in even if its own tile is not free, so a search can end
                // there; any other tile has to be 0. A distance already set means the tile was
                // reached in no more waves, so it is not queued again.
                if ((dr == 0 && dc == 0) || dist[n] >= 0 || (!free_at(n) && n != to)) continue;
                if (dr != 0 && dc != 0 && !(free_at(t + dr * cols) && free_at(t + dc))) continue;
                dist[n] = dist[t] + 1;
                open.push(n);
            }
        }
    }
    return -1;
}

std::array<int32_t, 2> corner_of(const FieldPathPoint &p, const FieldCollisionQuery &q) {
    return {p.x / 256 - (q.width >> 1), p.z / 256 - (q.depth >> 1)};
}

// Every leg of a route from the start is clear one way or the other, the goal comes last, nothing comes
// twice. The leg into the goal is left out when the wave met the goal line away from the goal: the goal
// joins the met tile along the line towards the start, which may pass a corner a straight leg clips.
void expect_clear_route(const std::vector<uint8_t> &plane, int32_t cols, const FieldCollisionQuery &start,
                        const FieldPathPoint *route, int32_t count, bool ends_at_goal, const FieldCollisionQuery &goal) {
    // ASSERT leaves only this helper, not the test that called it, and needs a function returning
    // void. A negative result is caught here before it could serve as an index below.
    ASSERT_GE(count, 1);
    ASSERT_LE(count, FIELD_PATH_MOST_POINTS);
    FieldPathPoint from{start.x, start.z};
    for (int32_t i = 0; i < count; ++i) {
        const auto a = corner_of(from, start), b = corner_of(route[i], start);
        // With a single point the route is the straight line to the goal, so that leg is still
        // checked. For a route cut off before the goal, ends_at_goal is false and every leg is
        // checked.
        const bool joined_goal = ends_at_goal && count > 1 && i == count - 1;
        if (!joined_goal) {
            // Either direction will do because a line walk breaks ties by its direction of travel.
            // From 0,0 to 4,1 the side step comes on reaching x 2; walked back from 4,1 the corner
            // has already returned to row 0 at x 2. The two walks can therefore cover different
            // tiles near a corner.
            EXPECT_TRUE(walk_is_clear(plane, cols, a, b, start.width, start.depth) ||
                        walk_is_clear(plane, cols, b, a, start.width, start.depth))
                << "leg " << i << " from " << a[0] << "," << a[1] << " to " << b[0] << "," << b[1];
        }
        if (i > 0) {
            EXPECT_FALSE(route[i].x == from.x && route[i].z == from.z) << "point " << i << " repeats";
        }
        from = route[i];
    }
    if (ends_at_goal) {
        EXPECT_EQ(route[count - 1].x, goal.x);
        EXPECT_EQ(route[count - 1].z, goal.z);
    }
}

// A corridor that winds across `width` tiles and down `turns` times.
std::vector<std::string> serpentine(int32_t width, int32_t turns) {
    std::vector<std::string> rows;
    for (int32_t t = 0; t < turns; ++t) {
        rows.emplace_back(width, '.');
        std::string wall(width, '#');
        // The gap alternates between the right and the left end, so each turn has to cross the
        // full width. A turn costs width - 1 waves along and 2 down, as no diagonal may cut past
        // the wall.
        wall[t % 2 == 0 ? width - 1 : 0] = '.';
        rows.push_back(wall);
    }
    rows.emplace_back(width, '.');
    return rows;
}

// An open field `size` tiles a side with a walled-in goal cell in its corner: the wave from the middle
// grows by eight tiles a ring until a ring outgrows its queue.
std::vector<std::string> open_field(int32_t size) {
    std::vector<std::string> rows(size, std::string(size, '.'));
    // The goal cell is tile (size - 2, 0), with walls left, right and below. No straight line or
    // wave can reach it, so the search has to go on until its queue gives out. From tile (140,
    // 140) of 280, ring 127 has 8 * 127 = 1,016 tiles and ring 128 has 1,024, still clear of the
    // field's edges.
    rows[0].replace(size - 3, 3, "#.#");
    rows[1].replace(size - 3, 3, "###");
    return rows;
}

TEST(PathSearch, RoutesAndResultsOnDrawnRooms) {
    struct Case {
        const char *name;
        std::vector<std::string> picture;
        FieldCollisionQuery start, goal;
        int32_t result;  // 0: a route of two or more points
    };
    const std::vector<std::string> wall = {"..........", "....#.....", "....#.....", "....#.....", ".........."};
    // The picture with the wall is 10 tiles wide, so its plane has columns 0 to 13. Start column
    // -2 is plane column 0 and goal column 11 is plane column 13: the outermost columns count as
    // outside.
    const Case cases[] = {
        {"start and goal in one tile: the goal", wall, at_tile(1, 2), at_tile(1, 2), 1},
        {"a clear line: the goal", wall, at_tile(1, 0), at_tile(8, 0), 1},
        {"round a wall: its bends and the goal, not the start", wall, at_tile(1, 2), at_tile(8, 2), 0},
        {"a start corner two tiles left of the grid is outside", wall, at_tile(-2, 2), at_tile(8, 2), FIELD_PATH_OUTSIDE},
        {"a goal past the last column but one is outside", wall, at_tile(1, 2), at_tile(11, 2), FIELD_PATH_OUTSIDE},
        {"a goal walled in is never met", {".....", "..###", "..#..", "..###"}, at_tile(0, 0), at_tile(3, 2), FIELD_PATH_NOT_MET},
        {"a goal 248 waves away is never met", serpentine(30, 10), at_tile(0, 0), at_tile(0, 20), FIELD_PATH_NOT_MET},
        {"a ring of more than 1,016 tiles overflows its queue", open_field(280), at_tile(140, 140), at_tile(278, 0),
         FIELD_PATH_OVERFLOW},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TileGridScene grid({c.picture});
        field_collision_dilate_query(&c.start);
        // Copied after the dilation and before the search, because the search writes its waves
        // into the same plane. Checking a route against the plane as it stands afterwards would
        // read wave values as tiles.
        const std::vector<uint8_t> plane(grid.plane(), grid.plane() + grid.scene()->group_tile_count);
        FieldPathPoint route[kFieldCollisionPathPoints] = {};
        const int32_t n = field_collision_find_path(&c.start, &c.goal, route, 0);
        if (c.result != 0) {
            EXPECT_EQ(n, c.result);
        } else {
            EXPECT_GE(n, 2);
            expect_clear_route(plane, grid.scene()->tile_cols, c.start, route, n, true, c.goal);
        }
        if (n == 1) {
            EXPECT_EQ(route[0].x, c.goal.x);
            EXPECT_EQ(route[0].z, c.goal.z);
            // A one-point answer has to come from the same-tile or clear-line check alone, so the
            // plane may hold no value from 2 up to the first wave's.
            EXPECT_FALSE(std::any_of(grid.plane(), grid.plane() + grid.scene()->group_tile_count,
                                     [](uint8_t v) { return v >= 2 && v <= FIELD_TILE_FIRST_WAVE; }))
                << "no wave ran";
        }
    }
    // A start corner one tile left of the grid lies on its border column: inside.
    TileGridScene grid({wall});
    // Column -1 is plane column 1, the inner border column. It is a blocked tile, so only the
    // OUTSIDE result is ruled out here, not any other.
    const FieldCollisionQuery border = at_tile(-1, 2), goal = at_tile(8, 2);
    field_collision_dilate_query(&border);
    FieldPathPoint route[kFieldCollisionPathPoints] = {};
    EXPECT_NE(field_collision_find_path(&border, &goal, route, 0), FIELD_PATH_OUTSIDE);
}

TEST(PathSearch, WithoutAGridTheGoalOrNothing) {
    TileGridScene grid({{"."}});
    // Without the work planes the scene's group_count alone decides: 1, 3 and 5 report that there
    // is no grid, while 0 hands back the goal as the only point, unchecked against any tile.
    grid.scene()->group_work = nullptr;
    const FieldCollisionQuery start = at_tile(0, 0), goal = at_tile(5, 5);
    FieldPathPoint route[kFieldCollisionPathPoints] = {};
    for (int32_t status : {1, 3, 5}) {
        grid.scene()->group_count = status;
        EXPECT_EQ(field_collision_find_path(&start, &goal, route, 0), FIELD_PATH_NO_GRID) << "status " << status;
    }
    grid.scene()->group_count = 0;
    ASSERT_EQ(field_collision_find_path(&start, &goal, route, 0), 1);
    EXPECT_EQ(route[0].x, goal.x);
    EXPECT_EQ(route[0].z, goal.z);
}

TEST(PathSearch, ALongWindingRouteGivesTheSixteenPointsNearestTheStart) {
    // Eight tiles wide, a turn costs 7 + 2 = 9 waves, so twelve turns take 108, well within reach.
    // Each gap bends the route twice, which makes more bends than the sixteen points a route can
    // hold.
    TileGridScene grid({serpentine(8, 12)});
    const FieldCollisionQuery start = at_tile(0, 0), goal = at_tile(0, 24);
    field_collision_dilate_query(&start);
    const std::vector<uint8_t> plane(grid.plane(), grid.plane() + grid.scene()->group_tile_count);
    FieldPathPoint route[kFieldCollisionPathPoints] = {};
    const int32_t n = field_collision_find_path(&start, &goal, route, 0);
    ASSERT_EQ(n, FIELD_PATH_MOST_POINTS);
    expect_clear_route(plane, grid.scene()->tile_cols, start, route, n, false, goal);
    EXPECT_LT(route[n - 1].z, goal.z) << "the points near the goal are the ones left out";
}

TEST(PathSearch, FindsARouteExactlyWhenABreadthFirstSearchDoes) {
    // A fixed seed repeats the same rooms on each run with one standard library. The distributions
    // may draw differently in another, so the totals at the end are only lower bounds.
    std::mt19937 random(48);
    int32_t routes = 0, none = 0;
    for (int32_t round = 0; round < 400; ++round) {
        std::vector<std::string> picture(12, std::string(20, '.'));
        std::bernoulli_distribution wall(0.3);
        for (auto &row : picture) {
            for (char &c : row) c = wall(random) ? '#' : '.';
        }
        TileGridScene grid({picture});
        // The walkers' two footprints.
        const FieldCollisionQuery shape = round % 2 == 1 ? footprint(9, 6) : footprint(12, 8);
        field_collision_dilate_query(&shape);
        const int32_t cols = grid.scene()->tile_cols;
        const std::vector<uint8_t> plane(grid.plane(), grid.plane() + grid.scene()->group_tile_count);
        // Picked from the dilated plane, not from the picture, so the whole footprint fits at both
        // ends. The two picks may be the same tile, which counts as a route of 0 waves.
        std::vector<int32_t> free_tiles;
        for (int32_t t = 0; t < static_cast<int32_t>(plane.size()); ++t) {
            if (plane[t] == 0) free_tiles.push_back(t);
        }
        if (free_tiles.size() < 2) continue;
        std::uniform_int_distribution<size_t> pick(0, free_tiles.size() - 1);
        const int32_t from = free_tiles[pick(random)], to = free_tiles[pick(random)];
        // Turns a flat plane index back into grid coordinates by taking off the two border tiles.
        // In a plane 24 wide, index 77 is row 3, column 5, and so grid tile (3, 1).
        const FieldCollisionQuery start = at_tile(from % cols - 2, from / cols - 2, shape.width, shape.depth);
        const FieldCollisionQuery goal = at_tile(to % cols - 2, to / cols - 2, shape.width, shape.depth);
        FieldPathPoint route[kFieldCollisionPathPoints] = {};
        const int32_t n = field_collision_find_path(&start, &goal, route, 0);
        const int32_t waves = bfs_waves(plane, cols, from, to);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(waves) + " waves, result " + std::to_string(n));
        // The search gives up after 247 waves, so a goal that the independent search finds further
        // away has to come back as not met, just like one with no way to it.
        if (waves >= 0 && waves <= 247) {
            ++routes;
            expect_clear_route(plane, cols, start, route, n, true, goal);
        } else {
            ++none;
            EXPECT_EQ(n, FIELD_PATH_NOT_MET);
        }
    }
    // Keeps the comparison from passing on one kind of room only: both outcomes have to come up
    // more than 50 times.
    EXPECT_GT(routes, 50);
    EXPECT_GT(none, 50);
}

}  // namespace
}  // namespace kesh::test
