// Moves resolved against small rooms written from descriptions: walls, steps, floors and ceilings, a moving
// platform and the map's own edges, each worked out by hand from the rules; the slope top, the slide
// direction and the classification of edge-aware nodes beside them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_move.h"
#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "psrt/libgte.h"
#include "tests/support/field_collision_world.h"

namespace kesh::test {
namespace {

constexpr int32_t kUnit = 256;
constexpr uint32_t kAirborne = 0x10000;

// The block every room has: x 60..80, rows 30..70, standing `height` high.
MapDescription room(int16_t height, uint8_t background_flags = 0) {
    MapDescription map;
    map.width = 200;
    map.depth = 200;
    map.background = {background_flags, 0, 0, 0};
    MapNodeDefRecord block = collision_block(map, 60, 30, 80, 70);
    block.height0 = height;
    map.nodes.push_back(block);
    return map;
}

// A 12 × 8 footprint with its head 40 above its feet, on the ground.
FieldCollisionMover mover_at(int32_t x, int32_t z, int32_t move_x, int32_t move_z) {
    FieldCollisionMover m = {};
    m.x = x;
    m.z = z;
    m.move_x = move_x;
    m.move_z = move_z;
    m.footprint_width = 12;
    m.height_bias = 40;
    m.mode = 8;
    return m;
}

TEST(CollisionMoves, MoversEndWhereTheRulesPutThem) {
    struct Case {
        const char *name;
        MapDescription map;
        FieldCollisionMover mover;
        std::function<void(FieldScene *, FieldCollisionMover &)> setup;
        int32_t x, z, height;
        int32_t node;  // index of the node stood on, -1 for none
        int32_t result;
    };
    const auto none = [](FieldScene *, FieldCollisionMover &) {};
    Case cases[] = {
        {"a free step", room(100), mover_at(20 * kUnit, 50 * kUnit, 4 * kUnit, 2 * kUnit), none, 24 * kUnit, 52 * kUnit, 0, -1, 0},
        // The box reaches the wall's column 60 at the fifth unit; the wall's left edge is square to the move.
        {"into a wall square to it: up to the contact", room(100), mover_at(50 * kUnit, 50 * kUnit, 8 * kUnit, 0), none,
         54 * kUnit, 50 * kUnit, 0, -1, FIELD_COLLISION_CONTACT},
        {"a floor 17 higher is a wall", room(17), mover_at(50 * kUnit, 50 * kUnit, 8 * kUnit, 0), none, 54 * kUnit, 50 * kUnit, 0, -1,
         FIELD_COLLISION_CONTACT},
        {"touching the wall and pushing on: stays", room(100), mover_at(54 * kUnit, 50 * kUnit, 2 * kUnit, 0), none, 54 * kUnit,
         50 * kUnit, 0, -1, FIELD_COLLISION_STAYED},
        // Touching at the first unit: the move's whole length (5 units) goes along the wall, down the rows.
        {"diagonally into the wall while touching: slides", room(100), mover_at(55 * kUnit - 1, 50 * kUnit, 3 * kUnit, 4 * kUnit),
         none, 55 * kUnit - 1, 55 * kUnit, 0, -1, FIELD_COLLISION_SLID},
        {"a floor 16 higher is stepped onto", room(16), mover_at(58 * kUnit, 50 * kUnit, 8 * kUnit, 0), none, 66 * kUnit, 50 * kUnit,
         -16 * kUnit, 0, FIELD_COLLISION_GROUNDED},
        // Falling 8 from 20 up: the feet reach 12, the floor's top.
        {"airborne onto a floor at its feet: lands", room(12), mover_at(70 * kUnit, 50 * kUnit, 0, 0),
         [](FieldScene *, FieldCollisionMover &m) {
             m.mode |= kAirborne;
             m.height = -20 * kUnit;
             m.move_height = 8 * kUnit;
         },
         70 * kUnit, 50 * kUnit, -12 * kUnit, 0, FIELD_COLLISION_LANDED},
        {"airborne above a lower floor: falls on", room(10), mover_at(70 * kUnit, 50 * kUnit, 0, 0),
         [](FieldScene *, FieldCollisionMover &m) {
             m.mode |= kAirborne;
             m.height = -20 * kUnit;
             m.move_height = 8 * kUnit;
         },
         70 * kUnit, 50 * kUnit, -12 * kUnit, 0, 0},
        // Rising 8 from the ground, the head (40) would pass the block's bottom at 44: it stops there.
        {"airborne into a ceiling: the head stops at its bottom", room(100), mover_at(70 * kUnit, 50 * kUnit, 0, 0),
         [](FieldScene *scene, FieldCollisionMover &m) {
             const_cast<FieldNodeDef *>(scene->nodes[0].def)->id_min = 44;
             m.mode |= kAirborne;
             m.move_height = -8 * kUnit;
         },
         70 * kUnit, 50 * kUnit, -4 * kUnit, -1, FIELD_COLLISION_CEILING},
        // The platform stands 10 high and moved 2 units right this frame; its rider stands on it, still.
        {"a moving platform carries its rider", room(10), mover_at(70 * kUnit, 50 * kUnit, 0, 0),
         [](FieldScene *scene, FieldCollisionMover &m) {
             scene->nodes[0].motion_x = 2 * kUnit;
             scene->nodes[0].offset_x = 2 * kUnit;
             m.height = -10 * kUnit;
             m.collision_node = &scene->nodes[0];
             m.flags = FieldCollisionMover::kRestsOnOwnNodeBit;
         },
         72 * kUnit, 50 * kUnit, -10 * kUnit, 0, FIELD_COLLISION_CARRIED | FIELD_COLLISION_GROUNDED},
        {"placed: the node under it is found first", room(10), mover_at(70 * kUnit, 50 * kUnit, kUnit, 0),
         [](FieldScene *, FieldCollisionMover &m) {
             m.height = -10 * kUnit;
             m.collision_node = reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kSearchNode});
         },
         71 * kUnit, 50 * kUnit, -10 * kUnit, 0, FIELD_COLLISION_GROUNDED},
        {"slowing floor halves the move", room(0), mover_at(70 * kUnit, 50 * kUnit, 4 * kUnit, -2 * kUnit),
         [](FieldScene *scene, FieldCollisionMover &m) {
             const_cast<FieldNodeDef *>(scene->nodes[0].def)->flags |= FieldNodeFlags::kSlowBit;
             m.collision_node = &scene->nodes[0];
         },
         72 * kUnit, 49 * kUnit, 0, 0, FIELD_COLLISION_SLOWED},
        // The map's edges block: a box whose exclusive end is width - 1 is inside, one more is not.
        {"to the map's edge", room(100, FieldMapColor::kBackgroundBit), mover_at(190 * kUnit, 100 * kUnit, 3 * kUnit, 0), none,
         193 * kUnit, 100 * kUnit, 0, -1, 0},
        {"past the map's edge: up to it", room(100, FieldMapColor::kBackgroundBit), mover_at(190 * kUnit, 100 * kUnit, 4 * kUnit, 0),
         none, 193 * kUnit, 100 * kUnit, 0, -1, FIELD_COLLISION_CONTACT},
        {"a footprint of no depth stays", room(100), mover_at(20 * kUnit, 50 * kUnit, 4 * kUnit, 0),
         [](FieldScene *, FieldCollisionMover &m) { m.mode = 0; }, 20 * kUnit, 50 * kUnit, 0, -1, FIELD_COLLISION_STAYED},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene *scene = select_collision_world(c.map);
        ASSERT_EQ(scene->node_count, 1u);
        FieldCollisionMover m = c.mover;
        c.setup(scene, m);
        EXPECT_EQ(field_collision_resolve_move(&m), c.result);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.z, c.z);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.collision_node, c.node < 0 ? nullptr : &scene->nodes[c.node]);
    }
}

TEST(CollisionMoves, RestingOnItsOwnNodeKeepsTheResolvedHeight) {
    FieldScene *scene = select_collision_world(room(10));
    FieldCollisionMover m = mover_at(70 * kUnit, 50 * kUnit, kUnit, 0);
    EXPECT_EQ(field_collision_resolve_move(&m), FIELD_COLLISION_GROUNDED);
    EXPECT_EQ(m.resolved_height, -10 * kUnit);
    EXPECT_EQ(m.flags & FieldCollisionMover::kRestsOnOwnNodeBit, 1);
    // Still, on its own node: the height comes from the node alone.
    m.move_x = 0;
    m.flags |= 0x30000;
    EXPECT_EQ(field_collision_resolve_move(&m), 0);
    EXPECT_EQ(m.resolved_height, -10 * kUnit);
    EXPECT_EQ(m.flags, 0x30001);
    // On a floor at 0: the node is stood on but gives no height, so the bit and the upper bits are cleared.
    scene = select_collision_world(room(0));
    m = mover_at(70 * kUnit, 50 * kUnit, kUnit, 0);
    m.flags = 0x30001;
    field_collision_resolve_move(&m);
    EXPECT_EQ(m.collision_node, &scene->nodes[0]);
    EXPECT_EQ(m.flags, 0);
}

TEST(CollisionMoves, SlopesAndFlatFloorsOutbidEachOtherByTheirMargins) {
    // Two nodes over the same square under the mover's centre, in map order; a slope of equal ends has the
    // same top everywhere. Before any slope a slope is taken when less than 20 below the floor; after one,
    // a flat floor must rise more than 20 above it.
    struct Case {
        const char *name;
        bool slope_first;
        int16_t flat, slope;
        int32_t height;
        int32_t node;
    };
    const Case cases[] = {
        {"a slope 19 below a flat floor", false, 30, 11, 11, 1},
        {"a slope 20 below it", false, 30, 10, 30, 0},
        {"a flat floor 21 above a slope", true, 31, 10, 31, 1},
        {"a flat floor 20 above it", true, 30, 10, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapDescription map;
        MapNodeDefRecord flat = collision_block(map, 60, 30, 80, 70);
        flat.height0 = c.flat;
        MapNodeDefRecord slope = collision_block(map, 60, 30, 80, 70);
        const auto first = slope.runs[0].first;
        slope.flags |= FieldNodeFlags::kKindSlope;
        slope.vertices = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
        slope.height0 = slope.height1 = c.slope;
        map.nodes = c.slope_first ? std::vector{slope, flat} : std::vector{flat, slope};
        FieldScene *scene = select_collision_world(map);
        FieldCollisionMover m = mover_at(70 * kUnit, 50 * kUnit, kUnit, 0);
        m.height = -30 * kUnit;
        EXPECT_EQ(field_collision_resolve_move(&m), FIELD_COLLISION_GROUNDED);
        EXPECT_EQ(m.height, -c.height * kUnit);
        EXPECT_EQ(m.collision_node, &scene->nodes[c.node]);
    }
}

// A slope over x 0..100: height0 at vertex c (0, 0), height1 along a-b (x = 100).
MapDescription slope_room(int16_t h0, int16_t h1, int16_t bx) {
    MapDescription map;
    MapNodeDefRecord slope = collision_block(map, 0, 0, 100, 100);
    map.points.push_back({100, 100});  // a
    map.points.push_back({bx, 0});     // b
    map.points.push_back({0, 0});      // c
    slope.vertices = {6, 5, 4};        // c, b, a
    slope.flags |= FieldNodeFlags::kKindSlope;
    slope.height0 = h0;
    slope.height1 = h1;
    map.nodes.push_back(slope);
    return map;
}

TEST(CollisionMoves, SlopeTopsRiseFromTheirCEndToTheirABLine) {
    struct Case {
        const char *name;
        int16_t h0, h1, bx;
        int32_t offset_x;
        int32_t x;
        int32_t height;
    };
    const Case cases[] = {
        {"two fifths up", 0, 50, 100, 0, 40, 20},
        {"on the a-b line: exactly height1", 0, 50, 100, 0, 100, 50},
        {"past it: held at height1", 0, 50, 100, 0, 150, 50},
        {"before c: held at height0", 0, 50, 100, 0, -10, 0},
        {"falling the other way", 30, 10, 100, 0, 50, 20},
        {"ends below 0 count from 0", -20, 40, 100, 0, 50, 20},
        {"shifted with its object", 0, 50, 100, 10 * kUnit, 40, 15},
        // b and c at one x leave nothing to divide by: flat at height0.
        {"b and c at one x: flat", 7, 50, 0, 0, 40, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene *scene = select_collision_world(slope_room(c.h0, c.h1, c.bx));
        scene->nodes[0].offset_x = c.offset_x;
        EXPECT_EQ(field_collision_slope_height(&scene->nodes[0], c.x, 50), c.height);
    }
}

TEST(CollisionMoves, AMoverOnASlopeIsSlowedByItsRise) {
    // Rise 75 over 100: the run H and the slope's length S are the console's table roots (99 and 124, not
    // 100 and 125), and a move is scaled by (H - H / 16) / S.
    FieldScene *scene = select_collision_world(slope_room(0, 75, 100));
    FieldCollisionMover m = mover_at(50 * kUnit, 50 * kUnit, 1000, 0);
    m.collision_node = &scene->nodes[0];
    m.height = -37 * kUnit;
    const int32_t result = field_collision_resolve_move(&m);
    EXPECT_EQ(result & FIELD_COLLISION_SLOWED, FIELD_COLLISION_SLOWED);
    const int32_t h = SquareRoot0(100 * 100);
    const int32_t length = SquareRoot0(h * h + 75 * 75);
    ASSERT_EQ(h, 99);
    EXPECT_EQ(m.x, 50 * kUnit + 1000 * (h - h / 16) / length);
}

TEST(CollisionMoves, SlideDirectionsFoldEdgeByEdge) {
    // A triangle whose first edge climbs at 45 degrees; its closing edge runs back along x = 0.
    MapDescription map;
    map.points = {{0, 0}, {10, 10}, {0, 20}};
    MapNodeDefRecord node;
    node.flags = 0x80 | 1 << 16;
    node.runs = {{3, 0}};
    map.nodes.push_back(node);
    const FieldNodeDef *def = select_collision_world(map)->nodes[0].def;
    struct Case {
        const char *name;
        const FieldNodeDef *def;
        int32_t edge, move, best, direction;
    };
    const Case cases[] = {
        {"blocked stays blocked", nullptr, FIELD_EDGE_HORIZONTAL, 100, FIELD_SLIDE_BLOCKED, FIELD_SLIDE_BLOCKED},
        {"a horizontal edge, the nearer way", nullptr, FIELD_EDGE_HORIZONTAL, 100, FIELD_SLIDE_NONE, 0},
        {"a horizontal edge, backwards", nullptr, FIELD_EDGE_HORIZONTAL, 1900, FIELD_SLIDE_NONE, 2048},
        {"square to a horizontal edge", nullptr, FIELD_EDGE_HORIZONTAL, 1024, FIELD_SLIDE_NONE, FIELD_SLIDE_BLOCKED},
        {"the map's side", nullptr, FIELD_EDGE_MAP_SIDE, 3000, FIELD_SLIDE_NONE, 3072},
        {"a numbered edge at 45 degrees", def, 0, 600, FIELD_SLIDE_NONE, 512},
        {"its second edge, down-left", def, 1, 1500, FIELD_SLIDE_NONE, 1536},
        {"past the last edge: the closing one", def, 9, 1000, FIELD_SLIDE_NONE, 1024},
        // m = 300: the best so far turns +100, the side turns +724; the farther turn wins.
        {"same side: the farther turn", nullptr, FIELD_EDGE_MAP_SIDE, 300, 400, 1024},
        {"same side: the earlier farther turn stays", nullptr, FIELD_EDGE_HORIZONTAL, 300, 3500, 3500},
        {"opposite sides block", nullptr, FIELD_EDGE_HORIZONTAL, 100, 200, FIELD_SLIDE_BLOCKED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(field_collision_slide_angle(c.def, c.edge, c.move, c.best), c.direction);
    }
}

TEST(CollisionMoves, EdgeAwareNodesBlockOnlyAtTheirClosedEnds) {
    // An edge-aware wall whose left side (the closing edge, run 2) is open: a box reaching in from the left
    // passes, one from the right is blocked by the closed right edge.
    struct Case {
        const char *name;
        bool open_left;
        int32_t x;
        int32_t hits, touches;
    };
    const Case cases[] = {
        {"closed, entering from the left", false, 57, 1, 0},
        {"open left side, entering from the left", true, 57, 0, 1},
        {"open left side, entering from the right", true, 83, 1, 0},
        {"wholly inside", true, 70, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapDescription map;
        map.points = {{80, 30}, {80, 70}, {60, 70}, {60, 30}};
        MapNodeDefRecord wall;
        wall.flags = 0x80 | FieldNodeFlags::kEdgeAwareBit | 1 << 16 | 2;  // kind 2: no floor, no ceiling
        wall.runs = {{2, 0}, {static_cast<uint16_t>(2 | (c.open_left ? 0x8000 : 0)), 2}};
        map.nodes.push_back(wall);
        FieldScene *scene = select_collision_world(map);
        FieldCollisionMover m = mover_at(0, 0, 0, 0);
        const FieldCollisionMoveProbe probe{&m, c.x, 50, 0, 40};
        int32_t hits = -1;
        int32_t touches = -1;
        field_collision_classify_nodes(&probe, scene->nodes, scene->node_count, &hits, &touches);
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(touches, c.touches);
    }
}

}  // namespace
}  // namespace kesh::test
