// The actors' frame: the order of its steps and the drivers of the control modes, the command state
// machine with every command, the tint pass, and the drawing read back through the ordering table.
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/main/game_diagnostic.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace {

using kesh::test::Bytes;
using kesh::test::FieldCall;
using kesh::test::g_field_fakes;

using Calls = std::vector<FieldCall>;

// The index picks the actor in g_field_actors, and the tests reach the object paired with it
// through the same index of g_field_object_states.
FieldActor &place(int index, int32_t key) { return kesh::test::place_field_actor(index, key); }

// Every actor absent, every resource entry with 64 one-frame animations.
class ActorFrame : public ::testing::Test {
protected:
    // Delegates to fresh() so that a test with a table of cases can return to the same starting
    // state between cases without a new fixture.
    void SetUp() override { fresh(); }

    // Rebuilds the whole field state and one sprite. Anything a case set, such as groups, words,
    // slots or walls, has to be set again after this call.
    void fresh() {
        kesh::test::reset_field();
        kesh::test::SpriteFrames frames;
        frames.animations.assign(64, {{{0, 4, 0, 12}}, true});
        frames.images = {Bytes(4, 0xC0)};
        sprite_ = frames.bytes();
        // Taken after sprite_ is assigned, because the assignment can move the buffer. Tests
        // compare an actor's frame_data with this address to see that its animation advanced to
        // the image.
        image_ = reinterpret_cast<uintptr_t>(sprite_.data() + frames.image_offset(0));
        kesh::test::share_resource_data(sprite_);
        // With each actor marked absent, just the ones a test places can add calls to the
        // recording.
        for (FieldActor &actor : g_field_actors) {
            actor.presence = FieldActor::kAbsent;
        }
    }

    // The buffer that image_ points into. It belongs to the fixture because frame_data is expected
    // to hold an address inside it for as long as the test runs.
    Bytes sprite_;
    uintptr_t image_ = 0;
};

// Reduces recorded calls to their first argument, which is the actor index for the calls it is
// used on. A call recorded without arguments, such as field_camera_update, would make at(0) throw.
std::vector<int64_t> first_args(const Calls &calls) {
    std::vector<int64_t> out;
    for (const FieldCall &c : calls) {
        out.push_back(c.args.at(0));
    }
    return out;
}

// The second argument of field_update_actor_input is the pad: 0 for the first pad actor met, 1 for
// later ones. Actors 1, 4 and 9 are in pad mode and 4 is out of the group, so the calls are {1, 0}
// and {9, 1}.
TEST_F(ActorFrame, PadsGoToTheFirstPadControlledActorAndOneToAllLaterOnes) {
    for (int i : {1, 4, 9}) {
        place(i, i).control.set_mode(FIELD_ACTOR_MODE_PAD);
    }
    g_field_object_states[4].group.set_group(3);  // out of the active group: not driven, but counted
    field_update_actor_objects();
    EXPECT_EQ((Calls{{"field_update_actor_input", {1, 0}}, {"field_update_actor_input", {9, 1}}}),
              g_field_fakes.named("field_update_actor_input"));
    // Recording follows the same group test: actor 4 is missing here too.
    EXPECT_EQ((std::vector<int64_t>{1, 9}), first_args(g_field_fakes.named("field_record_actor_position")));
    // While the routes are stale, the item-drop menu or a dialog screen is up, pad actors only record.
    for (int32_t *word : {&g_field_party_routes_stale, &g_field_item_drop_menu_open, &g_field_dialog_screen_mode}) {
        // Cleared in each round, so the counts below belong to the one word that is set. The word
        // goes back to 0 afterwards to keep the three blocks apart.
        g_field_fakes.calls.clear();
        *word = 1;
        field_update_actor_objects();
        EXPECT_TRUE(g_field_fakes.named("field_update_actor_input").empty());
        // Two records, for actors 1 and 9; actor 4 stays out because of its group, not because of
        // the word.
        EXPECT_EQ(2u, g_field_fakes.named("field_record_actor_position").size());
        *word = 0;
    }
}

// The second argument of field_follow_leader_route is the follower's place in the line. Actor 1
// takes place 0 without calling, so 2 and 5 get 1 and 2; if held followers were skipped in the
// count, those behind would move up a place.
TEST_F(ActorFrame, FollowersAreCountedWhetherOrNotTheyRan) {
    for (int i : {1, 2, 5}) {
        place(i, i).control.set_mode(FIELD_ACTOR_MODE_FOLLOWER);
        g_field_actors[i].control.set_play_once(true);
    }
    g_field_object_states[1].flags = FIELD_OBJECT_HELD;  // held: it only sinks, and still counts
    // Heights above the ground are negative. One frame of sinking adds 2048, so -3000 becomes
    // -952.
    g_field_actors[1].y = -3000;
    field_update_actor_objects();
    EXPECT_EQ((Calls{{"field_follow_leader_route", {2, 1}}, {"field_follow_leader_route", {5, 2}}}),
              g_field_fakes.named("field_follow_leader_route"));
    EXPECT_EQ(-952, g_field_actors[1].y);
    // Driving a follower clears play_once. The held one is not driven, so its flag survives, which
    // tells the two paths apart.
    EXPECT_FALSE(g_field_actors[2].control.play_once());
    EXPECT_TRUE(g_field_actors[1].control.play_once());

    g_field_fakes.calls.clear();
    g_field_dialog_screen_mode = 1;
    field_update_actor_objects();
    EXPECT_TRUE(g_field_fakes.named("field_follow_leader_route").empty());
    EXPECT_EQ(-952, g_field_actors[1].y) << "a dialog screen stops the sinking too";
    // Position recording goes on for the three followers although none of them is driven, the held
    // one included.
    EXPECT_EQ(3u, g_field_fakes.named("field_record_actor_position").size());
}

// An actor without a command still passes through the movement resolver with a displacement of
// zero, once in each of the three frames.
TEST_F(ActorFrame, ACommandDrivenActorWithNoCommandResolvesAZeroMoveEveryFrame) {
    place(3, 30);
    for (int frame = 0; frame < 3; ++frame) {
        field_update_actor_objects();
    }
    EXPECT_EQ(Calls(3, {"field_resolve_actor_movement", {3, 0, 0, 0, 0}}), g_field_fakes.named("field_resolve_actor_movement"));
    EXPECT_EQ(3u, g_field_fakes.named("field_update_spawned_actor").size());
    // This mode leaves play_once set, the opposite of what a driven follower is left with.
    EXPECT_TRUE(g_field_actors[3].control.play_once());
}

// STOP ends without a recorded call, so the list holds just the frame's own steps. With no
// command, a zero move from field_resolve_actor_movement would appear as well.
TEST_F(ActorFrame, TheStepsOfOneActorInTheirOrder) {
    place(3, 30);
    g_field_actors[3].command = FIELD_ACTOR_COMMAND_STOP;
    field_update_actor_objects();
    // The talk button is up, so the talk poll asks nothing.
    const Calls expected = {
        {"field_check_marker_contact", {0}},  {"field_update_object_effects", {3}},
        {"field_step_actor_script", {3}},     {"field_update_spawned_actor", {3}},
        {"field_record_actor_position", {3}}, {"field_camera_update", {}},
    };
    // The whole recording is compared, so an added, missing or swapped step fails here. A new step
    // in the frame has to be entered at its place in the list.
    EXPECT_EQ(expected, g_field_fakes.calls);
    EXPECT_EQ(image_, g_field_actors[3].frame_data) << "the sprite advanced first";
}

// Each case sets one obstacle and states which of four steps still run. The steps stop separately:
// a dialog screen halts script and behaviour but not the command, while a held object loses the
// command alone.
TEST_F(ActorFrame, WhatKeepsAnActorFromBeingDriven) {
    // The flags stand for field_update_object_effects, field_step_actor_script,
    // field_update_spawned_actor and the command machine, in that order.
    struct Case {
        const char *name;
        std::function<void(FieldActor &, FieldObjectState &)> set;
        bool effects, script, behaviour, command;
    };
    // With the active group at 1, an object in group 0 is still driven and one in group 2 is not:
    // group 0 takes part whichever group is active.
    const Case cases[] = {
        {"out of the active group", [](FieldActor &, FieldObjectState &o) { o.group.set_group(2); }, false, false, false, false},
        {"in group 0 during a battle", [](FieldActor &, FieldObjectState &) {}, true, true, true, true},
        {"hidden by its animation", [](FieldActor &, FieldObjectState &o) { o.contact.word = FieldContactWord::kAnimationHiddenBit; },
         true, false, false, false},
        {"targeted", [](FieldActor &, FieldObjectState &o) { o.contact.word = FieldContactWord::kTargetedBit; }, true, false, false,
         false},
        {"a dialog screen", [](FieldActor &, FieldObjectState &) { g_field_dialog_screen_mode = 1; }, true, false, false, true},
        {"the return-to-title prompt", [](FieldActor &, FieldObjectState &) { g_field_return_to_title_prompt_state = 1; }, true,
         false, false, true},
        {"a battle entry", [](FieldActor &, FieldObjectState &) { g_field_battle_entry_state = 1; }, true, true, false, true},
        {"attached", [](FieldActor &a, FieldObjectState &) { a.command = FIELD_ACTOR_COMMAND_ATTACHED; }, true, true, false, true},
        {"defeated", [](FieldActor &a, FieldObjectState &) { a.command = FIELD_ACTOR_COMMAND_DEFEATED; }, true, true, false, true},
        {"held", [](FieldActor &a, FieldObjectState &o) { o.flags = 0x20; a.y = -100; }, true, true, true, false},
    };
    for (const Case &c : cases) {
        fresh();
        // Set after fresh(), which resets it. The non-zero group is what makes these cases run as
        // during a battle.
        g_field_active_group = 1;
        FieldActor &actor = place(3, 30);
        // A command that finishes in one step, so its end shows that the command machine ran. It
        // is set before c.set, which lets the attached and defeated cases replace it.
        actor.command = FIELD_ACTOR_COMMAND_STOP;
        // STOP ignores the parameter, but the attached case reads it as the actor to follow. Actor
        // 7 is absent, so that actor is removed in one step, which the check below also counts as
        // commanded.
        actor.command_param = 7;
        c.set(actor, g_field_object_states[3]);
        field_update_actor_objects();
        EXPECT_EQ(c.effects, !g_field_fakes.named("field_update_object_effects").empty()) << c.name;
        EXPECT_EQ(c.script, !g_field_fakes.named("field_step_actor_script").empty()) << c.name;
        EXPECT_EQ(c.behaviour, !g_field_fakes.named("field_update_spawned_actor").empty()) << c.name;
        // Each command here ends itself or takes its actor away in one step.
        const bool commanded = actor.command == FIELD_ACTOR_COMMAND_NONE || actor.presence == FieldActor::kAbsent;
        EXPECT_EQ(c.command, commanded) << c.name;
        EXPECT_EQ(image_, actor.frame_data) << c.name << ": the sprite always advances";
    }
    // Reads what the last case left behind, so "held" has to stay at the end of the table. From
    // -100 a sink of 2048 would pass the ground, and the height stops at 0.
    EXPECT_EQ(0, g_field_actors[3].y) << "a held actor sinks to the ground";
}

// With the frame held, the timer keeps its 2 and no image is looked up, so frame_data stays 0. The
// status bit is the one thing that changes.
TEST_F(ActorFrame, AHeldFrameDoesNotAdvance) {
    FieldActor &actor = place(3, 30);
    g_field_object_states[3].flags = FIELD_OBJECT_FRAME_HELD;
    actor.frame_timer = 2;
    field_update_actor_objects();
    EXPECT_EQ(2, actor.frame_timer);
    EXPECT_EQ(FieldActor::kFrameHeldBit, actor.frame_status);
    EXPECT_EQ(0u, actor.frame_data);
}

// Two polls with different conditions. A running interaction or an open window 1 stops the talk
// probe but not the marker check; a battle or the item-drop menu stops both.
TEST_F(ActorFrame, TheLeaderTalksWhenConfirmIsPressedAndNothingElseIsUp) {
    struct Case {
        const char *name;
        std::function<void()> set;
        bool probes, marker_check;
    };
    // The "no button" case holds a non-zero input word, so the poll has to look for particular
    // buttons and not for any input at all.
    const Case cases[] = {
        {"confirm", [] {}, true, true},
        {"L3", [] { g_field_buffered_input = PAD_BTN_L3; }, true, true},
        {"no button", [] { g_field_buffered_input = 0x10000 | 0x40; }, false, true},
        {"an interaction runs", [] { g_field_interaction_active = 1; }, false, true},
        {"a battle", [] { g_field_active_group = 1; }, false, false},
        {"window 1 open", [] { field_workspace().windows[1].flags.set_state(FIELD_TEXT_ACTIVE); }, false, true},
        {"the item-drop menu", [] { g_field_item_drop_menu_open = 1; }, false, false},
    };
    for (const Case &c : cases) {
        fresh();
        // Actor 0 is the one that talks, hence the 0 in the expected probe call.
        place(0, 6);
        g_field_buffered_input = PAD_BTN_CROSS;
        // Confirm is set first and the case runs after it, so a case can replace the button; the
        // others are tested with confirm still pressed.
        c.set();
        field_update_actor_objects();
        const Calls probe = {{"field_probe_actor_interaction", {0}}};
        EXPECT_EQ(c.probes ? probe : Calls{}, g_field_fakes.named("field_probe_actor_interaction")) << c.name;
        EXPECT_EQ(c.marker_check, !g_field_fakes.named("field_check_marker_contact").empty()) << c.name;
    }
}

// The object index is checked before the object is used: STOP would otherwise have ended in this
// frame, and the script step would have been called. The bad index is reported through the
// diagnostic words instead.
TEST_F(ActorFrame, AnActorWhoseObjectIndexLiesPastTheObjectsIsLeftAlone) {
    FieldActor &actor = place(3, 30);
    actor.object_index = 200;
    actor.command = FIELD_ACTOR_COMMAND_STOP;
    field_update_actor_objects();
    EXPECT_EQ(FIELD_ACTOR_COMMAND_STOP, actor.command);
    EXPECT_EQ(0x8001, g_game_diagnostic_status);
    EXPECT_EQ(FIELD_DIAG_ACTOR_OBJECT_INDEX, g_game_diagnostic_code);
    EXPECT_TRUE(g_field_fakes.named("field_step_actor_script").empty());
}

// ---------------------------------------------------------------------------------------------------
// The command machine, one command at a time.

class ActorCommands : public ActorFrame {
protected:
    // Actor 3 running `command`, with one step of 4 map units a frame left (12 over 3 ticks).
    FieldActor &commanded(int16_t command, uint8_t param = 0) {
        // Placing the actor again also makes it present, which matters in tests where an earlier
        // round removed it. The reference is to the same array element each time, so one taken
        // from an earlier call stays usable.
        FieldActor &actor = place(3, 30);
        actor.command = command;
        actor.command_param = param;
        actor.animation_state = 1;
        // One step takes 12 / 3 = 4 map units from this budget and leaves 8. The frame timer
        // supplies the 3.
        actor.speed_accumulator = 12;
        actor.frame_timer = 3;
        // Positions hold map units × 256, so the actor stands at 100, 100.
        actor.x = 256 * 100;
        actor.z = 256 * 100;
        // Last, so that the recording starts with the command's own first step.
        g_field_fakes.calls.clear();
        return actor;
    }
    FieldObjectState &object() { return g_field_object_states[3]; }
    // Runs the command machine alone, not the frame. The sprite does not advance, so
    // animation_state does not count down by itself and the tests set it to 0 to end an animation.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            field_update_actor_command(&g_field_actors[3]);
        }
    }
    Calls moves() const { return g_field_fakes.named("field_resolve_actor_movement"); }
};

// A value with no handler must not stay in the field, or the actor would be stuck with it. One
// step clears it and resolves a zero move, as for an actor with no command; the list includes a
// negative value.
TEST_F(ActorCommands, ValuesThatAreNoCommandSettleTheActorAndClearThemselves) {
    for (int16_t value : {0, 128, 131, 132, 151, 158, 159, 161, 162, 163, 165, 166, 169, 170, 171, 180, 185, 190, -3}) {
        FieldActor &actor = commanded(value);
        steps(1);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command) << value;
        // Compares the whole recording, so nothing but the single zero move may happen.
        EXPECT_EQ((Calls{{"field_resolve_actor_movement", {3, 0, 0, 0, 0}}}), g_field_fakes.calls) << value;
    }
}

// For these commands the machine just calls a handler. The handlers are fakes here, so the command
// is expected to remain: the machine itself does not end it. HOLD calls nothing and stays.
TEST_F(ActorCommands, CommandsLeftToOtherStepsCallThem) {
    struct Case {
        int16_t command;
        Calls calls;
    };
    const Case cases[] = {
        {FIELD_ACTOR_COMMAND_HIT, {{"field_update_hit_reaction", {3}}}},
        {FIELD_ACTOR_COMMAND_ACTION, {{"field_update_action_command", {3}}}},
        {FIELD_ACTOR_COMMAND_RECOVER, {{"field_update_recover_command", {3}}}},
        {FIELD_ACTOR_COMMAND_INSTRUMENT, {{"field_update_instrument_command", {3}}}},
        {FIELD_ACTOR_COMMAND_SEQUENCE_STEP, {{"field_apply_sequence_displacement", {3, 256, 0, 0}}}},
        {FIELD_ACTOR_COMMAND_KNOCKED_DOWN, {{"field_update_get_up_countdown", {3}}}},
        {FIELD_ACTOR_COMMAND_TECHNIQUE, {{"field_update_technique_command", {3, 77}}}},
        {FIELD_ACTOR_COMMAND_AIR_FOLLOW_UP, {{"field_update_actor_action", {3, 0}}}},
        {FIELD_ACTOR_COMMAND_98, {{"field_update_actor_action", {3, 1}}}},
        {FIELD_ACTOR_COMMAND_SECOND_JUMP, {{"field_update_actor_action", {3, 1}}}},
        {FIELD_ACTOR_COMMAND_FOLLOW_LEADER, {{"field_follow_leader", {3}}}},
        {FIELD_ACTOR_COMMAND_HOLD, {}},
    };
    for (const Case &c : cases) {
        FieldActor &actor = commanded(c.command);
        // A recognisable number, so its appearance in the TECHNIQUE call shows that the object's
        // sequence is what gets passed on.
        object().sequence = 77;
        steps(1);
        EXPECT_EQ(c.calls, g_field_fakes.calls) << c.command;
        EXPECT_EQ(c.command, actor.command) << c.command;
    }
}

// Headings run 0 to 255 around the circle: 0 is +x, 64 is -z, 128 is -x and 192 is +z. The part's
// scale is in 64ths, with 64 as full size.
TEST_F(ActorCommands, WalkingStepsSpendTheFramesBudgetAlongTheHeading) {
    struct Case {
        const char *name;
        int16_t command;
        uint8_t direction;
        uint8_t scale_xz, scale_y;
        Vec3i displacement;
    };
    // A budget step of 4 units is 4 × 256 = 1024 along the heading. Half size gives 1024 × 32 / 64
    // = 512. Rise and sink move 256 before scaling, so three quarters gives 256 × 48 / 64 = 192.
    const Case cases[] = {
        {"step in place", FIELD_ACTOR_COMMAND_STEP, 0, 64, 64, {0, 0, 0}},
        {"walk right", FIELD_ACTOR_COMMAND_WALK, 0, 64, 64, {1024, 0, 0}},
        {"walk up the screen", FIELD_ACTOR_COMMAND_WALK, 64, 64, 64, {0, 0, -1024}},
        {"walk left at half size", FIELD_ACTOR_COMMAND_WALK, 128, 32, 64, {-512, 0, 0}},
        {"run down", FIELD_ACTOR_COMMAND_RUN, 192, 64, 64, {0, 0, 1024}},
        {"rise", FIELD_ACTOR_COMMAND_RISE, 0, 64, 64, {0, -256, 0}},
        {"sink at three quarters", FIELD_ACTOR_COMMAND_SINK, 0, 64, 48, {0, 192, 0}},
    };
    for (const Case &c : cases) {
        FieldActor &actor = commanded(c.command);
        actor.direction = c.direction;
        g_field_object_parts[3].scale_xz = c.scale_xz;
        g_field_object_parts[3].scale_y = c.scale_y;
        steps(1);
        EXPECT_EQ((Calls{{"field_resolve_actor_movement", {3, c.displacement.x, c.displacement.y, c.displacement.z, 0}}}),
                  moves())
            << c.name;
        // The budget is spent by stepping in place and by vertical moves too: 12 - 4 = 8.
        EXPECT_EQ(8, actor.speed_accumulator) << c.name;
        EXPECT_EQ(1u, g_field_fakes.named("field_update_actor_movement_animation").size()) << c.name;
        // With no plays left the step ends the command and moves nothing.
        actor.animation_state = 0;
        // Without this the calls of the first step would still be in the recording that must be
        // empty below.
        g_field_fakes.calls.clear();
        steps(1);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command) << c.name;
        EXPECT_TRUE(g_field_fakes.calls.empty()) << c.name;
    }
}

// Arrival is tested before moving: at a distance under 4096 the command ends without a move. A
// wall is noticed by the move itself, so a blocked walk shows one move and then ends.
TEST_F(ActorCommands, WalksToATargetEndOnArrivalOrWhenBlocked) {
    struct Case {
        const char *name;
        int16_t command;
        int32_t target_dx;  // from the actor, map units × 256
        bool wall;
        size_t moves;
        int16_t after;
        uint8_t running;
    };
    // The arrival limit is exclusive, 4096 moves and 4095 does not, and works on the distance
    // without its sign, so -4000 has arrived. Walking away has no such end: at 100 it still moves.
    // A plain walk keeps going against a wall.
    const Case cases[] = {
        {"4096 away: one more step", FIELD_ACTOR_COMMAND_WALK_TO_TARGET, 4096, false, 1, FIELD_ACTOR_COMMAND_WALK_TO_TARGET, 0},
        {"4095 away: there", FIELD_ACTOR_COMMAND_WALK_TO_TARGET, 4095, false, 0, FIELD_ACTOR_COMMAND_NONE, 0},
        {"blocked", FIELD_ACTOR_COMMAND_WALK_TO_TARGET, 9000, true, 1, FIELD_ACTOR_COMMAND_NONE, 0},
        {"running", FIELD_ACTOR_COMMAND_RUN_TO_TARGET, 9000, false, 1, FIELD_ACTOR_COMMAND_RUN_TO_TARGET, 1},
        {"running into a wall", FIELD_ACTOR_COMMAND_RUN_TO_TARGET, 9000, true, 1, FIELD_ACTOR_COMMAND_NONE, 0},
        {"run, arrived", FIELD_ACTOR_COMMAND_RUN_TO_TARGET, -4000, false, 0, FIELD_ACTOR_COMMAND_NONE, 0},
        {"away from it", FIELD_ACTOR_COMMAND_WALK_FROM_TARGET, 100, false, 1, FIELD_ACTOR_COMMAND_WALK_FROM_TARGET, 0},
        {"a blocked walk goes on", FIELD_ACTOR_COMMAND_WALK, 0, true, 1, FIELD_ACTOR_COMMAND_WALK, 0},
    };
    for (const Case &c : cases) {
        // Also removes the wall of the case before, which would otherwise block the next actor at
        // the same place.
        fresh();
        FieldActor &actor = commanded(c.command);
        // A heading that no case expects, so the checks below prove that it was turned toward or
        // away from the target.
        actor.direction = 100;
        // Starts set, so a run that ends has to clear it for the check to see 0.
        actor.running = 1;
        object().target_x = actor.x + c.target_dx;
        object().target_z = actor.z;
        if (c.wall) {
            // The box reaches 65536 to each side of the actor, far more than one step, so no move
            // can leave it.
            g_field_fakes.walls.push_back({actor.x - 65536, actor.z - 65536, actor.x + 65536, actor.z + 65536});
        }
        steps(1);
        EXPECT_EQ(c.moves, moves().size()) << c.name;
        EXPECT_EQ(c.after, actor.command) << c.name;
        // The flag is checked for runs alone; the table's 0 in the walking rows is not a statement
        // about walks.
        if (c.command == FIELD_ACTOR_COMMAND_RUN_TO_TARGET) {
            EXPECT_EQ(c.running, actor.running) << c.name;
        }
        // A plain walk is left out because it keeps the heading it was given and has no target.
        if (c.moves == 1 && c.command != FIELD_ACTOR_COMMAND_WALK) {
            // Toward the target is heading 0; away from it heading 128.
            EXPECT_EQ(c.command == FIELD_ACTOR_COMMAND_WALK_FROM_TARGET ? 128 : 0, actor.direction) << c.name;
        }
    }
}

// Shows which commands count the parameter, which wait for the animation and which do neither. A
// parameter of 2 ends in the second frame; a parameter of 0 does not wrap around but ends at once
// if nothing plays.
TEST_F(ActorCommands, CountdownsAndWaits) {
    struct Case {
        const char *name;
        int16_t command;
        uint8_t param;
        uint16_t plays;
        int frames_to_end;  // -1: still running after 10
    };
    // The -1 rows cannot end here because steps() does not advance the animation. The sequence
    // wait ends after its 3 frames although a play is left, and STOP ignores both its 9 and the
    // play.
    const Case cases[] = {
        {"wait, nothing to count", FIELD_ACTOR_COMMAND_WAIT, 0, 0, 1},
        {"wait for two frames", FIELD_ACTOR_COMMAND_WAIT, 2, 0, 2},
        {"wait while the animation plays", FIELD_ACTOR_COMMAND_WAIT, 0, 1, -1},
        {"sequence wait", FIELD_ACTOR_COMMAND_SEQUENCE_WAIT, 3, 1, 3},
        {"wait for the animation", FIELD_ACTOR_COMMAND_WAIT_ANIMATION, 0, 0, 1},
        {"stop", FIELD_ACTOR_COMMAND_STOP, 9, 1, 1},
        {"action end waits for the plays", FIELD_ACTOR_COMMAND_ACTION_END, 0, 2, -1},
    };
    for (const Case &c : cases) {
        FieldActor &actor = commanded(c.command, c.param);
        actor.animation_state = c.plays;
        int ended = -1;
        // Frames count from 1, so a command that ends in its first step gives 1. Ten frames is
        // more than the longest countdown in the table.
        for (int frame = 1; frame <= 10 && ended < 0; ++frame) {
            steps(1);
            if (actor.command == FIELD_ACTOR_COMMAND_NONE) {
                ended = frame;
            }
        }
        EXPECT_EQ(c.frames_to_end, ended) << c.name;
    }
    // The sequence wait restarts the sequence's animation and clears the command history when it ends.
    commanded(FIELD_ACTOR_COMMAND_SEQUENCE_WAIT, 1);
    steps(1);
    EXPECT_EQ((Calls{{"field_restart_sequence_animation", {3}}, {"field_command_history_clear", {3}}}), g_field_fakes.calls);
    // The end of an action stands the actor in animation 0, its facing kept.
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_ACTION_END);
    // The 0x80 bit is the facing and the bits below it are the animation number, so facing kept
    // with animation 0 gives 0x80.
    actor.animation = 0x80 | 9;
    actor.animation_state = 0;
    steps(1);
    EXPECT_EQ(0x80, actor.animation);
    EXPECT_EQ(1, actor.animation_state);
    // The new animation's first image is in place within the same step, without waiting for the
    // next sprite advance.
    EXPECT_EQ(image_, actor.frame_data);
}

// A delay of 2 collapses the actor in the second step. The command is not seen to change because
// the collapse is a fake that just records the call.
TEST_F(ActorCommands, ADefeatedActorCollapsesAfterItsDelayUnlessItsAnimationHidesIt) {
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, 2);
    steps(1);
    EXPECT_TRUE(g_field_fakes.named("field_collapse_defeated_actor").empty());
    steps(1);
    EXPECT_EQ((Calls{{"field_collapse_defeated_actor", {3}}}), g_field_fakes.calls);

    // Sets up the same actor 3 again, so `actor` still refers to it. With a delay of 1 the first
    // step would collapse it if it were not hidden.
    commanded(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, 1);
    object().contact.word = FieldContactWord::kAnimationHiddenBit;
    steps(3);
    EXPECT_TRUE(g_field_fakes.calls.empty());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, actor.command);
    object().contact.word = 0;
    // Once visible, one step is enough: the hidden actor kept its command and goes on from there.
    steps(1);
    EXPECT_EQ((Calls{{"field_collapse_defeated_actor", {3}}}), g_field_fakes.calls);
}

TEST_F(ActorCommands, DefeatsWaitOnTheirSlotsThenLeaveTheIdleAnimation) {
    struct Case {
        int16_t command;
        int slot;  // the slot waited on
    };
    // DEFEATED waits on the slot at 64 plus the actor's index, 67 for actor 3. DEFEAT_END waits on
    // the slot named in binding 2, here 40.
    for (const Case &c : {Case{FIELD_ACTOR_COMMAND_DEFEATED, 64 + 3}, Case{FIELD_ACTOR_COMMAND_DEFEAT_END, 40}}) {
        fresh();
        FieldActor &actor = commanded(c.command);
        g_field_actor_bindings[2].slot = 40;
        g_field_actor_slots[c.slot].active = 1;
        object().idle_animation = 12;
        // What the fake slot search returns; the 6 has to reappear in both animation calls below.
        g_field_fakes.free_slot = 6;
        // Two steps while the slot is active, to show that the command waits and does not merely
        // take one frame longer.
        steps(2);
        EXPECT_EQ(c.command, actor.command);
        g_field_actor_slots[c.slot].active = 0;
        steps(1);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
        EXPECT_EQ(FieldActor::kAbsent, actor.presence);
        // The actor is gone, but its idle animation 12 goes on in the free slot 6. The slot has to
        // be found before the animation can be loaded into it, and it is started last.
        const Calls expected = {{"field_find_free_actor_slot", {3, 0}},
                                {"field_start_builtin_animation", {3, 6, 12}},
                                {"field_start_actor_animation", {6, 0}}};
        EXPECT_EQ(expected, g_field_fakes.calls) << c.command;
    }
    // No idle animation; 31 only after a battle signal; no free slot.
    struct Idle {
        uint8_t animation;
        uint8_t signal;
        int32_t free_slot;
        size_t starts;
    };
    // 255 means no idle animation, and 31 needs reward counter 2 to be non-zero: with 0 nothing
    // starts, with 1 one does. A slot of -1 means none was found, and the start is skipped.
    for (const Idle &idle : {Idle{255, 1, 6, 0}, Idle{31, 0, 6, 0}, Idle{31, 1, 6, 1}, Idle{12, 0, -1, 0}}) {
        commanded(FIELD_ACTOR_COMMAND_DEFEATED);
        object().idle_animation = idle.animation;
        object().signal.reward_counters[2] = idle.signal;
        g_field_fakes.free_slot = idle.free_slot;
        // One step is enough: slot 67 has not been made active since the last fresh(), so there is
        // nothing to wait for.
        steps(1);
        // The braces turn the byte into an int; a uint8_t would be printed as a character in the
        // failure message.
        EXPECT_EQ(idle.starts, g_field_fakes.named("field_start_actor_animation").size()) << int{idle.animation};
    }
}

// The next command is set just when the fake reports a start: KNOCKED_DOWN after DEFEAT_BOUND,
// DEFEAT_END after DEFEAT_WAIT. Otherwise the command stays, so the next frame tries again.
TEST_F(ActorCommands, DefeatBoundStartsTheOwnBoundAnimationOrAsksForTheStreamedOne) {
    struct Case {
        const char *name;
        int16_t command;
        bool owns;
        bool hidden;
        int32_t started;
        Calls calls;
        int16_t after;
    };
    const Case cases[] = {
        {"owned, started", FIELD_ACTOR_COMMAND_DEFEAT_BOUND, true, false, 1,
         {{"field_start_bound_action_animation", {3, 0, 0xFEC5}}}, FIELD_ACTOR_COMMAND_KNOCKED_DOWN},
        {"owned, not ready", FIELD_ACTOR_COMMAND_DEFEAT_BOUND, true, false, 0,
         {{"field_start_bound_action_animation", {3, 0, 0xFEC5}}}, FIELD_ACTOR_COMMAND_DEFEAT_BOUND},
        {"owned, hidden", FIELD_ACTOR_COMMAND_DEFEAT_BOUND, true, true, 1, {}, FIELD_ACTOR_COMMAND_DEFEAT_BOUND},
        {"not owned", FIELD_ACTOR_COMMAND_DEFEAT_BOUND, false, false, 1, {{"field_start_streamed_animation", {3, 0x2C5}}},
         FIELD_ACTOR_COMMAND_DEFEAT_BOUND},
        {"wait, owned", FIELD_ACTOR_COMMAND_DEFEAT_WAIT, true, false, 1,
         {{"field_start_bound_action_animation", {3, 0, 0xFEC5}}}, FIELD_ACTOR_COMMAND_DEFEAT_END},
    };
    for (const Case &c : cases) {
        fresh();
        FieldActor &actor = commanded(c.command);
        // The owned start receives the full word, unsigned although its top bit is set. The
        // streamed start receives its low ten bits: 0xFEC5 & 0x3FF = 0x2C5.
        g_field_resource_entries[3].bound_animation_flags = 0xFEC5;
        // The first value makes the binding owned, with 0 for not owned; the fourth is the actor
        // it belongs to and the fifth its slot.
        g_field_actor_bindings[2] = {c.owns ? 2 : 0, 0, 0, 3, 40};
        object().contact.word = c.hidden ? FieldContactWord::kAnimationHiddenBit : 0;
        g_field_fakes.started = c.started;
        steps(1);
        Calls calls = g_field_fakes.calls;
        EXPECT_EQ(c.calls, calls) << c.name;
        EXPECT_EQ(c.after, actor.command) << c.name;
    }
}

TEST_F(ActorCommands, TimedWalksSlidesLiftsAndJumps) {
    // A timed walk moves without collision and ends when the object's timer runs out.
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_TIMED_WALK, 3);
    object().command_timer = 2;
    // Bounds are in map units, so the actor at 100 is well inside 1000. The later bound of 10 puts
    // it outside without moving it.
    field_map_bounds() = {1000, 1000, 0};
    steps(1);
    // The command's parameter is the speed in map units a frame: 3 × 256 = 768, independent of the
    // walking budget.
    EXPECT_EQ(256 * 100 + 3 * 256, actor.x);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_TIMED_WALK, actor.command);
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
    // Read after both steps, so actor.x - 768 is where the first step left the actor: the position
    // is moved first and the collision lookup is made from the new place.
    EXPECT_EQ((std::vector<int64_t>{actor.x - 768, actor.z, 0, 0, 12, 8}),
              g_field_fakes.named("field_collision_resolve_move").at(0).args);
    // Outside the map the object has no collision node.
    commanded(FIELD_ACTOR_COMMAND_TIMED_WALK, 3);
    object().command_timer = 0;
    field_map_bounds() = {10, 10, 0};
    steps(1);
    // The pointer field holds a marker value here, not an address, so it is compared as a number
    // and must not be followed.
    EXPECT_EQ(kFieldNoCollisionNode, reinterpret_cast<uintptr_t>(object().collision_node));
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command) << "a timer at 0 ends at once";

    // A timed slide is blocked by walls; an approach slides through them.
    commanded(FIELD_ACTOR_COMMAND_TIMED_SLIDE, 2);
    object().command_timer = 5;
    // Covers the positive quarter of the map, where the actor stands. It stays for the approach
    // below, whose progress then proves that it ignores walls.
    g_field_fakes.walls.push_back({0, 0, 1 << 30, 1 << 30});
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
    commanded(FIELD_ACTOR_COMMAND_APPROACH_TARGET, 2);
    // Exactly 8192 away is not yet there, so the first step moves 2 × 256 = 512. That leaves 7680,
    // and the second step ends the command without moving.
    object().target_x = actor.x + 8192;
    object().target_z = actor.z;
    steps(1);
    EXPECT_EQ(256 * 100 + 512, actor.x);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_APPROACH_TARGET, actor.command);
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command) << "closer than 8192 is there";
    // The approach changes the position itself and does not go through the movement resolver.
    EXPECT_TRUE(moves().empty());
    // The jump at the end of this test does use the resolver and would meet this wall.
    g_field_fakes.walls.clear();

    // A lift ends after the frame its timer was 1 in; a descent ends on the ground.
    commanded(FIELD_ACTOR_COMMAND_TIMED_LIFT, 3);
    // Two frames of lift at 3 × 256 = 768 each: the frame with the timer at 1 still moves, which
    // gives -1536.
    actor.lift_timer = 2;
    steps(1);
    EXPECT_EQ(-768, actor.y);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_TIMED_LIFT, actor.command);
    steps(1);
    EXPECT_EQ(-1536, actor.y);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
    commanded(FIELD_ACTOR_COMMAND_DESCEND_TO_GROUND, 4);
    actor.y = -1500;
    // A timer far from its end shows that the ground ends the descent, not the timer. From -1500,
    // 4 × 256 = 1024 leads to -476, and the next step stops at 0 instead of passing it.
    actor.lift_timer = 9;
    steps(1);
    EXPECT_EQ(-476, actor.y);
    steps(1);
    EXPECT_EQ(0, actor.y);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);

    // A jump moves while its animation plays, and goes on while its own bound animation does.
    commanded(FIELD_ACTOR_COMMAND_JUMP, 2);
    steps(1);
    EXPECT_EQ((Calls{{"field_resolve_actor_movement", {3, 512, 0, 0, 0}}}), moves());
    // The actor's own animation is over, so what keeps the jump alive now is the bound one in slot
    // 40.
    actor.animation_state = 0;
    g_field_actor_bindings[2] = {2, 0, 0, 3, 40};
    g_field_actor_slots[40].active = 1;
    g_field_actor_slots[40].track_mask = 1;
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_JUMP, actor.command);
    // The slot remains active, so it is the empty track mask that counts as the end of the bound
    // animation.
    g_field_actor_slots[40].track_mask = 0;
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
}

TEST_F(ActorCommands, PathsAreWalkedPointByPoint) {
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_WALK_PATH);
    // Enough plays for the whole path; at 0 a walking step would end the command before the points
    // were reached.
    actor.animation_state = 100;
    object().path_length = 2;
    object().path[0] = {actor.x + 256 * 8, actor.z};
    object().path[1] = {actor.x + 256 * 8, actor.z - 256 * 9};
    // Eight map units away: a step of four toward it; then four, which is close enough to take the point.
    steps(1);
    EXPECT_EQ(256 * 104, actor.x) << "one step of 4";
    steps(1);
    EXPECT_EQ(256 * 108, actor.x) << "the point itself";
    // The index moves on in the step that takes the point, so the next step already heads for the
    // second one.
    EXPECT_EQ(1, object().path_index);
    steps(1);
    EXPECT_EQ(64, actor.direction) << "up the screen toward the last point, nine units away";
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
    // The command ends with the actor exactly on the last point, not merely near it.
    EXPECT_EQ(object().path[1].z, actor.z);

    // Running keeps `running` while far, and a count past the 18 points reads no further.
    commanded(FIELD_ACTOR_COMMAND_RUN_PATH);
    actor.animation_state = 100;
    object().path_length = 40;
    object().path_index = 18;
    actor.running = 1;
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
    EXPECT_EQ(0, actor.running);

    // Leaving ends as soon as the actor is on screen.
    for (int32_t camera_x : {0, -200000}) {
        commanded(FIELD_ACTOR_COMMAND_LEAVE_PATH);
        actor.animation_state = 100;
        object().path_length = 1;
        // The run above left the index at 18, past this path's single point.
        object().path_index = 0;
        object().path[0] = {actor.x + 256 * 50, actor.z};
        field_scene_state() = {};
        field_scene_state().camera_x = camera_x;
        steps(1);
        EXPECT_EQ(1u, moves().size()) << camera_x;
        EXPECT_EQ(camera_x == 0 ? FIELD_ACTOR_COMMAND_NONE : FIELD_ACTOR_COMMAND_LEAVE_PATH, actor.command) << camera_x;
    }
}

// The command parameter is the place in the table. Each step shows one entry and looks at the
// next, so the turn ends in the step that shows its last animation, with no empty frame after it.
TEST_F(ActorCommands, TurnsStepThroughTheTurnTableUntilItsEnd) {
    // Each entry holds its own index, so the animation shown tells which entry was read.
    for (size_t i = 0; i < kFieldTurnAnimations; ++i) {
        g_field_actor_turn_animations[i] = static_cast<uint8_t>(i);
    }
    g_field_actor_turn_animations[8] = kFieldTurnEnd;
    struct Case {
        const char *name;
        uint8_t from;
        std::vector<int> animations;
    };
    // From 5 the turn shows 5, 6 and 7 and stops before the end mark at 8. From 45 there is no
    // mark, and the table's end after 47 stops it. From 60 nothing may be read.
    const Case cases[] = {
        {"to the entry before a 255", 5, {5, 6, 7}},
        {"the next entry is 255 at once", 7, {7}},
        {"a table with no 255 after it ends at its end", 45, {45, 46, 47}},
        {"a place past the table ends at once", 60, {}},
    };
    // A value that no entry holds here, put into the animation before each step so that a step
    // which shows nothing can be told from one which shows an entry.
    constexpr uint8_t kUnchanged = 0xEE;
    for (const Case &c : cases) {
        FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_TURN, c.from);
        std::vector<int> shown;
        while (actor.command == FIELD_ACTOR_COMMAND_TURN && shown.size() < 10) {
            actor.animation = kUnchanged;
            steps(1);
            if (actor.animation != kUnchanged) {
                shown.push_back(actor.animation);
            }
        }
        EXPECT_EQ(c.animations, shown) << c.name;
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command) << c.name;
        EXPECT_EQ(0, actor.command_param) << c.name;
    }
    // An actor with actions only turns around.
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_TURN, 12);
    g_field_resource_entries[3].flags = FieldResourceEntry::kHasActionsBit;
    actor.animation = 0x05;
    steps(1);
    // Just the facing bit is flipped, 0x05 to 0x85. The table entry 12 named by the parameter is
    // not used.
    EXPECT_EQ(0x85, actor.animation);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
    EXPECT_EQ(1, actor.animation_state);
}

// The parameter is the index of the actor to follow. The follower copies its position until the
// actor is gone, the index is out of range, or the removal delay has run out with no tracks left.
TEST_F(ActorCommands, AttachedActorsFollowUntilTheyAreRemoved) {
    struct Case {
        const char *name;
        uint8_t followed;
        uint8_t removal_delay;
        bool tracks;
        bool followed_present;
        bool removed;
    };
    // The two bad indices come with tracks, a delay of 3 and a present actor 5, so nothing but the
    // index can cause the removal. A delay of 1 runs out within the one step taken.
    const Case cases[] = {
        {"following", 5, 3, false, true, false},
        {"the countdown runs out without tracks", 5, 1, false, true, true},
        {"tracks keep it", 5, 0, true, true, false},
        {"the followed actor is gone", 5, 3, true, false, true},
        {"an index past the actors", 13, 3, true, true, true},
        {"an index from the image far past them", 200, 3, true, true, true},
    };
    for (const Case &c : cases) {
        fresh();
        // Placed before the follower, because commanded() clears the recording as its last act.
        FieldActor &followed = place(5, 50);
        followed.x = 1111;
        followed.y = -22;
        followed.z = 3333;
        followed.presence = c.followed_present ? 0 : FieldActor::kAbsent;
        FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_ATTACHED, c.followed);
        actor.removal_delay = c.removal_delay;
        if (c.tracks) {
            g_field_fakes.objects_with_tracks.insert(3);
        }
        steps(1);
        EXPECT_EQ(c.removed ? FieldActor::kAbsent : 0, actor.presence) << c.name;
        const Calls stop = {{"field_stop_actor_animations_for_object", {3, 0}}};
        EXPECT_EQ(c.removed ? stop : Calls{}, g_field_fakes.calls) << c.name;
        if (!c.removed) {
            // An exact copy, height included, with no offset.
            EXPECT_EQ((std::vector<int32_t>{1111, -22, 3333}), (std::vector<int32_t>{actor.x, actor.y, actor.z})) << c.name;
        }
    }
}

TEST_F(ActorCommands, RetiringBoundWaitsAndTheEndOfAnInstrument) {
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_RETIRE);
    // The delay runs down while the tracks still hold the actor: after two steps with tracks, a
    // single step without them removes it.
    actor.removal_delay = 2;
    g_field_fakes.objects_with_tracks.insert(3);
    steps(2);
    EXPECT_EQ(0, actor.presence) << "its tracks still run";
    g_field_fakes.objects_with_tracks.clear();
    steps(1);
    EXPECT_EQ(FieldActor::kAbsent, actor.presence);

    commanded(FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR);
    // The wait looks at the slot of binding 2 and ends in the first step that finds it inactive.
    g_field_actor_bindings[2].slot = 44;
    g_field_actor_slots[44].active = 1;
    steps(2);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR, actor.command);
    g_field_actor_slots[44].active = 0;
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);

    commanded(FIELD_ACTOR_COMMAND_INSTRUMENT_END);
    actor.animation = 0x80 | 15;
    actor.animation_state = 0;
    // Fills the sequence bits, so that reading 0 afterwards shows that they were cleared.
    object().movement.word = FieldMovementWord::kSequenceMask;
    steps(1);
    // When the old animation is over the command starts animation 49, facing kept, and stays until
    // that has played too. It therefore takes two ended animations to finish.
    EXPECT_EQ(0x80 | 49, actor.animation & 0xFF);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_INSTRUMENT_END, actor.command);
    EXPECT_EQ(0u, object().movement.sequence());
    actor.animation_state = 0;
    steps(1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
}

// Nothing happens while a play is left. Then the actor goes to animation 2, facing kept, and the
// reload is finished before the binding is updated and the sequence animation restarted.
TEST_F(ActorCommands, IdlingAfterAnAnimationOrAReload) {
    FieldActor &actor = commanded(FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD);
    actor.animation = 0x80 | 9;
    steps(1);
    EXPECT_TRUE(g_field_fakes.calls.empty()) << "the animation still plays";
    actor.animation_state = 0;
    object().movement.word = FieldMovementWord::kSequenceMask;
    steps(1);
    const Calls expected = {{"field_finish_party_slot_reload", {3}},
                            {"field_update_sequence_actor_binding", {3, 1}},
                            {"field_restart_sequence_animation", {3}}};
    EXPECT_EQ(expected, g_field_fakes.calls);
    EXPECT_EQ(0x82, actor.animation);
    EXPECT_EQ(0u, object().movement.sequence());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);

    commanded(FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION).animation_state = 0;
    steps(1);
    // Without a reload the steps are the same less the first call, so the expected list is reused
    // from its second entry.
    EXPECT_EQ(Calls(expected.begin() + 1, expected.end()), g_field_fakes.calls);
}

// ---------------------------------------------------------------------------------------------------
// The tint pass.

TEST_F(ActorFrame, TintsBlinkAndInvulnerabilityFollowsTheBoundAnimation) {
    struct Case {
        const char *name;
        std::function<void(FieldObjectState &)> set;
        uint8_t part_red;  // 0: left alone (the part starts at 7)
        bool invulnerable;
    };
    // The blink follows bit 2: a timer of 6 has it set and is dim, a timer of 3 has not and is
    // full. The bound cases in a battle take the same bit from the frame counter, 4 against 3.
    const Case cases[] = {
        {"a timed tint, dim half", [](FieldObjectState &o) { o.tint_timer = 6; }, 156, true},
        {"a timed tint, full half", [](FieldObjectState &o) { o.tint_timer = 3; }, 200, true},
        {"the last frame of a timed tint", [](FieldObjectState &o) { o.tint_timer = 1; }, 200, false},
        {"defeated", [](FieldObjectState &o) { o.current_hp.word = 0; }, 0, false},
        {"hidden", [](FieldObjectState &o) { o.contact.word = FieldContactWord::kAnimationHiddenBit; }, 0, false},
        {"action pending", [](FieldObjectState &o) { o.contact.word = FieldContactWord::kActionPendingBit; }, 200, false},
        {"bound, no battle", [](FieldObjectState &) { g_field_actor_bindings[2] = {2, 0, 0, 4, 0}; }, 0, false},
        {"bound in a battle, bit 2 of the frame", [](FieldObjectState &) {
             g_field_actor_bindings[2] = {2, 0, 0, 4, 0};
             g_field_active_group = 1;
             g_frame_counter = 4;
         }, 156, true},
        {"bound in a battle, full frame", [](FieldObjectState &) {
             g_field_actor_bindings[2] = {2, 0, 0, 4, 0};
             g_field_active_group = 1;
             g_frame_counter = 3;
         }, 200, true},
        {"nothing", [](FieldObjectState &) {}, 200, false},
    };
    for (const Case &c : cases) {
        fresh();
        place(4, 40);
        FieldObjectState &object = g_field_object_states[4];
        object.current_hp.word = 10;
        object.tint_red = 200;
        // Starts set, so each false in the table means that the pass cleared it.
        object.movement.set_invulnerable(true);
        g_field_object_parts[4].tint_red = 7;
        c.set(object);
        // Read after the case has set it and before the pass counts it down.
        const uint8_t timer = object.tint_timer;
        field_update_object_tints();
        EXPECT_EQ(c.part_red == 0 ? 7 : c.part_red, g_field_object_parts[4].tint_red) << c.name;
        EXPECT_EQ(c.invulnerable, object.movement.invulnerable()) << c.name;
        // A timer at 0 stays at 0; counting down from there would wrap the byte to 255 and start a
        // long tint.
        EXPECT_EQ(timer == 0 ? 0 : timer - 1, object.tint_timer) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing.

TEST_F(ActorFrame, DrawnActorsAreLinkedByDepthAndHiddenOnesLeaveTheirCollisionWord) {
    FieldActor &near = place(0, 6);
    near.x = 256 * 40;
    near.z = 512 * 30;  // depth entry 120
    near.frame_data = image_;
    FieldActor &far = place(1, 7);
    far.x = 256 * 90;
    // By the same ratio as the near actor, 512 × 100 / 128 gives depth entry 400, well behind 120.
    far.z = 512 * 100;
    far.tint_red = 50;
    // The flag is carried in the frame address itself and selects field_render_effect_frame16
    // instead of the 8-bit renderer.
    far.frame_data = image_ | FieldActor::kFrame16Bit;
    FieldActor &hidden = place(2, 8);
    hidden.presence = FieldActor::kHidden;
    hidden.frame_data = image_;
    place(3, 9).frame_data = 0;  // a frame the tables could not give
    // The absent object and the hidden one start from the same collision value, so the checks at
    // the end show how differently they are treated.
    g_field_object_states[5].collision = {3, 4};
    g_field_object_states[2].collision = {3, 4};

    kesh::test::FieldFrameHalf half;
    field_render_actor_objects(&half.context);

    EXPECT_EQ((Calls{{"field_render_effect_frame8", {0, 0}}, {"field_render_effect_frame16", {1, 0}}}), g_field_fakes.calls);
    // One tile for each rendered actor, so nothing was allocated for the hidden actor or the one
    // without a frame.
    EXPECT_EQ(2 * sizeof(TILE), half.used());
    // The far actor's entry is higher, so it is drawn first.
    const std::vector<std::string> drawn = kesh::test::draw_frame_half(half);
    // The first tile's red byte 0x32 is the far actor's tint of 50. Its x of 0xFA = 250 against
    // 0xC8 = 200 matches the 50 map units between the two, one pixel a unit.
    EXPECT_EQ((std::vector<std::string>{"PushPrim 60808032 000c00fa 00100010", "PushPrim 60808080 005200c8 00100010"}),
              drawn);
    // The struct is compared as one 32-bit word, so its size must stay at four bytes. A hidden
    // actor is not drawn, yet its collision word and bounds are still written.
    EXPECT_EQ(0x00100000u, std::bit_cast<uint32_t>(g_field_object_states[2].collision));
    EXPECT_EQ((std::vector<int16_t>{-8, -15, 8, 0}),
              (std::vector<int16_t>{g_field_object_states[2].bounds.left, g_field_object_states[2].bounds.top,
                                    g_field_object_states[2].bounds.right, g_field_object_states[2].bounds.bottom}));
    EXPECT_EQ(0u, std::bit_cast<uint32_t>(g_field_object_states[5].collision)) << "absent";
}

}  // namespace
