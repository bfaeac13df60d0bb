// The continue screen's frames over a card root: the scan, the selection's head, the load prompt, the load
// with its validity check, the refusals and the status dialogs, and leaving.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_screen.h"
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
#include "tests/support/frame_reader.h"
#include "tests/support/instant_time.h"
#include "tests/support/kept_folder.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/save_file.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "game/src/overlays/common/play_time.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"

#include "psrt/gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
        // The screen keeps the icon set where it was taken from: a test's bytes go with the test.
        cload_take_icon_set({});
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

// A card pulled while a dialog stands over the list: the rescan's card-information poll closes the dialog,
// and the list says there is no card.
TEST_F(CloadTest, ACardPulledUnderADialogClosesItAndShowsNoCard) {
    cards_.file(0, card_save_name(2, 2), kesh::test::SaveFile(5).byte(591, 7).checksum(1).bytes());
    enter();
    settle(40);
    frame(kConfirm);
    settle(10);
    frame(kConfirm);
    for (int i = 0; i < 30 && screen().elements[0].draw != cload_draw_status_dialog; ++i) {
        frame();
    }
    ASSERT_EQ(cload_draw_status_dialog, screen().elements[0].draw);
    std::filesystem::remove_all(cards_.slot_path(0));
    settle(6);
    EXPECT_EQ(kCardElementFree, screen().elements[0].state());
    EXPECT_EQ(CARD_ENTRIES_NO_CARD, screen().entry_state);
}

// Each own save's row: its number, the newest or oldest marker and, for a cleared game's save, the cleared
// marker at x 248, all on the row's line.
TEST_F(CloadTest, TheRowsMarkTheNewestTheOldestAndClearedSaves) {
    cards_.file(0, card_save_name(1, 1, true), kesh::test::SaveFile(1).byte(591, 7).bytes());
    cards_.file(0, card_save_name(2, 2), kesh::test::SaveFile(2).byte(591, 7).bytes());
    cards_.file(0, card_save_name(3, 3), kesh::test::SaveFile(3).byte(591, 7).bytes());
    enter();
    settle();
    ASSERT_EQ(3, screen().entry_state);
    field().reset();
    frame();
    std::map<int32_t, std::string> row_of;  // y → the row's number
    for (const auto &call : field().of("number")) {
        row_of[call.c] = call.text;
    }
    std::map<std::string, std::vector<std::string>> marks;  // number → its markers
    for (const auto &call : field().of("text")) {
        if (call.text == "C27" || call.text == "C28" || (call.text == "C88" && call.b == 248)) {
            marks[row_of[call.c]].push_back(call.text);
        }
    }
    const std::map<std::string, std::vector<std::string>> expected = {{"1", {"C28", "C88"}}, {"3", {"C27"}}};
    EXPECT_EQ(expected, marks);
}

// The details of the selected save: the portrait of its party from resource 1508's icon table, its play
// time and its player's name; a save of another game says so instead.
TEST_F(CloadTest, TheDetailsShowTheSelectedSavesSummaryOrWhyNot) {
    const kesh::test::CloadIconSet icons = kesh::test::cload_icon_set(4, 48 * 48 / 2);
    ASSERT_TRUE(cload_take_icon_set(icons.bytes));
    struct Case {
        uint8_t tag;
        bool summary;
    };
    for (const Case c : {Case{7, true}, Case{255, true}, Case{9, false}}) {
        SCOPED_TRACE(static_cast<int>(c.tag));
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        SavedGameLayout game{};
        game.compatibility_tag = c.tag;
        game.play_time = 3 * 216000 + 5 * 3600;
        std::memcpy(game.summary_name, "Hero", 4);
        game.spawn.set_party_icon_0(2);
        game.location.set_party_icon_1(127);
        game.location.set_party_icon_2(127);
        kesh::test::SaveFile file(5);
        const auto *raw = reinterpret_cast<const uint8_t *>(&game);
        for (size_t i = 0; i < sizeof game; ++i) {
            file.byte(384 + i, raw[i]);
        }
        cards_.file(0, card_save_name(1, 1), file.bytes());
        enter();
        settle();
        ASSERT_EQ(kCardSelectionHeaderRead, screen().selection_status);
        kesh::test::RecordingRenderer renderer;
        renderer.keep_loads(true);
        field().reset();
        frame();
        DrawSync(0);
        EXPECT_EQ(c.summary, drew_text("Hero"));
        EXPECT_EQ(!c.summary, drew_text("C42"));
        std::vector<std::string> numbers;
        for (const auto &call : field().of("number")) {
            if (call.b == 100 || call.b == 120 || call.b == 130) {
                numbers.push_back(call.text);
            }
        }
        const std::vector<std::string> time = {"3", "0", "5"};
        EXPECT_EQ(c.summary ? time : std::vector<std::string>(), numbers);
        const kesh::test::RecordingRenderer::Load *portrait = nullptr;
        for (const auto &load : renderer.loads()) {
            if (load.rect.x == 320 && load.rect.y == 208) {
                portrait = &load;
            }
        }
        ASSERT_EQ(c.summary, portrait != nullptr);
        if (portrait != nullptr) {
            EXPECT_EQ(12, portrait->rect.w);
            EXPECT_EQ(48, portrait->rect.h);
            EXPECT_EQ(0x0202, portrait->words[0]);
        }
    }
}

// With the HD card drawing on, the rows are the HD rows with this screen's texts, and the console details
// window draws nothing.
TEST_F(CloadTest, TheHdRowsShowThisScreensTexts) {
    save(1, 1, 7);
    kesh::test::CardHdHooks::get().on = true;
    kesh::test::CardHdHooks::get().accepts = true;
    enter();
    settle();
    ASSERT_EQ(1, screen().entry_state);
    kesh::test::CardHdHooks::get().calls.clear();
    field().reset();
    frame();
    bool label = false;
    for (const auto &call : kesh::test::CardHdHooks::get().calls) {
        label = label || (call.kind == "text" && call.text == "C23 1");
    }
    EXPECT_TRUE(label);
    EXPECT_FALSE(drew_text("C42"));
}

// A filled window: its clipped area, a white outline between two black ones and a grey body; with HD cards
// the remaster's window picture twice instead.
TEST(CloadWidgets, AFilledWindowHasItsOutlinesAndBody) {
    struct Case {
        bool hd;
        size_t lines, tiles, pictures;
    };
    for (const Case c : {Case{false, 12, 1, 0}, Case{true, 0, 0, 2}}) {
        SCOPED_TRACE(c.hd);
        kesh::test::CardHdHooks::get().reset();
        kesh::test::CardHdHooks::get().on = c.hd;
        kesh::test::CardHdHooks::get().accepts = c.hd;
        kesh::test::RecordingRenderer renderer;
        std::vector<uint8_t> primitives(4096);
        OT_TYPE ot[1];
        ClearOTagR(ot, 1);
        cload_emit_window_frame(primitives.data(), ot, 10, 20, 100, 50, 0, true);
        const auto drawn = kesh::test::read_frame(ot);
        const auto lines = kesh::test::with_code(drawn, 0x40);
        EXPECT_EQ(c.lines, lines.size());
        size_t white = 0;
        for (const auto &line : lines) {
            white += line.r == 0xFF && line.g == 0xFF && line.b == 0xFF ? 1 : 0;
        }
        EXPECT_EQ(c.lines / 3, white);
        const auto tiles = kesh::test::with_code(drawn, 0x62);
        ASSERT_EQ(c.tiles, tiles.size());
        if (!tiles.empty()) {
            EXPECT_EQ((std::vector<int32_t>{10, 20, 100, 50}),
                      (std::vector<int32_t>{tiles[0].x, tiles[0].y, tiles[0].w, tiles[0].h}));
        }
        size_t pictures = 0;
        for (const auto &call : kesh::test::CardHdHooks::get().calls) {
            pictures += call.kind == "picture" && call.a == 6 ? 1 : 0;
        }
        EXPECT_EQ(c.pictures, pictures);
    }
    kesh::test::CardHdHooks::get().reset();
}

// A window's contents are placed from its inside corner: the drawing area and its origin are both the
// window's inside on the half it is drawn for (contents drawn from the half's corner would be clipped away).
TEST(CloadWidgets, AWindowsContentsAreDrawnFromItsInsideCorner) {
    for (const int32_t lower : {0, 1}) {
        SCOPED_TRACE(lower);
        std::vector<uint8_t> primitives(4096);
        OT_TYPE ot[1];
        ClearOTagR(ot, 1);
        cload_emit_window_frame(primitives.data(), ot, 10, 20, 100, 50, lower, false);
        const std::vector<std::string> calls = kesh::test::draw_calls(ot);
        const int top = (lower != 0 ? 240 : 8) + 22;
        for (const std::string &call : {"SetAreaStart 12 " + std::to_string(top), "SetOffset 12 " + std::to_string(top)}) {
            EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), call)) << call;
        }
    }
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

// What the game's controllers and the field's pad repeat and fade were asked for during a run.
struct GameSide {
    std::vector<std::string> overlay_checks;  // the id and name asked for, and the id word found
    std::vector<int> intervals;
    std::vector<int> blanks;  // the blank counter as each loop frame was drawn
    int controller_updates = 0;
    int fade_steps = 0;
};
GameSide s_game;
int32_t s_continue_result = -1;

int continue_from_card() {
    s_continue_result = cload_main();
    return 1;
}

// The whole screen as the game runs it for its continue state: the CLOAD image in the sub-screen area,
// resource 1508 on a disc folder, cload_main inside the game coroutine, one host step a displayed frame,
// the pads one word a frame. The blanks pass only while the game waits for them, so the blank count each
// frame reads is the pacing's own and not the machine's load.
class CloadRunTest : public CloadTest {
protected:
    void SetUp() override {
        kesh::test::use_instant_time();
        CloadTest::SetUp();
        kesh::test::UnitImage image = kesh::test::cload_image();
        uint8_t *area = kesh_native_arena_place(image.vram());
        std::memcpy(area, image.data(), image.image().size());
        kesh_unit_load(&kesh_unit_cload, area, area);
        disc_.whole(1508, kesh::test::cload_icon_set(4).bytes);
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.root().c_str()));
        cdrom_init();
        s_game = {};
        renderer_.keep_loads(true);
    }
    void TearDown() override {
        cdrom_stop();
        CloadTest::TearDown();
    }

    // Host steps until the screen returns or `steps` pass: the steps taken (-1 when it did not return).
    int run(int steps = 300) {
        s_continue_result = -1;
        kesh_native_game_loop_reset_for_test();
        for (int i = 1; i <= steps; ++i) {
            if (kesh_native_game_loop_step(continue_from_card) != 0) {
                return i;
            }
        }
        return -1;
    }

    std::vector<std::pair<int, int>> load_places() const {
        std::vector<std::pair<int, int>> places;
        for (const auto &load : renderer_.loads()) {
            places.emplace_back(load.rect.x, load.rect.y);
        }
        return places;
    }

    kesh::test::TempDir disc_dir_;
    kesh::test::SyntheticDisc disc_{disc_dir_.path()};
    kesh::test::RecordingRenderer renderer_;
};

bool contains(const std::vector<std::pair<int, int>> &places, std::pair<int, int> place) {
    return std::find(places.begin(), places.end(), place) != places.end();
}

TEST_F(CloadRunTest, TheGameContinuesASaveAtThirtyFramesASecond) {
    save(1, 1, 7);
    std::memset(&kesh_saved_game_record(), 0xEE, sizeof(SavedGameLayout));
    // The panel opens and the card is listed, confirm opens the prompt, yes loads.
    std::vector<int32_t> pads(30, 0);
    pads.push_back(kConfirm);
    pads.insert(pads.end(), 12, 0);
    pads.push_back(kConfirm);
    for (int32_t pad : pads) {
        field().feed_pad({pad});
    }
    const int steps = run();
    ASSERT_GT(steps, 0) << "the screen did not return";
    EXPECT_EQ(0, s_continue_result);
    EXPECT_EQ(std::vector<std::string>{"18 CLOAD 18"}, s_game.overlay_checks);
    EXPECT_EQ(0, std::memcmp(&kesh_saved_game_record(), file_.data() + 384, 13280 - 384));
    EXPECT_EQ(7, g_save_compatibility_tag);
    const uint32_t origin = kesh::le::read_u32(g_playtime_vsync_origin);
    EXPECT_LE(origin, static_cast<uint32_t>(kesh_time_frames()));
    EXPECT_GT(origin, 0u);
    // Every frame of the loop paces two blanks, at least two blanks after the last, and hands its frame to
    // the host.
    ASSERT_FALSE(s_game.intervals.empty());
    EXPECT_EQ(std::vector<int>(s_game.intervals.size(), 2), s_game.intervals);
    for (size_t i = 1; i < s_game.blanks.size(); ++i) {
        EXPECT_GE(s_game.blanks[i] - s_game.blanks[i - 1], 2) << "frame " << i;
    }
    EXPECT_GT(steps, static_cast<int>(s_game.intervals.size()));
    for (int handle = 1; handle <= 8; ++handle) {
        EXPECT_EQ(0, kesh_native_card_close_event(handle)) << "event " << handle << " left open";
    }
    const auto places = load_places();
    for (const auto &place : {std::pair{512, 0}, std::pair{576, 0}, std::pair{640, 0}, std::pair{0, 500},
                             std::pair{0, 501}, std::pair{0, 502}}) {
        EXPECT_TRUE(contains(places, place)) << place.first << ", " << place.second;
    }
    // and no fill clears the backdrop's images once they are there.
    const std::vector<std::string> &calls = renderer_.calls();
    const auto backdrop = std::find_if(calls.begin(), calls.end(),
                                       [](const std::string &c) { return c.rfind("LoadImage 512 0 ", 0) == 0; });
    ASSERT_NE(calls.end(), backdrop);
    for (auto c = backdrop; c != calls.end(); ++c) {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(c->c_str(), "ClearImage %d %d %d %d", &x, &y, &w, &h) == 4) {
            EXPECT_FALSE(x < 664 && x + w > 512 && y < 224 && y + h > 0) << *c;
        }
    }
}

// The backdrop's sprites each take their image's palette (row 500, 501 or 502), whatever the primitive
// buffer held before.
TEST_F(CloadRunTest, TheBackdropIsDrawnWithItsImagesPalettes) {
    save(1, 1, 7);
    std::fill(std::begin(g_cload_primitive_buffers[0]), std::end(g_cload_primitive_buffers[0]), 0xA5);
    std::fill(std::begin(g_cload_primitive_buffers[1]), std::end(g_cload_primitive_buffers[1]), 0xA5);
    std::vector<int32_t> pads(30, 0);
    pads.push_back(kCancel);
    for (int32_t pad : pads) {
        field().feed_pad({pad});
    }
    ASSERT_GT(run(), 0);
    std::map<uint32_t, std::set<uint32_t>> palettes;  // by texture page
    uint32_t page = 0;
    for (const std::string &call : renderer_.calls()) {
        uint32_t words[4] = {};
        if (std::sscanf(call.c_str(), "SetTexpageMode %x", &page) == 1) {
            continue;
        }
        // A 224-line sprite of the backdrop's.
        if (std::sscanf(call.c_str(), "PushPrim %x %x %x %x", &words[0], &words[1], &words[2], &words[3]) == 4 &&
            words[0] >> 24 == 0x64 && words[3] >> 16 == 224) {
            palettes[page & 0x1FF].insert(words[2] >> 16);
        }
    }
    const std::map<uint32_t, std::set<uint32_t>> expected = {
        {0x88, {500u << 6}}, {0x89, {501u << 6}}, {0x8A, {502u << 6}}};
    EXPECT_EQ(expected, palettes);
}

TEST_F(CloadRunTest, CancelReturnsOneOnTheNextFrame) {
    save(1, 1, 7);
    std::vector<int32_t> pads(30, 0);
    pads.push_back(kCancel);
    for (int32_t pad : pads) {
        field().feed_pad({pad});
    }
    ASSERT_GT(run(), 0);
    EXPECT_EQ(1, s_continue_result);
    EXPECT_EQ(static_cast<size_t>(31), s_game.intervals.size());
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
    cload_take_icon_set({});
}

}  // namespace

// The resident program's controllers, which the screen's card events and frame loop call, and the field's
// pad repeat and fade, which its frame loop calls: the pads come one word a frame from the field services'
// list.
void reset_controller_vsync_state() {}
void update_controllers() {
    ++s_game.controller_updates;
    s_game.blanks.push_back(kesh_time_frames());
}
void set_controller_vsync_interval(uint32_t interval) { s_game.intervals.push_back(static_cast<int>(interval)); }
void field_update_input_repeat() { kesh::test::FieldServices::get().next_pad(); }
void field_update_and_render_fade(FieldRenderHalf *) { ++s_game.fade_steps; }
void field_reset_fade_state() {}
// The overlay check of the resident program: the id word of the image in the sub-screen area.
void kesh_overlay_require(uint32_t id, const char *name) {
    uint32_t word = 0;
    std::memcpy(&word, kesh_native_arena_place(0x80140000), sizeof word);
    s_game.overlay_checks.push_back(std::to_string(id) + " " + name + " " + std::to_string(word));
}
