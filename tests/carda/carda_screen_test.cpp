// The save and load screen run frame by frame: saving to a new row and over a save, loading back, the
// broken-file and failure dialogs, a card pulled under a prompt, the format path, the list's order and
// numbers, and programs that hold codes the machine does not know.
#include "tests/carda/carda_fixture.h"

#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/play_time.h"
#include "game/src/overlays/common/save_names.h"
#include "src/card/card_state.h"
#include "src/core/boundary.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/faulty_card.h"
#include "generated/units/carda_globals.h"

#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

namespace carda_test {
namespace {

using kesh::test::Bytes;
using kesh::test::CardCall;
using kesh::test::FaultyCard;

constexpr int32_t kConfirm = 0x0020, kCancel = 0x0040, kRight = 0x2000, kDown = 0x4000;

std::string save_name(uint32_t serial, int number) { return kesh::test::card_save_name(serial, number); }

bool valid(const Bytes &bytes) { return validate_save_file(std::span<const uint8_t>(bytes)) != 0; }

class CardaScreen : public CardaTest {
protected:
    CardMenuElement &window() { return screen().elements[0]; }
    bool window_open() { return window().state() == kCardElementOpen; }
    // Confirms the selected row and waits for its prompt to stand open.
    void open_prompt() {
        frame(kConfirm);
        frames_until([&] { return window_open(); });
    }
    // Yes on the open prompt, then frames until the write or the read has ended in a window or a dialog.
    void answer_yes() {
        frame(kConfirm);
        frames_until([&] { return window().draw != carda_draw_save_progress && window().draw != carda_draw_load_progress; });
    }
    void game_with_hero() {
        std::memcpy(game().characters[0].name, "Hero", 4);
        game().play_time = 3 * 216000 + 5 * 3600;
        game().compatibility_tag = 7;
        game().money = 1234;
    }
    // Saves the running game in mode 0 over the selected row and leaves the save-complete window.
    void save_selected() {
        open_prompt();
        answer_yes();
        ASSERT_EQ(carda_draw_save_complete, window().draw);
        acknowledge();
    }
    // Confirm on the window once it stands open, then let the list settle.
    void acknowledge() {
        frames_until([&] { return window_open(); });
        press(kConfirm);
    }
};

TEST_F(CardaScreen, ASaveOnAnEmptyCardMakesOneValidFileNumberedOne) {
    game_with_hero();
    open(0);
    settle();
    ASSERT_EQ(1, screen().entry_state);
    EXPECT_EQ(std::string(kesh::test::kCardNewSavePrefix), std::string(screen().entries[0][0].name, 8));
    EXPECT_EQ(1, screen().suffix_values[0]);
    EXPECT_EQ(kCardSelectionNewSave, screen().selection_status);

    open_prompt();
    EXPECT_EQ(carda_draw_save_prompt, window().draw);
    field().clear();
    answer_yes();
    EXPECT_EQ(carda_draw_save_complete, window().draw);
    EXPECT_EQ(1, sounds(122));
    ASSERT_EQ(std::vector<std::string>{save_name(0, 1)}, files());
    EXPECT_TRUE(valid(file(save_name(0, 1))));
    EXPECT_EQ(1, result_word()) << "the result word keeps its entry value while the player stays";

    acknowledge();  // the save-complete window
    EXPECT_EQ(kCardElementFree, window().state());
    frame(kCancel);
    EXPECT_EQ(3, result_word());
    EXPECT_LT(frames_until([&] { return frame() != 0; }, 40), 40);
    EXPECT_EQ(std::vector<std::string>{save_name(0, 1)}, files());
}

// The fills and uploads of video memory while a screen runs, as the graphics boundary reports them.
struct VideoWrite {
    uint32_t what;
    RECT area;
};
std::vector<VideoWrite> s_video_writes;

void observe_video_writes(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_GRAPHICS && (what == KESH_GRAPHICS_FILL || what == KESH_GRAPHICS_UPLOAD)) {
        const auto half = [](uint32_t word, int shift) { return static_cast<int16_t>(word >> shift & 0xFFFF); };
        s_video_writes.push_back({what, {half(a, 0), half(a, 16), half(b, 0), half(b, 16)}});
    }
}

struct ObservedVideoWrites {
    ObservedVideoWrites() {
        s_video_writes.clear();
        kesh_native_boundary_set_observer(observe_video_writes);
    }
    ~ObservedVideoWrites() { kesh_native_boundary_set_observer(nullptr); }
};

bool overlap(const RECT &a, const RECT &b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(CardaScreen, ItClearsOnlyItsGlyphPageSoTheFieldsTexturesBesideItStay) {
    // Right of the page, in the rows it spans, the field keeps its common texture and the party's sheets:
    // the room draws from them behind the screen and once it has closed, and nothing loads them again.
    constexpr RECT kFieldTextures{384, 0, 640, 256};
    const ObservedVideoWrites observed;
    saves_.own(0, 0x1F, 4);
    game_with_hero();
    open(0);
    ASSERT_FALSE(s_video_writes.empty());
    const VideoWrite &first = s_video_writes.front();
    EXPECT_EQ(KESH_GRAPHICS_FILL, first.what);
    EXPECT_EQ((std::vector<int16_t>{320, 0, 64, 256}),
              (std::vector<int16_t>{first.area.x, first.area.y, first.area.w, first.area.h}))
        << "the page of the glyph cache's cells is cleared";
    settle();
    save_selected();
    frame(kCancel);
    EXPECT_LT(frames_until([&] { return frame() != 0; }, 40), 40);
    EXPECT_EQ(3, result_word());
    for (const VideoWrite &w : s_video_writes) {
        EXPECT_FALSE(overlap(w.area, kFieldTextures))
            << (w.what == KESH_GRAPHICS_FILL ? "fill " : "upload ") << w.area.x << ", " << w.area.y << ", " << w.area.w
            << " x " << w.area.h;
    }
}

TEST_F(CardaScreen, AnOverwriteKeepsTheNumberAndRaisesTheSerialOnAFullCardToo) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full card" : "room");
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        saves_.own(0, 0x1F, 4);
        if (full) {
            for (int i = 0; i < 6; ++i) {
                saves_.foreign(0, "OTHERGAME" + std::to_string(i), 2);
            }
        }
        game_with_hero();
        open(0);
        settle();
        ASSERT_EQ(0, screen().selected_row);  // the newest save is selected
        const int32_t rows = screen().entry_state;
        EXPECT_EQ(full ? 8 : 2, rows);
        EXPECT_EQ(full ? std::string(kesh::test::kCardFullEntryName)
                       : std::string(kesh::test::kCardNewSavePrefix),
                  std::string(screen().entries[0][1].name, full ? 9 : 8));

        open_prompt();
        EXPECT_EQ(carda_draw_overwrite_prompt, window().draw);
        frame(kConfirm);
        // Whatever frame the write is cut after, the card holds a valid save numbered 4.
        while (window().draw == carda_draw_save_progress) {
            bool found = false;
            for (const std::string &name : files()) {
                const auto fields = parse_save_name(name);
                found = found || (fields && fields->number == 4 && valid(file(name)));
            }
            EXPECT_TRUE(found);
            frame();
        }
        ASSERT_EQ(carda_draw_save_complete, window().draw);
        std::vector<std::string> saves;
        for (const std::string &name : files()) {
            if (is_own_save_name(name)) {
                saves.push_back(name);
            }
        }
        EXPECT_EQ(std::vector<std::string>{save_name(0x20, 4)}, saves);
        EXPECT_TRUE(valid(file(save_name(0x20, 4))));
    }
}

TEST_F(CardaScreen, ALoadBringsTheSavedGameBackAndClosesTheScreen) {
    game_with_hero();
    open(0);
    settle();
    save_selected();
    const Bytes saved = file(save_name(0, 1));

    game().money = 99;
    game().play_time = 7;
    open(1);
    settle();
    ASSERT_EQ(1, screen().entry_state);
    EXPECT_EQ(kCardSelectionHeaderRead, screen().selection_status);
    open_prompt();
    EXPECT_EQ(carda_draw_load_prompt, window().draw);
    frame(kConfirm);
    frames_until([&] { return window().draw != carda_draw_load_progress || window().state() == kCardElementFree; });
    frame();
    EXPECT_EQ(1, sounds(123));
    EXPECT_EQ(0, std::memcmp(&game(), saved.data() + 384, 13280 - 384));
    EXPECT_EQ(static_cast<uint32_t>(kesh_time_frames()), kesh::le::read_u32(g_playtime_vsync_origin));
    for (const CardMenuElement &e : screen().elements) {
        EXPECT_TRUE(e.state() == kCardElementClosing || e.state() == kCardElementFree || e.state() == 4);
    }
    EXPECT_LT(frames_until([&] { return frame() != 0; }, 40), 40);
    EXPECT_EQ(2, result_word());
}

TEST_F(CardaScreen, AFileLeftWithTheMarkerTitleListsLoadsAndOpensTheBrokenSaveDialog) {
    const std::string name = saves_.own(0, 3, 2);
    Bytes bytes = file(name);
    bytes[offsetof(SaveFile, saved_game) + offsetof(SavedGameLayout, compatibility_tag)] = 7;
    kesh::le::write_u32(bytes.data() + offsetof(SaveFile, checksum),
                        static_cast<uint32_t>(compute_save_checksum(bytes.data())));
    std::memcpy(bytes.data() + 4, "\x82\x6c\x82\x60\x82\x71\x82\x6a", 8);  // the title changed, the sum not
    kesh::test::write_file(cards_.path(0, name), bytes);
    game_with_hero();
    const SavedGameLayout before = game();
    open(1);
    settle();
    ASSERT_EQ(1, screen().entry_state);
    open_prompt();
    frame(kConfirm);
    frames_until([&] { return window().draw == carda_draw_status_dialog; });
    EXPECT_EQ(4, screen().dialog_state);
    EXPECT_EQ(0, std::memcmp(&before, &game(), sizeof before));
    acknowledge();
    EXPECT_EQ(3, result_word());
}

TEST_F(CardaScreen, FiveFailedCreatesOpenTheWriteFailedDialogAndLeaveTheCardAlone) {
    const std::string kept = saves_.own(0, 2, 1);
    game_with_hero();
    open(0);
    settle();
    frame(kDown);  // the new-save row
    settle();
    FaultyCard::get().fail(CardCall::Create, 1, 5);
    open_prompt();
    answer_yes();
    EXPECT_EQ(carda_draw_status_dialog, window().draw);
    EXPECT_EQ(0, screen().dialog_state);
    EXPECT_EQ(0, screen().retry_count);
    EXPECT_EQ(std::vector<std::string>{kept}, files());
}

TEST_F(CardaScreen, ACardPulledUnderAPromptClosesItAndRescans) {
    saves_.own(0, 2, 1);
    open(0);
    settle();
    open_prompt();
    std::filesystem::remove_all(cards_.slot_path(0));
    frame();
    frame();
    EXPECT_EQ(kCardElementFree, window().state());
    EXPECT_GE(sounds(120), 1);
    settle();
    EXPECT_EQ(CARD_ENTRIES_NO_CARD, screen().entry_state);
}

TEST_F(CardaScreen, AFormatTheServiceNeverConfirmsWritesNothing) {
    cards_.file(0, "OTHERGAME", Bytes(8192, 1));
    // A wait between the load and its poll lets the test answer the poll.
    std::array<uint8_t, 84> programs = kesh::test::kCardaPrograms;
    const uint8_t scan[] = {1, 2, 9, 16, 15, 6, 0, 0};
    std::copy(std::begin(scan), std::end(scan), programs.begin());
    image_ = kesh::test::carda_overlay_image(programs);
    kesh_unit_load(&kesh_unit_carda, image_.data(), image_.data());
    open(0);
    // The card keeps answering "new card" while it is loaded: 16 answers make it unformatted.
    int answers = 0;
    frames_until([&] {
        if (g_carda_card_step != nullptr && *g_carda_card_step == 15 && answers < 16) {
            clear_software_card_events();
            kesh::card::signal_event(kesh::card::kSoftwareGroup, KESH_NATIVE_CARD_NEW);
            ++answers;
        }
        return window().draw == carda_draw_format_prompt;
    });
    EXPECT_EQ(16, answers);
    EXPECT_EQ(kCardaUnformatted, screen().entry_state);
    frames_until([&] { return window_open(); });
    frame(kConfirm);
    frames_until([&] { return window().draw != carda_draw_format_progress && window().draw != carda_draw_format_prompt; });
    EXPECT_EQ(carda_draw_status_dialog, window().draw);
    EXPECT_EQ(0, screen().dialog_state);
    EXPECT_EQ(std::vector<std::string>{"OTHERGAME"}, files());
}

}  // namespace
}  // namespace carda_test
