// A save the save screen writes from the running game, continued by the continue screen over the same card
// root: the loaded game is the file's, and the player's game as it was saved.
#include "tests/carda/carda_fixture.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_unit.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "generated/units/cload_globals.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/cload_image.h"
#include "tests/support/party_run.h"

#include "psrt/gpu.h"

#include <cstring>

namespace {

constexpr int32_t kConfirm = 0x0020, kCancel = 0x0040;

class ContinueAfterSave : public carda_test::CardaTest {
protected:
    CardMenuElement &window() { return screen().elements[0]; }
    bool window_open() { return window().state() == kCardElementOpen; }

    // The save screen in its save mode: the new-save row, yes, the save-complete window, and out.
    void save_running_game() {
        open(0);
        settle();
        frame(kConfirm);
        frames_until([&] { return window_open(); });
        frame(kConfirm);
        frames_until([&] { return window().draw != carda_draw_save_progress; });
        ASSERT_EQ(carda_draw_save_complete, window().draw);
        frames_until([&] { return window_open(); });
        press(kConfirm);
        frame(kCancel);
        ASSERT_LT(frames_until([&] { return frame() != 0; }, 40), 40);
    }

    // The continue screen on its own image, entered as cload_main enters it: the newest save, yes, and frames
    // until it ends; its result (-1: it did not end).
    int32_t continue_newest() {
        kesh::test::install_card_names();
        kesh::test::UnitImage image = kesh::test::cload_image();
        kesh_unit_load(&kesh_unit_cload, image.data(), image.data());
        g_cload_result = 0;
        cload_init_card_events();
        cload_build_ui_elements();
        const auto step = [&](int32_t pad) {
            ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
            half_->primitive_cursor = half_->primitive_arena;
            g_pad_input = pad;
            return cload_update_frame(half_.get());
        };
        for (int i = 0; i < 20; ++i) {
            step(0);
        }
        step(kConfirm);
        for (int i = 0; i < 10; ++i) {
            step(0);
        }
        step(kConfirm);
        for (int i = 0; i < 60; ++i) {
            if (step(0) != 0) {
                return g_cload_result;
            }
        }
        return -1;
    }
};

TEST_F(ContinueAfterSave, ASaveWrittenByTheSaveScreenContinuesHere) {
    std::memcpy(game().characters[0].name, "Hero", 4);
    game().play_time = 3 * 216000 + 5 * 3600;
    game().compatibility_tag = 7;
    game().money = 1234;
    save_running_game();
    const std::vector<std::string> names = files();
    ASSERT_EQ(1u, names.size());
    const kesh::test::Bytes written = file(names[0]);

    std::memset(&game(), 0xEE, sizeof(SavedGameLayout));
    g_save_compatibility_tag = 7;
    ASSERT_EQ(0, continue_newest());
    EXPECT_EQ(0, std::memcmp(&game(), written.data() + 384, 13280 - 384));
    EXPECT_EQ(0, std::memcmp(game().characters[0].name, "Hero", 4));
    EXPECT_EQ(1234u, game().money);
    EXPECT_EQ(7, g_save_compatibility_tag);
}

// The game the party's run leaves (tests/field_runtime/party_run_test.cpp runs it in a scene) keeps every
// change through the save and the continue screens.
TEST_F(ContinueAfterSave, ThePartysChangesComeBackFromTheSave) {
    kesh::test::SaveImage image = kesh::test::party_run_start_save();
    for (const kesh::test::SaveChange &change : kesh::test::party_run_changes()) {
        image.set(change.path, change.value);
    }
    image.set("compatibility_tag", 7);
    std::memcpy(&game(), image.bytes().data(), kesh::test::SaveImage::kLayoutBytes);
    save_running_game();
    ASSERT_EQ(1u, files().size());

    std::memset(&game(), 0xEE, sizeof(SavedGameLayout));
    g_save_compatibility_tag = 7;
    ASSERT_EQ(0, continue_newest());
    kesh::test::SaveImage loaded;
    std::memcpy(loaded.data(), &game(), kesh::test::SaveImage::kLayoutBytes);
    for (const kesh::test::SaveChange &change : kesh::test::party_run_changes()) {
        EXPECT_EQ(change.value, loaded.get(change.path)) << change.path;
    }
    EXPECT_EQ(image.get("pets[1].unique_id"), loaded.get("pets[1].unique_id"));
}

}  // namespace
