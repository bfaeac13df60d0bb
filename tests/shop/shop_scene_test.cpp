// The shop in the whole game program on a generated disc: scene 0's main script gives money and opens the
// scene's shop list, the field streams the shop's overlay, the player buys one item with the keys held
// through the platform pads and leaves, and the field's frames go on; the saved game holds the trade.
#include <gtest/gtest.h>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/shop/shop_state.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/held_keys.h"
#include "tests/support/scene_layout.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr uint8_t kOpenShop = 0x37;  // the scene shop list, priced by its entries
constexpr uint8_t kItem = 7;
constexpr uint32_t kPrice = 120;
constexpr uint32_t kGift = 1000;
constexpr uint8_t kSixteenths = 16;  // the list's prices as they stand
constexpr uint32_t kFramesAfter = 5;
// Frames the shop is left alone before each press: its windows take 7 to open.
constexpr int kSettle = 10;
// The first port's default keys for the field's cross (confirm) and circle (leave).
constexpr SDL_Scancode kConfirmKey = SDL_SCANCODE_D;
constexpr SDL_Scancode kLeaveKey = SDL_SCANCODE_X;

enum class Step { waiting, choose, confirm, leave, left };

struct Run {
    Step step = Step::waiting;
    int idle = 0;            // frames since the last step began
    uint32_t money_at_open = 0;
    uint8_t owned_at_open = 0;
    bool prompt_seen = false;
    uint32_t field_frames_after = 0;
};
Run s_run;
HeldKeys *s_keys = nullptr;

// One field frame: the next press once the shop shows what the last one did. A key is held until the shop
// answers it, and let go at once, so that no repeat reaches it.
void field_frame() {
    const SavedGameLayout &save = kesh_saved_game_record();
    Run &r = s_run;
    ++r.idle;
    switch (r.step) {
    case Step::waiting:
        if (g_field_shop_active != 0) {
            r.money_at_open = save.money;
            r.owned_at_open = save.item_counts[kItem];
            r.step = Step::choose;
            r.idle = 0;
        }
        break;
    case Step::choose:  // cross on the one row opens the buying prompt
        if (g_shop_prompt_active != 0) {
            s_keys->release(kConfirmKey);
            r.prompt_seen = true;
            r.step = Step::confirm;
            r.idle = 0;
        } else if (r.idle >= kSettle) {
            s_keys->hold(kConfirmKey);
        }
        break;
    case Step::confirm:  // cross on Yes buys one
        if (g_shop_prompt_active == 0) {
            s_keys->release(kConfirmKey);
            r.step = Step::leave;
            r.idle = 0;
        } else if (r.idle >= kSettle) {
            s_keys->hold(kConfirmKey);
        }
        break;
    case Step::leave:  // circle leaves, and the windows close
        if (g_field_shop_active == 0) {
            s_keys->release(kLeaveKey);
            r.step = Step::left;
        } else if (r.idle >= kSettle && r.idle < kSettle + 2) {
            s_keys->hold(kLeaveKey);
        } else {
            s_keys->release(kLeaveKey);
        }
        break;
    case Step::left:
        ++r.field_frames_after;
        break;
    }
}

int back_in_the_field() { return s_run.field_frames_after >= kFramesAfter ? 1 : 0; }

// One test: the game program starts once a process.
TEST(ShopScene, AScenesScriptOpensTheShopAndABuyReachesTheSavedGame) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    disc.streamed(CD_RES_SHOP_BIN, shop_overlay_image().image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    scene.layout = {event};
    scene.event_scripts = event_scripts_block({EventScriptAssembler()
                                                   .misc("receive_money", pair_u32(kGift))
                                                   .op(kOpenShop, {script_u8(0), script_u8(kSixteenths)})
                                                   .ret()
                                                   .bytes()});
    scene.records = scene_resource_table({scene_shop_lists({kPrice << 9 | kItem}, 1), scene_item_records(1)});
    disc.scene_set(scene.bytes());

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_run = {};
    HeldKeys keys;
    s_keys = &keys;
    kesh_native_field_set_frame_hook(field_frame);
    const int stopped = kesh_native_field_checkpoint_until(back_in_the_field, 400);
    kesh_native_field_set_frame_hook(nullptr);
    s_keys = nullptr;

    EXPECT_EQ(0, stopped) << "the shop was not left back to the field";
    EXPECT_TRUE(s_run.prompt_seen) << "the row's prompt never opened";
    EXPECT_GE(s_run.money_at_open, kGift) << "the script's money came before the shop";
    const SavedGameLayout &save = kesh_saved_game_record();
    EXPECT_EQ(s_run.money_at_open - kPrice, save.money);
    EXPECT_EQ(s_run.owned_at_open + 1, save.item_counts[kItem]);
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ(kFramesAfter, s_run.field_frames_after);
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
