// After a defeat in the whole game program on a generated disc. Scene 0's main script hands over to the
// game-over screen: the field fades for 60 frames, streams the screen's overlay and enters it, and a confirm
// there leaves for the world map. Or it opens the return-to-title prompt: its windows come up in the field's
// frames, and Continue enters the scene again from the snapshot its entry took.
#include <gtest/gtest.h>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/return_to_title.h"
#include "generated/units/gover_globals.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/held_keys.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"

namespace kesh::test {
namespace {

constexpr uint32_t kGoverId = 10;
// The first port's key for the field's cross.
constexpr SDL_Scancode kConfirmKey = SDL_SCANCODE_D;

struct Run {
    uint32_t hand_over_frame = 0;  // the field frame in which the countdown was first seen
    uint32_t stream_frame = 0;     // the field frame in which the game-over overlay was streamed
    bool streamed = false;
    int screen_publications = 0;   // pad publications while the game-over screen runs
    int prompts = 0;               // times the prompt opened
    bool windows_seen = false;
    bool confirmed = false;
    int32_t retry_count_after = -2;
};
Run s_run;
HeldKeys *s_keys = nullptr;

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_STREAM && a == CD_RES_GOVER_BIN) {
        s_run.streamed = true;
        s_run.stream_frame = kesh_native_field_draw_count();
    }
    // In the screen, the confirm held once the picture has faded in (20 publications), then let go.
    if (boundary == KESH_BOUNDARY_INPUT && what == 0 && s_run.streamed) {
        const int n = ++s_run.screen_publications;
        if (n == 40) s_keys->hold(kConfirmKey);
        if (n == 44) s_keys->release(kConfirmKey);
    }
}

Bytes defeat_scene(const EventScriptAssembler &script) {
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({script.bytes()});
    return scene.bytes();
}

class DefeatScene : public testing::Test {
protected:
    void SetUp() override {
        s_run = {};
        disc.boot_set(resident_image(), random_bytes(3000, 178));
        disc.overlay(CD_RES_GOVER_BIN, kesh_unit_gover, kGoverId);
        // The screen's picture 0, effect set 0 and song container, as the game-over screen's own test has them.
        disc.whole(4092, tim_bytes(indexed_tim(8, 160, 224, 256, 7)));
        disc.whole(81, sound_container({effect_table({Bytes(16, 0xE1), Bytes(16, 0xE2)}, Bytes(64, 0x5A))}));
        disc.whole(23, sound_container({Bytes(200, 0x33), Bytes(48, 0x44)}));
    }
    void start(const EventScriptAssembler &script) {
        disc.scene_set(defeat_scene(script));
        ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
        ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
        g_game_state = 0;
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        kesh_native_field_set_frame_hook(nullptr);
        s_keys = nullptr;
        kesh_native_game_shutdown();
    }

    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
};

void count_hand_over() {
    if (s_run.hand_over_frame == 0 && g_field_gover_load_countdown != 0) {
        s_run.hand_over_frame = kesh_native_field_draw_count();
    }
}

TEST_F(DefeatScene, AScriptsGameOverFadesSixtyFramesThenTheScreenRunsUntilAConfirm) {
    start(EventScriptAssembler().ext("game_over", pair_u8(0), pair_u8(0), pair_u8(0), pair_u8(0)).ret());
    HeldKeys keys;
    s_keys = &keys;
    kesh_native_boundary_set_observer(observe);
    kesh_native_field_set_frame_hook(count_hand_over);
    kesh_native_field_checkpoint_until([] { return 0; }, 200);

    ASSERT_NE(0u, s_run.hand_over_frame) << "the script never handed over";
    ASSERT_TRUE(s_run.streamed);
    // The script's frame starts the countdown (the frame hook sees it from the next frame on).
    EXPECT_EQ(60u, s_run.stream_frame - (s_run.hand_over_frame - 1) + 1) << "60 frames of fading first";
    EXPECT_GE(s_run.screen_publications, 44) << "the screen ran until the confirm";
    EXPECT_EQ(1, g_pending_game_state) << "the game-over screen leaves for the world map";
}

void watch_prompt() {
    static int32_t last_state = 0;
    if (kesh_native_field_draw_count() <= 1) last_state = 0;
    if (last_state == 0 && g_field_return_to_title_prompt_state != 0) ++s_run.prompts;
    last_state = g_field_return_to_title_prompt_state;
    if (s_run.prompts == 1 && g_field_menu_elements[0].state() == FIELD_MENU_ELEMENT_OPEN &&
        g_field_menu_elements[1].state() == FIELD_MENU_ELEMENT_OPEN) {
        s_run.windows_seen = true;
        if (!s_run.confirmed) {
            s_keys->hold(kConfirmKey);
            s_run.confirmed = true;
        }
    } else if (s_run.confirmed) {
        s_keys->release(kConfirmKey);
    }
    s_run.retry_count_after = kesh_saved_game_record().retry_count;
}

TEST_F(DefeatScene, ContinueOnTheReturnToTitlePromptEntersTheSceneAgain) {
    start(EventScriptAssembler().misc("return_to_title", pair_u8(0)).ret());
    HeldKeys keys;
    s_keys = &keys;
    kesh_native_field_set_frame_hook(watch_prompt);
    const int stopped = kesh_native_field_checkpoint_until([] { return s_run.prompts >= 2 ? 1 : 0; }, 400);

    EXPECT_EQ(0, stopped) << "the scene's script never asked again";
    EXPECT_TRUE(s_run.windows_seen) << "the prompt's windows never opened";
    EXPECT_EQ(1, s_run.retry_count_after) << "one continue";
    EXPECT_EQ(0, g_pending_game_state) << "the field was not left";
    EXPECT_EQ(0, g_field_pending_scene_id) << "scene 0 again";
}

}  // namespace
}  // namespace kesh::test
