// Hits, knock-downs, defeat and revival: the hit reaction and its step, the links, knock-down with the
// get-up countdown, jump, defeat and collapse, chain hits, the depth test, and a party member's fall in a
// battle through to its walk back to the party.
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/mods/switches.h"
#include "tests/field_motion/motion_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

// Exercises hit, defeat, jump, chain, depth and revival functions on a small field built in global
// tables, then compares the actor's command, its animation, its object's flags and the calls the
// fakes recorded. A test first installs the field, which marks all actors absent, then places the
// actors it needs and sets up their state; placing before installing would lose them. Table tests
// reset and install anew for every row, because the tables and the recorded calls are global and
// the expected calls are exact lists or counts. Most tests call one function directly; the battle
// test lets the field's own update carry a member from defeat to its walk back.
extern int32_t g_field_duel_mode;

namespace kesh::test {
namespace {

using Calls = std::vector<FieldCall>;
using Hits = MotionFixture;

// Used both as the actor's index and as its key, since the fixture places an actor with its index
// as key. It lies outside the party: scheduling a revival for it returns -1.
constexpr int kMonster = 4;
// The actor slot the fake hands out as free. It differs from the indices placed here, so an effect
// started in it can't be mistaken for one started on an object's own index.
constexpr int kSlot = 20;

// Runs one hit per row and tells three outcomes apart: a full reaction, a flinch that takes the
// hit command but shows animation 0, and no change at all.
TEST_F(Hits, AHitReactsUnlessWhatTheActorDoesKeepsItFromIt) {
    struct Row {
        const char *name;
        int index;
        std::function<void(FieldActor &, FieldObjectState &)> before;
        int16_t command;                  // afterwards
        std::vector<uint8_t> animations;  // any of these
        // False covers both the flinch and the untouched actor; command and animations tell those
        // two apart.
        bool full_reaction;               // the sequence binding let go, other animations stopped
    };
    const auto none = [](FieldActor &, FieldObjectState &) {};
    // Bit 0x80 of an animation is the mirror bit and has to survive a reaction: 0x83 becomes 0x80
    // + 11, and a flinch turns 0x85 into 0x80 but 5 into 0.
    const Row rows[] = {
        {"a guarded hit shows 11", kMonster, none, FIELD_ACTOR_COMMAND_HIT, {11}, true},
        {"an unguarded one 20 or 21", kMonster, [](FieldActor &, FieldObjectState &) {}, FIELD_ACTOR_COMMAND_HIT, {20, 21}, true},
        {"the mirror bit stays", kMonster, [](FieldActor &a, FieldObjectState &) { a.animation = 0x83; },
         FIELD_ACTOR_COMMAND_HIT, {0x80 + 11}, true},
        {"animation 68 changes nothing", kMonster, [](FieldActor &a, FieldObjectState &) { a.animation = 0x80 + 68; }, 0,
         {0x80 + 68}, false},
        {"a held object only flinches", kMonster,
         [](FieldActor &a, FieldObjectState &o) {
             // Mirrored on purpose, so the flinch shows that it replaces the animation number and
             // leaves the mirror bit alone.
             a.animation = 0x85;
             o.flags = 0x0004;
         },
         FIELD_ACTOR_COMMAND_HIT, {0x80}, false},
        {"so does one its animation hides", kMonster,
         [](FieldActor &a, FieldObjectState &o) {
             a.animation = 5;
             o.contact.set_animation_hidden(true);
         },
         FIELD_ACTOR_COMMAND_HIT, {0}, false},
        {"a defeated actor", kMonster,
         [](FieldActor &a, FieldObjectState &) {
             a.command = FIELD_ACTOR_COMMAND_DEFEATED;
             a.animation = 7;
         },
         FIELD_ACTOR_COMMAND_DEFEATED, {7}, false},
        {"flags 0x200", kMonster,
         [](FieldActor &a, FieldObjectState &o) {
             a.animation = 7;
             o.flags = FIELD_OBJECT_NO_HIT_REACTION;
         },
         0, {7}, false},
        {"its own binding in use", kMonster,
         [](FieldActor &a, FieldObjectState &) {
             a.animation = 7;
             // The entry names this object as its user, which is enough to keep the hit away. The
             // shared-binding row differs only in naming object 6, and there the actor reacts in
             // full.
             g_field_actor_bindings[2] = {FieldActorBinding::kLoaded, 0, 0, kMonster, kSlot};
         },
         0, {7}, false},
        {"its own binding in use with an action pending", kMonster,
         [](FieldActor &, FieldObjectState &o) {
             g_field_actor_bindings[2] = {FieldActorBinding::kLoaded, 0, 0, kMonster, kSlot};
             // A pending action outweighs the binding in use, so the same entry that blocked the
             // hit in the row before now lets it through. The full reaction then clears the
             // pending bit.
             o.contact.set_action_pending(true);
         },
         FIELD_ACTOR_COMMAND_HIT, {11}, true},
        {"a shared binding another object uses", kMonster,
         [](FieldActor &, FieldObjectState &) { g_field_actor_bindings[2] = {FieldActorBinding::kLoaded, 0, 0, 6, kSlot}; },
         FIELD_ACTOR_COMMAND_HIT, {11}, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install();
        FieldActor &actor = place(r.index);
        // Placing an actor gives it script 0 by default; here it is to have none while it is hit.
        actor.script_index = FieldActor::kNoScript;
        FieldObjectState &object = g_field_object_states[r.index];
        r.before(actor, object);
        // Added after the row's own setup, because some rows assign the flags outright and would
        // wipe it. The chain bit then shows whether the full reaction ran, as that is what clears
        // it.
        object.flags |= FIELD_OBJECT_COMBO_CHAIN;
        // The row's name decides the argument: a name containing "unguarded" passes 0, all others
        // pass 1. Renaming a row can therefore change what it tests.
        const bool guard = std::string(r.name).find("unguarded") == std::string::npos;
        field_start_actor_hit_reaction(&actor, guard ? 1 : 0);
        EXPECT_EQ(r.command, actor.command);
        EXPECT_NE(std::ranges::find(r.animations, actor.animation), r.animations.end()) << int(actor.animation);
        EXPECT_EQ(r.full_reaction ? 1u : 0u, g_field_fakes.named("field_update_sequence_actor_binding").size());
        EXPECT_EQ(r.full_reaction ? 1u : 0u, g_field_fakes.named("field_stop_actor_animations_for_object").size());
        EXPECT_EQ(r.full_reaction, (object.flags & FIELD_OBJECT_COMBO_CHAIN) == 0);
        if (r.full_reaction) {
            EXPECT_FALSE(object.contact.action_pending());
        }
    }
}

// Hits a member that may not react, then a linked monster, then the same member once it may react,
// all on one field, so the recorded calls add up over the three hits.
TEST_F(Hits, AHitMarksThePartysPanelOrShakesTheBosssAndLetsGoOfTheHeldObject) {
    install();
    FieldActor &member = place(1);
    FieldActor &boss = place(kMonster);
    place(5);
    // Set before the hit on this object, which is the one that starts the shake; the member's hit
    // before it has to leave the shake frame at 0.
    g_field_object_states[kMonster].hp_display.word = 0x80000010;
    g_field_object_states[kMonster].contact.set_linked(true);
    g_field_object_states[kMonster].linked_object_index = 5;
    // Object 5 is the one the monster is linked to. The monster's hit must undo both sides: its
    // own linked bit and the held flag here, or object 5 would stay held by nobody.
    g_field_object_states[5].flags = FIELD_OBJECT_FRAME_HELD;
    g_field_object_states[1].flags = FIELD_OBJECT_NO_HIT_REACTION;
    g_field_boss_hud_shake_frame = 0;
    field_start_actor_hit_reaction(&member, 0);
    EXPECT_EQ(5, g_field_player_records[1].hit_state) << "even when the member does not react";
    EXPECT_EQ(0, g_field_boss_hud_shake_frame);
    boss.y = -4000;
    boss.height = 6;
    field_start_actor_hit_reaction(&boss, 1);
    EXPECT_EQ(5, g_field_boss_hud_shake_frame);
    EXPECT_FALSE(g_field_object_states[kMonster].contact.linked());
    EXPECT_EQ(0u, g_field_object_states[5].flags);
    // Heights count in steps of 256 of y, and up is negative: -4000 - 6 × 256 = -5536. The new
    // frame has height 0, so nothing is added back.
    EXPECT_EQ(-4000 - 6 * 256, boss.y) << "lifted by its frame's height, lowered by the new frame's (0)";

    // The second member's reaction clears its command history.
    g_field_object_states[1].flags = 0;
    // With the flags cleared the member now reacts. The single recorded history clear shows that
    // neither its first hit, which it ignored, nor the monster's hit cleared one.
    g_field_object_states[1].retry_count = 2;
    member.variant = 3;
    field_start_actor_hit_reaction(&member, 1);
    EXPECT_EQ((Calls{{"field_command_history_clear", {1}}}), g_field_fakes.named("field_command_history_clear"));
    EXPECT_EQ(0, g_field_object_states[1].retry_count);
    EXPECT_EQ(0, member.variant);
}

// The step lowers the actor by 2048 a frame and stops at the ground, y 0: -5000, -2952, -904, then
// 0 instead of 1144. Reaching the ground does not end the command; an animation state of 0 does,
// and then the actor is put on the ground at once, whatever height is left.
TEST_F(Hits, TheHitStepBringsTheActorDownAndEndsWithItsAnimation) {
    install();
    FieldActor &actor = place(0);
    actor.command = FIELD_ACTOR_COMMAND_HIT;
    actor.animation_state = 1;
    actor.y = -5000;
    field_update_hit_reaction(&actor);
    EXPECT_EQ(-2952, actor.y);
    field_update_hit_reaction(&actor);
    field_update_hit_reaction(&actor);
    EXPECT_EQ(0, actor.y);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_HIT, actor.command);
    actor.animation_state = 0;
    actor.y = -100;
    field_update_hit_reaction(&actor);
    EXPECT_EQ(0, actor.command);
    EXPECT_EQ(0, actor.y);
    // One call in all, so the three steps with the animation still running let go of nothing. The
    // same holds for the restart and the history clear below.
    EXPECT_EQ((Calls{{"field_update_sequence_actor_binding", {0, 1}}}), g_field_fakes.named("field_update_sequence_actor_binding"));
    EXPECT_EQ((Calls{{"field_restart_sequence_animation", {0}}}), g_field_fakes.named("field_restart_sequence_animation"));
    EXPECT_EQ((Calls{{"field_command_history_clear", {0}}}), g_field_fakes.named("field_command_history_clear"));
}

// A member a script knocks down stays down until a revival is scheduled; it then gets up on the frame its
// delay runs out, with the stored animation, effect and sound, at full hit points.
TEST_F(Hits, AKnockedDownMemberStaysDownUntilARevivalIsScheduled) {
    install();
    FieldActor &member = place(1);
    member.x = member.z = 20000;  // on screen
    place(kMonster);
    // A delay left over from before. The knock-down has to zero it, otherwise the countdown would
    // raise the member during the hundred frames below.
    g_field_player_records[1].revive_delay = 50;
    g_field_object_states[kMonster].contact.set_linked(true);
    g_field_object_states[kMonster].linked_object_index = 1;
    g_field_object_states[1].flags = FIELD_OBJECT_FRAME_HELD;
    g_field_object_states[1].maximum_hp = 300;
    // The top byte must survive the revival, which replaces only the hit points below it.
    g_field_object_states[1].hp_display.word = 0x05000000;
    ASSERT_EQ(0, field_knock_down_actor_by_key(1));
    EXPECT_EQ(FIELD_ACTOR_COMMAND_KNOCKED_DOWN, member.command);
    EXPECT_EQ(29, member.animation);
    EXPECT_EQ(0, g_field_player_records[1].revive_delay);
    EXPECT_FALSE(g_field_object_states[kMonster].contact.linked()) << "whoever held it lets go";
    EXPECT_EQ(0u, g_field_object_states[1].flags);
    EXPECT_EQ((Calls{{"field_stop_actor_slot", {1, kFieldObjectStatusSlot + 1, 1}}}), g_field_fakes.named("field_stop_actor_slot"));
    EXPECT_EQ((Calls{{"field_release_actor_binding", {1}}}), g_field_fakes.named("field_release_actor_binding"));
    EXPECT_TRUE(member.control.play_once());
    // With a delay of 0 the countdown never starts, so no number of frames gets the member up.
    for (int frame = 0; frame < 100; ++frame) {
        field_update_actor_command(&member);
    }
    EXPECT_EQ(FIELD_ACTOR_COMMAND_KNOCKED_DOWN, member.command);

    g_field_fakes.free_slot = kSlot;
    // The arguments are the key, animation 30, effect 44, sound 7 and a delay of 3 frames. They
    // are stored now and used when the delay runs out: two updates leave the member down and the
    // third raises it.
    ASSERT_EQ(0, field_schedule_actor_revive(1, 30, 44, 7, 3));
    EXPECT_EQ(-1, field_schedule_actor_revive(kMonster, 30, 44, 7, 3)) << "only party members";
    for (int frame = 0; frame < 2; ++frame) {
        field_update_actor_command(&member);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_KNOCKED_DOWN, member.command);
    }
    // A battle runs: the member's getting up counts on the party's side (a 4-bit counter of the runtime's words).
    constexpr uint8_t kVarWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};
    // The counter is read back as a script variable further down, and that needs the width table
    // in place, both for the update that counts and for the reading.
    std::copy(std::begin(kVarWidths), std::end(kVarWidths), g_field_script_var_widths);
    std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
    g_field_battle_context.records[1].meta.set_id(1);
    g_field_battle_context.records[1].meta.set_ally(true);
    // The battle is set for the one update that raises the member and taken away right after, so
    // the count of standing members comes from that frame alone.
    g_field_battle = &g_field_battle_context;
    field_update_actor_command(&member);
    g_field_battle = nullptr;
    EXPECT_EQ(0, member.command);
    EXPECT_EQ(30, member.animation);
    EXPECT_EQ(0, g_field_player_records[1].revive_delay);
    EXPECT_EQ(0, g_field_player_records[1].revive_time);
    EXPECT_EQ((Calls{{"field_start_builtin_animation", {1, kSlot, 44}}}), g_field_fakes.named("field_start_builtin_animation"));
    EXPECT_EQ(static_cast<uint32_t>(kSlot), g_field_object_states[1].contact.animation_actor_index());
    EXPECT_EQ((Calls{{"field_play_sound", {7, 128}}}), g_field_fakes.named("field_play_sound"));
    EXPECT_EQ(1, field_get_script_var(0, FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_EQ(300u, g_field_object_states[1].current_hp.word);
    // The kept top byte 0x05 over the new hit points: 300 is 0x12C.
    EXPECT_EQ(0x0500012Cu, g_field_object_states[1].hp_display.word);
    EXPECT_EQ(60, g_field_object_states[1].tint_timer);
    EXPECT_TRUE(g_field_object_states[1].movement.invulnerable());
    EXPECT_TRUE(g_field_fakes.named("field_get_up_without_healing").empty());
    EXPECT_TRUE(g_field_fakes.named("field_collision_find_path").empty()) << "on screen: no walk back";
}

// Here -1 stands for no animation, effect or sound of its own, and the delay of 1 makes the very
// next update the one that raises the member. With the switch held, that update goes through the
// get-up call that does not heal.
TEST_F(Hits, WithoutNaturalHealingAMemberGetsUpWithTheGetUpValue) {
    install();
    FieldActor &member = place(2);
    member.x = member.z = 20000;
    field_knock_down_actor(&member, 0);
    field_schedule_actor_revive(2, -1, -1, -1, 1);
    // Held around the update alone, so that tests run later in the same process find it off again.
    kesh_native_switch_hold(KESH_SWITCH_NO_NATURAL_HEALING, 1);
    field_update_actor_command(&member);
    kesh_native_switch_hold(KESH_SWITCH_NO_NATURAL_HEALING, 0);
    EXPECT_EQ(0, member.command);
    EXPECT_EQ(0, member.animation) << "animation -1 shows the standing one";
    EXPECT_TRUE(g_field_fakes.named("field_start_builtin_animation").empty());
    EXPECT_TRUE(g_field_fakes.named("field_play_sound").empty());
    EXPECT_EQ((Calls{{"field_get_up_without_healing", {2}}}), g_field_fakes.named("field_get_up_without_healing"));
}

// Starts a defeat and calls the collapse directly, without running the delay's frames. The
// stay-down flag and the kind of defeat animation together choose the command that follows; a
// hidden object skips both and is defeated at once.
TEST_F(Hits, ACollapseEndsAsTheObjectsFlagsAndDefeatAnimationSay) {
    struct Row {
        const char *name;
        // With 12 the collapse starts built-in animation 12 in the object's status slot; with
        // 0x8005 it starts none and takes one of the commands for a bound animation.
        uint16_t bound_animation_flags;
        uint32_t flags;
        bool hidden;
        int16_t command;
        Calls builtin;
    };
    const Row rows[] = {
        {"a built-in defeat animation", 12, 0, false, FIELD_ACTOR_COMMAND_DEFEATED,
         {{"field_start_builtin_animation", {kMonster, kFieldObjectStatusSlot + kMonster, 12}}}},
        {"a bound defeat animation", 0x8005, 0, false, FIELD_ACTOR_COMMAND_DEFEAT_WAIT, {}},
        {"an object that stays down", 12, FIELD_OBJECT_NO_HIT_REACTION, false, FIELD_ACTOR_COMMAND_KNOCKED_DOWN,
         {{"field_start_builtin_animation", {kMonster, kFieldObjectStatusSlot + kMonster, 12}}}},
        {"a bound one that stays down", 0x8005, FIELD_OBJECT_NO_HIT_REACTION, false, FIELD_ACTOR_COMMAND_DEFEAT_BOUND, {}},
        {"an object its animation hides", 0x8005, 0, true, FIELD_ACTOR_COMMAND_DEFEATED, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install();
        FieldActor &actor = place(kMonster);
        g_field_resource_entries[kMonster].bound_animation_flags = r.bound_animation_flags;
        // The extra bit 0x1000 is there to be dropped: starting the defeat must leave just the
        // row's own flag, if it has one.
        g_field_object_states[kMonster].flags = r.flags | 0x1000;
        g_field_object_states[kMonster].contact.set_animation_hidden(r.hidden);
        field_start_actor_defeat(&actor, 31);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, actor.command);
        EXPECT_EQ(r.flags, g_field_object_states[kMonster].flags) << "only 0x200 is kept";
        EXPECT_EQ(31, g_field_object_states[kMonster].idle_animation);
        field_collapse_defeated_actor(&actor);
        EXPECT_EQ(r.command, actor.command);
        EXPECT_EQ(r.builtin, g_field_fakes.named("field_start_builtin_animation"));
    }
}

// The arguments are the key, direction 96, animation 6 and the command's parameter 9. The mirror
// bit comes from the animation shown before, so 0x82 turns into 0x86.
TEST_F(Hits, AJumpKeepsTheFacing) {
    install();
    FieldActor &actor = place(kMonster);
    actor.animation = 0x82;
    ASSERT_EQ(0, field_start_actor_jump_by_key(kMonster, 96, 6, 9));
    EXPECT_EQ(FIELD_ACTOR_COMMAND_JUMP, actor.command);
    EXPECT_EQ(0x86, actor.animation);
    EXPECT_EQ(96, actor.direction);
    EXPECT_EQ(9, actor.command_param);
    EXPECT_EQ(1, actor.animation_state);
}

// A weapon whose limit is 4 breaks the combo at the fourth counted hit: WAIT for 30 frames with animation 19
// played backwards; weapon types past the table's twelve are never broken off.
TEST_F(Hits, AChainIsBrokenOffAtItsWeaponsLimit) {
    struct Row {
        const char *name;
        int index;
        uint8_t weapon;
        int breaks_at;  // 0: never within 6 hits
    };
    const Row rows[] = {
        {"the hero's limit of 4", 0, 2, 4},
        {"the second member's limit of 2", 1, 5, 2},
        {"weapon type 12 has no limit", 0, 12, 0},
        {"weapon type 63 has no limit", 1, 63, 0},
        {"the third member only counts", 2, 2, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install();
        // Every other entry gets 9, more than the 6 hits tried, so a break can come only from the
        // two entries set below. Reading the wrong entry would show as a chain that never breaks.
        std::fill(std::begin(g_field_weapon_chain_limits), std::end(g_field_weapon_chain_limits), uint8_t{9});
        g_field_weapon_chain_limits[2] = 4;
        g_field_weapon_chain_limits[5] = 2;
        FieldActor &actor = place(r.index);
        actor.animation = 0x80 + 31;
        g_field_player_records[std::min(r.index, 2)].head.weapon_type = r.weapon;
        FieldObjectState &object = g_field_object_states[r.index];
        g_field_fakes.free_slot = kSlot;
        int broke = 0;
        // Stops at the first break, so the state checked below is the one that break left, not
        // what a further hit made of it.
        for (int hit = 1; hit <= 6 && broke == 0; ++hit) {
            // A hit counts only while the chain bit is set, and a break clears it, so it is set
            // anew before each hit.
            object.flags |= FIELD_OBJECT_COMBO_CHAIN;
            field_count_chain_hit(r.index);
            if (actor.command == FIELD_ACTOR_COMMAND_WAIT) {
                broke = hit;
            }
        }
        EXPECT_EQ(r.breaks_at, broke);
        if (broke != 0) {
            EXPECT_EQ(30, actor.command_param);
            // The mirror bit of the animation shown before, 0x80 + 31, is carried over to the new
            // one.
            EXPECT_EQ(0x80 + 19, actor.animation);
            EXPECT_TRUE(actor.control.play_once()) << "played backwards";
            EXPECT_EQ(0, object.retry_count);
            EXPECT_EQ(0u, object.flags & (FIELD_OBJECT_COMBO_CHAIN | FIELD_OBJECT_EVASIVE_MOVE));
            // The slot is looked up once, at the break, and effect 33 starts in the slot found.
            // The counted hits before it must not look for one.
            EXPECT_EQ((Calls{{"field_find_free_actor_slot", {0, 0}}}), g_field_fakes.named("field_find_free_actor_slot"));
            EXPECT_EQ((Calls{{"field_start_builtin_animation", {r.index, kSlot, 33}}}),
                      g_field_fakes.named("field_start_builtin_animation"));
        } else {
            // Without a break the count runs on through all six hits, also for the third member
            // and for weapon types that have no table entry.
            EXPECT_EQ(6, object.retry_count);
        }
    }
    // Without a chain nothing is counted.
    g_field_object_states[0].flags = 0;
    // Works on the field the last row left. With the chain bit gone, the count has to stay at 0.
    g_field_object_states[0].retry_count = 0;
    field_count_chain_hit(0);
    EXPECT_EQ(0, g_field_object_states[0].retry_count);
    // Nothing was placed at this index; the call just has to return.
    field_count_chain_hit(40);
}

// A result of 1 means the two are within reach in depth and may meet, 0 that they don't, and -1
// that one of them can't be found. Distance alone is not enough: side, group and hit points can
// each turn a match into 0.
TEST_F(Hits, TheDepthTestComparesTheObjectsExtents) {
    struct Row {
        const char *name;
        int first;
        int second;
        std::function<void()> before;
        int32_t result;
    };
    const auto none = [] {};
    const Row rows[] = {
        {"a member and a monster within the extents", 0, kMonster, none, 1},
        {"a monster beyond them", 0, 5, none, 0},
        {"two members outside a duel", 0, 1, none, 0},
        {"two members in a duel", 0, 1, [] { g_field_duel_mode = 1; }, 1},
        {"a monster of another group", 0, kMonster, [] { g_field_object_states[kMonster].group.set_group(2); }, 0},
        {"a monster of group 0 in a battle of group 1", 0, kMonster, [] { g_field_active_group = 1; }, 0},
        {"a fallen monster", 0, kMonster, [] { g_field_object_states[kMonster].current_hp.word = 0; }, 0},
        {"one object twice", kMonster, kMonster, none, 0},
        {"an absent second actor", 0, kMonster, [] { g_field_actors[kMonster].presence = FieldActor::kAbsent; }, -1},
        {"a key no object holds", 0, 99, none, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install();
        // Cleared before and after each row, so the duel row does not carry over into the next row
        // or another test.
        g_field_duel_mode = 0;
        for (int i : {0, 1, kMonster, 5}) {
            place(i);
            // A monster without hit points gives 0, so all of them start with some and only the
            // fallen row takes them away.
            g_field_object_states[i].current_hp.word = 10;
            g_field_object_states[i].collision.extent = 9;  // bit 0 of the first is dropped: (8 + 9) × 128
        }
        // The reach is (8 + 9) × 128 = 2176. Actor 1 and the monster stand exactly that far from
        // actor 0, at 12176 and 7824, and the limit itself still counts as within; actor 5 at
        // 12177 is one unit too far.
        g_field_actors[0].z = 10000;
        g_field_actors[1].z = 10000 + 17 * 128;
        g_field_actors[kMonster].z = 10000 - 17 * 128;
        g_field_actors[5].z = 10000 + 17 * 128 + 1;
        // Has to follow the placing and the values above, which would overwrite what the row
        // changes.
        r.before();
        EXPECT_EQ(r.result, field_test_actor_depth_overlap(r.first, r.second));
        g_field_duel_mode = 0;
    }
}

// Stopping takes away the script, its busy mark, the animations and the binding, but leaves the
// command alone. A key that no object holds gives -1, here and from both revival functions.
TEST_F(Hits, AStopDropsTheScriptAndLetsGoOfTheBinding) {
    install();
    FieldActor &actor = place(kMonster);
    actor.script_index = 2;
    actor.script_busy = 1;
    actor.script_offset = 7;
    actor.command = FIELD_ACTOR_COMMAND_WALK;
    ASSERT_EQ(0, field_stop_actor(kMonster));
    EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
    EXPECT_EQ(0, actor.script_busy);
    EXPECT_EQ(8, actor.script_offset);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_WALK, actor.command) << "the command runs on";
    EXPECT_EQ((Calls{{"field_stop_actor_animations_for_object", {kMonster, 1}}}),
              g_field_fakes.named("field_stop_actor_animations_for_object"));
    EXPECT_EQ((Calls{{"field_release_actor_binding", {kMonster}}}), g_field_fakes.named("field_release_actor_binding"));
    EXPECT_EQ(-1, field_stop_actor(99));
    EXPECT_EQ(-1, field_revive_actor(99, -1, -1, -1));
    EXPECT_EQ(-1, field_schedule_actor_revive(99, -1, -1, -1, 5));
}

// A member defeated in a battle waits 10 frames, collapses and lies down; its revival comes after the
// battle's delay, and off the screen it walks back along a path to the first member still standing.
TEST_F(Hits, AMemberDefeatedInABattleGetsUpAndWalksBackToTheParty) {
    install();
    field_map_bounds().width = 2000;
    field_map_bounds().depth = 2000;
    field_camera_reset();
    FieldActor &leader = place(0);
    leader.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    leader.x = leader.z = 40000;
    FieldActor &member = place(1);
    member.control.set_mode(FIELD_ACTOR_MODE_FOLLOWER);
    // Far enough to the right to be off the screen, while the other two stand on it. That alone
    // makes the revival end in a walk back.
    member.x = 200000;
    member.z = 40000;
    FieldActor &fallen_third = place(2);
    fallen_third.x = fallen_third.z = 40000;
    // The third member is given no hit points, so although it stands nearby it must not be chosen
    // as the one to walk to.
    g_field_object_states[0].current_hp.word = 50;
    g_field_object_states[1].maximum_hp = 80;
    g_field_object_states[1].current_hp.word = 0;
    g_field_resource_entries[1].bound_animation_flags = 0;
    g_field_fakes.free_slot = kSlot;
    // What the path search will answer. The last point is the leader's place, and the three points
    // are the path length checked after the revival.
    g_field_fakes.path = {{120000, 40000}, {70000, 40000}, {40000, 40000}};

    FieldStatusRecord &record = g_field_battle_context.records[1];
    record = {};
    record.meta.set_id(1);
    record.meta.set_ally(true);
    record.meta.set_active(true);
    // The battle record points at the member's own object, so what the defeat does through the
    // record shows in the object and actor checked below.
    record.state = &g_field_object_states[1];
    // The battle exists for the defeat alone; the frames that follow run without one.
    g_field_battle = &g_field_battle_context;
    field_battle_handle_defeat(&record);
    g_field_battle = nullptr;
    ASSERT_EQ(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, member.command);

    int frame = 0;
    // The check comes before the update, so the member is still waiting at the start of all ten
    // frames, and the tenth update makes it collapse.
    for (; frame < 10; ++frame) {
        EXPECT_EQ(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, member.command) << frame;
        field_update_actor_objects();
    }
    EXPECT_EQ(FIELD_ACTOR_COMMAND_KNOCKED_DOWN, member.command) << "collapsed on the tenth frame and stays down";
    // Taken from the record rather than written out, because the defeat sets it. It must be above
    // 0, or the countdown would never raise the member.
    const int16_t delay = g_field_player_records[1].revive_delay;
    ASSERT_GT(delay, 0);
    // Runs one update fewer than the delay: a delay of 5 gives 4 updates with the member still
    // down, and the fifth, after the loop, revives it.
    for (int down = 1; down < delay; ++down) {
        field_update_actor_objects();
    }
    EXPECT_EQ(FIELD_ACTOR_COMMAND_KNOCKED_DOWN, member.command);
    field_update_actor_objects();
    EXPECT_EQ(80u, g_field_object_states[1].current_hp.word) << "revived after its delay";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_LEAVE_PATH, member.command) << "off the screen, it walks back";
    EXPECT_EQ((Calls{{"field_collision_find_path", {200000, 40000, 40000, 40000}}}), g_field_fakes.named("field_collision_find_path"))
        << "to the leader: the third member has no hit points";
    EXPECT_EQ(3, g_field_object_states[1].path_length);
    // The cap of 400 frames ends the loop if the walk never does; the command check after it would
    // then fail.
    for (frame = 0; frame < 400 && member.command == FIELD_ACTOR_COMMAND_LEAVE_PATH; ++frame) {
        field_update_actor_objects();
    }
    EXPECT_EQ(0, member.command) << "the walk ends on the screen";
    EXPECT_GT(member.x, 40000) << "before the path's end";
    // The points are numbered 0 to 2, so the walk was cut short before it turned to the last one.
    EXPECT_LT(g_field_object_states[1].path_index, 2);
}

// Revives directly, with no delay to count down. The member is far off the screen, but the only
// other one placed has no hit points, so no path is looked for and the command ends at 0 instead
// of a walk.
TEST_F(Hits, ARevivalWithNoOneToWalkBackToStaysWhereItIs) {
    install();
    FieldActor &member = place(2);
    member.x = 500000;
    place(0);
    g_field_object_states[0].current_hp.word = 0;
    // With no slot to be had, effect 44 is dropped and the rest of the revival still goes through.
    g_field_fakes.free_slot = -1;
    ASSERT_EQ(0, field_revive_actor(2, 3, 44, -1));
    EXPECT_EQ(0, member.command);
    EXPECT_EQ(3, member.animation);
    EXPECT_EQ(0u, g_field_object_states[2].contact.animation_actor_index()) << "no free slot: no effect";
    EXPECT_TRUE(g_field_fakes.named("field_collision_find_path").empty());
}

}  // namespace
}  // namespace kesh::test
