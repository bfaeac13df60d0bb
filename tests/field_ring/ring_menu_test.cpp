// The ring selection menu driven by pad samples: its entries and opening cursor, the spin and brightening of
// the opening, the turns by the pad, the shrink of the closing and the result; the icons' sizes, shades,
// places and depths on the decoded packets; and the rings that cannot open.
#include "tests/field_ring/ring_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/ring_menu.h"

#include <vector>

namespace kesh::test {
namespace {

constexpr uint8_t kQuad = 0x2C;
constexpr uint8_t kSemiTransparentQuad = 0x2E;

class RingMenu : public RingTest {
protected:
    // Opens ring 0 (5 icons of 32 × 32, radius 96) at the screen centre and runs its 32 opening frames.
    void open_and_settle(int32_t excluded, int32_t cancel = -1) {
        field_open_ring_menu(FIELD_RING_AT_SCREEN_CENTER, 0, excluded, cancel);
        for (int i = 0; i < 32; ++i) frame();
    }
};

std::vector<uint8_t> entries() {
    return {g_field_ring_entries, g_field_ring_entries + g_field_ring_entry_count};
}

TEST_F(RingMenu, EntriesLeaveOutTheExcludedIconsAndTheSavedSelectionPlacesTheCursor) {
    field_open_ring_menu(FIELD_RING_AT_SCREEN_CENTER, 0, 0b00100, -1);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 3, 4}), entries());
    EXPECT_EQ((std::vector<std::string>{"read 3048", "upload 0,498 80x1", "upload 320,0 64x64"}), ring_log());
    EXPECT_EQ(32, g_field_ring_icon_width);
    EXPECT_EQ(96, g_field_ring_target_radius);

    struct Case {
        uint8_t saved;
        int32_t cursor;
        int32_t angle;
        uint8_t saved_after;
    };
    for (const Case c : {Case{2, 2, -2048, 2}, Case{7, 0, 0, 0}, Case{3, 3, -3072, 3}}) {
        g_field_ring_menu_state = FIELD_RING_CLOSED;
        g_field_ring_saved_selections[0] = c.saved;
        field_open_ring_menu(FIELD_RING_AT_SCREEN_CENTER, 0, 0b00100, -1);
        EXPECT_EQ(c.cursor, g_field_ring_cursor) << "saved " << int{c.saved};
        EXPECT_EQ(c.angle, g_field_ring_angle) << "saved " << int{c.saved};
        EXPECT_EQ(c.saved_after, g_field_ring_saved_selections[0]) << "saved " << int{c.saved};
    }

    // A second opening while one is up changes nothing.
    field_open_ring_menu(FIELD_RING_AT_SCREEN_CENTER, 1, 0, -1);
    EXPECT_EQ(0, g_field_ring_menu_id);
}

TEST_F(RingMenu, OverTheHeroTheCentreIsTheHerosScreenPoint) {
    g_field_actors[0].x = 40 * 256 + 100;
    g_field_actors[0].y = -16 * 256;
    g_field_actors[0].z = 30 * 512;
    g_field_view_offset_x = -8 * 256;
    g_field_view_offset_y = 0;
    g_field_view_offset_z = 10 * 512;
    field_open_ring_menu(FIELD_RING_AT_PLAYER, 0, 0, -1);
    EXPECT_EQ(-8 + 40 + 160, g_field_ring_center_x);
    EXPECT_EQ(-16 - 30 - 10 + 112, g_field_ring_center_y);
    g_field_view_offset_x = g_field_view_offset_z = 0;
}

TEST_F(RingMenu, OpensTurnsByThePadClosesAndAnswersTheIconUnderTheCursor) {
    field_open_ring_menu(FIELD_RING_AT_SCREEN_CENTER, 0, 0b00100, -1);
    EXPECT_EQ(FIELD_RING_OPENING, g_field_ring_menu_state);
    EXPECT_EQ(-1, field_get_ring_result());
    // The opening: 32 frames, two whole turns, the brightness up by 4 a frame, drawn semi-transparent.
    for (int i = 0; i < 31; ++i) {
        const std::vector<DrawnPrimitive> drawn = frame();
        ASSERT_EQ(4u, drawn.size());
        EXPECT_EQ(kSemiTransparentQuad, drawn[0].code);
    }
    EXPECT_EQ(124, g_field_ring_brightness);
    EXPECT_EQ(FIELD_RING_OPENING, g_field_ring_menu_state);
    frame();
    EXPECT_EQ(FIELD_RING_SELECTING, g_field_ring_menu_state);
    EXPECT_EQ(128, g_field_ring_brightness);
    EXPECT_EQ(2 * 4096, g_field_ring_angle);
    EXPECT_EQ(96, g_field_ring_radius);

    // Up at cursor 0 of 4: the cursor wraps to 3 and the ring turns by +1024 over 10 frames; the held button
    // is read once.
    frame(PAD_BTN_UP);
    EXPECT_EQ(3, g_field_ring_cursor);
    EXPECT_EQ(1, g_field_ring_step);
    std::vector<int32_t> angles;
    for (int i = 0; i < 10; ++i) {
        frame(PAD_BTN_UP);
        angles.push_back(g_field_ring_angle);
    }
    EXPECT_EQ((std::vector<int32_t>{8294, 8396, 8499, 8601, 8704, 8806, 8908, 9011, 9113, -3072}), angles);
    EXPECT_EQ(0, g_field_ring_step);
    EXPECT_EQ(4, field_get_ring_cursor_entry()) << "entry 3 shows icon 4";

    // Right at cursor 3 wraps to 0, and back with Left.
    frame();
    frame(PAD_BTN_RIGHT);
    EXPECT_EQ(0, g_field_ring_cursor);
    for (int i = 0; i < 10; ++i) frame();
    frame(PAD_BTN_LEFT);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(3, g_field_ring_cursor);
    EXPECT_EQ(-3072, g_field_ring_angle);

    // Confirm: the shrink runs 16 frames (the last still drawn), then the result is the icon under the cursor.
    frame(PAD_BTN_CROSS);
    EXPECT_EQ(FIELD_RING_CLOSING, g_field_ring_menu_state);
    EXPECT_EQ(3, g_field_ring_saved_selections[0]);
    std::vector<int32_t> radii;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(-1, field_get_ring_result());
        EXPECT_EQ(4u, frame().size()) << "closing frame " << i;
        radii.push_back(g_field_ring_radius);
    }
    EXPECT_EQ(90, radii[0]);
    EXPECT_EQ(0, radii[15]);
    EXPECT_EQ(0, g_field_ring_brightness);
    EXPECT_EQ(FIELD_RING_CLOSED, g_field_ring_menu_state);
    EXPECT_EQ(4, field_get_ring_result());
    EXPECT_TRUE(frame().empty()) << "a closed ring draws nothing";
}

TEST_F(RingMenu, IconsShrinkAndDarkenTowardTheBackAndNearerOnesAreDrawnLast) {
    open_and_settle(0b00100);
    const std::vector<DrawnPrimitive> drawn = frame();
    ASSERT_EQ(4u, drawn.size());
    // Drawn from the back: entry 2 (icon 3) at the back, entries 3 and 1 at the sides (one depth: the one
    // linked last first), entry 0 in front.
    struct Expected {
        int32_t x, y, w, h;
        uint8_t shade;
        uint16_t palette;
        uint8_t u;
    };
    const Expected expected[] = {
        {160 - 8, 112 - 24 - 8, 16, 16, 64, 498 * 64 + 3, 96},
        {160 - 96 - 12, 112 - 12, 24, 24, 96, 498 * 64 + 4, 128},
        {160 + 96 - 12, 112 - 12, 24, 24, 96, 498 * 64 + 1, 32},
        {160 - 16, 112 + 24 - 16, 32, 32, 128, 498 * 64 + 0, 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Expected &e = expected[i];
        const DrawnPrimitive &p = drawn[i];
        EXPECT_EQ(kQuad, p.code) << "opaque once open";
        EXPECT_EQ(e.x, p.x);
        EXPECT_EQ(e.y, p.y);
        EXPECT_EQ(e.w, p.w);
        EXPECT_EQ(e.h, p.h);
        EXPECT_EQ(e.shade, p.r);
        EXPECT_EQ(e.shade, p.b);
        EXPECT_EQ(e.palette, p.palette);
        EXPECT_EQ(e.u, p.words[2] & 0xFF) << "the whole icon is the texture";
        EXPECT_EQ(e.u + 31u, (p.words[8] & 0xFF)) << "the whole icon is the texture";
    }
    // The depth entries: 16 in front, 16 + 64 at the sides, 16 + 128 at the back.
    EXPECT_EQ(1u, read_frame(&half_->ordering_table[16]).size());
    EXPECT_EQ(1u, read_frame(&half_->ordering_table[79]).size());
    EXPECT_EQ(3u, read_frame(&half_->ordering_table[80]).size());
    EXPECT_EQ(3u, read_frame(&half_->ordering_table[143]).size());
    EXPECT_EQ(4u, read_frame(&half_->ordering_table[144]).size());

    // Every eighth frame the icon under the cursor is 9/8 the size.
    g_frame_counter = 16;
    const std::vector<DrawnPrimitive> pulsed = frame();
    EXPECT_EQ(36, pulsed[3].w);
    EXPECT_EQ(36, pulsed[3].h);
}

TEST_F(RingMenu, CancelJumpsToItsEntryAndConfirmingThereSavesZero) {
    open_and_settle(0, 2);
    frame(PAD_BTN_CIRCLE);
    EXPECT_EQ(2, g_field_ring_cursor);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(-2 * 4096 / 5, g_field_ring_angle);
    frame(PAD_BTN_CROSS);
    EXPECT_EQ(0, g_field_ring_saved_selections[0]);
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_EQ(2, field_get_ring_result());
}

TEST_F(RingMenu, ARingThatCannotOpenStaysClosedAndAnswersZero) {
    disc_.whole(3049, icon_sheet(16, 24, 0, 64));
    struct Case {
        const char *what;
        int32_t menu;
        int32_t excluded;
    };
    for (const Case &c : {Case{"a ring id past the tables", 32, 0}, Case{"a negative ring id", -1, 0},
                          Case{"every icon excluded", 0, 0x1F}, Case{"a sheet without icons", 1, 0}}) {
        g_game_diagnostic_code = 0;
        field_open_ring_menu(FIELD_RING_AT_SCREEN_CENTER, c.menu, c.excluded, -1);
        EXPECT_EQ(FIELD_RING_CLOSED, g_field_ring_menu_state) << c.what;
        EXPECT_EQ(FIELD_DIAG_RING_MENU, g_game_diagnostic_code) << c.what;
        EXPECT_EQ(0, field_get_ring_result()) << c.what;
        EXPECT_TRUE(frame(PAD_BTN_CROSS).empty()) << c.what;
    }
    // A ring state the image holds without an opened ring reads no button and draws nothing.
    g_field_ring_menu_state = FIELD_RING_SELECTING;
    EXPECT_TRUE(frame(PAD_BTN_UP).empty());
    EXPECT_EQ(FIELD_RING_SELECTING, g_field_ring_menu_state);
}

}  // namespace
}  // namespace kesh::test
