// The golem editor in the whole game program on a generated disc: scene 0's main script asks for the field's
// golem operation, the field streams the editor's overlay, the player picks up a block, moves it one cell and
// places it with the keys held through the platform pads, leaves, and the field's frames go on; the saved
// game holds the block on the grid. The field runs inside the game coroutine, so that the test steps every
// frame the editor draws and presses its keys in between.
#include <gtest/gtest.h>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/event_scripts.h"
#include "tests/support/golem_image.h"
#include "tests/support/held_keys.h"
#include "tests/support/overlay_image.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr uint32_t kFramesAfter = 5;
constexpr int kHostSteps = 600;
// The first port's default keys for the field's cross and circle, and the right direction.
constexpr SDL_Scancode kCross = SDL_SCANCODE_D;
constexpr SDL_Scancode kCircle = SDL_SCANCODE_X;
constexpr SDL_Scancode kRight = SDL_SCANCODE_RIGHT;

// The presses, each key held until the editor shows what it did.
const KeyPress kPresses[] = {
    {kCross, [] { return g_golem_is_placing_block == 1; }},
    {kRight, [] { return g_golem_block_x == 1; }},
    {kCross, [] { return g_golem_is_placing_block == 0; }},
    {kCircle, [] { return g_golem_exit_requested == 1; }},
};

struct Run {
    bool saved_set_up = false;
    KeyPresses presses{kPresses, std::size(kPresses)};
    uint32_t field_frames_after = 0;
    int status = -2;
};
Run s_run;
HeldKeys *s_keys = nullptr;

// The field's frames: the first one lays out the golems and blocks (the field has loaded its shapes by then),
// the ones after the editor left are counted.
void field_frame() {
    if (!s_run.saved_set_up) {
        golem_saved_game(2);
        s_run.saved_set_up = true;
    }
    if (g_golem_render_buffers == nullptr) {
        field_golem_menu_vars().slot = 0;  // the script's golem: the first in the order, on the 4 × 4 grid
    }
    if (s_run.presses.finished()) {
        ++s_run.field_frames_after;
    }
}

int back_in_the_field() { return s_run.field_frames_after >= kFramesAfter ? 1 : 0; }

int field_run() {
    s_run.status = kesh_native_field_checkpoint_until(back_in_the_field, 2000);
    return 1;
}

// Between two host steps: the presses, once the editor is open.
void drive_keys() { s_run.presses.drive(*s_keys, g_golem_render_buffers != nullptr); }

// One test: the game program starts once a process.
TEST(GolemScene, AScenesGolemOperationRunsTheEditorAndAPlacedBlockStaysInTheSave) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    disc.streamed(CD_RES_GOLEM_BIN, GolemImage().image().image());
    // The field's image binds its menu operations' table: here only the golem operation's entry.
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.u32(unit_row(kesh_unit_field, "g_field_menu_ops").address + 4 * FIELD_MENU_OP_EDIT_GOLEM_LOGIC,
              function_address(kesh_unit_field, "field_menu_edit_golem_logic"));
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    disc.scene_set(menu_operation_scene(FIELD_MENU_OP_EDIT_GOLEM_LOGIC));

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

    EXPECT_EQ(0, s_run.status) << "the editor was not left back to the field";
    EXPECT_TRUE(s_run.presses.finished()) << "the editor did not answer press " << s_run.presses.answered();
    EXPECT_EQ(kFramesAfter, s_run.field_frames_after);
    const SavedGameLayout &save = kesh_saved_game_record();
    const LogicBlock block = save.logic_blocks[0];
    EXPECT_TRUE(block.placed());
    EXPECT_EQ(0u, block.logic_type());
    EXPECT_EQ(1, block.grid_x());
    EXPECT_EQ(0, block.grid_y());
    EXPECT_EQ(0, save.golem_grid[1].owner);
    EXPECT_EQ(GolemGridCell::kNone, save.golem_grid[0].owner);
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
