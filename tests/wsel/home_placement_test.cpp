// The home placement driven frame by frame with scripted pad words: the cell under the cursor, the scroll
// that comes before the cursor moves, taken and free cells, the confirmation and cancelling, and the
// pieces a large picture is cut into.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/wsel/wsel_unit.h"
#include "psrt/gpu.h"

namespace wsel_test {
extern std::vector<int32_t> g_effects;
extern std::vector<int> g_picture_pieces;
}  // namespace wsel_test

namespace {

using wsel_test::g_effects;

class HomePlacement : public ::testing::Test {
protected:
    // Also called by hand inside a test to start again from the same position, so it has to set
    // everything a case can change. The render context is pointed at the new buffers here because
    // the old pair is freed when buffers_ is assigned.
    void SetUp() override {
        std::memset(g_saved_game, 0, sizeof g_saved_game);
        std::memset(g_wsel_cell_occupied, 0, sizeof g_wsel_cell_occupied);
        std::memset(g_wsel_cell_edges, 1, sizeof g_wsel_cell_edges);
        for (WselSprite &s : g_wsel_sprites) {
            s = WselSprite{1, 0, 0, 128, 320, 0, 0, 480, 0, 0, 32, 32, 0, 0};
        }
        buffers_ = std::make_unique<WselRenderBuffer[]>(2);
        g_wsel_render_context = &buffers_[0];
        g_wsel_state = WSEL_STATE_WORLD_MAP;
        g_wsel_exit_state = WSEL_EXIT_NONE;
        g_wsel_transition_timer = 0;
        wsel_reset_scroll();
        g_effects.clear();
    }

    // One frame: the state's drawing, then its input on `pressed` (with `held` as the held word).
    void frame(uint32_t pressed, uint32_t held = 0) {
        // Only buffer 0 is drawn into, and its table and packet cursor are reset every time, so a
        // long run of frames can't fill up the packet space.
        ScreenFrame &f = buffers_[0].frame;
        ClearOTagR(f.ot, ScreenFrame::kOrderingTableEntries);
        f.prim_cursor = reinterpret_cast<uint8_t *>(f.packets);
        wsel_draw_frame(f);
        g_wsel_debounced_input = static_cast<int32_t>(pressed);
        // A held word of 0 means "the same as pressed". To show a button that is held but not
        // newly pressed, pass 0 first and the button second.
        g_wsel_buttons_held = static_cast<int32_t>(held != 0 ? held : pressed);
        wsel_update_input();
    }
    // A press, then the frames its animation takes.
    void press(uint32_t button) {
        // Six frames in all: the one with the button and five without, after which the next press
        // is accepted.
        frame(button);
        for (int i = 0; i < 5; ++i) {
            frame(0);
        }
    }
    void enter_cell_selection() {
        g_wsel_state = WSEL_STATE_SELECT_CELL;
        g_wsel_transition_timer = 0;
        g_effects.clear();
    }

    std::unique_ptr<WselRenderBuffer[]> buffers_;
};

TEST_F(HomePlacement, TheStartPositionIsCell200) {
    // The numbers fit 16-unit cells counted from 16 in rows of 19. With the map scrolled to -64
    // and -112, column and row are both 10, as (112 + 64 - 16) / 16 and (64 + 112 - 16) / 16, and
    // 10 * 19 + 10 = 200.
    EXPECT_EQ(200, wsel_cursor_cell());
    // The cursor's sprite lies 11 to the left of and above its position: 112 - 11 = 101 and 64 -
    // 11 = 53.
    EXPECT_EQ(101, g_wsel_sprites[WSEL_SPRITE_CURSOR].x);
    EXPECT_EQ(53, g_wsel_sprites[WSEL_SPRITE_CURSOR].y);
}

TEST_F(HomePlacement, TheMapScrollsBeforeTheCursorMoves) {
    struct Case {
        uint32_t button;
        int scrolls;  // presses that scroll the map before the cursor moves
        int16_t scroll_limit;
        bool horizontal;
    } cases[] = {
        {SCREEN_BUTTON_RIGHT, 2, -96, true},
        {SCREEN_BUTTON_LEFT, 4, 0, true},
        {SCREEN_BUTTON_DOWN, 5, -192, false},
        {SCREEN_BUTTON_UP, 7, 0, false},
    };
    for (const Case &c : cases) {
        // Each direction has to start from the first position again, since the press counts hold
        // only from there.
        SetUp();
        enter_cell_selection();
        for (int i = 0; i < c.scrolls; ++i) {
            press(c.button);
            EXPECT_EQ(112, g_wsel_cursor.x) << c.button << " press " << i;
            EXPECT_EQ(64, g_wsel_cursor.y) << c.button << " press " << i;
        }
        EXPECT_EQ(c.scroll_limit, c.horizontal ? g_wsel_map_scroll.x : g_wsel_map_scroll.y) << c.button;
        press(c.button);
        EXPECT_EQ(c.scroll_limit, c.horizontal ? g_wsel_map_scroll.x : g_wsel_map_scroll.y) << c.button;
        EXPECT_NE(c.horizontal ? 112 : 64, c.horizontal ? g_wsel_cursor.x : g_wsel_cursor.y) << c.button;
        // The longest way left for the cursor is from 112 to 16 or 208, six steps, so twelve
        // presses are sure to bring it to its edge.
        for (int i = 0; i < 12; ++i) {
            press(c.button);
        }
        // The cursor stops at its edge, and a press that moves nothing makes no sound.
        EXPECT_GE(g_wsel_cursor.x, 16);
        EXPECT_LE(g_wsel_cursor.x, 208);
        EXPECT_GE(g_wsel_cursor.y, 16);
        EXPECT_LE(g_wsel_cursor.y, 112);
        g_effects.clear();
        press(c.button);
        EXPECT_TRUE(g_effects.empty()) << c.button;
        EXPECT_EQ(g_wsel_sprites[WSEL_SPRITE_CURSOR].x, g_wsel_cursor.x - 11);
        EXPECT_EQ(g_wsel_sprites[WSEL_SPRITE_LAND_MAP].y, g_wsel_map_scroll.y);
    }
}

TEST_F(HomePlacement, InputWaitsForTheAnimationToEnd) {
    enter_cell_selection();
    frame(SCREEN_BUTTON_RIGHT);
    frame(SCREEN_BUTTON_RIGHT);  // still scrolling: ignored
    for (int i = 0; i < 5; ++i) {
        frame(0);
    }
    // One step of 16 from -64. A second accepted press would have given -96 and a second 125 in
    // the effects.
    EXPECT_EQ(-80, g_wsel_map_scroll.x);
    EXPECT_EQ(std::vector<int32_t>{125}, g_effects);
}

TEST_F(HomePlacement, ATakenCellIsRefusedAndAFreeOneConfirmed) {
    g_wsel_cell_occupied[200] = 1;
    enter_cell_selection();
    frame(SCREEN_BUTTON_CIRCLE);
    EXPECT_EQ(WSEL_STATE_SELECT_CELL, g_wsel_state);
    EXPECT_EQ(std::vector<int32_t>{120}, g_effects);

    press(SCREEN_BUTTON_RIGHT);  // the map scrolls: cell 201
    g_effects.clear();
    // Set so that the end of the test can show that choosing a cell clears it.
    kesh_saved_game_record().options.set_world_select_pending(true);
    frame(SCREEN_BUTTON_CIRCLE);
    ASSERT_EQ(WSEL_STATE_CONFIRM, g_wsel_state);
    frame(SCREEN_BUTTON_CROSS);  // back to the cells, with the move effect
    EXPECT_EQ(WSEL_STATE_SELECT_CELL, g_wsel_state);
    frame(SCREEN_BUTTON_CIRCLE);
    // Gives the confirmation time to darken the map: the mask's shade has reached 64 by then, and
    // waiting alone must not choose the cell.
    for (int i = 0; i < 20; ++i) {
        frame(0);
    }
    EXPECT_EQ(64, g_wsel_mask_shade);
    EXPECT_EQ(WSEL_EXIT_NONE, g_wsel_exit_state);
    frame(SCREEN_BUTTON_START);
    EXPECT_EQ(WSEL_EXIT_CELL_CHOSEN, g_wsel_exit_state);
    EXPECT_EQ(201, kesh_saved_game_record().world_map_cell);
    EXPECT_FALSE(kesh_saved_game_record().options.world_select_pending());
    // In order: Circle on the free cell, Cross back to the cells, Circle again, and Start to
    // confirm.
    EXPECT_EQ((std::vector<int32_t>{126, 125, 126, 126}), g_effects);
}

// While a selection is pending Cross must do nothing, not even make a sound. The same press with
// the flag cleared then leaves, which shows that the flag alone held it back.
TEST_F(HomePlacement, CrossOnTheWorldMapLeavesUnlessASelectionIsPending) {
    kesh_saved_game_record().options.set_world_select_pending(true);
    frame(SCREEN_BUTTON_CROSS);
    EXPECT_EQ(WSEL_EXIT_NONE, g_wsel_exit_state);
    EXPECT_TRUE(g_effects.empty());
    kesh_saved_game_record().options.set_world_select_pending(false);
    frame(SCREEN_BUTTON_CROSS);
    EXPECT_EQ(WSEL_EXIT_CANCELLED, g_wsel_exit_state);
    EXPECT_EQ(std::vector<int32_t>{127}, g_effects);
}

TEST_F(HomePlacement, ZoomsInToTheCellsAndOutAgain) {
    frame(SCREEN_BUTTON_CIRCLE);
    ASSERT_EQ(WSEL_STATE_ZOOM_IN, g_wsel_state);
    // After 17 frames the zoom is still running and the next one ends it, so both sides of the
    // 18-frame length are checked.
    for (int i = 0; i < 17; ++i) {
        frame(0);
    }
    EXPECT_EQ(WSEL_STATE_ZOOM_IN, g_wsel_state);
    frame(0);
    ASSERT_EQ(WSEL_STATE_ZOOMED, g_wsel_state);
    EXPECT_EQ(-46, g_wsel_zoom_rect.left);
    EXPECT_EQ(286, g_wsel_zoom_rect.bottom);
    // The zoomed state goes by the held word, so a button kept down since the zoom began leads
    // straight on to the cells.
    frame(0, SCREEN_BUTTON_CIRCLE);  // held, not newly pressed
    ASSERT_EQ(WSEL_STATE_SELECT_CELL, g_wsel_state);
    // The land map fades in over these 16 frames and must end up opaque at the full brightness of
    // 128, with the timer at 0 so that Cross is accepted next.
    for (int i = 0; i < 16; ++i) {
        frame(0);
    }
    EXPECT_EQ(0, g_wsel_transition_timer);
    EXPECT_EQ(0, g_wsel_sprites[WSEL_SPRITE_LAND_MAP].semi_trans);
    EXPECT_EQ(128, g_wsel_sprites[WSEL_SPRITE_LAND_MAP].brightness);
    frame(SCREEN_BUTTON_CROSS);
    ASSERT_EQ(WSEL_STATE_ZOOM_OUT, g_wsel_state);
    for (int i = 0; i < 18; ++i) {
        frame(0);
    }
    EXPECT_EQ(WSEL_STATE_WORLD_MAP, g_wsel_state);
    EXPECT_EQ((std::vector<int32_t>{126, 126, 127}), g_effects);
}

// The drawing areas of a frame's packets on entry 0, in drawing order: each one's two area words.
std::vector<std::array<uint64_t, 2>> drawing_areas(const OT_TYPE &entry) {
    std::vector<std::array<uint64_t, 2>> areas;
    // Entry 0 is the last of a table cleared in reverse, so its chain runs through its own packets
    // to the end mark.
    for (uint64_t at = entry.tag; at != PSRT_PACKET_END && at != 0;) {
        const auto *packet = reinterpret_cast<const DR_AREA *>(static_cast<uintptr_t>(at));
        // Two words of data and a first command of 0xE3, the one that sets the drawing area's top
        // left corner, pick out the area packets. The others on the chain are passed over.
        if (packet->len == 2 && (packet->code[0] & 0xFF000000) == 0xE3000000) {
            areas.push_back({packet->code[0], packet->code[1]});
        }
        at = packet->tag;
    }
    return areas;
}

// Builds the expected words with the library's own call, so the test needn't know how a rectangle
// is packed into them.
std::array<uint64_t, 2> area_words(const RECT &area) {
    DR_AREA packet{};
    SetDrawArea(&packet, &area);
    return {packet.code[0], packet.code[1]};
}

// Each buffer's table is drawn through the other buffer's drawing environment: the spot the cell shading
// is clipped to, and the area put back after it (so that the cursor is drawn), lie in that one's area.
TEST_F(HomePlacement, TheCellShadingsAreasLieWhereTheFrameIsDrawn) {
    const RECT drawing[2] = {{0, 240, 320, 224}, {0, 8, 320, 224}};
    for (int b = 0; b < 2; ++b) {
        buffers_[b].frame.draw.clip = drawing[b];
    }
    enter_cell_selection();
    // The frame helper is of no use here, as it draws into buffer 0 only and runs the input as
    // well.
    for (int b = 0; b < 2; ++b) {
        ScreenFrame &f = buffers_[b].frame;
        ClearOTagR(f.ot, ScreenFrame::kOrderingTableEntries);
        f.prim_cursor = reinterpret_cast<uint8_t *>(f.packets);
        wsel_draw_frame(f);
        const RECT &drawn_in = drawing[b ^ 1];
        // The sprite's 101 and 53 plus 12 give 113 and 65, and the area's top is then added: 73
        // for buffer 0, which is drawn at 8, and 305 for buffer 1, which is drawn at 240.
        const RECT spot = {113, static_cast<int16_t>(65 + drawn_in.y), 96, 96};  // the cursor's place + 12
        EXPECT_EQ((std::vector<std::array<uint64_t, 2>>{area_words(spot), area_words(drawn_in)}), drawing_areas(f.ot[0]))
            << "buffer " << b;
    }
}

TEST_F(HomePlacement, LargePicturesAreCutIntoPiecesOfAPage) {
    struct Case {
        uint8_t mode;
        int16_t width, height;
        int pieces;
        std::vector<uint8_t> us;
    } cases[] = {
        {0, 300, 300, 6, {0, 128, 0, 0, 128, 0}},
        {1, 200, 100, 2, {0, 0}},
        {1, 128, 256, 1, {0}},
    };
    // A piece is at most 128 wide and 256 high, and the pieces go row by row. 300 by 300 is cut
    // into widths of 128, 128 and 44 and heights of 256 and 44, so six. In mode 0, u starts over
    // after 256 texels, giving 0, 128, 0; in mode 1 it does so after 128, giving 0, 0.
    for (const Case &c : cases) {
        g_wsel_sprites[WSEL_SPRITE_PROMPT] = WselSprite{c.mode, 0, 0, 128, 512, 0, 0, 480, 0, 0, c.width, c.height, 5, 7};
        ScreenFrame &f = buffers_[0].frame;
        ClearOTagR(f.ot, ScreenFrame::kOrderingTableEntries);
        wsel_test::g_picture_pieces.clear();
        uint8_t *start = reinterpret_cast<uint8_t *>(f.packets);
        uint8_t *end = wsel_draw_sprite(start, reinterpret_cast<const uint8_t *>(f.packets + ScreenFrame::kPacketWords),
                                        &f.ot[0], WSEL_SPRITE_PROMPT);
        EXPECT_EQ(static_cast<ptrdiff_t>(c.pieces * (sizeof(SPRT) + sizeof(DR_MODE))), end - start);
        ASSERT_EQ(std::vector<int>{c.pieces}, wsel_test::g_picture_pieces);
        for (int k = 0; k < c.pieces; ++k) {
            // Each piece is a sprite followed by its mode packet, so the sprites lie one such pair
            // apart from the start of the buffer.
            const SPRT *s = reinterpret_cast<const SPRT *>(start + k * (sizeof(SPRT) + sizeof(DR_MODE)));
            EXPECT_EQ(c.us[k], s->u0) << int(c.mode) << " piece " << k;
            EXPECT_LE(s->w, 128);
            EXPECT_LE(s->h, 256);
        }
    }
}

}  // namespace
