// The continue screen's frames over a card root: the scan, the selection's head, the load prompt, the load
// with its validity check, the refusals and the status dialogs, and leaving.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_unit.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/main/controllers.h"
#include "generated/units/cload_globals.h"
#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/support/card_field_services.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_root.h"
#include "tests/support/card_saves.h"
#include "tests/support/cload_image.h"
#include "tests/support/faulty_card.h"
#include "tests/support/kept_folder.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/save_file.h"
#include "tests/support/temp_dir.h"

#include "psrt/gpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

using kesh::test::Bytes;
using kesh::test::card_save_name;

constexpr int32_t kConfirm = 0x0020, kCancel = 0x0040, kDown = 0x4000;

class CloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
        ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
        cards_.slot(0);
        kesh::test::FaultyCard::get().reset();
        field().reset();
        kesh::test::CardHdHooks::get().reset();
        kesh::test::install_card_names();
        kesh::test::UnitImage image = kesh::test::cload_image();
        kesh_unit_load(&kesh_unit_cload, image.data(), image.data());
        g_save_compatibility_tag = 7;
        half_ = std::make_unique<FieldRenderHalf>();
    }

    void TearDown() override {
        kesh::test::keep_for_inspection(cards_.root());
        for (int handle = 1; handle <= 8; ++handle) {
            kesh_native_card_close(handle);
            kesh_native_card_close_event(handle);
        }
        kesh_native_card_set_root(nullptr);
        kesh_native_user_folder_reset_for_test(nullptr);
    }

    // The screen's entry, as cload_main makes it, without the display.
    void enter() {
        if (entered_) {
            shutdown_card_events();
        }
        entered_ = true;
        g_cload_result = 0;
        cload_init_card_events();
        cload_build_ui_elements();
    }

    // One frame with a pad word; 1 once the screen has ended.
    int32_t frame(int32_t pad = 0) {
        ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half_->primitive_cursor = primitives_.data();
        g_pad_input = pad;
        return cload_update_frame(half_.get());
    }
    // Quiet frames until the list has settled (the panel open, the scan and the head read done).
    void settle(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    // Confirms, then yes on the prompt, then quiet frames until the screen ends or `frames` pass; the frame
    // that ended it, or -1.
    int load(int frames = 40) {
        frame(kConfirm);
        settle(10);
        frame(kConfirm);
        for (int i = 0; i < frames; ++i) {
            if (frame() != 0) {
                return i;
            }
        }
        return -1;
    }

    std::string save(int serial, int number, uint8_t tag, uint64_t seed = 5) {
        const std::string name = card_save_name(static_cast<uint32_t>(serial), number);
        file_ = kesh::test::SaveFile(seed).byte(591, tag).bytes();
        cards_.file(0, name, file_);
        return name;
    }

    bool sounded(int32_t sound) const {
        for (const auto &call : kesh::test::FieldServices::get().of("sound")) {
            if (call.a == sound) {
                return true;
            }
        }
        return false;
    }
    bool drew_text(const std::string &text) const {
        for (const auto &call : kesh::test::FieldServices::get().of("text")) {
            if (call.text == text) {
                return true;
            }
        }
        return false;
    }

    kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }
    CardScreen &screen() { return *card_library().screen; }

    kesh::test::TempDir dir_;
    kesh::test::ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    kesh::test::ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    kesh::test::CardRoot cards_{dir_ / "cards"};
    std::unique_ptr<FieldRenderHalf> half_;
    Bytes file_;
    bool entered_ = false;
    std::vector<uint8_t> primitives_ = std::vector<uint8_t>(kCloadPrimitiveBufferBytes);
};

TEST_F(CloadTest, AValidSaveLoadsItsGameAndTagAndEndsTheScreen) {
    save(1, 1, 7);
    enter();
    settle();
    ASSERT_EQ(1, screen().entry_state);
    ASSERT_EQ(kCardSelectionHeaderRead, screen().selection_status);
    std::memset(&kesh_saved_game_record(), 0xEE, sizeof(SavedGameLayout));
    ASSERT_GE(load(), 0);
    EXPECT_EQ(0, g_cload_result);
    EXPECT_EQ(0, std::memcmp(&kesh_saved_game_record(), file_.data() + 384, 13280 - 384));
    EXPECT_EQ(7, g_save_compatibility_tag);
    EXPECT_TRUE(sounded(kCardSoundSaveRead));
}

// Which tags this game may continue: the file's own tag becomes the game's.
TEST_F(CloadTest, ASaveLoadsOnlyWithTheGamesTagOrTheAnyTag) {
    struct Case {
        int32_t game_tag;
        uint8_t file_tag;
        bool loads;
    };
    for (const Case c : {Case{3, 255, true}, Case{7, 7, true}, Case{7, 9, false}}) {
        SCOPED_TRACE(static_cast<int>(c.file_tag));
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        save(1, 1, c.file_tag);
        field().reset();
        g_save_compatibility_tag = c.game_tag;
        enter();
        settle();
        frame(kConfirm);
        EXPECT_EQ(c.loads, screen().elements[0].state() != kCardElementFree);
        EXPECT_EQ(!c.loads, sounded(kCardSoundRefused));
        if (c.loads) {
            settle(10);
            frame(kConfirm);
            int ended = -1;
            for (int i = 0; i < 40 && ended < 0; ++i) {
                ended = frame() != 0 ? i : -1;
            }
            EXPECT_GE(ended, 0);
            EXPECT_EQ(c.file_tag, g_save_compatibility_tag);
        }
    }
}

// A file under a save's name that is not a whole, valid save never reaches the game: a file that fails the
// check opens dialog 4, one the card cannot read whole dialog 1, and behind it the card is listed again.
TEST_F(CloadTest, AnInvalidFileOpensDialogFourAndTheListIsScannedAgain) {
    struct Case {
        const char *what;
        Bytes bytes;
        int32_t dialog;
    };
    const Case cases[] = {
        {"bad checksum", kesh::test::SaveFile(5).byte(591, 7).checksum(1).bytes(), 4},
        {"short file", kesh::test::SaveFile(5).byte(591, 7).size(8192).bytes(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        // A valid save read first leaves its bytes in the buffer; the bad file must not pass on them.
        save(1, 1, 7);
        cards_.file(0, card_save_name(2, 2), c.bytes);
        std::memset(&kesh_saved_game_record(), 0xEE, sizeof(SavedGameLayout));
        std::memcpy(g_cload_save_file, file_.data(), file_.size());
        field().reset();
        enter();
        settle(40);
        ASSERT_EQ(2, screen().entry_state);
        ASSERT_EQ(card_save_name(2, 2), std::string(screen().entries[0][screen().selected_row].name));
        frame(kConfirm);
        settle(10);
        frame(kConfirm);
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(0, frame());
        }
        EXPECT_EQ(c.dialog, screen().dialog_state);
        EXPECT_EQ(kCardElementOpen, screen().elements[0].state());
        EXPECT_EQ(0xEE, reinterpret_cast<const uint8_t *>(&kesh_saved_game_record())[0]);
        // Behind the dialog the card has been listed again.
        EXPECT_EQ(2, screen().entry_state);
        frame(kConfirm);
        EXPECT_EQ(kCardElementFree, screen().elements[0].state());
    }
}

TEST_F(CloadTest, AnEmptyCardShowsItsTextAndCannotBeConfirmed) {
    enter();
    settle();
    EXPECT_EQ(CARD_ENTRIES_NONE, screen().entry_state);
    field().reset();
    frame(kConfirm);
    EXPECT_TRUE(drew_text("C26"));
    EXPECT_EQ(kCardElementFree, screen().elements[0].state());
}

TEST_F(CloadTest, CancelLeavesAtOnceWithResultOne) {
    save(1, 1, 7);
    enter();
    settle();
    EXPECT_EQ(0, frame(kCancel));
    EXPECT_EQ(1, g_cload_result);
    EXPECT_TRUE(sounded(kCardSoundRefused));
    EXPECT_EQ(kCardElementOpen, screen().elements[1].state());
    EXPECT_EQ(1, frame());
}

// A card root of the user's: the newest save is selected and continued, and the loaded saved game is kept
// (as "saved_game.bin" with the card root's copy under KESH_TEST_KEEP) to look at.
TEST_F(CloadTest, TheNewestSaveOfAGivenCardRootContinues) {
    const char *root = std::getenv("KESH_TEST_CARD_ROOT");
    if (root == nullptr || *root == 0) {
        GTEST_SKIP() << "KESH_TEST_CARD_ROOT names no card root";
    }
    ASSERT_EQ(0, kesh_native_card_set_root(root));
    enter();
    settle(40);
    ASSERT_GE(load(60), 0) << "no save of this card root was continued";
    EXPECT_EQ(0, g_cload_result);
    std::ofstream(dir_ / "cards" / "saved_game.bin", std::ios::binary)
        .write(reinterpret_cast<const char *>(&kesh_saved_game_record()), sizeof(SavedGameLayout));
}

// Moving down commits the next row and reads its head; the list wraps around.
TEST_F(CloadTest, MovingReadsTheNextRowsHeadAndWraps) {
    save(1, 1, 7);
    save(2, 2, 7);
    enter();
    settle();
    const int32_t first = screen().selected_row;
    frame(kDown);
    settle(4);
    EXPECT_EQ((first + 1) % 2, screen().selected_row);
    EXPECT_EQ(kCardSelectionHeaderRead, screen().selection_status);
    frame(kDown);
    settle(4);
    EXPECT_EQ(first, screen().selected_row);
}

// Resource 1508's three images go to their places with their palettes; an image, table or icon that does not
// lie inside the bytes is left out.
TEST(CloadIconSet, ImagesAndIconsAreTakenOnlyFromInsideTheResource) {
    struct Case {
        const char *what;
        void (*spoil)(kesh::test::CloadIconSet &set);
        size_t images;  // of the three, counted from the first
        bool icons;
    };
    const Case cases[] = {
        {"whole", [](kesh::test::CloadIconSet &) {}, 3, true},
        {"third image past the end", [](kesh::test::CloadIconSet &set) {
             const uint32_t v = static_cast<uint32_t>(set.bytes.size());
             std::memcpy(set.bytes.data() + 16, &v, 4);
         }, 2, true},
        {"third image's pixels cut", [](kesh::test::CloadIconSet &set) { set.bytes.resize(set.images[2] + 600); }, 2,
         false},
        {"negative table", [](kesh::test::CloadIconSet &set) {
             const int32_t v = -4;
             std::memcpy(set.bytes.data() + 4, &v, 4);
         }, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kesh::test::CloadIconSet set = kesh::test::cload_icon_set(4);
        c.spoil(set);
        kesh::test::RecordingRenderer renderer;
        renderer.keep_loads(true);
        ASSERT_TRUE(cload_take_icon_set(set.bytes));
        DrawSync(0);
        std::vector<std::pair<int, int>> places;
        for (const auto &load : renderer.loads()) {
            places.emplace_back(load.rect.x, load.rect.y);
        }
        const std::vector<std::pair<int, int>> all = {{0, 500}, {512, 0}, {0, 501}, {576, 0}, {0, 502}, {640, 0}};
        const std::vector<std::pair<int, int>> expected(all.begin(), all.begin() + 2 * static_cast<long>(c.images));
        EXPECT_EQ(expected, places);
        EXPECT_EQ(c.icons, cload_icon(3, 128) != nullptr);
        EXPECT_EQ(nullptr, cload_icon(1 << 20, 128));
    }
    EXPECT_FALSE(cload_take_icon_set(Bytes(12, 0)));
    EXPECT_EQ(nullptr, cload_icon(0, 0));
}

}  // namespace

// The resident program's controllers, which the screen's card events and frame loop call.
void reset_controller_vsync_state() {}
