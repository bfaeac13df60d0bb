// The title menu: its cursor rules, its input and idle time-out, one frame's primitives, and the pictures it
// uploads, checked against the title's image table.
#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/title/title_frames.h"
#include "psrt/gpu.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "tests/support/synthetic_disc.h"
#include "src/core/little_endian.h"
#include "tests/support/title_image.h"
#include "tests/title/title_fixture.h"

namespace title_test {
namespace {

using kesh::test::TitleImage;
using TitleMenu = TitleTest;

// Masks in the screens' button word, as hold() takes it; the cursor cases below show left acting
// as up and select as down.
constexpr uint32_t kCircle = 0x0020, kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kSelect = 0x0100;

// Each case sets the previous state before init_title_display, because that call picks the
// starting item from it: continue (1) after the field, new game (0) after the opening movie.
TEST_F(TitleMenu, TheCursorStartsByThePreviousStateAndWrapsBothWays) {
    struct Case {
        const char *name;
        uint32_t previous;
        std::vector<uint32_t> presses;  // each pressed and released
        uint8_t selected, rank;
    };
    const Case cases[] = {
        {"from the field the continue item is preselected", GAME_STATE_FIELD, {}, 1, 1},
        {"from the opening movie the new-game item stays", GAME_STATE_INTRO_MOVIE, {}, 0, 0},
        {"up on the new-game item wraps to continue", GAME_STATE_INTRO_MOVIE, {kUp}, 1, 1},
        {"left moves up too", GAME_STATE_INTRO_MOVIE, {kLeft}, 1, 1},
        {"down on the continue item wraps to new game", GAME_STATE_FIELD, {kDown}, 0, 0},
        {"select moves down", GAME_STATE_INTRO_MOVIE, {kSelect}, 1, 1},
        {"up twice comes back", GAME_STATE_INTRO_MOVIE, {kUp, kUp}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_previous_game_state = c.previous;
        init_title_display(context());
        init_pad_repeat();
        // The release needs its own handler call so that the next press counts as new. For two ups
        // from new game the cursor goes 0, 1, 0; without the release the second up would just be
        // the first one still held.
        for (uint32_t b : c.presses) {
            hold(b);
            handle_title_menu_input();
            hold(0);
            handle_title_menu_input();
        }
        EXPECT_EQ(c.selected, g_title_selected_item);
        EXPECT_EQ(c.rank, g_title_visible_item_rank);
        // Moving the cursor must never leave the menu by itself.
        EXPECT_EQ(0, g_title_menu_exit_state);
    }
}

// The countdown starts at 3600, so 3600 calls leave the menu open and call 3601 closes it. Down is
// pressed on every 50th frame, 72 times in all, to show that input doesn't restart the countdown.
TEST_F(TitleMenu, TheMenuTimesOutAfter3600FramesWhateverIsPressed) {
    g_previous_game_state = GAME_STATE_INTRO_MOVIE;
    init_title_display(context());
    for (int frame = 1; frame <= 3600; ++frame) {
        hold(frame % 50 == 0 ? kDown : 0);
        handle_title_menu_input();
        ASSERT_EQ(0, g_title_menu_exit_state) << frame;
    }
    handle_title_menu_input();
    EXPECT_EQ(1, g_title_menu_exit_state);
    // A time-out and a choice both set the exit state to 1; the selected item tells them apart,
    // since 255 is no item.
    EXPECT_EQ(255, g_title_selected_item);

    init_title_display(context());
    hold(kCircle);
    handle_title_menu_input();
    EXPECT_EQ(1, g_title_menu_exit_state);
    EXPECT_EQ(0, g_title_selected_item);
    // The frame that makes the choice still counts down: 3600 - 1. It also shows that the second
    // init_title_display refilled the countdown used up above.
    EXPECT_EQ(3599, g_title_idle_countdown);
}

TEST_F(TitleMenu, AFrameDrawsTheBackdropBehindAndTheMenuInFrontOfTheFade) {
    g_previous_game_state = GAME_STATE_FIELD;  // continue selected: rank 1
    init_title_display(context());
    ScreenFrame &f = context()->screen;
    for (int frame = 0; frame < 5; ++frame) {  // the blink's second phase
        kesh::title::begin_frame(context(), f, 1);
        // The fade shares entry 0 with the menu. A primitive linked later is drawn earlier, so the
        // fade has to be linked before the menu items to end up over them.
        update_and_draw_fade(&f);
        render_title_backdrop(context());
        render_title_menu_items(context());
    }

    const std::vector<Prim> back = prims_at(f, ScreenFrame::kOrderingTableEntries - 1);
    // Five strips of 64 pixels make the 320-pixel width. The match with the five frames is chance:
    // the table holds the last frame's primitives alone, or there would be 25.
    ASSERT_EQ(5u, back.size());
    for (size_t i = 0; i < back.size(); ++i) {
        const Prim &q = back[back.size() - 1 - i];  // the first linked is drawn last
        EXPECT_EQ(0x2C, q.code);
        EXPECT_EQ(0x00808080u | 0x2Cu << 24, q.word(0));
        EXPECT_EQ(64 * i, q.word(1) & 0xFFFF);                     // x0
        EXPECT_EQ(64 * i + 64, q.word(3) & 0xFFFF);                // x1
        EXPECT_EQ(224u, q.word(7) >> 16);                          // y3
        EXPECT_EQ(0u | 8u << 8, q.word(2) & 0xFFFF);               // u0, v0
        // A 16-bit texture page is 64 words wide here, so each strip has its own page: strip 0 at
        // x 320, strip 4 at x 576, all within the backdrop uploaded at (320, 256).
        EXPECT_EQ(GetTPage(2, 0, 320 + 64 * static_cast<int>(i), 256), q.word(4) >> 16);
    }

    // Drawn in this order: the cursor, the two items, the copyright, then the fade over all of them.
    const std::vector<Prim> front = prims_at(f, 0);
    ASSERT_EQ(6u, front.size());
    struct Quad {
        int x, y, width, v;
        uint16_t clut;
        int u;
    };
    const uint16_t bright = GetClut(16, 480), dim = GetClut(32, 480), cursor = GetClut(0, 480);
    const Quad quads[] = {{120, 157 + 12, 16, 112, cursor, 16}, {136, 172, 128, 32, bright, 0},
                          {136, 160, 128, 16, dim, 0}, {112, 200, 128, 0, bright, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Prim &q = front[i];
        EXPECT_EQ(0x2C, q.code);
        // Packet words pack x or u low and y or v above it, so the cursor's first corner is 120 |
        // 169 << 16.
        EXPECT_EQ(static_cast<uint32_t>(quads[i].x | quads[i].y << 16), q.word(1));
        EXPECT_EQ(static_cast<uint32_t>(quads[i].u | quads[i].v << 8 | quads[i].clut << 16), q.word(2));
        EXPECT_EQ(static_cast<uint32_t>(quads[i].x + quads[i].width), q.word(3) & 0xFFFF);
        EXPECT_EQ(static_cast<uint32_t>(quads[i].y + 16), q.word(7) >> 16);
        EXPECT_EQ(GetTPage(0, 0, 320, 0), q.word(4) >> 16);
    }
    // The draw-mode command has to come before the semi-transparent rectangle, which blends in the
    // mode it sets.
    EXPECT_EQ(0xE1u, front[4].code);
    EXPECT_EQ(0x62u, front[5].code);
    EXPECT_EQ(5, g_title_anim_frame);

    // Once the fade-in has ended no fade is drawn.
    for (int frame = 5; frame < 20; ++frame) {
        kesh::title::begin_frame(context(), f, 1);
        update_and_draw_fade(&f);
    }
    // The menu is linked once, into the table of the twentieth frame. Four primitives mean just
    // its quads; a fade still running would add its two.
    render_title_menu_items(context());
    EXPECT_EQ(4u, prims_at(f, 0).size());
}

TEST_F(TitleMenu, TheEffectSetIsReadUnlessTheScreenBeforeKeptIt) {
    const std::pair<uint32_t, bool> cases[] = {
        {GAME_STATE_TITLE, false},       {GAME_STATE_NAME_ENTRY, false}, {GAME_STATE_WORLD_SELECT, false},
        {GAME_STATE_LOAD_MENU, false},   {GAME_STATE_FIELD, true},       {GAME_STATE_INTRO_MOVIE, true},
        {GAME_STATE_NONE_YET, true},
    };
    for (const auto &[previous, read] : cases) {
        // The list is compared whole and in order, so the previous case's events must go first. A
        // read must come before the bank's registration, and that before its upload.
        g_events.clear();
        g_previous_game_state = previous;
        load_title_audio_bank();
        const std::vector<Event> expected =
            read ? std::vector<Event>{{KESH_BOUNDARY_FILES, KESH_BOUNDARY_FILE_READ, 21, 172},
                                      {KESH_BOUNDARY_SOUND, KESH_SOUND_REGISTER_BANK, 0, 0},
                                      {KESH_BOUNDARY_SOUND, KESH_SOUND_UPLOAD_BANK, 1, 0}}
                 : std::vector<Event>{};
        EXPECT_EQ(expected, g_events) << previous;
    }
    EXPECT_EQ(kesh::test::Bytes(96, 0xE1), kesh::test::Bytes(g_title_audio_bank_base, g_title_audio_bank_base + 96));
}

TEST_F(TitleMenu, ATitleSongLongerThanTheSongBufferIsRefused) {
    const kesh::test::Bytes before(g_resident_song_buffer, g_resident_song_buffer + sizeof g_resident_song_buffer);
    // One byte over the 16384-byte buffer, the smallest sequence that is refused.
    write_whole(CD_RES_MSC_DATA, kesh::test::sound_container({kesh::test::Bytes(16385, 1), kesh::test::Bytes(8, 2)}));
    testing::internal::CaptureStderr();
    load_title_seq(0);
    EXPECT_EQ("[kesh-native] Song 0 (disc resource 23) isn't played: its sequence of 16385 bytes is larger than the "
              "16384-byte song area.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(before, kesh::test::Bytes(g_resident_song_buffer, g_resident_song_buffer + sizeof g_resident_song_buffer));
    // The file is still read, 16405 bytes with the container's own 12, but no sound event follows.
    EXPECT_EQ((std::vector<Event>{{KESH_BOUNDARY_FILES, KESH_BOUNDARY_FILE_READ, 23, 16405}}), g_events);
    // The disc is shared by the suite's tests, so the usual song goes back for those that run
    // later.
    write_whole(CD_RES_MSC_DATA, title_song());
}

std::vector<uint16_t> words_of(const kesh::test::TimBlock &b) { return b.words; }

TEST_F(TitleMenu, TheMenuImageAndBackdropGoToTheirPlacesInVideoMemory) {
    const TitleImage image = TitleImage::defaults();
    RECT all = {0, 0, 1024, 512};
    // Clearing all of video memory keeps an earlier test's upload from passing for this one's.
    ClearImage(&all, 0, 0, 0);
    g_previous_game_state = GAME_STATE_INTRO_MOVIE;
    init_title_menu_state();
    EXPECT_EQ(words_of(image.menu.pixels), vram(320, 0, 32, 128));
    EXPECT_EQ(words_of(*image.menu.palette), vram(0, 480, 16, 1));
    EXPECT_EQ(words_of(image.backdrop.pixels), vram(320, 256, 320, 232));
}

TEST_F(TitleMenu, ADamagedImageTableIsReadOnlyWithinItselfAndVideoMemory) {
    // Each case damages the backdrop's entry (table word 2): the backdrop is skipped with a line, the menu
    // image is uploaded as ever.
    struct Case {
        const char *name;
        // With in_image set, 8 is the pixel block's length, 16 its width and 18 its height;
        // otherwise 8 is the table's word 2. A height of 240 needs 320 x 240 x 2 = 153600 bytes of
        // pixels where the block has 148480.
        uint32_t offset;  // from the backdrop image's start, or from the table's for word 2 itself
        bool in_image;
        uint32_t value;
        int bytes;
        const char *line;
    };
    const Case cases[] = {
        {"an offset past the table", 8, false, 186944, 4, "no TIM image starts there"},
        {"an offset to no image", 8, false, 4, 4, "no TIM image starts there"},
        {"a block longer than the table", 8, true, 0x7FFFFFF0, 4, "doesn't lie in the 186948-byte image table"},
        {"pixels beyond the block's length", 18, true, 240, 2, "doesn't lie in the 186948-byte image table"},
        {"a block wider than video memory from its place", 16, true, 800, 2, "lies outside video memory"},
    };
    const TitleImage image = TitleImage::defaults();
    const uint32_t table = kesh::test::title_row_address("g_title_menu_tim_table");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that damage doesn't add up from one to the next.
        kesh::test::UnitImage unit = image.image();
        const uint32_t at = table + c.offset + (c.in_image ? image.image_offset(2) : 0);
        c.bytes == 4 ? unit.u32(at, c.value) : unit.u16(at, static_cast<uint16_t>(c.value));
        // The width alone would also overrun the block: 800 x 232 is 185600 words against 74240.
        // With 92 rows it takes 73600 and fits, leaving only the right edge wrong, at 320 + 800 =
        // 1120 of 1024.
        if (c.offset == 16) {
            unit.u16(at + 2, 92);  // 800 x 92 words: inside the block, outside video memory at (320, 256)
        }
        load_title_image(unit);
        RECT all = {0, 0, 1024, 512};
        ClearImage(&all, 0, 0, 0);
        testing::internal::CaptureStderr();
        g_previous_game_state = GAME_STATE_INTRO_MOVIE;
        init_title_menu_state();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find(c.line)) << err;
        EXPECT_EQ(words_of(image.menu.pixels), vram(320, 0, 32, 128));
        // Still all zero from the clear above, so a refused backdrop leaves no partial upload
        // either.
        EXPECT_EQ(std::vector<uint16_t>(320 * 232, 0), vram(320, 256, 320, 232));
    }
}

}  // namespace
}  // namespace title_test
