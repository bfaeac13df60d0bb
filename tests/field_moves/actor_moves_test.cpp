// The map actors' moves in a generated room: the leader against a wall, along it, onto a trigger marker in
// and out of a battle, and into a talking object; the circles and height ranges of the overlap test, the
// group bounds, the probe ahead of the leader and the sequence data's read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "tests/support/bytes.h"
#include "tests/support/field_collision_world.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesk_driver_recorder.h"

extern int32_t g_field_duel_mode;

// The calls the moves make into the field's runtime and menus, this program's own, and the sound effects
// they start, as the driver's recorded commands.
namespace {
// One recorded call. An interaction stores the actor's key and the script, a pick-up the actor's
// index, and a sound the first and third arguments of the driver command.
struct Call {
    std::string name;
    int32_t a, b;
};
std::vector<Call> s_calls;
void record_sound(const TeskRecordedCall &call) {
    // Other driver commands are dropped, so they cannot upset the call lists the tests compare.
    if (std::string_view(call.name) == "tesk_play_sfx") {
        s_calls.push_back({"sound", static_cast<int32_t>(call.args[0]), static_cast<int32_t>(call.args[2])});
    }
}
}  // namespace
int32_t field_start_interaction(int32_t actor_id, int32_t script) {
    s_calls.push_back({"interaction", actor_id, script});
    return -1;
}
void field_pick_up_item_actor(int32_t actor) { s_calls.push_back({"pick up", actor, 0}); }
// Leaves its four outputs as the caller set them.
void field_resolve_talk_window(int32_t *, int32_t *, int32_t *, int32_t *) {}

namespace kesh::test {
namespace {

constexpr int32_t kUnit = 256;

// A wall block over x 60..80, z 30..70, and a trigger marker over x 100..130, z 40..70.
FieldScene *select_room() {
    MapDescription map;
    map.width = 200;
    map.depth = 200;
    // The footprint is given as corners: x 60 to 80, z 30 to 70.
    MapNodeDefRecord block = collision_block(map, 60, 30, 80, 70);
    block.height0 = 100;
    map.nodes.push_back(block);
    MapMarkerDefRecord marker;
    // The marker is a line at z 40 from x 100 to 130, and offset_y widens it by 30 to z 70.
    marker.x0 = 100, marker.y0 = 40, marker.x1 = 130, marker.y1 = 40, marker.offset_y = 30;
    marker.band_height = 1;
    marker.label = 3;
    map.markers.push_back(marker);
    return select_collision_world(map);
}

// Clears the state the moves read and write. g_field_group_bounds is not included, so a test that
// depends on the bounds sets them itself.
void reset_actors() {
    std::memset(g_field_actors, 0, sizeof g_field_actors);
    std::memset(g_field_object_states, 0, sizeof g_field_object_states);
    std::memset(g_field_object_parts, 0, sizeof g_field_object_parts);
    std::memset(g_field_resource_entries, 0, sizeof g_field_resource_entries);
    std::memset(g_field_actor_bindings, 0, sizeof g_field_actor_bindings);
    std::memset(&field_scene_state(), 0, sizeof(SceneState));
    g_field_active_group = 0;
    g_field_duel_mode = 0;
    g_field_last_actor_contact = 0;
    for (int32_t i = 0; i < kFieldActors; ++i) {
        // Zero would mean present, so the memset alone would leave every actor standing at the
        // origin.
        g_field_actors[i].presence = FieldActor::kAbsent;
        g_field_actors[i].object_index = static_cast<uint8_t>(i);
        // kSearchNode is a marker number stored in a pointer field, not an address. It replaces
        // the null that the memset left.
        g_field_object_states[i].collision_node = reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kSearchNode});
        // The memset left the scale at 0, so full size has to be set explicitly.
        g_field_object_parts[i].scale_xz = FieldObjectPart::kFullSize;
    }
    s_calls.clear();
    tesk_recording_set_recorder(record_sound);
}

// A present actor at (x, z) map units with a footprint circle of `extent` and a body 40 high.
FieldActor &place(int32_t index, int32_t x, int32_t z, uint16_t extent = 10) {
    FieldActor &a = g_field_actors[index];
    a.presence = 0;
    a.x = x * kUnit;
    a.z = z * kUnit;
    FieldObjectState &s = g_field_object_states[index];
    s.collision.extent = extent;
    s.bounds = {-5, -40, 5, 0};
    s.current_hp.word = 10;
    return a;
}

// One walk. The wanted move goes in as a displacement; the end position is checked both on the
// actor and in the move vector.
struct Walk {
    const char *name;
    int32_t x, z;          // the leader's start, map units × 256
    int32_t dx, dz;        // the wanted move
    int32_t battle_group;  // g_field_active_group
    int32_t to_x, to_z;    // where it ends
};

TEST(ActorMoves, TheLeaderWalksThroughTheRoom) {
    // The wall starts at x 60 and the leader's radius is 5, so his centre has to stay below x 55.
    // The diagonal row starts one step short of that, at 55 * 256 - 1. Its move of (3, 4) has
    // length 5, and the slide spends all of it along z: 50 becomes 55, not 54.
    const Walk walks[] = {
        {"into the wall: up to it", 50 * kUnit, 50 * kUnit, 8 * kUnit, 0, 0, 54 * kUnit, 50 * kUnit},
        {"pushing on against the wall: held", 54 * kUnit, 50 * kUnit, 2 * kUnit, 0, 0, 54 * kUnit, 50 * kUnit},
        {"diagonally against the wall: slides along it", 55 * kUnit - 1, 50 * kUnit, 3 * kUnit, 4 * kUnit, 0, 55 * kUnit - 1,
         55 * kUnit},
        {"onto the marker outside a battle: allowed", 110 * kUnit, 30 * kUnit, 0, 10 * kUnit, 0, 110 * kUnit, 40 * kUnit},
        {"onto the marker during a battle: held", 110 * kUnit, 30 * kUnit, 0, 10 * kUnit, 1, 110 * kUnit, 30 * kUnit},
        {"beside the marker during a battle: allowed", 150 * kUnit, 30 * kUnit, 0, 10 * kUnit, 1, 150 * kUnit, 40 * kUnit},
    };
    for (const Walk &w : walks) {
        SCOPED_TRACE(w.name);
        // Builds the room afresh for each walk, before the actors are placed in it.
        select_room();
        reset_actors();
        FieldActor &leader = place(0, 0, 0);
        leader.x = w.x;
        leader.z = w.z;
        g_field_active_group = w.battle_group;
        // A start and a width: x 0 to 400 covers the whole 200-wide room, so in the battle rows
        // the marker alone can hold the leader.
        g_field_group_bounds[0] = {0, 400};
        Vec3i move{w.dx, 0, w.dz};
        field_resolve_actor_movement(&leader, &move, 0);
        EXPECT_EQ(leader.x, w.to_x);
        EXPECT_EQ(leader.z, w.to_z);
        // The call overwrites the move with the resulting position, also when the leader is held.
        // A caller that moves again must fill the vector anew.
        EXPECT_EQ(move.x, w.to_x);
        EXPECT_EQ(move.z, w.to_z);
    }
}

TEST(ActorMoves, TheLeaderTouchesATalkingObject) {
    select_room();
    reset_actors();
    FieldActor &leader = place(0, 20, 100);
    // The actors start 12 apart, beyond the two radii of 5 + 5 = 10. A step of 4 would leave 8, so
    // it is refused.
    FieldActor &other = place(3, 32, 100);
    // Bit 0x1 enables talking on touch; the probe test below uses 0x2 for talking when probed.
    g_field_object_states[3].enabled_events = 0x1;
    g_field_object_states[3].key = 77;
    g_field_object_states[3].scripts[0] = 5;
    leader.animation = FieldActor::kMirroredBit | 7;
    Vec3i move{4 * kUnit, 0, 0};
    EXPECT_EQ(field_resolve_actor_movement(&leader, &move, 0), 0) << "the object stands in the way";
    EXPECT_EQ(leader.x, 20 * kUnit);
    // A contact is 0x8000 plus the actor's index, so actor 0 can be told from no contact, which is
    // 0. Masking with 0xFF gives the index back.
    EXPECT_EQ(g_field_last_actor_contact, 0x8003);
    field_start_actor_contact_interaction(&leader, g_field_last_actor_contact & 0xFF);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].name, "interaction");
    // The interaction is started with the object's key, 77, and not with its index 3.
    EXPECT_EQ(s_calls[0].a, 77);
    EXPECT_EQ(s_calls[0].b, 5);
    EXPECT_EQ(leader.command, FIELD_ACTOR_COMMAND_SEQUENCE_WAIT);
    EXPECT_EQ(leader.command_param, 10);
    // The mirrored bit holds the facing and must survive when pose 7 is replaced by 2.
    EXPECT_EQ(leader.animation, FieldActor::kMirroredBit | 2) << "a standing pose of the same facing";

    s_calls.clear();
    // Clears the wait command left by the first talk, so the second call differs from the first
    // start in its missing event.
    leader.command = 0;
    g_field_object_states[3].enabled_events = 0;
    field_start_actor_contact_interaction(&leader, 3);
    EXPECT_TRUE(s_calls.empty()) << "no talk without the event";
    (void)other;
}

TEST(ActorMoves, OverlapsAreCirclesWithinHeightRanges) {
    // The setup adjusts the default pair, and the probe gives the place to test in map units. Mode
    // 1 limits the test to the other side, except in a duel. The result is 0x8000 plus the index
    // of the actor met, or 0.
    struct Case {
        const char *name;
        std::function<void()> setup;
        int32_t probe_x, probe_z, mode;
        int32_t result;
    };
    // The leader (extent 10) tests a probe against actor 3 (extent 10) at x 30: the circles touch at 20.
    const Case cases[] = {
        {"circles that touch exactly do not overlap", [] {}, 20, 50, 0, 0},
        {"one unit closer they do", [] {}, 21, 50, 0, 0x8003},
        {"an actor 9 above the ground passes over", [] { g_field_actors[0].height = 9; }, 25, 50, 0, 0},
        {"8 above it does not", [] { g_field_actors[0].height = 8; }, 25, 50, 0, 0x8003},
        {"height ranges apart", [] { g_field_actors[3].y = -60 * kUnit; }, 25, 50, 0, 0},
        {"the circle's centre offset counts", [] { g_field_object_states[3].collision.center_offset = -2; }, 19, 50, 0, 0x8003},
        {"no collision word", [] { g_field_object_states[3].collision = {}; }, 25, 50, 0, 0},
        {"an excluded flag", [] { g_field_object_states[3].flags = 0x20; }, 25, 50, 0, 0},
        {"no hit test", [] { g_field_object_states[3].contact.word = FieldContactWord::kNoHitTestBit; }, 25, 50, 0, 0},
        {"absent", [] { g_field_actors[3].presence = FieldActor::kAbsent; }, 25, 50, 0, 0},
        {"the other side only: a party member is not tested by the leader", [] { place(1, 30, 50); g_field_actors[3].presence = FieldActor::kAbsent; },
         25, 50, 1, 0},
        {"both sides without the filter", [] { place(1, 30, 50); g_field_actors[3].presence = FieldActor::kAbsent; }, 25, 50, 0,
         0x8001},
        {"in a duel the filter tests everyone", [] { place(1, 30, 50); g_field_actors[3].presence = FieldActor::kAbsent; g_field_duel_mode = 1; },
         25, 50, 1, 0x8001},
        {"a multi-image pusher goes through a fighter", [] {
             // The two actors need separate resource entries: both start with index 0, where one
             // entry's settings would apply to pusher and fighter alike.
             g_field_actors[0].resource_index = 1;
             g_field_actors[3].resource_index = 2;
             g_field_resource_entries[1].multi_image = 1;
             g_field_resource_entries[2].flags = FieldResourceEntry::kHasActionsBit;
             g_field_actors[3].command = 1;  // busy: not nudged
         }, 25, 50, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select_room();
        reset_actors();
        FieldActor &leader = place(0, 0, 50);
        place(3, 30, 50);
        // Comes after both placements, so a row can change or remove either actor.
        c.setup();
        // The circles are tested at the probe's position, not where the leader stands. At x 20 the
        // distance to 30 is 10, equal to the radii 5 + 5, and does not count; at 21 it is 9 and
        // does. A centre offset of -2 moves actor 3's centre towards the probe, so from x 19 the
        // distance of 11 becomes 9.
        const FieldOverlapProbe probe{c.probe_x * kUnit, 0, c.probe_z * kUnit, 0, 0};
        EXPECT_EQ(field_find_actor_overlap(&leader, &probe, c.mode), c.result);
        // The global mirrors the result, including 0 when nothing is met.
        EXPECT_EQ(g_field_last_actor_contact, c.result);
    }
}

TEST(ActorMoves, OverlappingAndOutsideBoundsMarksLastUntilClear) {
    select_room();
    reset_actors();
    FieldActor &walker = place(3, 30, 100);
    place(4, 35, 100);
    FieldObjectState &state = g_field_object_states[3];
    Vec3i move{-2 * kUnit, 0, 0};
    // The centres are 5 apart and would be 7 apart after the step, still under the 10 of the two
    // radii.
    EXPECT_EQ(field_resolve_actor_movement(&walker, &move, 0), 0) << "still inside the other at the new place";
    EXPECT_TRUE(state.movement.word & FieldMovementWord::kOverlappingBit) << "and inside it now: marked";
    EXPECT_EQ(walker.x, 30 * kUnit);
    move = {-2 * kUnit, 0, 0};
    // The same step as before, now let through because the first attempt left the mark. Without
    // it, two actors placed inside each other could not separate by small steps.
    EXPECT_EQ(field_resolve_actor_movement(&walker, &move, 0), 1) << "a marked actor may move out";
    EXPECT_EQ(walker.x, 28 * kUnit);
    // At x 28 the other is 7 away, so the mark has to stay.
    EXPECT_TRUE(state.movement.word & FieldMovementWord::kOverlappingBit);
    move = {-8 * kUnit, 0, 0};
    // From 28 to 20, which leaves 15 between the centres.
    EXPECT_EQ(field_resolve_actor_movement(&walker, &move, 0), 1);
    EXPECT_FALSE(state.movement.word & FieldMovementWord::kOverlappingBit) << "clear of it: the mark goes";

    // Group 1's bounds are x 100..150; the walker of group 1 stands outside them.
    reset_actors();
    FieldActor &fighter = place(3, 90, 100);
    g_field_object_states[3].group.set_group(1);
    g_field_active_group = 1;
    // A start and a width again: x 100 to 150. Group 1 uses entry 0.
    g_field_group_bounds[0] = {100, 50};
    move = {2 * kUnit, 0, 0};
    EXPECT_EQ(field_resolve_actor_movement(&fighter, &move, 0), 0) << "a move ending outside is refused";
    EXPECT_TRUE(g_field_object_states[3].movement.word & FieldMovementWord::kOutsideBoundsBit);
    EXPECT_EQ(fighter.x, 90 * kUnit);
    move = {2 * kUnit, 0, 0};
    // Unlike the overlap mark, this one does not let a small step pass: 92 is still outside.
    EXPECT_EQ(field_resolve_actor_movement(&fighter, &move, 0), 0) << "marked, and still refused";
    EXPECT_TRUE(g_field_object_states[3].movement.word & FieldMovementWord::kOutsideBoundsBit);
    move = {12 * kUnit, 0, 0};
    // The centre decides: at x 102 the circle of radius 5 still reaches back to 97, yet the move
    // is accepted.
    EXPECT_EQ(field_resolve_actor_movement(&fighter, &move, 0), 1) << "a move that ends inside is taken";
    EXPECT_EQ(fighter.x, 102 * kUnit);
    // Set down well inside, where the whole circle fits, so that the next small step must clear
    // the mark.
    fighter.x = 120 * kUnit;
    move = {1 * kUnit, 0, 0};
    field_resolve_actor_movement(&fighter, &move, 0);
    EXPECT_FALSE(g_field_object_states[3].movement.word & FieldMovementWord::kOutsideBoundsBit) << "inside again: cleared";
}

TEST(ActorMoves, TheProbeLooksSixteenUnitsAhead) {
    // Direction 0 faces +x and 128 is half a turn. An interaction kind other than 0 makes the
    // object an item, which is picked up without an enabled event.
    struct Case {
        const char *name;
        uint8_t direction;  // 0: +x
        uint8_t interaction_kind;
        uint16_t events;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a talking object ahead", 0, 0, 0x2, {"interaction"}},
        {"one that does not talk when probed", 0, 0, 0x1, {}},
        {"an item ahead is picked up with its sound", 0, 1, 0, {"sound", "pick up"}},
        {"nothing behind the leader", 128, 0, 0x2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select_room();
        reset_actors();
        FieldActor &leader = place(0, 100, 150, 4);
        leader.direction = c.direction;
        // Exactly 16 ahead, so the probe lands on its centre. With radii of 2 the two do not touch
        // where they stand, and facing away puts the probe at x 84, 32 units off.
        place(3, 116, 150, 4);
        g_field_object_states[3].interaction_kind = c.interaction_kind;
        g_field_object_states[3].enabled_events = c.events;
        field_probe_actor_interaction(&leader);
        std::vector<std::string> names;
        for (const Call &call : s_calls) names.push_back(call.name);
        // Compares the order as well: the sound has to come before the pick-up.
        EXPECT_EQ(names, c.calls);
        if (c.calls == std::vector<std::string>{"interaction"}) {
            EXPECT_EQ(leader.command, FIELD_ACTOR_COMMAND_BASE);
            EXPECT_EQ(leader.animation_state, 1);
        }
        if (c.interaction_kind != 0) {
            // The sound call comes first with effect 125, then the pick-up with the actor's index.
            EXPECT_EQ(s_calls[0].a, 125);
            EXPECT_EQ(s_calls[1].a, 3);
        }
    }
}

TEST(ActorMoves, SequenceDataIsWhatTheResourceHoldsPastItsFirstByte) {
    // copied is the number of bytes expected from the resource: its size less the skipped first
    // byte, but at most 8,448. For 100 bytes that is 99; for 9,000 it is 8,448 out of 8,999.
    struct Case {
        const char *name;
        size_t size;
        size_t copied;
    };
    const Case cases[] = {
        {"a short resource: the rest stays zero", 100, 99},
        {"a long one: the data's 8,448 bytes", 9000, 8448},
        {"one byte: nothing", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const SyntheticDisc disc(folder.path());
        const Bytes data = random_bytes(c.size, 5);
        disc.whole(1501, data);
        g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
        // Fills more than the largest resource with 0xEE, so bytes left over in the buffer cannot
        // pass for the expected zeros.
        std::memset(g_field_cd_buffer, 0xEE, 10000);
        // The table must not start as zeros, or the check that the rest is cleared would pass
        // without any clearing.
        std::memset(g_field_actor_sequence_data, 0xEE, sizeof g_field_actor_sequence_data);
        // The disc's files are written and its folder set before the drive is started.
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder.str().c_str()));
        cdrom_init();
        field_load_actor_sequence_data();
        // Stopped before the comparison, because a failing ASSERT returns from the test at once
        // and would skip it.
        cdrom_stop();
        for (size_t i = 0; i < sizeof g_field_actor_sequence_data; ++i) {
            // Shifted by one for the skipped byte. data is read while i is below copied, so the
            // index stays inside even the one-byte resource.
            ASSERT_EQ(g_field_actor_sequence_data[i], i < c.copied ? data[i + 1] : 0) << "byte " << i;
        }
    }
}

}  // namespace
}  // namespace kesh::test
