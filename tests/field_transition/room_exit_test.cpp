// A room exit through the whole game program on a generated disc: scene 0's event script installs the
// trigger table and sets a saved variable, the leader stands in the region, the region's script changes the
// scene, the exit fade runs and the next frame's scene update enters scene 1.
#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "generated/units/field_globals.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/gpu/room_crossfade.h"
#include "src/gpu/widescreen.h"
#include "src/mods/mod_hooks.h"
#include "src/mods/switches.h"
#include "tests/support/actor_packages.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/party_resources.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/room_exit_scenes.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace {

std::vector<std::string> s_events;
// The codes of the diagnostics recorded, one each frame at most; a frame's that repeats the one before is
// left out (the hand-placed leader's missing frames are said every frame its sprite is drawn).
std::vector<int> s_diagnostics;

void take_diagnostic() {
    if (g_game_diagnostic_status != 0 && (s_diagnostics.empty() || s_diagnostics.back() != g_game_diagnostic_code)) {
        s_diagnostics.push_back(g_game_diagnostic_code);
    }
    g_game_diagnostic_status = 0;
}

}  // namespace

void kesh_native_mods_hook(KeshModHook hook, int32_t argument) {
    if (hook == KESH_MOD_HOOK_SCENE_ENTER) s_events.push_back("enter " + std::to_string(argument));
}

namespace kesh::test {
namespace {

constexpr uint8_t kVariableWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};

// Only the scene files and the map files: the reads in between (portraits, sounds) are the scene change's own.
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    const bool read = boundary == KESH_BOUNDARY_FILES && (what == KESH_BOUNDARY_FILE_READ || what == KESH_BOUNDARY_FILE_STREAM);
    if (read && (a == CD_RES_FIELD_SCENE_BASE || a == CD_RES_FIELD_SCENE_BASE + 1 || a == 180)) {
        s_events.push_back("read " + std::to_string(a));
    }
}

bool entered(int32_t scene) {
    return std::find(s_events.begin(), s_events.end(), "enter " + std::to_string(scene)) != s_events.end();
}

// The generated two-room disc in `folder`, the game started on it; false when it did not start.
bool start_two_rooms(const TempDir &folder) {
    SyntheticDisc disc{folder.path()};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    // The field image brings the widths of the script variables' classes.
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.bytes(unit_row(kesh_unit_field, "g_field_script_var_widths").address, kVariableWidths, sizeof kVariableWidths);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    const RoomExitScenes scenes = room_exit_scenes();
    disc.scene_set(scenes.first.bytes());
    disc.whole(CD_RES_FIELD_SCENE_BASE + 1, scenes.second.bytes());

    if (kesh_native_load_resident(folder.str().c_str()) != 0 || kesh_native_game_initialize(folder.str().c_str()) != 0) {
        return false;
    }
    g_game_state = 0;
    g_game_diagnostic_status = 0;
    s_events.clear();
    s_diagnostics.clear();
    return true;
}

// The new game's party is empty: once scene 0 is entered the leader stands in the region, off the spawn.
void walk_into_the_exit() {
    take_diagnostic();
    if (entered(0) && !entered(1) && g_field_actors[0].presence == FieldActor::kAbsent) {
        g_field_actors[0].presence = 0;
        g_field_actors[0].x = 30 * 256;
        g_field_actors[0].z = 30 * 256;
    }
}

// Runs the room exit on the two-room disc until scene 1 is entered, and checks the road it took.
void run_room_exit() {
    TempDir folder;
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    ASSERT_TRUE(start_two_rooms(folder));
    kesh_native_boundary_set_observer(observe);
    kesh_native_field_set_frame_hook(walk_into_the_exit);
    const int stopped = kesh_native_field_checkpoint_until([] { return static_cast<int>(entered(1)); }, 300);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_field_set_frame_hook(nullptr);
    take_diagnostic();

    EXPECT_EQ(0, stopped) << "scene 1 was not entered";
    EXPECT_EQ((std::vector<std::string>{"read 1548", "read 180", "enter 0", "read 1549", "read 180", "enter 1"}),
              s_events);
    EXPECT_EQ(7, field_get_script_var(0, kRoomExitSavedVariable));
    // None of the script machine's: only the actor system's over this bare disc (the common texture package, the
    // empty portraits resource, the hand-placed leader's missing sprite frames).
    EXPECT_EQ((std::vector<int>{FIELD_DIAG_ACTOR_PACKAGE, FIELD_DIAG_PORTRAITS, FIELD_DIAG_SPRITE_FRAME_DATA}), s_diagnostics);
    kesh_native_game_shutdown();
}

TEST(RoomExit, ARegionsSceneChangeEntersTheNextScene) {
    ScopedEnv no_remaster{"KESH_REMASTER_ROOT", ""};
    run_room_exit();
}

// With a remastered edition's folder and an HD provider, the exit fade is the HD fade square drawn over
// the whole screen in its place in the frame.
TEST(RoomExit, WithTheRemasterTheExitFadeIsDrawnInHighDefinition) {
    TempDir remaster;
    std::filesystem::create_directories(remaster.path() / "hdmap");
    ScopedEnv root{"KESH_REMASTER_ROOT", remaster.str().c_str()};
    RecordingHdRenderer hd;
    run_room_exit();
    ASSERT_FALSE(hd.quads.empty()) << "no HD quad was drawn";
    ASSERT_EQ(1u, hd.creates.size());
    EXPECT_EQ((RecordingHdRenderer::Create{1, 4, 2048, 5}), hd.creates[0]) << "the picture atlas";
    const int margin = kesh_native_widescreen_margin();
    for (const RecordingHdRenderer::Quad &q : hd.quads) {
        EXPECT_EQ((std::array<int16_t, 8>{static_cast<int16_t>(-margin), 0, static_cast<int16_t>(320 + margin), 0,
                                          static_cast<int16_t>(-margin), 240, static_cast<int16_t>(320 + margin), 240}),
                  q.xy);
        EXPECT_EQ(0x808080FFu, q.rgba);
        EXPECT_EQ(0x1800, q.flags);
        // The fade squares' inner texels, 2 x 2 inside their 8-pixel border.
        EXPECT_EQ(q.uv[0] + 2, q.uv[2]);
        EXPECT_EQ(q.uv[1] + 2, q.uv[5]);
        EXPECT_EQ(1, (q.uv[0] - 8) % 32) << "a slot of 32, past the border";
    }
    // The fade squares were made from the fade's levels, and a darker square is drawn as the fade goes on.
    EXPECT_GE(hd.uploads.size(), 2u);
}

// With quick room changes on, the old room stays on screen while the next one loads, then fades out over it:
// the settings menu paints the crossfade's answer each frame, which this frame hook asks in its place.
struct Crossfade {
    int held_frames = 0;
    bool released = false;
    uint64_t released_at = 0;
    uint64_t ended_at = 0;
    float last_alpha = 1.0f;
    bool alpha_rose = false;
};
Crossfade s_crossfade;

TEST(RoomExit, AQuickRoomChangeFadesTheOldRoomOutOverTheNewOne) {
    TempDir folder;
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(start_two_rooms(folder));
    s_crossfade = {};
    kesh_native_boundary_set_observer(observe);
    kesh_native_field_set_frame_hook([] {
        walk_into_the_exit();
        Crossfade &c = s_crossfade;
        c.held_frames += kesh_crossfade_holding();
        // The question that finds the release starts the fade.
        const KeshCrossfadeOverlay overlay = kesh_crossfade_overlay();
        if (c.held_frames > 0 && kesh_crossfade_holding() == 0 && !c.released) {
            c.released = true;
            c.released_at = SDL_GetTicks();
        }
        if (c.released && c.ended_at == 0) {
            if (overlay.texture == nullptr) {
                c.ended_at = SDL_GetTicks();
            } else {
                c.alpha_rose = c.alpha_rose || overlay.alpha > c.last_alpha;
                c.last_alpha = overlay.alpha;
            }
        }
    });
    const int stopped =
        kesh_native_field_checkpoint_until([] { return static_cast<int>(entered(1) && s_crossfade.ended_at != 0); }, 300);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_game_shutdown();
    kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 0);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(0, stopped) << "the crossfade did not end after scene 1 was entered";
    EXPECT_GT(s_crossfade.held_frames, 0) << "the old room was not held";
    EXPECT_FALSE(s_crossfade.alpha_rose);
    // 350 ms, to the clock's millisecond, and ended by the first frame after them.
    EXPECT_GE(s_crossfade.ended_at - s_crossfade.released_at, 349u);
    EXPECT_LT(s_crossfade.ended_at - s_crossfade.released_at, 350u + 1000u);
    const std::string kept = "[kesh-native] quick_room_changes: keeping the old room's picture (";
    const size_t first = said.find(kept);
    EXPECT_NE(std::string::npos, first) << said;
    EXPECT_EQ(first, said.rfind(kept)) << "the line is written once";
}

}  // namespace
}  // namespace kesh::test
