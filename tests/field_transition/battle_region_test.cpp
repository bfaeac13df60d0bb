// A battle region through the whole game program on a generated disc: scene 0's event script installs the
// trigger table, the leader walks into a region of battle group 1, the battle starts instead of the region
// passing, the entry runs through the field's frames to the battle's context, and the presented frames hold
// the leader's HUD panel; suspended, the battle waits for a quiet map, skips its results and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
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
#include "tests/support/actor_packages.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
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

// The entry's sound and the results' sound.
void observe_sounds(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    constexpr uint32_t kPlayEffect = 10;
    if (boundary == KESH_BOUNDARY_SOUND && what == kPlayEffect && (a == 121 || a == 36)) {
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

TEST(BattleRegion, TheLeaderWalkingIntoABattleRegionStartsTheBattleItsPanelShowsAndTheSuspendedBattleEnds) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.bytes(unit_row(kesh_unit_field, "g_field_script_var_widths").address, kVariableWidths, sizeof kVariableWidths);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    event.scripts[13] = 1;       // the battle's event: script 1 notes it in a saved word
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({
        EventScriptAssembler().op("debug_command", {script_u8(3)}).ret().bytes(),
        EventScriptAssembler().set_variable(pair_ref(kSavedVariable), pair_u8(13)).ret().bytes(),
    });
    scene.records = scene_resource_table({trigger_table(6, {{0, 0, 40, 40, 1}}), ClassThresholds{}.bytes()});
    disc.scene_set(scene.bytes());
    // The hero's sword sheet, which the entry reads for the battle, and its field sheet, which the results
    // read back, and the same of the absent members' slots, which the party's rebuild gives the partner's
    // kind: 256-colour images of their place.
    SpriteFrames frames;
    frames.images = {Bytes(8, 0)};
    frames.animations.resize(20, SpriteFrames::Animation{{SpriteFrames::Frame{}}});
    const Bytes sheet = actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes());
    disc.whole(2572, sheet);
    disc.whole(2795, sheet);
    disc.whole(2595, sheet);
    disc.whole(2798, sheet);

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_events.clear();
    static std::vector<std::pair<int, int>> s_panels;
    static int s_entry_frames;
    static bool s_suspended;
    static bool s_context_built;
    s_panels.clear();
    s_entry_frames = 0;
    s_suspended = s_context_built = false;
    // The ring menu, a stand-in that is never drawn, holds the map actors, whose neighbours are not built, until
    // the battle is suspended (as the scene's script opcode does, once the leader's panel was presented); from
    // the results on the actors run, so that the leader waits for its field sheet and the battle ends.
    // The new game's party is empty: the leader is placed in the region once the scene runs.
    kesh_native_field_set_frame_hook([] {
        if (g_field_actors[0].presence == FieldActor::kAbsent && !s_suspended) {
            g_field_actors[0].presence = 0;
            g_field_actors[0].x = 30 * 256;
            g_field_actors[0].z = 30 * 256;
            g_field_player_records[0].head.flags |= FieldPlayerHead::kActiveBit;
        }
        if (g_field_battle_entry_state != FIELD_BATTLE_ENTRY_IDLE) ++s_entry_frames;
        if (g_field_active_group == 1 && s_panels.empty()) s_panels = party_panel_frames(g_field_render_half);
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
    EXPECT_EQ(nullptr, g_field_battle);
    EXPECT_EQ(0, g_field_active_group);
    EXPECT_FALSE(g_field_runtime_context.battle_active());
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
