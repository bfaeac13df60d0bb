// The battle phase: the entry's queue of changes and its sequence with the party's sheet reloads, the
// automatic win by switches, the get-up value, the wait for a quiet map after a battle and the battle's end.
#include "tests/field_battle/battle_fixture.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "src/mods/mod_hooks.h"
#include "tests/support/actor_packages.h"
#include "tests/support/field_kit.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <iterator>

// Drives the field overlay's battle code against hand-filled globals, then checks what it leaves
// in them and in the shared log. The mod hook defined here and the boundary observer append to one
// list, so a test can compare the order of hooks, sounds, fades and reads across modules. SetUp
// wipes the shared state, actor and member fill in the objects a test needs, and the derived
// fixtures add a running battle, a finished one or a synthetic disc. An update call stands for one
// frame, so timing is checked by counting calls, and globals changed between calls are what the
// next frame sees.
void kesh_native_mods_hook(KeshModHook hook, int32_t) {
    kesh::test::battle_log().push_back("hook " + std::to_string(static_cast<int>(hook)));
}

namespace kesh::test {

std::vector<std::string> &battle_log() {
    // Built on first use, so a hook raised before the first SetUp still finds a constructed list.
    static std::vector<std::string> log;
    return log;
}

namespace {

constexpr uint32_t kPlayEffect = 10;
constexpr uint32_t kFadeSong = 8;

// Turns boundary events into log lines. Events that match no branch are dropped, so exact
// comparisons of the log see only these four kinds and the hooks.
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_SOUND && what == kPlayEffect) {
        battle_log().push_back("sound " + std::to_string(a));
    } else if (boundary == KESH_BOUNDARY_SOUND && what == kFadeSong) {
        // An effect is identified by a, but the value logged for a fade is b, the second argument.
        battle_log().push_back("fade " + std::to_string(b));
    } else if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_READ) {
        battle_log().push_back("read " + std::to_string(a));
    } else if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
        // Position and size arrive packed with the low half first: a = 0x00100040 is x 64, y 16,
        // and b = 0x01000040 is 64 wide and 256 high.
        battle_log().push_back("upload " + std::to_string(a & 0xFFFF) + "," + std::to_string(a >> 16) + " " +
                               std::to_string(b & 0xFFFF) + "x" + std::to_string(b >> 16));
    }
}

}  // namespace

// Brings the globals to one known state, because they outlive a test. The order matters: the
// tables are cleared first, then the values that must not be zero are written over them.
void BattlePhaseTest::SetUp() {
    // The cast to void pointer tells the compiler that overwriting a class type bytewise is
    // intended.
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::memset(static_cast<void *>(g_field_object_parts), 0, sizeof(FieldObjectPart) * kFieldActors);
    std::memset(static_cast<void *>(g_field_resource_entries), 0, sizeof g_field_resource_entries);
    std::memset(static_cast<void *>(g_field_actor_bindings), 0, sizeof(FieldActorBinding) * kFieldActorBindings);
    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    for (FieldActor &a : g_field_actors) {
        // A presence of 0 is what the tests give to a present actor, so clearing the memory is not
        // enough and absence has to be written explicitly.
        a.presence = FieldActor::kAbsent;
    }
    for (int i = 0; i < kFieldActors; ++i) {
        // With keys left at 0, a lookup of key 0 would match the first cleared object. 0x7FFF is a
        // key that no test here looks up.
        g_field_object_states[i].key = 0x7FFF;
        // Has to follow the clearing of the slots, which would wipe these pointers. Each object's
        // sprite slot gets its own single part.
        g_field_actor_slots[kFieldObjectSpriteSlot + i].parts = &g_field_object_parts[i];
    }
    // These are separate globals outside the structures cleared above, so a value left by an
    // earlier test, such as duel mode, has to be reset by name.
    for (int32_t *word : {&g_field_active_group, &g_field_restore_group, &g_field_actions_limited, &g_field_battle_idle_checks,
                          &g_field_duel_mode, &g_field_menu_locked, &g_field_battle_entry_state, &g_field_text_session_active,
                          &g_field_view_offset_x, &g_field_view_offset_y, &g_field_view_offset_z, &g_frame_counter,
                          &g_field_music_id}) {
        *word = 0;
    }
    g_field_battle = nullptr;
    g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    // Done before any call to member, which writes through g_field_game_state.
    field_bind_saved_game_context();
    field_text_reset_windows();
    std::memset(g_field_resource_buffer, 0, sizeof g_field_resource_buffer);
    // The cursor goes back to the start of the buffer, so resources loaded by an earlier test do
    // not use up its space.
    g_field_resource_cursor = g_field_resource_buffer;
    g_field_cd_buffer = kesh_native_arena_place(0x80140000);
    field_reset_battle_entry();
    for (KeshSwitch sw : kSwitches) {
        set_switch(sw, false);
    }
    // Cleared after the reset calls, so anything they log through the hook is gone before the test
    // body starts. The observer goes in last for the same reason.
    battle_log().clear();
    kesh_native_boundary_set_observer(observe);
}

void BattlePhaseTest::TearDown() {
    // The observer and the switches are process-wide, so they are undone here or they would affect
    // whichever test runs next.
    kesh_native_boundary_set_observer(nullptr);
    for (KeshSwitch sw : kSwitches) {
        set_switch(sw, false);
    }
    g_field_battle = nullptr;
}

// Ties actor, object, resource entry and sprite slot together under one index. Only the actor is
// rebuilt from scratch: apart from its key, the object state keeps what it held, so hit points set
// earlier survive a second call.
FieldActor &BattlePhaseTest::actor(int index) {
    FieldActor &a = g_field_actors[index];
    a = FieldActor{};
    a.object_index = static_cast<uint8_t>(index);
    a.resource_index = static_cast<uint8_t>(index);
    a.owner_slot = static_cast<uint8_t>(kFieldObjectSpriteSlot + index);
    a.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    g_field_object_states[index].key = index;
    return a;
}

// Calls actor first, which resets the command and mode, so a test must set those after this call.
// The member starts at full hit points, and hp_display is left untouched.
void BattlePhaseTest::member(int k, uint32_t hp) {
    actor(k);
    g_field_player_records[k].head.flags |= FieldPlayerHead::kActiveBit;
    // A nonempty name is what marks the saved character as occupied.
    g_field_game_state->characters[k].name[0] = 'A';
    g_field_object_states[k].maximum_hp = hp;
    g_field_object_states[k].current_hp.word = hp;
    // The object index goes in the second byte of the word, so member 2 gets 0x200.
    g_field_object_states[k].hud.word = static_cast<int32_t>(static_cast<uint32_t>(k) << 8);
}

namespace {

using EntryQueue = BattlePhaseTest;

// Flattens the live part of the queue into rows of object, animation, built-in animation and
// sound, so one comparison covers content, order and length.
std::vector<std::vector<int>> queued() {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < g_field_battle_entry_change_count; ++i) {
        const FieldBattleEntryChange &c = g_field_battle_entry_changes[i];
        out.push_back({c.object, c.animation, c.builtin_animation, c.sound});
    }
    return out;
}

TEST_F(EntryQueue, ChangesQueueByObjectUpToEightAndASecondChangeReplacesTheFirst) {
    for (int i = 0; i < kFieldActors; ++i) {
        actor(i).presence = 0;
        // Keys are offset by 20 so that a key can't pass for an object index: key 23 has to be
        // resolved to object 3.
        g_field_object_states[i].key = 20 + i;
    }
    // Object 12 holds key 32, so the first call below finds the key and is refused because of the
    // actor alone.
    g_field_actors[12].presence = FieldActor::kAbsent;
    EXPECT_EQ(-1, field_queue_battle_entry_change(32, 5, -1, -1)) << "an absent actor";
    EXPECT_EQ(-1, field_queue_battle_entry_change(99, 5, -1, -1)) << "a key no object holds";
    EXPECT_EQ(0, field_queue_battle_entry_change(23, 5, -1, 40));
    EXPECT_EQ(0, field_queue_battle_entry_change(24, 6, 9, -1)) << "a first built-in change";
    // The replacement keeps the entry's place in the queue but not its old values: the sound 40 is
    // gone and becomes -1.
    EXPECT_EQ(0, field_queue_battle_entry_change(23, 7, 12, -1)) << "replaces object 3's change";
    // With a built-in animation the animation passed in is not stored: the new entry holds 10
    // instead of 6, the replaced one 0 instead of 7.
    EXPECT_EQ((std::vector<std::vector<int>>{{3, 0, 12, -1}, {4, 10, 9, -1}}), queued());
    // Keys 25 to 30 add six entries to the two already queued, which makes exactly eight.
    for (int key = 25; key < 31; ++key) {
        EXPECT_EQ(0, field_queue_battle_entry_change(key, 1, -1, -1));
    }
    EXPECT_EQ(8, g_field_battle_entry_change_count);
    EXPECT_EQ(-1, field_queue_battle_entry_change(31, 1, -1, -1)) << "a ninth";
    // The check for a full queue comes before the search for an existing entry, so object 3 is
    // refused although it is already queued.
    EXPECT_EQ(-1, field_queue_battle_entry_change(23, 1, -1, -1)) << "a full queue takes no replacement either";
    EXPECT_EQ(8, g_field_battle_entry_change_count);
    field_reset_battle_entry();
    EXPECT_TRUE(queued().empty());
    // A reset also writes -1 into the entries, not just a zero count, so a stale object index
    // can't be read back.
    EXPECT_EQ(-1, g_field_battle_entry_changes[0].object);
}

using GetUp = BattlePhaseTest;

TEST_F(GetUp, AFallenMemberGetsUpWithOneOrAQuarterOfItsMaximum) {
    struct Case {
        bool quarter;
        uint32_t maximum;
        uint32_t value;
    };
    // The quarter is an integer division, rounded down: 7 / 4 is 1, 8 / 4 is 2 and 999 / 4 is 249.
    // Without the switch the value is 1 whatever the maximum.
    for (const Case &c : {Case{false, 40, 1}, Case{true, 7, 1}, Case{true, 8, 2}, Case{true, 40, 10}, Case{true, 999, 249}}) {
        set_switch(KESH_SWITCH_GET_UP_WITH_QUARTER_HP, c.quarter);
        FieldObjectState &object = g_field_object_states[1];
        object.maximum_hp = c.maximum;
        object.current_hp.word = 0;
        field_get_up_without_healing(&object);
        EXPECT_EQ(c.value, object.current_hp.word) << c.maximum << (c.quarter ? " with" : " without") << " the switch";
    }
}

// Covers both ways out of a suspended battle: full healing by default, and with natural healing
// switched off only the fallen members are changed.
TEST_F(GetUp, ASuspendedBattleHealsThePartyOrGetsTheFallenUpWithoutHealing) {
    for (int k = 0; k < 3; ++k) member(k, 40);
    g_field_object_states[0].current_hp.word = 12;
    g_field_object_states[1].current_hp.word = 0;
    // The high byte carries bits beside the displayed value, here 0x85, which must survive a
    // change of the value.
    g_field_object_states[1].hp_display.word = 0x85000000;
    g_field_object_states[2].current_hp.word = 0;
    field_battle_suspend();
    EXPECT_EQ((std::vector<uint32_t>{40, 40, 40}),
              (std::vector<uint32_t>{g_field_object_states[0].current_hp.word, g_field_object_states[1].current_hp.word,
                                     g_field_object_states[2].current_hp.word}));
    EXPECT_EQ(1, g_field_actions_limited) << "leaving the phase limits the actions until the results";

    set_switch(KESH_SWITCH_NO_NATURAL_HEALING, true);
    set_switch(KESH_SWITCH_GET_UP_WITH_QUARTER_HP, true);
    // The first suspension healed everyone to 40, so the wounded and the fallen member are set up
    // again. Member 2 stays healed and plays no part in the second half.
    g_field_object_states[0].current_hp.word = 12;
    g_field_object_states[1].current_hp.word = 0;
    g_field_object_states[1].hp_display.word = 0x85000000;
    field_battle_suspend();
    EXPECT_EQ(12u, g_field_object_states[0].current_hp.word) << "a standing member keeps its hit points";
    // The fallen member gets 40 / 4 = 10, because the quarter switch is on too.
    EXPECT_EQ(10u, g_field_object_states[1].current_hp.word);
    EXPECT_EQ(0x8500000Au, g_field_object_states[1].hp_display.word) << "the display's high byte is kept";
}

class AutomaticWin : public BattlePhaseTest {
protected:
    // Builds a running battle with one member and two monsters, in status records 3 and 4 and
    // objects 5 and 6. Both the battle pointer and the active bit are needed, as field_skip_battle
    // does nothing without either.
    void SetUp() override {
        BattlePhaseTest::SetUp();
        member(0);
        g_field_battle = &g_field_battle_context;
        runtime().state |= FieldRuntimeContext::kBattleActiveBit;
        // Five records, 0 to 4, so that the two monsters at 3 and 4 fall inside the count.
        runtime().set_actor_count(5);
        monster(3, 5, 30);
        monster(4, 6, 30);
        const uint8_t widths[8] = {1, 8, 32, 1, 4, 8, 32, 32};
        std::copy(std::begin(widths), std::end(widths), g_field_script_var_widths);
        field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, 2);
    }

    // Status record `record` for monster object `object` (key 10 + object) with `hp` hit points, its scene
    // record in runtime record `object`.
    static void monster(int record, int object, uint32_t hp, bool boss = false, bool script_only = false) {
        // The id 10 + object is written to the object's key, the status record and the scene
        // record, and so links the three. The status and scene records share the index `record`,
        // which differs from the object's. Calling this again for the same record overwrites the
        // monster, which is how tests turn one into a boss.
        actor(object).presence = 0;
        FieldObjectState &state = g_field_object_states[object];
        state.key = 10 + object;
        state.maximum_hp = hp;
        state.current_hp.word = hp;
        // The boss mark is a bit in the word of displayed hit points, not a field of its own.
        state.hp_display.word = hp | (boss ? FieldValueWord::kBossBit : 0);
        FieldStatusRecord &r = g_field_battle_context.records[record];
        r.side = FieldStatusRecord::kSideMonster;
        r.meta.set_id(static_cast<uint32_t>(10 + object));
        r.meta.set_active(true);
        r.meta.set_kind(FieldStatusRecordMeta::kKindMonster);
        r.state = &state;
        FieldActorRecord &scene = runtime().actors[record];
        scene.id = static_cast<uint8_t>(10 + object);
        scene.set_active(true);
        scene.set_script_only(script_only);
    }
    static std::vector<uint32_t> monster_hp() {
        return {g_field_object_states[5].current_hp.word, g_field_object_states[6].current_hp.word};
    }
};

TEST_F(AutomaticWin, SkippingBattlesWinsOnTheFirstFrameBossOrNot) {
    monster(4, 6, 30, true);
    // The first call checks that the routine can run on every frame without effect while the
    // switches are off.
    field_skip_battle();
    EXPECT_EQ((std::vector<uint32_t>{30, 30}), monster_hp()) << "no switch on";
    set_switch(KESH_SWITCH_SKIP_BATTLES, true);
    field_skip_battle();
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), monster_hp());
    EXPECT_TRUE(g_field_battle_context.state.over());
}

TEST_F(AutomaticWin, WinningRegularBattlesLeavesAGroupWithABossToBeFought) {
    set_switch(KESH_SWITCH_WIN_REGULAR_BATTLES, true);
    // One boss protects the whole group: the regular monster in record 3 keeps its 30 hit points
    // as well.
    monster(4, 6, 30, true);
    field_skip_battle();
    EXPECT_EQ((std::vector<uint32_t>{30, 30}), monster_hp());
    // The regular switch stays on, so this shows that both switches together clear a mixed group,
    // not what the boss switch does alone.
    set_switch(KESH_SWITCH_WIN_BOSS_BATTLES, true);
    field_skip_battle();
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), monster_hp());
}

TEST_F(AutomaticWin, ScriptOnlyEnemiesAreNotDefeated) {
    set_switch(KESH_SWITCH_WIN_REGULAR_BATTLES, true);
    // Record 3 is rewritten as script-only, while record 4 stays an ordinary enemy and still falls
    // to 0.
    monster(3, 5, 30, false, true);
    field_skip_battle();
    EXPECT_EQ((std::vector<uint32_t>{30, 0}), monster_hp());
}

TEST_F(AutomaticWin, NothingHappensOutsideARunningBattle) {
    set_switch(KESH_SWITCH_SKIP_BATTLES, true);
    // The two conditions are tested one at a time: first the active bit is off with the pointer
    // set, then the pointer is null with the bit set.
    runtime().state &= ~FieldRuntimeContext::kBattleActiveBit;
    field_skip_battle();
    g_field_battle = nullptr;
    runtime().state |= FieldRuntimeContext::kBattleActiveBit;
    field_skip_battle();
    EXPECT_EQ((std::vector<uint32_t>{30, 30}), monster_hp());
}

class PostBattleWait : public BattlePhaseTest {
protected:
    // Starts as a finished battle does: actions limited, group 1 active and group 0 to be restored
    // when the wait ends.
    void SetUp() override {
        BattlePhaseTest::SetUp();
        member(0);
        g_field_actions_limited = 1;
        g_field_active_group = 1;
        g_field_restore_group = 0;
    }
    // Runs `frames` frames of the wait, `noisy` being what makes frame n loud.
    static void run(int frames) {
        // Each call advances the wait by one frame. What makes a frame loud is read from globals,
        // so a test sets those before calling.
        for (int n = 0; n < frames; ++n) field_update_battle_end();
    }
};

TEST_F(PostBattleWait, TheResultsOpenOnTheFifteenthQuietFrame) {
    // Skipped results wait only for the party's sheets, with no window to draw.
    set_switch(KESH_SWITCH_SKIP_BATTLE_RESULTS, true);
    run(14);
    EXPECT_EQ(14, g_field_battle_idle_checks);
    EXPECT_EQ(1, g_field_actions_limited);
    EXPECT_TRUE(battle_log().empty());
    // Set just before the last frame to show that a knocked-down member outside a duel doesn't
    // break the count, and that the end of the wait clears its command and returns its height to
    // 0.
    g_field_actors[0].command = FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
    g_field_actors[0].y = -4096;
    run(1);
    EXPECT_EQ(0, g_field_actions_limited);
    EXPECT_EQ(0, g_field_active_group) << "the group to restore";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[0].command);
    EXPECT_EQ(0, g_field_actors[0].y);
    // The end of the wait only opens the results. This call runs them, and the member's command
    // then changes to the one that follows a sheet reload.
    field_update_dialog_runtime(nullptr);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD, g_field_actors[0].command) << "the results wait for the sheets";
    EXPECT_NE(battle_log().end(), std::find(battle_log().begin(), battle_log().end(), "sound 36"));
    // The idle count has already been used up, so more calls must neither limit the actions again
    // nor restart the wait.
    run(3);
    EXPECT_EQ(0, g_field_actions_limited) << "the wait runs once";
}

// The fifteen quiet frames must be consecutive: thirteen followed by one loud frame count for
// nothing.
TEST_F(PostBattleWait, AQuietCountBrokenOnTheFourteenthFrameStartsAgain) {
    run(13);
    g_field_text_session_active = 1;
    run(1);
    EXPECT_EQ(0, g_field_battle_idle_checks);
    g_field_text_session_active = 0;
    actor(7).presence = 0;
    g_field_actors[7].command = FIELD_ACTOR_COMMAND_DEFEAT_WAIT;
    run(5);
    EXPECT_EQ(0, g_field_battle_idle_checks) << "an actor runs a defeat command";
    // The result is 256 plus the actor's index, here 263, and 0 means that no actor is being
    // defeated.
    EXPECT_EQ(256 + 7, field_find_defeating_actor());
    g_field_actors[7].command = FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
    EXPECT_EQ(0, field_find_defeating_actor()) << "knocked down is no defeat";
    // Actor 7 is still knocked down during these frames. Fourteen of them are not enough, and the
    // fifteenth lifts the limit.
    run(14);
    EXPECT_EQ(1, g_field_actions_limited);
    run(1);
    EXPECT_EQ(0, g_field_actions_limited);
}

TEST_F(PostBattleWait, InADuelAFallingMemberKeepsTheMapLoudWhileItsVisualsRun) {
    g_field_duel_mode = 1;
    actor(1).presence = 0;
    g_field_actors[1].command = FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
    g_field_actor_slots[kFieldObjectStatusSlot + 1].track_mask = 1;
    // Twenty frames are more than the fifteen a quiet map needs, so a count still at 0 shows that
    // each of them was loud.
    run(20);
    EXPECT_EQ(0, g_field_battle_idle_checks);
    EXPECT_EQ(1, field_defeat_animation_playing());
    // The command alone is not enough: once no track of the status slot is running, the
    // knocked-down actor no longer counts as an animation.
    g_field_actor_slots[kFieldObjectStatusSlot + 1].track_mask = 0;
    EXPECT_EQ(0, field_defeat_animation_playing());
    g_field_duel_mode = 0;
}

using BattleEnd = BattlePhaseTest;

TEST_F(BattleEnd, TheFieldSongFadesBackAfterABattleSongOnly) {
    struct Case {
        int32_t music;
        bool fades;
    };
    // Songs 36 and 44 and the value 0 bring no fade, while the others do. 45 sits right after 44
    // to pin down the edge.
    for (const Case &c : {Case{3, true}, Case{36, false}, Case{44, false}, Case{45, true}, Case{46, true}, Case{47, true},
                          Case{0, false}}) {
        battle_log().clear();
        g_field_music_id = c.music;
        // field_battle_end clears the state and the pointer, so both are set up again for each
        // song.
        runtime().state = FieldRuntimeContext::kBattleActiveBit | 0x01000000u;
        g_field_battle = &g_field_battle_context;
        field_battle_end();
        // The order is part of the check: the fade is requested before the hook tells the mods
        // that the battle has ended.
        const std::vector<std::string> expected =
            c.fades ? std::vector<std::string>{"fade 0", "hook 2"} : std::vector<std::string>{"hook 2"};
        EXPECT_EQ(expected, battle_log()) << "song " << c.music;
        EXPECT_EQ(nullptr, g_field_battle);
        // The mask takes in the top byte, which holds the group number after field_battle_start,
        // so no trace of the group may remain.
        EXPECT_EQ(0u, runtime().state & 0xFF010000u);
    }
}

TEST_F(BattleEnd, TheMembersGoBackToTheirDrivers) {
    member(0);
    member(1);
    // Only member 0 is marked as driven by the pad, which decides the mode each member gets back.
    g_field_game_state->characters[0].info.set_pad_controlled(true);
    runtime().actors[1].enabled_events = 0xFFFF;
    runtime().actors[1].scripts[4] = 12;
    g_field_actors[1].control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    g_field_duel_mode = 1;
    field_battle_end();
    EXPECT_EQ(FIELD_ACTOR_MODE_PAD, g_field_actors[0].control.mode());
    EXPECT_EQ(FIELD_ACTOR_MODE_FOLLOWER, g_field_actors[1].control.mode());
    EXPECT_EQ(0, runtime().actors[1].enabled_events);
    // The script entry 12 is replaced by 0xFFFF, and the events enabled for the battle are all
    // switched off.
    EXPECT_EQ(0xFFFF, runtime().actors[1].scripts[4]);
    EXPECT_EQ(0, g_field_duel_mode);
}

}  // namespace
}  // namespace kesh::test

namespace kesh::test {
namespace {

constexpr int32_t kHeroSwordSheet = 2572;
constexpr int32_t kPartnerBattleSheet = 2595;
constexpr int32_t kPartnerFieldSheet = 2798;

class BattleEntry : public BattlePhaseTest {
protected:
    // Gives the partner a field sheet in advance, so a change to the battle sheet is visible in
    // its record, and puts both battle sheets on a synthetic disc.
    void SetUp() override {
        BattlePhaseTest::SetUp();
        member(0);
        member(1);
        g_field_player_records[1].character_kind = 1;
        g_field_player_records[1].resource_id = kPartnerFieldSheet;
        actor(3).presence = 0;
        g_field_object_states[3].key = 30;
        g_field_active_group = 1;
        SpriteFrames frames;
        frames.images = {Bytes(8, 0)};
        // The entry ends on animation 17, so the sheet needs at least 18 animations.
        frames.animations.resize(20, SpriteFrames::Animation{{SpriteFrames::Frame{}}});
        sheet_ = actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes());
        // Both resources hold the same bytes. The tests tell them apart by the number in the read
        // log, not by content.
        disc_.whole(kHeroSwordSheet, sheet_);
        disc_.whole(kPartnerBattleSheet, sheet_);
        // The root is set before cdrom_init, and the assertion stops the test early if the folder
        // isn't accepted.
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }

    // Runs frames of the entry until it leaves `state` (at most 10); how many it took.
    static int frames_in(int32_t state) {
        int frames = 0;
        while (g_field_battle_entry_state == state && frames < 10) {
            field_update_battle_entry();
            ++frames;
        }
        return frames;
    }
    static std::vector<std::string> reads_and_sounds() {
        std::vector<std::string> out;
        for (const std::string &line : battle_log()) {
            if (line.rfind("read", 0) == 0 || line.rfind("sound", 0) == 0) out.push_back(line);
        }
        return out;
    }

    // Members are built in order of declaration, and disc_ needs the path of folder_, so folder_
    // must stay first. It is also destroyed after disc_.
    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    Bytes sheet_;
};

TEST_F(BattleEntry, TheEntryWaitsForTheBindingsReadsTheBattleSheetsAppliesTheChangesAndSettles) {
    g_field_actor_bindings[1].state = FieldActorBinding::kLoading;
    // Queued before the entry begins, so the sound 40 in the log shows that
    // field_begin_battle_entry keeps the queue. With both animations at -1, the change consists of
    // the sound alone.
    ASSERT_EQ(0, field_queue_battle_entry_change(30, -1, -1, 40));
    field_begin_battle_entry();
    EXPECT_EQ(10, frames_in(FIELD_BATTLE_ENTRY_WAIT_BINDINGS)) << "a binding in use holds the entry";
    g_field_actor_bindings[1].state = FieldActorBinding::kFree;
    EXPECT_EQ(1, frames_in(FIELD_BATTLE_ENTRY_WAIT_BINDINGS));
    EXPECT_EQ(1, frames_in(FIELD_BATTLE_ENTRY_REQUEST_RESOURCES));
    // The records already name the battle sheets, while the reload still counts as pending.
    EXPECT_EQ(kHeroSwordSheet, g_field_player_records[0].resource_id);
    EXPECT_EQ(kPartnerBattleSheet, g_field_player_records[1].resource_id);
    EXPECT_NE(0, field_party_reload_pending());
    EXPECT_EQ(1, frames_in(FIELD_BATTLE_ENTRY_APPLY_CHANGES));
    g_field_actors[1].command = FIELD_ACTOR_COMMAND_FOLLOW_LEADER;
    EXPECT_EQ(10, frames_in(FIELD_BATTLE_ENTRY_WAIT_SETTLED)) << "a follower still on its way";
    g_field_actors[1].command = FIELD_ACTOR_COMMAND_NONE;
    EXPECT_EQ(1, frames_in(FIELD_BATTLE_ENTRY_WAIT_SETTLED));
    // Both reads come before the queued sound 40, so the changes are applied only after the sheets
    // were requested.
    EXPECT_EQ((std::vector<std::string>{"read 2572", "read 2595", "sound 40", "sound 121"}), reads_and_sounds());
    EXPECT_EQ(0, field_party_reload_pending()) << "both sheets installed";
    for (int k = 0; k < 2; ++k) {
        const FieldResourceEntry &entry = g_field_resource_entries[k];
        EXPECT_TRUE(entry.loaded()) << k;
        EXPECT_TRUE(entry.has_actions()) << k << ": the alternate layout";
        EXPECT_EQ(kFieldSlotAnimationFlags, entry.bound_animation_flags);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION, g_field_actors[k].command) << k;
        EXPECT_EQ(17, g_field_actors[k].animation_index()) << k;
        EXPECT_EQ(60, g_field_object_states[k].tint_timer) << k;
        EXPECT_TRUE(g_field_object_states[k].movement.invulnerable()) << k;
    }
    EXPECT_EQ(&g_field_battle_context, g_field_battle) << "the context is built";
}

TEST_F(BattleEntry, ASheetThatCannotBeReadLeavesTheMemberItsSheetAndTheEntryEnds) {
    // Removed after SetUp has written the disc, so the file is missing at the moment of reading.
    std::filesystem::remove(folder_.path() / kesh_native_cd_resource_name(kPartnerBattleSheet));
    field_begin_battle_entry();
    // Two frames, one to pass the wait for bindings and one to request the sheets, which is where
    // the failed read is reported.
    field_update_battle_entry();
    field_update_battle_entry();
    EXPECT_EQ(FIELD_DIAG_RESOURCE_READ, g_game_diagnostic_code);
    EXPECT_EQ(kPartnerBattleSheet, g_game_diagnostic_arg0);
    field_update_battle_entry();
    field_update_battle_entry();
    EXPECT_EQ(FIELD_BATTLE_ENTRY_IDLE, g_field_battle_entry_state) << "the read counts as done";
    // The partner's record names the field sheet again, and the other member's sheet is installed
    // regardless of the failure.
    EXPECT_EQ(kPartnerFieldSheet, g_field_player_records[1].resource_id);
    EXPECT_FALSE(g_field_resource_entries[1].loaded()) << "nothing installed";
    EXPECT_TRUE(g_field_resource_entries[0].loaded());
}

TEST_F(BattleEntry, AStartedBattleEntersThePhaseAndRaisesTheHookAfterTheScripts) {
    // The 0x80 bit mirrors the animation and must be kept when the low bits change from 7 to 2.
    g_field_actors[0].animation = 0x80 | 7;
    runtime().set_actor_count(0xFFFF);  // past the 16 records: the start stops at the last
    field_battle_start(1);
    EXPECT_EQ(1, g_field_active_group);
    EXPECT_TRUE(runtime().battle_active());
    EXPECT_EQ(1u, runtime().state >> 24);
    EXPECT_EQ(FIELD_BATTLE_ENTRY_WAIT_BINDINGS, g_field_battle_entry_state);
    EXPECT_EQ(1, g_field_menu_locked);
    EXPECT_EQ(0x80 | 2, g_field_actors[0].animation) << "the standing animation of its facing, mirrored";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_FOLLOW_LEADER, g_field_actors[1].command) << "a command-driven follower";
    EXPECT_EQ(FIELD_ACTOR_MODE_COMMAND, g_field_actors[1].control.mode());
    EXPECT_EQ(0xFFFF, runtime().actors[1].enabled_events);
    // An exact match: starting raises the hook but reads no sheet and plays no sound, as that is
    // left to the entry's updates.
    EXPECT_EQ((std::vector<std::string>{"hook 1"}), battle_log());
}

}  // namespace
}  // namespace kesh::test
