// A scene actor's motion script through the whole game program on a generated disc: scene 0's main script
// starts the actor's script, and the field's own frames run it with the map actors present: free of the
// map's collision, a walk, a turn, a jump and a wait, each waiting for its command, then the script's end;
// and the actor's sprite is in the frames the field draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/actor_packages.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/motion_scripts.h"
#include "tests/support/overlay_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/sprite_sheets.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

// The scene's second layout record: its key counts the records before it, its actor the ones created.
constexpr int32_t kKey = 4;
constexpr int kActor = 3;
constexpr uint8_t kTurns[] = {1, 2, kFieldTurnEnd};
constexpr int kFrameTicks = 4;

// What the actor did at the start of each field frame once its script ran.
struct Seen {
    int16_t command;
    int32_t x;
};
std::vector<Seen> s_seen;
bool s_started = false;
int s_frames_with_actor = 0;

// Every field frame counts the sprites the actor drew in the frame before: the draw hook reports each
// sprite it links with the actor's x.
int s_actor_sprites = 0;
void count_actor_sprites(KeshBoundary boundary, uint32_t what, uint32_t, uint32_t b) {
    if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_DRAW_FIELD_SPRITE &&
        static_cast<int16_t>(b & 0xFFFF) == static_cast<int16_t>(g_field_actors[kActor].x)) {
        ++s_actor_sprites;
    }
}

int script_ended() { return s_started && g_field_actors[kActor].script_index == FieldActor::kNoScript ? 1 : 0; }

// One test: the game program starts once a process.
TEST(MotionScene, ASceneActorsScriptRunsThroughTheFieldsFrames) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.bytes(unit_row(kesh_unit_field, "g_field_actor_turn_animations").address, kTurns, sizeof kTurns);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    SceneLayoutRecord actor = layout_record({.kind = 0});
    actor.position = 60u << 16 | 100u;  // x 100, z 60
    scene.layout = {event, actor};
    scene.event_scripts = event_scripts_block(
        {EventScriptAssembler().pair("start_actor_script", pair_u8(kKey), pair_u8(0)).ret().bytes()});
    // Free of the map's collision, which this room has none of.
    scene.actor_scripts = actor_script_block(
        {MotionScript().op(FIELD_SCRIPT_OP_SET_PART_FLAG).walk(0, 2).turn().jump(64, 3, 1).wait(5, 1, 3).end().bytes()});
    // Both records' actors show 64 animations of one frame of four ticks.
    SpriteFrames frames;
    frames.animations.assign(64, {{{0, kFrameTicks, 0, 12}}, true});
    frames.images = {FrameSheetWriter().drawn({.x = -8, .y = -16, .width = 16, .height = 16}).frame8()};
    scene.actors = {SceneActorDescription{.geometry = frames.bytes()}};
    disc.scene_set(scene.bytes());

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_seen.clear();
    s_started = false;
    s_frames_with_actor = 0;
    // Nothing holds the map actors: they are updated on every field frame.
    kesh_native_field_set_frame_hook([] {
        const FieldActor &a = g_field_actors[kActor];
        s_started = s_started || (g_field_object_states[kActor].key == kKey && a.script_index == 0 && a.command != 0);
        if (s_started) {
            s_seen.push_back({a.command, a.x});
        }
        s_frames_with_actor += s_actor_sprites > 0 ? 1 : 0;
        s_actor_sprites = 0;
    });
    kesh_native_boundary_set_observer(count_actor_sprites);
    const int stopped = kesh_native_field_checkpoint_until(script_ended, 100);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_field_set_frame_hook(nullptr);

    EXPECT_EQ(0, stopped) << "the actor's script did not end";
    std::vector<int16_t> commands;
    for (const Seen &s : s_seen) {
        if (s.command != 0 && (commands.empty() || commands.back() != s.command)) {
            commands.push_back(s.command);
        }
    }
    EXPECT_EQ((std::vector<int16_t>{FIELD_ACTOR_COMMAND_WALK, FIELD_ACTOR_COMMAND_TURN, FIELD_ACTOR_COMMAND_JUMP,
                                    FIELD_ACTOR_COMMAND_WAIT}),
              commands);
    ASSERT_FALSE(s_seen.empty());
    EXPECT_GT(s_seen.back().x, 100 * 256) << "the walk went right";
    const auto walking = std::ranges::count_if(s_seen, [](const Seen &s) { return s.command == FIELD_ACTOR_COMMAND_WALK; });
    EXPECT_EQ(2 * kFrameTicks, walking) << "the walk played its animation twice";
    EXPECT_GE(s_frames_with_actor, static_cast<int>(s_seen.size())) << "the actor's sprite is drawn every frame";
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
