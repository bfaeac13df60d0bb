// The workshop lists in the whole game program on a generated disc: scene 0's main script asks for the
// block components' menu operation, the field streams the workshop's overlay and opens the sequence 10, 255,
// 254 of its image, the player picks two components, accepts the confirmation with the keys held through the
// platform pads, and the field hands the results to the scripts one frame after the lists finished; the saved
// game holds the new block and the components are gone.
#include <gtest/gtest.h>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/gosub/gosub_state.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/event_scripts.h"
#include "tests/support/gosub_image.h"
#include "tests/support/held_keys.h"
#include "tests/support/overlay_image.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr uint32_t kFramesAfter = 5;
constexpr int kHostSteps = 900;
constexpr int32_t kRecipe = 7;
// The first port's default keys for the field's cross, and the down direction.
constexpr SDL_Scancode kCross = SDL_SCANCODE_D;
constexpr SDL_Scancode kDown = SDL_SCANCODE_DOWN;

// The presses, each key held until the lists show what it did.
const KeyPress kPresses[] = {
    {kCross, [] { return g_gosub_selection_count == 1; }},
    {kDown, [] { return g_gosub_cursor_row == 1 && g_gosub_block_id == kRecipe; }},
    {kCross, [] { return g_gosub_elements[0].state == GOSUB_ELEMENT_STATE_ACTIVE; }},
    {kCross, [] { return g_gosub_finished == 1; }},
};

struct Run {
    bool saved_set_up = false;
    KeyPresses presses{kPresses, std::size(kPresses)};
    uint32_t frames_after = 0;
    int32_t state_when_done = -1;
    int status = -2;
};
Run s_run;
HeldKeys *s_keys = nullptr;

bool lists_open() { return g_field_gosub_phase == kFieldGosubPhaseRunning && gosub_are_elements_idle(); }

void field_frame() {
    if (!s_run.saved_set_up) {
        gosub_clear_saved_game();
        gosub_add_item(0, 0, 1, 3);
        gosub_add_item(1, 1, 2, 4);
        gosub_add_logic_blocks(2);
        gosub_recipe_matches_at(kRecipe);
        s_run.saved_set_up = true;
    }
    if (s_run.presses.finished()) {
        if (s_run.frames_after == 1) {
            s_run.state_when_done = g_field_gosub_state;
        }
        ++s_run.frames_after;
    }
}

int back_in_the_field() { return s_run.frames_after >= kFramesAfter ? 1 : 0; }

int field_run() {
    s_run.status = kesh_native_field_checkpoint_until(back_in_the_field, 3000);
    return 1;
}

// Between two host steps: the presses, while the lists are open and idle.
void drive_keys() { s_run.presses.drive(*s_keys, lists_open()); }

TEST(GosubScene, AScenesScriptMakesALogicBlockAndReadsTheResultsAfterTheListsFinish) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 179));
    disc.streamed(CD_RES_GOSUB_BIN, GosubImage().image().image());
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.u32(unit_row(kesh_unit_field, "g_field_menu_ops").address + 4 * FIELD_MENU_OP_CHOOSE_BLOCK_COMPONENTS,
              function_address(kesh_unit_field, "field_menu_choose_block_components"));
    const uint32_t sequence = unit_row(kesh_unit_field, "g_field_gosub_block_components_sequence").address;
    field.u32(sequence, GOSUB_SCREEN_BLOCK_COMPONENTS);
    field.u32(sequence + 4, 255);
    field.u32(sequence + 8, 254);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    disc.scene_set(menu_operation_scene(FIELD_MENU_OP_CHOOSE_BLOCK_COMPONENTS));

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

    EXPECT_EQ(0, s_run.status) << "the lists did not hand back to the field";
    EXPECT_TRUE(s_run.presses.finished()) << "the lists did not answer press " << s_run.presses.answered();
    EXPECT_EQ(kFieldGosubResultsReady, g_field_gosub_state);
    EXPECT_EQ(2, g_gosub_result_count);
    EXPECT_EQ(0, g_gosub_result_values[0]);
    EXPECT_EQ(1, g_gosub_result_values[1]);
    const SavedGameLayout &save = kesh_saved_game_record();
    ASSERT_EQ(3, save.logic_block_count);
    EXPECT_EQ(static_cast<uint32_t>(kRecipe), save.logic_blocks[2].id());
    EXPECT_EQ(3u, save.logic_blocks[2].logic_type());
    EXPECT_FALSE(save.items[0].present());
    EXPECT_FALSE(save.items[1].present());
    EXPECT_LT(gosub_packet_high_water(), kGosubPacketBytes);
    std::printf("workshop frame packets with the field's texts: at most %zu of %zu bytes\n", gosub_packet_high_water(),
                kGosubPacketBytes);
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
