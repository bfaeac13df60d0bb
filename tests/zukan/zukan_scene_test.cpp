// The encyclopedia in the whole game program on a generated disc: scene 0's main script opens it, the field
// streams its overlay, the player opens the first entry's page, turns to its next page and goes back to the
// list with the keys held through the platform pads, leaves, and the field's frames go on in its own halves.
// The field runs inside the game coroutine, so that the test steps every frame the screen draws and presses
// its keys in between.
#include <gtest/gtest.h>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/zukan/zukan.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/event_scripts.h"
#include "tests/support/held_keys.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zukan_image.h"

namespace kesh::test {
namespace {

constexpr uint32_t kFramesAfter = 5;
constexpr int kHostSteps = 900;
// The first port's default keys for the field's cross and circle, and the right direction.
constexpr SDL_Scancode kCross = SDL_SCANCODE_D;
constexpr SDL_Scancode kCircle = SDL_SCANCODE_X;
constexpr SDL_Scancode kRight = SDL_SCANCODE_RIGHT;

bool settled() { return g_zukan_transition_state == ZUKAN_TRANSITION_NONE; }

// The presses, each key held until the screen starts what it asks for (a key held on would repeat).
const KeyPress kPresses[] = {
    {kCross, [] { return g_zukan_transition_state == ZUKAN_TRANSITION_TO_PAGE; }},
    {kRight, [] { return g_zukan_transition_state == ZUKAN_TRANSITION_NEXT; }},
    {kCircle, [] { return g_zukan_transition_state == ZUKAN_TRANSITION_TO_LIST; }},
    {kCircle, [] { return g_zukan_exit_requested == 1; }},
};

struct Run {
    KeyPresses presses{kPresses, std::size(kPresses)};
    bool opened = false;
    uint32_t field_frames_after = 0;
    int status = -2;
};
Run s_run;
HeldKeys *s_keys = nullptr;

void field_frame() {
    if (s_run.presses.finished()) {
        ++s_run.field_frames_after;
    }
}

int back_in_the_field() { return s_run.field_frames_after >= kFramesAfter ? 1 : 0; }

int field_run() {
    s_run.status = kesh_native_field_checkpoint_until(back_in_the_field, 3000);
    return 1;
}

// Between two host steps: the presses, once the screen is open and its fade has settled.
void drive_keys() {
    const bool open = g_zukan_render_buffers != nullptr && g_zukan_exit_requested == 0;
    s_run.opened = s_run.opened || open;
    s_run.presses.drive(*s_keys, open && g_zukan_screen_fade_target.steps_remaining == 0 && settled());
}

// One test: the game program starts once a process.
TEST(ZukanScene, AScenesEncyclopediaCommandOpensAPageTurnsItAndLeavesBackToTheField) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 132));
    disc.streamed(CD_RES_ZUKAN_BIN, ZukanImage().image().image());
    disc.whole(1 + kZukanPageBase, zukan_page_bytes(zukan_page(1, 0, 5)));
    disc.whole(5 + kZukanPageBase, zukan_page_bytes(zukan_page(5)));
    disc.scene_set(misc_command_scene("open_encyclopedia", 0));

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_run = {};
    HeldKeys keys;
    s_keys = &keys;
    kesh_native_field_set_frame_hook(field_frame);
    kesh_native_game_loop_reset_for_test();
    int steps = 0;
    while (steps < kHostSteps && kesh_native_game_loop_step(field_run) == 0) {
        drive_keys();
        ++steps;
    }
    kesh_native_field_set_frame_hook(nullptr);
    keys.release_all();
    s_keys = nullptr;

    EXPECT_TRUE(s_run.opened) << "the scene did not open the encyclopedia";
    EXPECT_EQ(0, s_run.status) << "the encyclopedia was not left back to the field";
    EXPECT_TRUE(s_run.presses.finished()) << "the encyclopedia did not answer press " << s_run.presses.answered();
    EXPECT_EQ(kFramesAfter, s_run.field_frames_after);
    // The next page came by the first page's link: the selection stayed on the first row.
    EXPECT_EQ(5 + kZukanPageBase, zukan_shown_resource());
    EXPECT_EQ(0, g_zukan_selected_entry);
    EXPECT_EQ(kZukanListView, g_zukan_view_mode);
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
