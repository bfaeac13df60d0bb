// The party's routes: recorded cells, the follower step, route sampling and the path to another object.
#include "tests/field_party/party_fixture.h"

#include "game/src/overlays/field/actors/resource_entries.h"
#include "psrt/libgte.h"

namespace {

using kesh::test::g_field_fakes;

// The fixture puts all three party actors on one cell, the leader in pad mode and the others as
// followers. A cell is 256 position units wide, so at(i, 500, 300) stores x = 128000 and z =
// 76800.
class Routes : public kesh::test::PartyField {
protected:
    void SetUp() override {
        PartyField::SetUp();
        for (int i = 0; i < 3; ++i) {
            FieldActor &a = g_field_actors[i];
            a.presence = 0;
            a.object_index = static_cast<uint8_t>(i);
            a.resource_index = static_cast<uint8_t>(i);
            a.control.set_mode(i == 0 ? FIELD_ACTOR_MODE_PAD : FIELD_ACTOR_MODE_FOLLOWER);
            g_field_object_parts[i].scale_xz = FieldObjectPart::kFullSize;
            at(i, 500, 300);
        }
        // The reset has to follow the placing, because it takes the leader's cell: the tests below
        // count on finding cell 500 in the entries that have not been recorded since.
        field_reset_leader_position_history();
    }
    static void at(int i, int32_t cell_x, int32_t cell_z) {
        g_field_actors[i].x = cell_x * 256;
        g_field_actors[i].z = cell_z * 256;
    }
    // Object 0 owns the history the followers walk. Entry 47 is the newest cell and entry 0 the
    // oldest; a new cell moves the others one place down.
    static FieldRoutePoint *history() { return g_field_object_states[0].route_history; }
};

TEST_F(Routes, AnActorRecordsEachNewCellOnceAndTheLeaderItsAnimationBeside) {
    g_field_actors[0].animation = 0x87;
    at(0, 501, 300);
    field_record_actor_position(&g_field_actors[0]);
    g_field_actors[0].x += 100;  // still in the cell
    field_record_actor_position(&g_field_actors[0]);
    EXPECT_EQ(501, history()[47].x);
    // A second recording of cell 501 would have pushed it down to entry 46, so 500 there shows
    // that the move of 100 units, less than the 256 of a cell, was left out.
    EXPECT_EQ(500, history()[46].x);
    EXPECT_EQ(500, history()[45].x);
    EXPECT_EQ(0x87, g_field_route_animation_history[47]);
    EXPECT_EQ(0, g_field_route_animation_history[46]);
}

TEST_F(Routes, AFollowerOffItsRouteStepsItsIndexBackToTheFloorBeforeMoving) {
    at(1, 510, 300);  // no recorded cell
    g_field_object_states[1].route_index = 30;
    std::vector<int> indexes;
    // Six frames take the index from 30 to 24 without a move, and the seventh keeps 24 and moves
    // the actor instead. This is why the last two indexes are equal.
    for (int frame = 0; frame < 7; ++frame) {
        field_follow_leader_route(&g_field_actors[1], 0);
        indexes.push_back(g_field_object_states[1].route_index);
    }
    EXPECT_EQ((std::vector<int>{29, 28, 27, 26, 25, 24, 24}), indexes);
    // At the floor it steps onto entry 24 itself.
    EXPECT_EQ(500 * 256, g_field_actors[1].x);
}

TEST_F(Routes, FollowersStepOneRecordedCellAFrameUntilCloseEnough) {
    // The leader walked 100 cells to the right, one a frame; the followers stand on the oldest cell.
    for (int c = 1; c <= 47; ++c) {
        at(0, 500 + 2 * c, 300);
        field_record_actor_position(&g_field_actors[0]);
    }
    at(1, history()[0].x, 300);
    at(2, history()[0].x, 300);
    g_field_object_states[1].route_index = g_field_object_states[2].route_index = 0;
    struct Case {
        int actor;
        int follower_index;
        int64_t limit;  // squared whole map units
    };
    // Distances are even here. Follower 1 stops at 54 cells, as 54² = 2916 is within 3000 and 56²
    // = 3136 is not; follower 2 stops at 76, as 76² = 5776 is within 6000 and 78² = 6084 is not.
    for (const Case c : {Case{1, 0, 3000}, Case{2, 1, 6000}}) {
        FieldActor &f = g_field_actors[c.actor];
        int32_t last_x = f.x;
        for (int frame = 0; frame < 60; ++frame) {
            field_follow_leader_route(&f, c.follower_index);
            EXPECT_EQ(0, f.x % 256);
            EXPECT_LE(f.x - last_x, 2 * 256) << "one recorded cell a frame";
            last_x = f.x;
        }
        const int64_t d = (g_field_actors[0].x - f.x) / 256;
        EXPECT_LE(d * d, c.limit) << c.actor;
        EXPECT_GT((d + 2) * (d + 2), c.limit) << c.actor << " stopped early";
        EXPECT_FALSE(f.control.moving());
    }
}

TEST_F(Routes, AHasActionsFollowerShowsTheMappedAnimationWithItsOwnMirrorBit) {
    g_field_resource_entries[1].flags = FieldResourceEntry::kHasActionsBit;
    g_field_follower_animation_map[7] = 3;
    struct Case {
        uint8_t leader;
        uint8_t own;
        uint8_t shown;
    };
    // Leader animations past the map's 16 leave the follower's animation as it is.
    for (const Case c : {Case{0x87, 0x00, 0x03}, Case{0x07, 0x80, 0x83}, Case{0x95, 0x81, 0x81}}) {
        at(1, 500, 300);
        at(0, 520, 300);
        field_reset_leader_position_history();
        at(0, 600, 300);
        g_field_actors[0].animation = c.leader;
        field_record_actor_position(&g_field_actors[0]);
        g_field_object_states[1].route_index = 46;
        history()[46] = {500, 300};
        g_field_actors[1].animation = c.own;
        // With the leader at 700 the follower is 200 cells away before its step and 100 after it.
        // 100² = 10000 is still over the 6000 that stops follower index 1, so it shows a moving
        // animation.
        g_field_actors[0].x = 700 * 256;
        field_follow_leader_route(&g_field_actors[1], 1);
        EXPECT_EQ(600 * 256, g_field_actors[1].x);
        EXPECT_EQ(c.shown, g_field_actors[1].animation) << int{c.leader};
    }
}

TEST_F(Routes, SamplingTowardANearTargetRepeatsTheActorsCell) {
    at(1, 500, 300);
    at(0, 503, 300);
    FieldRoutePoint points[24] = {};
    // The last argument is the place in the animation history where the points' animations begin:
    // 0 puts the last of 24 at entry 23, and the 24 of the next test puts it at entry 47.
    field_sample_actor_route(points, 24, &g_field_actors[1], &g_field_actors[0], 0);
    // L / left stays at 2 or below down to the last point, which lies on the path's end.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(500, points[i].x) << i;
        EXPECT_EQ(300, points[i].z) << i;
    }
    EXPECT_EQ(503, points[23].x);
    // Running toward the right: the standing animation of octant 0, + 10.
    EXPECT_EQ(0x82 + 10, g_field_route_animation_history[23]);
}

TEST_F(Routes, SamplingAlongAPathSpacesThePointsEvenly) {
    at(1, 500, 300);
    at(0, 500 + 230, 300);
    g_field_fakes.path = {{(500 + 120) * 256, 300 * 256}, {(500 + 230) * 256, 300 * 256}};
    FieldRoutePoint points[24] = {};
    // With roots of 120 and 110 this is 230 / 23 = 10 cells. The division rounds down, so the last
    // point may fall short of 730 but not pass it.
    field_sample_actor_route(points, 24, &g_field_actors[1], &g_field_actors[0], 24);
    // The spacing is the path's length (by the coprocessor's square roots) over the 23 steps.
    const int32_t spacing = (SquareRoot0(120 * 120) + SquareRoot0(110 * 110)) / 23;
    EXPECT_EQ(500, points[0].x);
    bool on_corner = false;
    for (int i = 1; i < 24; ++i) {
        EXPECT_EQ(300, points[i].z) << i;
        EXPECT_GT(points[i].x, points[i - 1].x) << i;
        // A step may differ from the spacing only where it ends on the corner at 620, which the
        // sampler must not cut.
        EXPECT_TRUE(points[i].x - points[i - 1].x == spacing || points[i].x == 620) << i;
        on_corner = on_corner || points[i].x == 620;
    }
    EXPECT_TRUE(on_corner);
    EXPECT_LE(points[23].x, 730);
    EXPECT_EQ(0x82 + 10, g_field_route_animation_history[47]);
}

TEST_F(Routes, APathToAnotherObjectFallsBackToAStraightLineAndOnlyARestartWalksIt) {
    at(1, 500, 300);
    at(0, 900, 400);
    // The faked search has no path yet, so the target's own position becomes a path of one point.
    // The last argument is 0, which stores the path but leaves the actor's command alone.
    field_route_actor_to_object(&g_field_actors[1], 0, 0);
    const FieldObjectState &o = g_field_object_states[1];
    EXPECT_EQ(1, o.path_length);
    EXPECT_EQ(900 * 256, o.path[0].x);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[1].command);

    g_field_fakes.path = {{600 * 256, 300 * 256}, {900 * 256, 400 * 256}};
    field_route_actor_to_object(&g_field_actors[1], 0, 1);
    EXPECT_EQ(2, o.path_length);
    EXPECT_EQ(0, o.path_index);
    EXPECT_EQ(900 * 256, o.target_x);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_LEAVE_PATH, g_field_actors[1].command);
    EXPECT_EQ(255, g_field_actors[1].animation_state);
}

TEST_F(Routes, TheRunningTestHoldsForDisplacementsAcrossTheWholeMap) {
    FieldActor &a = g_field_actors[1];
    // 1254² >> 12 is 383 and still walks, while 1256² >> 12 is 385 and runs.
    EXPECT_FALSE(field_runs_for(a, 1254, 0));  // (1254² >> 12) = 383
    EXPECT_TRUE(field_runs_for(a, 1256, 0));
    // Far beyond 181 map units the squares no longer fit 32 bits.
    EXPECT_TRUE(field_runs_for(a, 2000 * 256, 2000 * 256));
    // Actor 1 has resource index 1 from the set-up, so this flag applies to it and rules out
    // running at a distance that ran before.
    g_field_resource_entries[1].flags = FieldResourceEntry::kHasActionsBit;
    EXPECT_FALSE(field_runs_for(a, 2000 * 256, 0));
}

TEST_F(Routes, RefreshResamplesOnlyAFollowerOffItsRoute) {
    g_field_object_states[1].route_index = 40;
    g_field_object_states[2].route_index = 10;
    field_refresh_party_routes();
    EXPECT_TRUE(g_field_fakes.named("field_collision_find_path").empty());
    EXPECT_EQ(40, g_field_object_states[1].route_index);

    // Moving follower 1 off the recorded cells sets both followers back: its own index goes to 24,
    // and follower 2, which has not moved, goes from 10 to 0.
    at(1, 520, 300);
    field_refresh_party_routes();
    EXPECT_EQ(24, g_field_object_states[1].route_index);
    EXPECT_EQ(0, g_field_object_states[2].route_index);
    EXPECT_EQ(3u, g_field_fakes.named("field_collision_find_path").size());
}

TEST_F(Routes, CatchingUpStepsAlongTheHistoryAndEndsStandingWhenClose) {
    FieldActor &a = g_field_actors[1];
    a.command = FIELD_ACTOR_COMMAND_FOLLOW_LEADER;
    at(0, 600, 300);
    field_record_actor_position(&g_field_actors[0]);
    // Entry 46 still holds the start cell where the follower stands, so one call takes it to entry
    // 47, the leader's cell, and the next call finds it close enough to end the command.
    g_field_object_states[1].route_index = 46;
    field_follow_leader(&a);
    EXPECT_EQ(47, g_field_object_states[1].route_index);
    EXPECT_EQ(600 * 256, a.x);
    field_follow_leader(&a);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, a.command);
    EXPECT_EQ(0x80 + 2, a.animation);  // the walk's mirror bit, standing
}

}  // namespace
