// A battle region through the whole game program on a generated disc: scene 0's event script installs the
// trigger table, the leader walks into a region of battle group 1, the battle starts instead of the region
// passing, the entry runs through the field's frames to the battle's context, and the presented frames hold
// the leader's HUD panel (none outside the battle or while the panels are hidden); suspended, the battle waits
// for a quiet map, skips its results and ends. A battle of two scene monsters built from their templates is won
// by the switch and suspended by the scene's script, its events, hooks and sounds in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "generated/units/field_globals.h"
#include "psrt/gpu.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/mods/mod_hooks.h"
#include "src/mods/switches.h"
#include "tests/support/actor_packages.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/field_tables.h"
#include "tests/support/overlay_image.h"
#include "tests/support/party_resources.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace {

std::vector<std::string> s_events;

}  // namespace

void kesh_native_mods_hook(KeshModHook hook, int32_t) {
    if (hook == KESH_MOD_HOOK_BATTLE_START || hook == KESH_MOD_HOOK_BATTLE_END) {
        s_events.push_back("hook " + std::to_string(static_cast<int>(hook)));
    }
}

namespace kesh::test {
namespace {

// The scripts' marker sounds (below), the entry's sound and the results' sound.
constexpr uint32_t kMemberLogicSound = 150;  // + the member's slot: its event 15
constexpr uint32_t kSceneBattleSound = 200;  // + the argument: event 13 of the scene's event record
constexpr uint32_t kMonsterBattleSound = 210;  // + the argument: event 13 of a monster's record

void observe_sounds(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    constexpr uint32_t kPlayEffect = 10;
    if (boundary == KESH_BOUNDARY_SOUND && what == kPlayEffect && (a == 121 || a == 36 || a >= kMemberLogicSound)) {
        s_events.push_back("sound " + std::to_string(a));
    }
}

constexpr uint8_t kVariableWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};
constexpr uint16_t kSavedVariable = 1u << 12 | 20u << 5;  // saved word 20, 8 bits
constexpr uint8_t kFrameSprite = 0x66;
constexpr uint16_t kHudClut = 480 * 64 + 256 / 16;

// The HUD frame sprites of a party panel in the half's panel entry, as (x, y).
std::vector<std::pair<int, int>> party_panel_frames(FieldRenderHalf *half) {
    std::vector<std::pair<int, int>> frames;
    if (half == nullptr) {
        return frames;
    }
    const void *end = &half->ordering_table[kFieldHudEntry - 1];
    for (const void *p = NextPrim(&half->ordering_table[kFieldHudEntry]); p != nullptr && p != end; p = NextPrim(p)) {
        const auto *tag = static_cast<const P_TAG *>(p);
        const auto *s = static_cast<const SPRT *>(p);
        if (tag->code == kFrameSprite && s->clut == kHudClut && s->w == 88 && s->h == 24) {
            frames.emplace_back(s->x0, s->y0);
        }
    }
    return frames;
}

// The game's disc: the boot files, the field image (with `party_page` as the leader's script page when given),
// the scene, and the hero's sword sheet, which the entry reads for the battle, and its field sheet, which the
// results read back, and the same of the absent members' slots, which the party's rebuild gives the partner's
// kind: 256-colour images of their place.
void write_disc(SyntheticDisc &disc, const SceneFile &scene, const Bytes &party_page = {}) {
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.bytes(unit_row(kesh_unit_field, "g_field_script_var_widths").address, kVariableWidths, sizeof kVariableWidths);
    if (!party_page.empty()) {
        field.bytes(unit_row(kesh_unit_field, "g_field_party_script_pages").address, party_page.data(), party_page.size());
    }
    disc.streamed(CD_RES_FIELD_BIN, field.image());
    disc.scene_set(scene.bytes());
    SpriteFrames frames;
    frames.images = {Bytes(8, 0)};
    frames.animations.resize(20, SpriteFrames::Animation{{SpriteFrames::Frame{}}});
    const Bytes sheet = actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes());
    disc.whole(2572, sheet);
    disc.whole(2795, sheet);
    disc.whole(2595, sheet);
    disc.whole(2798, sheet);
}

// The scene's event record: event script 0 as its main script (it installs the trigger table) and `battle` as
// its battle event.
SceneLayoutRecord event_record(uint16_t battle) {
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;
    event.scripts[13] = battle;
    return event;
}

// The leader placed in the region once the scene runs (the new game's party is empty).
void place_leader() {
    g_field_actors[0].presence = 0;
    g_field_actors[0].x = 30 * 256;
    g_field_actors[0].z = 30 * 256;
    g_field_player_records[0].head.flags |= FieldPlayerHead::kActiveBit;
}

TEST(BattleRegion, TheLeaderWalkingIntoABattleRegionStartsTheBattleItsPanelShowsAndTheSuspendedBattleEnds) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    SceneFile scene;
    scene.layout = {event_record(1)};  // the battle's event: script 1 notes it in a saved word
    scene.event_scripts = event_scripts_block({
        EventScriptAssembler().op("debug_command", {script_u8(3)}).ret().bytes(),
        EventScriptAssembler().set_variable(pair_ref(kSavedVariable), pair_u8(13)).ret().bytes(),
    });
    scene.records = scene_resource_table({trigger_table(6, {{0, 0, 40, 40, 1}}), ClassThresholds{}.bytes()});
    write_disc(disc, scene);

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    // The results after the battle are skipped: the party waits for its sheets alone.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLE_RESULTS, 1);
    s_events.clear();
    static std::vector<std::pair<int, int>> s_panels;
    static int s_entry_frames, s_panels_outside, s_hidden_panels, s_group_drawn;
    static bool s_suspended;
    static bool s_context_built;
    s_panels.clear();
    s_entry_frames = s_panels_outside = s_group_drawn = 0;
    s_hidden_panels = -1;
    s_suspended = s_context_built = false;
    // The ring menu, a fake that is never drawn, holds the map actors, whose neighbours the test leaves out, until
    // the battle is suspended (as the scene's script opcode does, once the leader's panel was presented); from
    // the results on the actors run, so that the leader waits for its field sheet and the battle ends.
    // The new game's party is empty: the leader is placed in the region once the scene runs.
    kesh_native_field_set_frame_hook([] {
        if (g_field_actors[0].presence == FieldActor::kAbsent && !s_suspended) place_leader();
        if (g_field_battle_entry_state != FIELD_BATTLE_ENTRY_IDLE) ++s_entry_frames;
        const std::vector<std::pair<int, int>> panels = party_panel_frames(g_field_render_half);
        if (g_field_hide_actor_panels != 0) {
            s_hidden_panels = static_cast<int>(panels.size());
            g_field_hide_actor_panels = 0;
        } else if (s_group_drawn == 0 && !panels.empty()) {
            ++s_panels_outside;
        } else if (g_field_active_group == 1 && s_panels.empty() && !panels.empty()) {
            s_panels = panels;
            g_field_hide_actor_panels = 1;  // the next frame hides the panels
        }
        s_group_drawn = g_field_active_group;  // the group the next frame draws with
        if (!s_suspended && g_field_battle != nullptr && !s_panels.empty()) {
            s_context_built = true;
            s_suspended = true;
            field_battle_suspend();
        }
        g_field_ring_menu_state = !s_suspended || g_field_actions_limited != 0 ? 1 : 0;
    });
    kesh_native_boundary_set_observer(observe_sounds);
    // The run ends with the battle: the leader's wait for its sheet ends the battle and goes on into the
    // actor sequences, which stop the field until they are built.
    kesh_native_field_checkpoint_until(
        [] { return static_cast<int>(std::count(s_events.begin(), s_events.end(), "hook 2")); }, 400);
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_boundary_set_observer(nullptr);

    EXPECT_TRUE(s_context_built) << "the entry built the battle's context";
    EXPECT_EQ((std::vector<std::string>{"hook 1", "sound 121", "sound 36", "hook 2"}), s_events);
    EXPECT_EQ(13, field_get_script_var(0, kSavedVariable)) << "the scene's event record ran the battle's event";
    EXPECT_GE(s_entry_frames, 4) << "the entry runs its four states through the frames";
    EXPECT_EQ((std::vector<std::pair<int, int>>{{112, 16}}), s_panels) << "the leader's panel";
    EXPECT_EQ(0, s_hidden_panels) << "no panel while the panels are hidden";
    EXPECT_EQ(0, s_panels_outside) << "no panel outside the battle";
    EXPECT_EQ(nullptr, g_field_battle);
    EXPECT_EQ(0, g_field_active_group);
    EXPECT_FALSE(g_field_runtime_context.battle_active());
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLE_RESULTS, 0);
    kesh_native_game_shutdown();
}

// The leader's script page: its event 15 (the member's battle logic) plays the member's marker sound; its
// other events return at once.
Bytes leader_script_page() {
    PartyScriptPage page;
    page.event_scripts.assign(15, EventScriptAssembler().ret().bytes());
    page.event_scripts.push_back(
        EventScriptAssembler().op(0x19 /* play_sound */, {script_u8(kMemberLogicSound), script_u8(128)}).ret().bytes());
    return page.bytes();
}

// An event 13 that plays `marker` + its argument (in a saved word of its own); with `suspends`, argument 1
// (the battle is over) suspends the battle as the scene's scripts do.
Bytes battle_event_script(uint32_t marker, uint16_t word, bool suspends) {
    constexpr uint16_t kEventArgument = 0xD000;
    const uint16_t sound = static_cast<uint16_t>(1u << 12 | uint32_t{word} << 5);  // a saved word, 8 bits
    EventScriptAssembler code;
    code.op("calculate", {script_var(kEventArgument), script_u8(static_cast<uint8_t>(marker)), {0, sound}})
        .pair(0x58, pair_var(sound), pair_u8(128));  // play_sound
    if (suspends) {
        code.op("test_unsigned_range", {{0, kEventArgument}, script_u8(1), script_u8(1)})
            .branch_if_false("end").op("suspend_battle").label("end");
    }
    return code.ret().bytes();
}

TEST(BattleRegion, TwoSceneMonstersOfTheRegionsGroupAreWonBySwitchAndTheBattleRunsToItsEnd) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    constexpr uint8_t kTemplate = 7;
    SceneFile scene;
    // Two monsters of battle group 1 on template 7, out of the region, with their battle event.
    SceneLayoutRecord monster = layout_record({.kind = 0, .selector = kTemplate, .trigger_group = 1});
    monster.position = 100 | 100u << 16;
    monster.scripts[13] = 2;
    scene.layout = {event_record(1), monster, monster};
    scene.actors = {SceneActorDescription{}};
    scene.event_scripts = event_scripts_block({
        EventScriptAssembler().op("debug_command", {script_u8(3)}).ret().bytes(),
        battle_event_script(kSceneBattleSound, 21, true),
        battle_event_script(kMonsterBattleSound, 22, false),
    });
    BattleResource battle;
    MonsterTemplate foe;
    foe.id = kTemplate;
    foe.hp_base = 40;
    battle.templates = {foe};
    scene.records = scene_resource_table(
        {trigger_table(6, {{0, 0, 40, 40, 1}}), ClassThresholds{}.bytes(), battle.bytes()});
    write_disc(disc, scene, leader_script_page());

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_events.clear();
    kesh_native_switch_set_setting(KESH_SWITCH_WIN_REGULAR_BATTLES, 1);
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLE_RESULTS, 1);
    static std::vector<uint32_t> s_monster_hp;
    static int32_t s_monsters_standing;
    static int s_falling_frames, s_quiet_frames, s_most_idle_checks;
    static bool s_counted;
    static std::vector<int32_t> s_entry_states;
    s_entry_states.clear();
    s_monster_hp.clear();
    s_monsters_standing = -1;
    s_falling_frames = s_quiet_frames = s_most_idle_checks = 0;
    s_counted = false;
    // The ring menu, a fake never drawn, holds the map actors until the results open (as in the test
    // above). The monsters' fall runs through the actor sequences, which the test leaves to its fakes: once the map has waited
    // a few frames on them, the test ends their defeat as the fall's end does, taking them off the map.
    kesh_native_field_set_frame_hook([] {
        const bool results = std::count(s_events.begin(), s_events.end(), "sound 36") != 0;
        if (g_field_actors[0].presence == FieldActor::kAbsent && s_events.empty()) place_leader();
        if (g_field_battle == nullptr && g_field_runtime_context.battle_active()) {
            s_entry_states.push_back(g_field_battle_entry_state);
        }
        if (g_field_battle != nullptr && s_monster_hp.empty()) {
            for (int i = FieldBattleContext::kFirstMonsterRecord; i < FieldBattleContext::kRecords; ++i) {
                const FieldStatusRecord &record = g_field_battle->records[i];
                if (record.state != nullptr) s_monster_hp.push_back(record.state->maximum_hp);
            }
            s_monsters_standing = field_get_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING);
        }
        if (g_field_actions_limited != 0 && field_find_defeating_actor() != 0) {
            s_most_idle_checks = std::max(s_most_idle_checks, g_field_battle_idle_checks);
            if (++s_falling_frames == 5) {
                while (const int32_t falling = field_find_defeating_actor()) {
                    g_field_actors[falling - 256].presence = FieldActor::kAbsent;
                }
            }
        } else if (s_falling_frames >= 5 && !s_counted) {
            ++s_quiet_frames;  // the frames from the monsters' leaving to the one that opens the results
            s_counted = results;
        }
        g_field_ring_menu_state = results ? 0 : 1;
    });
    kesh_native_boundary_set_observer(observe_sounds);
    kesh_native_field_checkpoint_until(
        [] { return static_cast<int>(std::count(s_events.begin(), s_events.end(), "hook 2")); }, 600);
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_switch_set_setting(KESH_SWITCH_WIN_REGULAR_BATTLES, 0);
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLE_RESULTS, 0);

    // A frame each; the sheets' reads, queued as state 2 ends, are done two frames later, as state 4 ends.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), s_entry_states) << "the entry's states after each frame";
    EXPECT_EQ((std::vector<uint32_t>{40, 40}), s_monster_hp) << "both monsters' records from their template";
    EXPECT_EQ(2, s_monsters_standing);
    // The start: the group's records' event 13, the member's logic (event 15), the scene's event 13, hook 1;
    // the entry's sound; the win, whose finish runs the scene's event 13 (1), which suspends the battle (3,
    // then the group's records); the results; the end's event 13 (1) of the records, hook 2.
    EXPECT_EQ((std::vector<std::string>{"sound 210", "sound 210", "sound 150", "sound 200", "hook 1", "sound 121",
                                        "sound 201", "sound 203", "sound 213", "sound 213", "sound 36", "sound 211",
                                        "sound 211", "hook 2"}),
              s_events);
    EXPECT_EQ(0, field_get_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_EQ(5, s_falling_frames) << "the map waits on the falling monsters";
    EXPECT_EQ(0, s_most_idle_checks);
    EXPECT_EQ(15, s_quiet_frames) << "then the results open on the 15th quiet frame";
    EXPECT_EQ(nullptr, g_field_battle);
    EXPECT_FALSE(g_field_runtime_context.battle_active());
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
