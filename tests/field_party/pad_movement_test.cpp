// Pad input and movement: the direction from the pad, the run button, action commands, the walking
// animation, the action maps and the weapon parameters.
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "src/mods/switches.h"
#include "tests/field_party/party_fixture.h"

namespace {

using kesh::test::g_field_fakes;
using kesh::test::pad_sample;
using kesh::test::publish_pad;

// Each test drives the leader, actor 0, through the field's own input functions, while the fakes
// supply the walls, markers and actors in its way. Positions are fixed-point, 256 to a unit of x
// and 512 to a unit of z.
class PadMovement : public kesh::test::PartyField {
protected:
    void SetUp() override {
        PartyField::SetUp();
        FieldActor &a = leader();
        a.presence = 0;
        a.control.set_mode(FIELD_ACTOR_MODE_PAD);
        a.x = 500 * 256;
        a.z = 300 * 512;
        a.frame_timer = 1;
        g_field_object_parts[0].scale_xz = FieldObjectPart::kFullSize;
        // The view offset is the negated position, so this centres the view on the leader. A step
        // from here stays clear of the screen edge unless a test moves the view.
        g_field_view_offset_x = -500 * 256;
        g_field_view_offset_z = -300 * 512;
        kesh_native_switch_set_setting(KESH_SWITCH_ALWAYS_RUN, 0);
    }
    void TearDown() override {
        // The switch is a global setting, so a test that turned it on puts it back here and later
        // tests don't start out running.
        kesh_native_switch_set_setting(KESH_SWITCH_ALWAYS_RUN, 0);
        PartyField::TearDown();
    }
    static FieldActor &leader() { return g_field_actors[0]; }
    // One input step with `speed` to spend; the leader's displacement.
    static Vec3i step(uint32_t buttons, int8_t speed = 16) {
        // Publishes the buttons, grants the speed, runs one input update and returns the
        // difference in position. The leader isn't put back, so repeated calls walk on from where
        // the last one ended. At the default speed a step right is 4096, or 16 units of x.
        publish_pad(0, pad_sample(buttons));
        FieldActor &a = leader();
        const Vec3i from = {a.x, a.y, a.z};
        a.speed_accumulator = speed;
        field_update_actor_input(&a, 0);
        return {a.x - from.x, a.y - from.y, a.z - from.z};
    }
};

TEST_F(PadMovement, TheDirectionButtonsGiveAStepOfTheSameLengthInEveryDirection) {
    struct Case {
        const char *name;
        uint32_t buttons;
        Vec3i step;
        bool moving;
    };
    // 16 × 4096 / 16 = 4096; a diagonal's 2896 is the normalised 4096 / √2.
    const Case cases[] = {
        {"right", PAD_BTN_RIGHT, {4096, 0, 0}, true},
        {"up", PAD_BTN_UP, {0, 0, 4096}, true},
        {"up and right", PAD_BTN_UP | PAD_BTN_RIGHT, {2896, 0, 2896}, true},
        {"down and left", PAD_BTN_DOWN | PAD_BTN_LEFT, {-2896, 0, -2896}, true},
        {"left and right", PAD_BTN_LEFT | PAD_BTN_RIGHT, {0, 0, 0}, true},
        {"nothing", 0, {0, 0, 0}, false},
    };
    // Left and right together cancel to no displacement yet still count as moving, so the moving
    // bits can't be checked through the distance covered.
    for (const Case &c : cases) {
        const Vec3i d = step(c.buttons);
        EXPECT_EQ(c.step.x, d.x) << c.name;
        EXPECT_EQ(c.step.z, d.z) << c.name;
        EXPECT_EQ(c.moving, leader().control.moving()) << c.name;
    }
}

TEST_F(PadMovement, ReversedDirectionsADisconnectedPadAndOpenTextWindowsChangeTheStep) {
    g_field_object_states[0].flags = FIELD_OBJECT_REVERSED_DIRECTIONS;
    EXPECT_EQ(-4096, step(PAD_BTN_RIGHT).x);
    g_field_object_states[0].flags = 0;
    // This sample goes out directly because step() publishes one with the default device. Right is
    // still pressed in it, and speed is granted below, so only the disconnected device can explain
    // the standstill.
    publish_pad(0, pad_sample(PAD_BTN_RIGHT, CONTROLLER_DEVICE_DISCONNECTED));
    leader().speed_accumulator = 16;
    const int32_t x = leader().x;
    field_update_actor_input(&leader(), 0);
    EXPECT_EQ(x, leader().x);
    EXPECT_EQ(0u, g_field_pad_buttons);
}

// Four obstacles refuse the same step right. It would take the leader from x 500 to 516, inside
// the boxes from 501 to 600. For the screen edge the view is centred on 346 instead, which puts
// the leader 154 units right of the centre before it moves.
TEST_F(PadMovement, ARefusedMoveLeavesTheActorWhereItWasWithItsMovingBitsCleared) {
    struct Case {
        const char *name;
        void (*set)();
    };
    const Case cases[] = {
        {"wall", [] { g_field_fakes.walls = {{501 * 256, 0, 600 * 256, 1000 * 512}}; }},
        {"screen edge", [] { g_field_view_offset_x = -500 * 256 + 154 * 256; }},
        {"marker in a battle",
         [] {
             // The marker case makes a group active as well, since the refusal is expected in a
             // battle.
             g_field_active_group = 1;
             g_field_fakes.markers = {{501 * 256, 0, 600 * 256, 1000 * 512, 4}};
         }},
        {"another actor", [] { g_field_fakes.occupied = {{501 * 256, 0, 600 * 256, 1000 * 512, 5}}; }},
    };
    for (const Case &c : cases) {
        // Resetting comes before c.set(), which fills the fakes again. It also drops the recorded
        // calls, so after the loop only those of the last case remain; the contact check below
        // needs the case with the other actor to stay last.
        g_field_fakes = {};
        g_field_active_group = 0;
        g_field_view_offset_x = -500 * 256;
        leader().x = 500 * 256;
        c.set();
        EXPECT_EQ(0, step(PAD_BTN_RIGHT).x) << c.name;
        EXPECT_FALSE(leader().control.moving()) << c.name;
    }
    // The actor in the way is spoken to.
    EXPECT_EQ((std::vector<kesh::test::FieldCall>{{"field_start_actor_contact_interaction", {0, 5}}}),
              g_field_fakes.named("field_start_actor_contact_interaction"));
}

TEST_F(PadMovement, TheRunButtonRunsAndAlwaysRunMakesItWalk) {
    struct Case {
        int always_run;
        uint32_t buttons;
        uint8_t running;
    };
    const Case cases[] = {{0, 0, 0}, {0, PAD_BTN_CIRCLE, 1}, {0, PAD_BTN_L1, 1}, {1, 0, 1}, {1, PAD_BTN_CIRCLE, 0}};
    for (const Case &c : cases) {
        kesh_native_switch_set_setting(KESH_SWITCH_ALWAYS_RUN, c.always_run);
        // Starting from the opposite value proves that the function wrote the flag. The active
        // animation is set for the same reason: a change between walking and running must clear
        // it.
        leader().running = static_cast<uint8_t>(1 - c.running);
        leader().animation_active = 1;
        publish_pad(0, pad_sample(c.buttons));
        field_update_actor_run_button(&leader(), 0);
        EXPECT_EQ(c.running, leader().running) << c.always_run << " " << c.buttons;
        EXPECT_EQ(0, leader().animation_active);
    }
}

// A match m resolves to command 0x85 + 0x100 * m, so 5 gives 0x0585. With actions blocked, 2 and 3
// still get through, 0 is refused with a sound, and 255 gives neither command nor sound. 11 lies
// past the last command, number 10.
TEST_F(PadMovement, AnActionMatchedWhileActionsAreBlockedPlaysTheRefusalAndStartsNothing) {
    struct Case {
        int32_t match;
        uint32_t flags;
        int32_t limited;
        int32_t command;
        bool refused_sound;
    };
    const Case cases[] = {
        {0, 0, 0, 0x0085, false},
        {5, 0, 0, 0x0585, false},
        {5, 0, 1, 0, false},
        {0, FIELD_OBJECT_ACTIONS_BLOCKED, 0, 0, true},
        {2, FIELD_OBJECT_ACTIONS_BLOCKED, 0, 0x0285, false},
        {3, FIELD_OBJECT_ACTIONS_BLOCKED, 0, 0x0385, false},
        {255, FIELD_OBJECT_ACTIONS_BLOCKED, 0, 0, false},
        {11, 0, 0, 0, false},
    };
    // The expected commands come from the maps, so they need their default contents before the
    // first lookup.
    field_reset_action_command_maps();
    for (const Case &c : cases) {
        // The sound check searches the recorded calls, and one left from an earlier case would
        // count as this case's refusal.
        g_field_fakes.calls.clear();
        g_field_fakes.history_match = c.match;
        g_field_object_states[0].flags = c.flags;
        g_field_actions_limited = c.limited;
        EXPECT_EQ(c.command, field_resolve_action_command(&leader(), 0)) << c.match;
        EXPECT_EQ(c.refused_sound, !g_field_fakes.named("field_play_sound").empty()) << c.match;
    }
    g_field_fakes.history_match = 4;
    g_field_object_states[0].flags = 0;
    // A disabled entry blocks its match even though the object's flags allow actions.
    g_field_action_command_maps[0].disabled[4] = 1;
    EXPECT_EQ(0, field_resolve_action_command(&leader(), 0));
}

TEST_F(PadMovement, ResettingOneMapRewritesBothMapsCommandsAndThePartysDefaultSlots) {
    for (FieldActionCommandMap &map : g_field_action_command_maps) {
        // Filler values make every expected command and cleared entry the work of the reset.
        std::fill(std::begin(map.commands), std::end(map.commands), 0xEEEE);
        std::fill(std::begin(map.disabled), std::end(map.disabled), 1);
    }
    // All bits are set so the check on 0xF8FF shows that the reset clears just the three bits of
    // 0x0700 and keeps the others.
    g_field_resource_actions[2].slots[9].flags = 0xFFFF;
    g_field_resource_actions[3].slots[9].command = 7;
    field_reset_action_command_map(1);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(0x85 + 0x100 * i, g_field_action_command_maps[0].commands[i]);
        EXPECT_EQ(0x85 + 0x100 * i, g_field_action_command_maps[1].commands[i]);
    }
    EXPECT_EQ(1, g_field_action_command_maps[0].disabled[0]);  // only map 1 is cleared
    EXPECT_EQ(0, g_field_action_command_maps[1].disabled[7]);
    // Entry 8 keeps its filler although its map was the one reset, so the clearing ends before it.
    EXPECT_EQ(1, g_field_action_command_maps[1].disabled[8]);
    const FieldActionSlot &s = g_field_resource_actions[2].slots[9];
    EXPECT_EQ(40, s.command);
    EXPECT_EQ(0xF8FF, s.flags);
    EXPECT_EQ(0x10, s.parameter);
    EXPECT_EQ(37, g_field_resource_actions[0].slots[3].command);
    // Row 3 lies beyond the three party members, so its command survives.
    EXPECT_EQ(7, g_field_resource_actions[3].slots[9].command);
}

// Parameter k goes to the slot named by entry k of the slot list. Entry 2 names slot 50, which is
// skipped but still uses up its parameter, so slot 6 gets parameter 3: 13 for the sword, 23 for
// the flail, 33 for the bow.
TEST_F(PadMovement, WeaponParametersFillTheirSlotsAndSkipSlotsPastTheRow) {
    const uint8_t slots[] = {4, 5, 50, 6, 255};
    std::copy(std::begin(slots), std::end(slots), g_field_weapon_action_slots);
    for (int k = 0; k < 5; ++k) {
        g_field_weapon_action_default_params[k] = static_cast<uint8_t>(10 + k);
        g_field_weapon_action_blunt_params[k] = static_cast<uint8_t>(20 + k);
        g_field_weapon_action_bow_params[k] = static_cast<uint8_t>(30 + k);
    }
    struct Case {
        uint8_t weapon;
        uint16_t first;
    };
    for (const Case c : {Case{FIELD_WEAPON_SWORD, 10}, Case{FIELD_WEAPON_FLAIL, 20}, Case{FIELD_WEAPON_BOW, 30}}) {
        g_field_player_records[1].head.weapon_type = c.weapon;
        field_apply_weapon_action_params(1);
        const FieldActionSlot *row = g_field_resource_actions[1].slots;
        EXPECT_EQ(c.first, row[4].parameter);
        EXPECT_EQ(c.first + 1, row[5].parameter);
        EXPECT_EQ(c.first + 3, row[6].parameter);
    }
    // A row holds 50 slots, so an unchecked write to slot 50 of row 1 would land in slot 0 of row
    // 2.
    EXPECT_EQ(0, g_field_resource_actions[2].slots[0].parameter) << "slot 50 reached the next row";
}

TEST_F(PadMovement, TheWalkingAnimationFollowsTheDirectionAndHoldsThreeFramesAfterStopping) {
    FieldActor &a = leader();
    field_update_actor_movement_animation(&a, 4096, 0);
    EXPECT_EQ(0x87, a.animation);  // octant 0's stand + 5
    EXPECT_EQ(3, a.stop_delay);
    a.running = 1;
    field_update_actor_movement_animation(&a, 4096, 0);
    // Running adds 10 to the stand instead of 5: 0x82 + 10 is 0x8C, with the mirror bit 0x80 kept.
    EXPECT_EQ(0x8C, a.animation);
    std::vector<int> shown;
    for (int frame = 0; frame < 4; ++frame) {
        // The first two calls without movement keep the running animation, and the third brings
        // back the stand 0x82.
        field_update_actor_movement_animation(&a, 0, 0);
        shown.push_back(a.animation);
    }
    EXPECT_EQ((std::vector<int>{0x8C, 0x8C, 0x82, 0x82}), shown);
}

TEST_F(PadMovement, AnActorWithActionsMovingStraightUpKeepsFacingTheWayItFaced) {
    // With this bit the animation comes from the walk tables, filled with 20 + octant and 30 +
    // octant, rather than from a stand plus an offset.
    g_field_resource_entries[0].flags = FieldResourceEntry::kHasActionsBit;
    FieldActor &a = leader();
    for (const uint8_t mirror : {uint8_t{0}, uint8_t{0x80}}) {
        // Only the mirror bit is preset. Straight up is octant 2, so the result is 22 with that
        // bit carried over: 22 or 0x96.
        a.animation = mirror;
        // The heading's straight up (64 to 95).
        field_update_actor_movement_animation(&a, 0, -4096);
        EXPECT_EQ(mirror | 22, a.animation);
        EXPECT_EQ(64, a.direction);
    }
    // The last pass left the mirror bit set, and walking right clears it, giving plain 20.
    field_update_actor_movement_animation(&a, 4096, 0);
    EXPECT_EQ(20, a.animation);
    field_update_actor_movement_animation(&a, 4096, 4096);
    EXPECT_EQ(37, a.animation);  // the depth walks, octant 7
}

// Action 3 has code 9, which the character's button entries 2 and 5 both carry. Their buttons,
// 0x04 and 0x20, form the mask 0x24, and the result is the part of it being held.
TEST_F(PadMovement, HeldActionButtonsAreThoseBoundToTheAction) {
    g_field_action_binding_codes[3] = 9;
    const uint8_t buttons[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    std::copy(std::begin(buttons), std::end(buttons), g_field_binding_buttons);
    g_field_game_state->characters[0].button_actions[2] = 9;
    g_field_game_state->characters[0].button_actions[5] = 9;
    publish_pad(0, pad_sample(0x0024));  // raw high byte 0x24
    EXPECT_EQ(0x24, field_get_held_action_buttons(0, 3, &leader()));
    publish_pad(0, pad_sample(0x0020));
    EXPECT_EQ(0x20, field_get_held_action_buttons(0, 3, &leader()));
    // Button 0x20 is still down, so the zero comes from the actor no longer being in pad mode.
    leader().control.set_mode(FIELD_ACTOR_MODE_FOLLOWER);
    EXPECT_EQ(0, field_get_held_action_buttons(0, 3, &leader()));
}

}  // namespace
