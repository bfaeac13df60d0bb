// The item drop menu and the pause screen through the whole game program on a generated disc, with the pad
// of each field frame published: Triangle opens the list of the two held kinds, Cross drops the first behind
// the leader, where the room's wall stops it; the leader turned to it takes it up again with Cross; and
// Start with the menu locked pauses the field with the labelled actor's label until Start again.
#include <gtest/gtest.h>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/item_drop.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_session.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/input/published_state.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_collision_world.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

constexpr int32_t kUnit = 256;
constexpr int32_t kOpenRoomMap = 180;
constexpr int32_t kLeaderX = 100;
constexpr int32_t kLeaderZ = 100;
constexpr int32_t kBehind = 30;     // the direction offsets' length, map units
constexpr int32_t kWallEdge = 80;   // the wall's side toward the leader
constexpr int kItemSlot = 12;       // the first free item slot, counting down
constexpr int kLabelled = 3;
constexpr uint8_t kFacingLeft = 128;  // half a turn: the leader's probe points to -x
const uint8_t kLabel[] = {'A', 'B', 0};

// The room: 200 × 200 units with a wall over x 60..80, z 70..130, behind a leader that faces +x.
Bytes walled_room() {
    MapDescription map;
    map.objects.push_back({});
    map.width = 200;
    map.depth = 200;
    MapNodeDefRecord wall = collision_block(map, 60, 70, kWallEdge, 130);
    wall.height0 = 100;
    map.nodes.push_back(wall);
    map.spawns.push_back({.body = {kLeaderX, 0, kLeaderZ, 0}});
    return map.file();
}

void write_disc(SyntheticDisc &disc) {
    disc.boot_set(resident_image(), random_bytes(3000, 181));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    // Every facing's offset points +x, so "behind" is always toward the wall.
    FieldDirectionOffset offsets[8];
    for (FieldDirectionOffset &o : offsets) o = {static_cast<int16_t>(kBehind * kUnit), 0};
    field.bytes(unit_row(kesh_unit_field, "g_field_direction_offsets").address, offsets, sizeof offsets);
    disc.streamed(CD_RES_FIELD_BIN, field.image());
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({EventScriptAssembler().ret().bytes()});
    disc.scene_set(scene.bytes());
    disc.whole(kOpenRoomMap, walled_room());
}

// The party of one: the leader the pad's, with a footprint, and placed until the drop; and a labelled
// actor of the active group for the pause screen.
int s_step = 0;
void hold_party() {
    if (s_step == 0) {  // two held kinds: two rows
        g_field_game_state->item_counts[97] = 3;
        g_field_game_state->item_counts[100] = 1;
    }
    FieldActor &leader = g_field_actors[0];
    if (s_step <= 1) {
        leader.x = kLeaderX * kUnit;
        leader.z = kLeaderZ * kUnit;
    }
    if (leader.presence == FieldActor::kAbsent) {
        leader.presence = 0;
        leader.x = kLeaderX * kUnit;
        leader.z = kLeaderZ * kUnit;
        leader.command = FIELD_ACTOR_COMMAND_NONE;
        g_field_player_records[0].head.flags |= FieldPlayerHead::kActiveBit;
        g_field_object_states[0].collision.extent = 10;
    }
    leader.control.set_mode(FIELD_ACTOR_MODE_PAD);
    FieldActor &other = g_field_actors[kLabelled];
    if (other.presence == FieldActor::kAbsent) {
        other.presence = 0;
        other.x = 150 * kUnit;
        other.z = 150 * kUnit;
        other.object_index = kLabelled;
    }
    FieldObjectState &s = g_field_object_states[kLabelled];
    s.current_hp.word = 10;
    s.group.set_group(static_cast<uint32_t>(g_field_active_group));
    s.label.name = kLabel;
}

// What the frames saw at each step.
struct Seen {
    int32_t list_count = -1;
    int32_t dropped_count = -1;
    int32_t item_x = 0, item_z = 0, leader_x = 0, leader_z = 0;
    uint8_t item_presence = FieldActor::kAbsent;
    int32_t item_key = -1, item_interaction = -1;
    int32_t picked_up_count = -1;
    uint8_t item_presence_after = 0;
    int32_t label_count = -1;
    bool pause_ended = false;
};
Seen s_seen;
int s_wait = 0;

// One press every fourth frame of the step, the other frames released.
uint32_t tap(uint32_t button) { return s_wait % 4 == 3 ? button : 0u; }

// Each field frame: the party held, the pad's buttons for the step, and the step's end when the field shows it.
void drop_frame() {
    hold_party();
    g_field_item_drop_enabled = 1;
    uint32_t buttons = 0;
    const FieldActor &item = g_field_actors[kItemSlot];
    switch (s_step) {
        case 0:  // Triangle opens the list
            buttons = tap(PAD_BTN_TRIANGLE);
            if (g_field_item_drop_menu_open != 0) {
                s_seen.list_count = g_field_item_list_count;
                s_step = 1, s_wait = 0;
            }
            break;
        case 1:  // Cross on its first row drops
            buttons = tap(PAD_BTN_CROSS);
            if (g_field_item_drop_menu_open == 0) {
                s_seen.dropped_count = g_field_game_state->item_counts[97];
                s_seen.item_presence = item.presence;
                s_seen.item_x = item.x, s_seen.item_z = item.z;
                s_seen.leader_x = g_field_actors[0].x, s_seen.leader_z = g_field_actors[0].z;
                s_seen.item_key = g_field_object_states[kItemSlot].key;
                s_seen.item_interaction = g_field_object_states[kItemSlot].interaction_kind;
                s_step = 2, s_wait = 0;
            }
            break;
        case 2: {  // turned to face it (-x), Cross takes it up
            g_field_actors[0].direction = kFacingLeft;
            buttons = tap(PAD_BTN_CROSS);
            if (g_field_game_state->item_counts[97] == 3) {
                s_seen.picked_up_count = 3;
                s_seen.item_presence_after = item.presence;
                s_step = 3, s_wait = 0;
            }
            break;
        }
        case 3:  // Start with the menu locked
            g_field_menu_locked = 1;
            buttons = tap(PAD_BTN_START);
            if (g_field_text_session_active != 0) {
                s_seen.label_count = g_field_label_actor_count;
                s_step = 4, s_wait = 0;
            }
            break;
        case 4:  // Start again ends the pause
            buttons = tap(PAD_BTN_START);
            if (g_field_text_session_active == 0) {
                s_seen.pause_ended = true;
                g_field_menu_locked = 0;
                s_step = 5;
            }
            break;
        default:
            break;
    }
    ++s_wait;
    kesh_input_ports()[0].published_sample = pad_sample(buttons);
}

TEST(DropRun, ADroppedItemStopsAtTheWallIsTakenUpAgainAndStartPausesTheField) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    write_disc(disc);
    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_seen = {};
    s_step = 0;
    s_wait = 0;
    kesh_native_field_set_frame_hook(drop_frame);
    kesh_native_field_checkpoint_until([] { return s_step == 5 || s_wait > 200 ? 1 : 0; }, 600);
    kesh_native_field_set_frame_hook(nullptr);

    EXPECT_EQ(5, s_step) << "the frames stopped at step " << s_step;
    EXPECT_EQ(2, s_seen.list_count) << "the list holds kinds 97 and 100";
    EXPECT_EQ(2, s_seen.dropped_count);
    EXPECT_NE(FieldActor::kAbsent, s_seen.item_presence);
    EXPECT_EQ(kItemSlot + 20, s_seen.item_key);
    EXPECT_EQ(1, s_seen.item_interaction);
    EXPECT_EQ(kLeaderX * kUnit, s_seen.leader_x);
    EXPECT_LT(s_seen.item_x, s_seen.leader_x) << "behind the leader";
    EXPECT_GE(s_seen.item_x, kWallEdge * kUnit) << "stopped by the wall, not " << kBehind << " units behind";
    EXPECT_EQ(s_seen.leader_z, s_seen.item_z);
    EXPECT_EQ(3, s_seen.picked_up_count);
    EXPECT_EQ(FieldActor::kAbsent, s_seen.item_presence_after);
    EXPECT_EQ(1, s_seen.label_count);
    EXPECT_TRUE(s_seen.pause_ended);
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
