// The collision spans and grids of maps written from descriptions and chosen as map objects: the span rows
// of small outlines, random outlines against a point-in-polygon test, the floor levels with their tile
// sizes and limits, and a clip-node rebuild against a full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/field_scene/scene_fixture.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_stop.h"

namespace kesh::test {
namespace {

using Outline = std::vector<std::array<int16_t, 2>>;

// A node over the outline's points from `first` on, in one run or split into runs (the open ones marked).
MapNodeDefRecord node_over(uint16_t first, size_t points, int32_t slots, std::vector<bool> open_runs = {false}) {
    MapNodeDefRecord node;
    node.flags = 0x80 | slots << 16;
    const size_t runs = open_runs.size();
    size_t at = 0;
    for (size_t r = 0; r < runs; ++r) {
        const size_t n = r + 1 == runs ? points - at : points / runs;
        node.runs.push_back({static_cast<uint16_t>(n | (open_runs[r] ? 0x8000 : 0)), static_cast<uint16_t>(first + at)});
        at += n;
    }
    return node;
}

MapDescription map_of(const std::vector<Outline> &outlines, int32_t slots) {
    MapDescription map;
    for (const Outline &o : outlines) {
        map.nodes.push_back(node_over(static_cast<uint16_t>(map.points.size()), o.size(), slots));
        map.points.insert(map.points.end(), o.begin(), o.end());
    }
    return map;
}

class CollisionSpans : public SceneFixture {
protected:
    FieldScene *build(const MapDescription &map) {
        disc_.whole(180, map.file());
        const FieldStop stop = run_until_field_stop([] {
            field_load_map(0);
            field_select_object(0, nullptr);
        });
        EXPECT_FALSE(stop.stopped) << stop.error_output;
        return field_scene();
    }
    static std::string row_text(const FieldNode &node, int32_t row) {
        const int32_t slots = node.def->flags >> 16 & 0xFF;
        const auto *spans = static_cast<const FieldCollisionSpan *>(node.spans) + row * slots;
        const auto *flags = static_cast<const FieldCollisionRasterSpanFlags *>(node.span_flags) + row * slots;
        std::string text;
        for (int32_t k = 0; k < slots; ++k) {
            if (!text.empty()) text += ' ';
            if (spans[k].max_x < spans[k].min_x) {
                text += spans[k].min_x == 0x7F00 && spans[k].max_x == -32768 && flags[k].left == 0xFF && flags[k].right == 0xFF
                            ? "-" : "bad-empty";
            } else {
                text += std::to_string(spans[k].min_x) + ".." + std::to_string(spans[k].max_x);
            }
        }
        return text;
    }
};

TEST_F(CollisionSpans, SmallOutlinesGiveTheirRows) {
    struct Case {
        const char *name;
        Outline outline;
        int32_t slots;
        std::vector<std::string> rows;  // from row_start
    };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 1, {"0..10", "0..10", "0..10", "0..10", "0..10", "0..10"}},
        {"square with a spare slot", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 2,
         {"0..10 -", "0..10 -", "0..10 -", "0..10 -", "0..10 -", "0..10 -"}},
        // The top vertex is a local minimum of z: its row holds the vertex's cell only.
        {"triangle", {{4, 0}, {8, 4}, {0, 4}}, 1, {"4..4", "3..5", "2..6", "1..7", "0..8"}},
        // Flat x-major edges: runs of cells a row; a merge row raises its crossing's end past the run.
        {"flat diamond", {{0, 1}, {6, 0}, {12, 1}, {6, 2}}, 1, {"3..8", "0..13", "3..8"}},
        // A notch: two spans in the rows it splits.
        {"notch", {{0, 0}, {3, 0}, {3, 2}, {5, 2}, {5, 0}, {8, 0}, {8, 4}, {0, 4}}, 2,
         {"0..3 5..8", "0..3 5..8", "0..5 5..8", "0..8 -", "0..8 -"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FieldScene *scene = build(map_of({c.outline}, c.slots));
        ASSERT_EQ(scene->node_count, 1u);
        const FieldNode &node = scene->nodes[0];
        ASSERT_EQ(node.row_end - node.row_start + 1, static_cast<int32_t>(c.rows.size()));
        for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row_text(node, static_cast<int32_t>(r)), c.rows[r]) << "row " << r;
    }
}

TEST_F(CollisionSpans, SpanFlagsNameTheBoundingEdgesAndTheirOpenness) {
    // Edges 0 (top), 1 (right), 2 (bottom), 3 (left, the closing edge); the second run is open, so edge 2
    // between its two points is open and the edges into and out of it are not.
    MapDescription map = map_of({{{0, 0}, {10, 0}, {10, 3}, {0, 3}}}, 1);
    map.nodes[0].runs = {{2, 0}, {0x8002, 2}};
    const FieldScene *scene = build(map);
    const auto *flags = static_cast<const FieldCollisionRasterSpanFlags *>(scene->nodes[0].span_flags);
    EXPECT_EQ(flags[1].left, 3);
    EXPECT_EQ(flags[1].right, 1);
    EXPECT_EQ(flags[3].left, 0xFF);  // the open bottom edge widened the row both ways
    EXPECT_EQ(flags[3].right, 0xFF);
}

// Random star-shaped outlines (convex and concave), some edges made horizontal and some runs open.
Outline random_outline(std::mt19937 &random, int16_t cx, int16_t cz) {
    const int n = std::uniform_int_distribution<int>(3, 12)(random);
    const bool convex = random() % 2 == 0;
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(std::uniform_real_distribution<double>(0, 2 * M_PI)(random));
    std::sort(angles.begin(), angles.end());
    Outline o;
    for (int i = 0; i < n; ++i) {
        const double r = convex ? 20.0 : std::uniform_real_distribution<double>(6, 24)(random);
        int16_t x = static_cast<int16_t>(std::lround(cx + r * std::cos(angles[i])));
        int16_t z = static_cast<int16_t>(std::lround(cz + r * std::sin(angles[i])));
        if (!o.empty() && random() % 4 == 0 && std::abs(o.back()[1] - z) < 4) z = o.back()[1];
        if (!o.empty() && o.back()[0] == x && o.back()[1] == z) continue;
        o.push_back({x, z});
    }
    return o;
}

bool inside(const Outline &o, double x, double z) {
    bool in = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const double xi = o[i][0], zi = o[i][1], xj = o[j][0], zj = o[j][1];
        if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) in = !in;
    }
    return in;
}

double edge_distance(const Outline &o, double x, double z) {
    double best = 1e9;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const double ax = o[j][0], az = o[j][1], bx = o[i][0], bz = o[i][1];
        const double len = (bx - ax) * (bx - ax) + (bz - az) * (bz - az);
        const double t = len == 0 ? 0 : std::clamp(((x - ax) * (bx - ax) + (z - az) * (bz - az)) / len, 0.0, 1.0);
        best = std::min(best, std::hypot(x - ax - t * (bx - ax), z - az - t * (bz - az)));
    }
    return best;
}

bool simple(const Outline &o) {
    auto cross = [](const auto &a, const auto &b, const auto &c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    const size_t n = o.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            const auto &a = o[i], &b = o[(i + 1) % n], &c = o[j], &d = o[(j + 1) % n];
            const long d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
            if (((d1 >= 0) != (d2 >= 0) || d1 == 0 || d2 == 0) && ((d3 >= 0) != (d4 >= 0) || d3 == 0 || d4 == 0)) return false;
        }
    }
    return n >= 3;
}

TEST_F(CollisionSpans, RandomOutlinesCoverTheCellsInsideThem) {
    std::mt19937 random(1234);
    for (int map_index = 0; map_index < 6; ++map_index) {
        std::vector<Outline> outlines;
        while (outlines.size() < 30) {
            Outline o = random_outline(random, static_cast<int16_t>(30 + 60 * (outlines.size() % 6)),
                                       static_cast<int16_t>(30 + 60 * (outlines.size() / 6)));
            if (simple(o)) outlines.push_back(o);
        }
        MapDescription map = map_of(outlines, 12);
        for (size_t i = 0; i < outlines.size(); i += 3) {
            map.nodes[i] = node_over(map.nodes[i].runs[0].first, outlines[i].size(), 12, {false, true});
        }
        const FieldScene *scene = build(map);
        ASSERT_EQ(scene->node_count, outlines.size());
        for (size_t i = 0; i < outlines.size(); ++i) {
            const FieldNode &node = scene->nodes[i];
            const auto *spans = static_cast<const FieldCollisionSpan *>(node.spans);
            for (int32_t z = node.row_start; z <= node.row_end; ++z) {
                for (int32_t x = node.x_min - 1; x <= node.x_max + 1; ++x) {
                    if (edge_distance(outlines[i], x, z) < 1.5) continue;
                    bool covered = false;
                    for (int32_t k = 0; k < 12; ++k) {
                        const FieldCollisionSpan &s = spans[(z - node.row_start) * 12 + k];
                        covered |= s.min_x <= x && x <= s.max_x;
                    }
                    ASSERT_EQ(covered, inside(outlines[i], x, z)) << "map " << map_index << " node " << i << " cell " << x << "," << z;
                }
            }
        }
    }
}

// Flat floors at the given heights, one node each, a square at its own place.
MapDescription floors(const std::vector<int16_t> &heights) {
    std::vector<Outline> outlines;
    for (size_t i = 0; i < heights.size(); ++i) {
        const int16_t x = static_cast<int16_t>(4 * i);
        outlines.push_back({{x, 0}, {static_cast<int16_t>(x + 2), 0}, {static_cast<int16_t>(x + 2), 2}, {x, 2}});
    }
    MapDescription map = map_of(outlines, 1);
    for (size_t i = 0; i < heights.size(); ++i) map.nodes[i].height0 = heights[i];
    return map;
}

TEST_F(CollisionSpans, FloorLevelsChooseTheirTilesAndFailWithTheirReasons) {
    struct Case {
        const char *name;
        MapDescription map;
        bool grid;
        int32_t group_count;
        int32_t tile_size = 0;
        int32_t tile_cols = 0;
    };
    MapDescription fine = floors({0});
    fine.width = 512, fine.depth = 1024;  // 1 × 128 × 128 = 16,384
    MapDescription coarse = floors({0});
    coarse.width = 580, coarse.depth = 904;  // 1 × 145 × 113 = 16,385
    MapDescription solid = floors({5, 9});
    for (auto &n : solid.nodes) n.flags |= 4;
    MapDescription sloped = floors({0, 30, 60, 20});
    sloped.nodes[1].flags |= 1, sloped.nodes[1].height1 = 60;  // 30 is a slope's floor end only, 60 both
    std::vector<int16_t> eleven;
    for (int16_t h = 0; h < 11; ++h) eleven.push_back(static_cast<int16_t>(10 * h));
    MapDescription many = floors(std::vector<int16_t>(51, 0));
    Case cases[] = {
        {"fine at the limit", fine, true, 1, 4, 132},
        {"coarse past it", coarse, true, 1, 8, (580 + 7) / 8 + 4},
        {"all solid: level 0", solid, true, 1},
        {"slopes keep floors that are slope ends", sloped, true, 1},
        {"eleven levels", floors(eleven), false, 1},
        {"ten levels", floors(std::vector<int16_t>(eleven.begin(), eleven.end() - 1)), true, 10},
        {"51 active nodes", many, false, 2},
        {"no nodes", MapDescription{}, false, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FieldScene *scene = build(c.map);
        EXPECT_EQ(scene->group_work != nullptr, c.grid);
        EXPECT_EQ(scene->group_count, c.group_count);
        if (c.tile_size != 0) {
            EXPECT_EQ(scene->tile_size, c.tile_size);
            EXPECT_EQ(scene->tile_cols, c.tile_cols);
        }
        if (c.grid) {
            EXPECT_LE(static_cast<uint8_t *>(scene->group_work_end), static_cast<uint8_t *>(field_workspace().top));
        }
    }
    EXPECT_EQ(build(solid)->group_ids[0], 0);
    EXPECT_EQ(build(sloped)->group_ids[0], 60);
}

// Solid combs of three one-cell-apart teeth: every comb adds three ranges to its top row.
MapDescription combs(int count) {
    std::vector<Outline> outlines;
    for (int i = 0; i < count; ++i) {
        const int16_t b = static_cast<int16_t>(9 * i);
        auto p = [b](int dx, int z) { return std::array<int16_t, 2>{static_cast<int16_t>(b + dx), static_cast<int16_t>(z)}; };
        outlines.push_back({p(0, 0), p(1, 0), p(1, 3), p(3, 3), p(3, 0), p(4, 0), p(4, 3), p(6, 3), p(6, 0), p(7, 0), p(7, 5), p(0, 5)});
    }
    MapDescription map = map_of(outlines, 3);
    for (auto &n : map.nodes) n.flags |= 4;
    map.width = 400;
    return map;
}

TEST_F(CollisionSpans, ARowOfMoreThan128RangesLeavesNoGrid) {
    const FieldScene *scene = build(combs(42));  // 126 ranges
    EXPECT_NE(scene->group_work, nullptr);
    scene = build(combs(43));  // 129
    EXPECT_EQ(scene->group_work, nullptr);
    EXPECT_EQ(scene->group_count, 3);
}

// A comb of `teeth` teeth [bx + period·t, bx + period·t + width] in three rows from bz, on a spine of three
// rows below them, or above them when flipped (its points then run the other way round).
Outline comb_outline(int bx, int bz, int teeth, int period, int width, bool flip) {
    Outline o;
    auto p = [&](int x, int dz) {
        o.push_back({static_cast<int16_t>(bx + x), static_cast<int16_t>(flip ? bz + 2 - dz : bz + dz)});
    };
    for (int t = 0; t < teeth; ++t) {
        p(period * t, 0);
        p(period * t + width, 0);
        if (t + 1 < teeth) {
            p(period * t + width, 3);
            p(period * (t + 1), 3);
        }
    }
    p(period * (teeth - 1) + width, 5);
    p(0, 5);
    if (flip) std::reverse(o.begin(), o.end());
    return o;
}

// Solid combs of 66 teeth whose tooth rows follow one another in the second band of fine tiles (rows 8-15).
MapDescription comb_pair(const Outline &first, const Outline &second) {
    MapDescription map = map_of({first, second}, 70);
    for (auto &n : map.nodes) n.flags |= 4;
    map.width = 600;
    return map;
}

TEST_F(CollisionSpans, ABandOfMoreThan128RangesLeavesNoGrid) {
    struct Case {
        const char *name;
        MapDescription map;
        int32_t group_count;
    };
    Case cases[] = {
        // Rows 8-10 hold [8t, 8t + 6], row 11 [8t + 4, 8t + 9]: each row 66 ranges, their overlap 131.
        {"intersection", comb_pair(comb_outline(0, 8, 66, 8, 6, true), comb_outline(4, 11, 66, 8, 5, false)), 4},
        // Rows 8-10 hold [6t, 6t + 1], rows 13-15 [6t + 3, 6t + 4]: apart they never meet, together 132.
        {"union", comb_pair(comb_outline(0, 8, 66, 6, 1, true), comb_outline(3, 13, 66, 6, 1, false)), 5},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FieldScene *scene = build(c.map);
        ASSERT_EQ(scene->node_count, 2u);
        EXPECT_EQ(row_text(scene->nodes[0], 10 - scene->nodes[0].row_start).substr(0, 20), c.group_count == 4 ? "0..6 8..14 16..22 24" : "0..1 6..7 12..13 18.");
        EXPECT_EQ(scene->group_work, nullptr);
        EXPECT_EQ(scene->group_count, c.group_count);
    }
}

TEST_F(CollisionSpans, TilesInsideObstaclesAreSolidAndTheirEdgesTouched) {
    // A block over x 4..11 and rows 0..7 (one fine band) at level 0, and one with a gap in the second band.
    // A floor at 0 far off gives the level at which they stand.
    MapDescription map = map_of({{{4, 0}, {11, 0}, {11, 7}, {4, 7}}, {{20, 8}, {27, 8}, {27, 14}, {20, 14}},
                                 {{40, 0}, {42, 0}, {42, 2}, {40, 2}}}, 1);
    map.nodes[0].height0 = map.nodes[1].height0 = 10;
    map.width = 64, map.depth = 32;
    const FieldScene *scene = build(map);
    ASSERT_NE(scene->group_work, nullptr);
    ASSERT_EQ(scene->tile_size, 4);
    const auto *words = static_cast<const uint32_t *>(scene->group_work);
    const uint32_t border = 0x3u | 0x3u << 18;  // columns 0, 1, 18, 19 of 20
    // Band 0: columns 2 + 1 and 2 + 2 wholly inside, touched likewise.
    EXPECT_EQ(words[0], border | 0x3u << 3);
    EXPECT_EQ(words[1], border | 0x3u << 3);
    // Band 1: row 15 is free, so nothing is solid; x 20..27 touches columns 7 and 8.
    EXPECT_EQ(words[2], border);
    EXPECT_EQ(words[3], border | 0x3u << 7);
}

TEST_F(CollisionSpans, AClipNodeRebuildEqualsAFullOne) {
    // Solid combs, a block standing 20 high and a floor at 0: levels 0 and 20.
    MapDescription map = combs(6);
    for (const Outline &o : {Outline{{0, 30}, {30, 30}, {30, 60}, {0, 60}}, Outline{{300, 0}, {302, 0}, {302, 2}, {300, 2}}}) {
        map.nodes.push_back(node_over(static_cast<uint16_t>(map.points.size()), 4, 1));
        map.points.insert(map.points.end(), o.begin(), o.end());
    }
    map.nodes[6].height0 = 20;
    map.depth = 80;
    FieldScene *scene = build(map);
    ASSERT_NE(scene->group_work, nullptr);
    ASSERT_EQ(scene->group_count, 2);
    const size_t bytes = static_cast<uint8_t *>(scene->group_work_end) - static_cast<uint8_t *>(scene->group_work);
    for (size_t n : {size_t{2}, size_t{6}}) {
        SCOPED_TRACE(n);
        FieldNode &node = scene->nodes[n];
        node.active = !node.active;
        field_collision_rasterize_groups(nullptr, &node);
        const std::vector<uint8_t> clipped(static_cast<uint8_t *>(scene->group_work), static_cast<uint8_t *>(scene->group_work) + bytes);
        field_collision_rasterize_groups(nullptr, nullptr);
        EXPECT_EQ(0, std::memcmp(clipped.data(), scene->group_work, bytes));
    }
}

TEST_F(CollisionSpans, HeaderRecordsStayOnTheLastOne) {
    MapDescription map = floors({0});
    map.spawns = {{.body = {1, 2, 3, 4}}, {.body = {5, 6, 7, 8}}};
    build(map);
    EXPECT_EQ(field_header_record_at(0)[0], 1);
    EXPECT_EQ(field_header_record_at(1)[3], 8);
    EXPECT_EQ(field_header_record_at(0x10000)[0], 1);  // an unsigned 16-bit index
    EXPECT_EQ(field_header_record_at(7)[0], 5);
    build(floors({0}));
    EXPECT_EQ(field_header_record_at(0), nullptr);
}

TEST_F(CollisionSpans, SpansPastTheFieldWorkspaceStopTheField) {
    MapDescription map = map_of({{{0, 0}, {10, 0}, {10, 30000}, {0, 30000}}}, 255);
    disc_.whole(180, map.file());
    const FieldStop stop = run_until_field_stop([] {
        field_load_map(0);
        field_select_object(0, nullptr);
    });
    EXPECT_TRUE(stop.stopped);
    EXPECT_NE(stop.error_output.find("collision spans don't fit below the field workspace"), std::string::npos) << stop.error_output;
}

}  // namespace
}  // namespace kesh::test
