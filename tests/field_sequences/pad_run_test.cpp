// The pad's command history through the whole game program on a generated disc: each field frame publishes
// the frame's pad sample, the leader's input step records it, and holding right while pressing the button
// whose code is 80 (with pattern 0 the single direction right) starts pattern 0's action.
#include <gtest/gtest.h>

#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/input/published_state.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

constexpr uint32_t kSquare = 0x0010;  // pad bit 4, which the hint map gives button action 3
constexpr int kPressFrame = 12;

int s_frame = 0;
int s_action_frame = -1;
uint8_t s_action = 0;

TEST(PadRun, RightAndTheCode80ButtonStartPatternZerosActionThroughTheFieldsFrames) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 179));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    const uint8_t codes[8] = {128, 112, 96, 80, 64, 48, 32, 16};
    const uint8_t hints[8] = {0, 1, 2, 3, 3, 5, 6, 7};
    uint8_t patterns[48] = {2};
    const uint8_t ids[6] = {9, 0, 0, 0, 0, 0};
    field.bytes(unit_row(kesh_unit_field, "g_field_action_command_codes").address, codes, sizeof codes);
    field.bytes(unit_row(kesh_unit_field, "g_field_hint_button_map").address, hints, sizeof hints);
    field.bytes(unit_row(kesh_unit_field, "g_field_command_patterns").address, patterns, sizeof patterns);
    field.bytes(unit_row(kesh_unit_field, "g_field_command_pattern_ids").address, ids, sizeof ids);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({EventScriptAssembler().ret().bytes()});
    disc.scene_set(scene.bytes());

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_frame = 0;
    s_action_frame = -1;
    kesh_native_field_set_frame_hook([] {
        FieldActor &leader = g_field_actors[0];
        if (leader.presence == FieldActor::kAbsent) {
            leader.presence = 0;
            leader.x = 100 * 256;
            leader.z = 100 * 512;
            leader.command = FIELD_ACTOR_COMMAND_NONE;
            g_field_player_records[0].head.flags |= FieldPlayerHead::kActiveBit;
        }
        // The new game's party is empty: the leader is the pad's.
        leader.control.set_mode(FIELD_ACTOR_MODE_PAD);
        if (leader.resource_index < kFieldResourceEntries) {
            g_field_resource_entries[leader.resource_index].flags |= FieldResourceEntry::kHasActionsBit;
        }
        for (int i = 0; i < 8; ++i) {
            g_field_game_state->characters[0].button_actions[i] = static_cast<uint8_t>(i);
        }
        const uint32_t buttons = s_frame == kPressFrame ? PAD_BTN_RIGHT | kSquare : s_frame > 4 ? PAD_BTN_RIGHT : 0;
        kesh_input_ports()[0].published_sample = pad_sample(buttons);
        if (s_action_frame < 0 && g_field_object_states[0].action != 0) {
            s_action_frame = s_frame;
            s_action = g_field_object_states[0].action;
        }
        ++s_frame;
    });
    kesh_native_field_checkpoint_until([] { return s_action_frame >= 0 || s_frame > 40 ? 1 : 0; }, 60);
    kesh_native_field_set_frame_hook(nullptr);

    EXPECT_EQ(kPressFrame + 1, s_action_frame) << "the frame after the press shows the action started";
    EXPECT_EQ(9, s_action) << "pattern 0's command: action slot 9, not the button's own 3";
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
