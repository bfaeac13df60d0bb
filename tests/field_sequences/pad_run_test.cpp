// The pad through the whole game program on a generated disc: each field frame publishes the frame's pad
// sample and the leader's input step records it. Holding right while pressing the button whose code is 80
// (with pattern 0 the single direction right) starts pattern 0's action; in the field entered again, a held
// follow-up button turns the leader's jump into the air follow-up from its frame 3.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/action_commands.h"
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

// A generated disc whose field image holds the history's tables (pattern 0 the single direction right,
// with command 9; button bit 4 gives action 3, code 80) and the binding tables (code k on button k), and
// whose scene runs a main script that returns.
void write_disc(SyntheticDisc &disc) {
    disc.boot_set(resident_image(), random_bytes(3000, 179));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    const uint8_t codes[8] = {128, 112, 96, 80, 64, 48, 32, 16};
    const uint8_t hints[8] = {0, 1, 2, 3, 3, 5, 6, 7};
    uint8_t patterns[48] = {2};
    const uint8_t ids[6] = {9, 0, 0, 0, 0, 0};
    const uint8_t binding_codes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const uint8_t binding_buttons[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    field.bytes(unit_row(kesh_unit_field, "g_field_action_command_codes").address, codes, sizeof codes);
    field.bytes(unit_row(kesh_unit_field, "g_field_hint_button_map").address, hints, sizeof hints);
    field.bytes(unit_row(kesh_unit_field, "g_field_command_patterns").address, patterns, sizeof patterns);
    field.bytes(unit_row(kesh_unit_field, "g_field_command_pattern_ids").address, ids, sizeof ids);
    field.bytes(unit_row(kesh_unit_field, "g_field_action_binding_codes").address, binding_codes, sizeof binding_codes);
    field.bytes(unit_row(kesh_unit_field, "g_field_binding_buttons").address, binding_buttons, sizeof binding_buttons);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({EventScriptAssembler().ret().bytes()});
    disc.scene_set(scene.bytes());
}

// The new game's party is empty: the leader is placed, made the pad's, given actions and the identity
// button actions.
void hold_leader() {
    FieldActor &leader = g_field_actors[0];
    if (leader.presence == FieldActor::kAbsent) {
        leader.presence = 0;
        leader.x = 100 * 256;
        leader.z = 100 * 512;
        leader.command = FIELD_ACTOR_COMMAND_NONE;
        g_field_player_records[0].head.flags |= FieldPlayerHead::kActiveBit;
    }
    leader.control.set_mode(FIELD_ACTOR_MODE_PAD);
    if (leader.resource_index < kFieldResourceEntries) {
        g_field_resource_entries[leader.resource_index].flags |= FieldResourceEntry::kHasActionsBit;
    }
    for (int i = 0; i < 8; ++i) {
        g_field_game_state->characters[0].button_actions[i] = static_cast<uint8_t>(i);
    }
}

TEST(PadRun, PatternZeroFromThePadAndAHeldJumpFollowUpThroughTheFieldsFrames) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    write_disc(disc);

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_frame = 0;
    s_action_frame = -1;
    kesh_native_field_set_frame_hook([] {
        hold_leader();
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

    // The field entered again: a held follow-up button (binding code 3) while the leader's jump plays turns
    // it into the air follow-up from the jump's frame 3 on.
    g_game_state = 0;
    s_frame = 0;
    s_action_frame = -1;
    static std::vector<int> s_commands;
    s_commands.clear();
    kesh_native_field_set_frame_hook([] {
        hold_leader();
        FieldActor &leader = g_field_actors[0];
        constexpr int kJumpFrame = 8;
        if (s_frame >= kJumpFrame + 1) {
            s_commands.push_back(leader.command);
        }
        if (s_frame >= kJumpFrame && leader.command != FIELD_ACTOR_COMMAND_AIR_FOLLOW_UP) {
            // The jump on the frame the pad's sprite would show: frame 0, 1, 2, ...
            leader.command = FIELD_ACTOR_COMMAND_RECOVER;
            leader.animation = FIELD_ABILITY_JUMP;
            leader.animation_state = 1;
            leader.animation_frame = static_cast<uint8_t>(s_frame - kJumpFrame);
            g_field_object_states[0].action = 0;
        }
        kesh_input_ports()[0].published_sample = pad_sample(s_frame >= kJumpFrame ? 0x0008 : 0);
        ++s_frame;
    });
    kesh_native_field_checkpoint_until([] { return s_frame > 16 ? 1 : 0; }, 40);
    kesh_native_field_set_frame_hook(nullptr);
    // Each entry is the command after a frame that began on jump frame 0, 1, 2, 3.
    ASSERT_GE(s_commands.size(), 4u);
    EXPECT_EQ((std::vector<int>{FIELD_ACTOR_COMMAND_RECOVER, FIELD_ACTOR_COMMAND_RECOVER, FIELD_ACTOR_COMMAND_RECOVER,
                                FIELD_ACTOR_COMMAND_AIR_FOLLOW_UP}),
              std::vector<int>(s_commands.begin(), s_commands.begin() + 4));
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
