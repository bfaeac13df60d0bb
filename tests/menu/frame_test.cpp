// The menu's frame as the frame reader reads it back: the grid, the windows with their animation, frames,
// counters and arrows, the tree's clip, the help line and its split, the text run, the sign labels, and the
// packet area a busy frame uses.
#include "tests/menu/menu_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/menu/menu_packets.h"
#include "psrt/gpu.h"
#include "src/remaster/remaster.h"
#include "tests/support/bytes.h"
#include "tests/support/frame_reader.h"

namespace menu_test {
namespace {

using kesh::test::draw_calls;
using kesh::test::DrawnPrimitive;
using kesh::test::read_frame;
using kesh::test::with_code;

constexpr uint8_t kSprite = kSpriteCode;

// GetClut counts x in steps of 16 pixels and puts y above it, so clut(16, 498) is 498 * 64 + 1 =
// 31873 and clut(160, 499) is 499 * 64 + 10 = 31946. The tests compare these packed values with
// the palette field of a sprite.
uint16_t clut(int x, int y) { return GetClut(x, y); }
int u_of(const DrawnPrimitive &p) { return sprite_u(p); }
int v_of(const DrawnPrimitive &p) { return sprite_v(p); }

// One sprite must match in code, position, size and palette at once. Texture coordinates, colour
// and the place in the drawing order are not compared, so tests that depend on those look at the
// sprites themselves.
bool has_sprite(const std::vector<DrawnPrimitive> &drawn, int x, int y, int w, int h, uint16_t palette) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnPrimitive &p) {
        return p.code == kSprite && p.x == x && p.y == y && p.w == w && p.h == h && p.palette == palette;
    });
}

TEST_F(MenuFrameTest, TheGridDrawsItsSpritesInTheLastEntry) {
    menu_build_grid(frame_);
    const std::vector<DrawnPrimitive> sprites = with_code(read_frame(head()), kSprite);
    // Asserted rather than expected, because the loop below indexes back from kMenuGridSprites - 1
    // and would read past the end of a shorter list.
    ASSERT_EQ(kMenuGridSprites, sprites.size());
    for (size_t i = 0; i < kMenuGridSprites; ++i) {
        const DrawnPrimitive &s = sprites[kMenuGridSprites - 1 - i];  // linked last, drawn first
        const MenuGridSpriteDef &d = image_.grid[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.x(), s.x);
        EXPECT_EQ(d.y(), s.y);
        EXPECT_EQ(16, s.w);
        EXPECT_EQ(d.u(), u_of(s));
        EXPECT_EQ(d.v(), v_of(s));
        // The first 17 definitions share one palette and the rest use the next one, so the order
        // of the definitions matters as well as their contents.
        EXPECT_EQ(i < 17 ? clut(0, 498) : clut(16, 498), s.palette);
        // 128 is the neutral level at which the GPU shows a texture in its own brightness.
        EXPECT_EQ(128, s.r);
    }
    // The whole list of recorded hook calls is compared, so a second background call, or any other
    // hook, fails the test too.
    EXPECT_EQ((std::vector<std::string>{"background 32 29"}), fakes().hooks);
}

TEST_F(MenuFrameTest, AnOpenWindowDrawsItsFrameInItsEntry) {
    menu_open_content_page(MENU_PAGE_WEAPONS);
    // This window is allocated after the weapons page but in a higher entry, so the order checked
    // at the end can only come from the entries and not from the order of allocation.
    MenuSlot *early = menu_slot_alloc(14, {16, 16, 48, 40});
    // A slot fresh from menu_slot_alloc starts by growing, as the animation test below shows.
    // Marked open, it is drawn at its full size in the single update that follows, with a corner
    // at 16, 16.
    early->active = MENU_SLOT_OPEN;
    menu_update_slots(frame_);
    const std::vector<DrawnPrimitive> sprites = with_code(read_frame(head()), kSprite);
    // The corners and the interior tiles of the weapons window.
    EXPECT_TRUE(has_sprite(sprites, 64, 96, 8, 8, clut(160, 499)));
    // The window covers 240 x 96 pixels from 64, 96 and its corners are 8 pixels square, which
    // puts the right ones at 64 + 240 - 8 = 296 and the lower ones at 96 + 96 - 8 = 184.
    EXPECT_TRUE(has_sprite(sprites, 296, 96, 8, 8, clut(160, 499)));
    EXPECT_TRUE(has_sprite(sprites, 64, 184, 8, 8, clut(160, 499)));
    EXPECT_TRUE(has_sprite(sprites, 296, 184, 8, 8, clut(160, 499)));
    // Inside the 8-pixel border 224 x 80 pixels remain. They are filled from the left by tiles at
    // most 96 wide, the last one cut to what is left: 96 + 96 + 32 = 224.
    EXPECT_TRUE(has_sprite(sprites, 72, 104, 96, 80, clut(16, 498)));
    EXPECT_TRUE(has_sprite(sprites, 168, 104, 96, 80, clut(16, 498)));
    EXPECT_TRUE(has_sprite(sprites, 264, 104, 32, 80, clut(16, 498)));
    EXPECT_TRUE(has_sprite(sprites, 72, 96, 224, 8, clut(160, 499)));  // the top edge
    // The window of entry 14 is drawn before the one of entry 3.
    const auto at = [&](int x, int y) {
        // A sprite that is not found gives sprites.size(), so a missing window of entry 14 fails
        // the comparison. That the other window has a sprite at 64, 96 is already checked above.
        return std::find_if(sprites.begin(), sprites.end(), [&](const DrawnPrimitive &p) { return p.x == x && p.y == y; }) -
               sprites.begin();
    };
    EXPECT_LT(at(16, 16), at(64, 96));
}

TEST_F(MenuFrameTest, WindowsGrowOverSixFramesAndShrinkAway) {
    // The callback is a lambda without captures, so it has to count through a static. The count is
    // set back to zero by hand because a static keeps its value when the test is repeated in one
    // process.
    static int s_calls = 0;
    s_calls = 0;
    MenuSlot *slot = menu_slot_alloc(3, {64, 96, 240, 96});
    slot->content_cb = [](OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) {
        ++s_calls;
        // Returning the cursor unchanged tells the window that its contents added no packets.
        return prim;
    };
    std::vector<int> calls;
    for (int frame = 0; frame < 6; ++frame) {
        begin(0);
        menu_update_slots(frame_);
        // The count is cumulative: an unchanged number means that this frame skipped the contents,
        // and a step of one means they were drawn once.
        calls.push_back(s_calls);
    }
    // Steps 0 and 1 are smaller than 33 x 17 and draw only the frame; from step 2 on the contents too.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 3, 4}), calls);
    EXPECT_EQ(MENU_SLOT_OPEN, slot->active);
    EXPECT_EQ(5, slot->anim_frame);
    slot->active = MENU_SLOT_CLOSING;
    // Closing is done after five updates, one fewer than the opening took. The update itself frees
    // the slot and takes the focus from it; nothing else has to be called.
    for (int frame = 0; frame < 5; ++frame) {
        begin(0);
        menu_update_slots(frame_);
    }
    EXPECT_EQ(MENU_SLOT_FREE, slot->active);
    EXPECT_EQ(-1, g_active_slot);
}

// A window that is too low loses all four edges (64 x 15), while one that is only too narrow loses
// two (31 x 40). Only the number is checked, not which edges remain.
TEST_F(MenuFrameTest, SmallWindowsLoseTheirEdges) {
    struct Case {
        MenuSlotRect rect;
        size_t edges;
    } cases[] = {{{0, 0, 64, 40}, 4}, {{0, 0, 64, 15}, 0}, {{0, 0, 31, 40}, 2}, {{0, 0, 24, 12}, 0}};
    for (const Case &c : cases) {
        begin(0);
        // The window is drawn directly from a local slot, outside g_menu_slots, so no animation
        // step changes the size under test. The slot and the rectangle passed beside it are given
        // the same numbers.
        MenuSlot slot{};
        slot.x = static_cast<uint16_t>(c.rect.x);
        slot.y = static_cast<uint16_t>(c.rect.y);
        slot.w = c.rect.w;
        slot.h = c.rect.h;
        slot.navigation.set_entry(3);
        menu_draw_window(&slot, frame_, c.rect, 0, 0, 0);
        const std::vector<DrawnPrimitive> sprites = with_code(read_frame(head()), kSprite);
        const size_t edges = static_cast<size_t>(std::count_if(sprites.begin(), sprites.end(), [](const DrawnPrimitive &p) {
            // The corners use the same palette as the edges, so the texture origin 0, 0 is what
            // singles the edges out.
            return u_of(p) == 0 && v_of(p) == 0 && p.palette == clut(160, 499);
        }));
        EXPECT_EQ(c.edges, edges) << c.rect.w << "x" << c.rect.h;
    }
}

// In the first case two of the three records are weapons, so the title reads 1, 2 and 3: the row,
// the rows and the records. Glyph 11 stands between the numbers, 24 pixels after one and 8 before
// the next. The second case, without a weapon and in scene 0, has only 0 and 0, and its last
// number is again at x 264.
TEST_F(MenuFrameTest, TheTitleCounterCountsRowsAndRecords) {
    struct Case {
        std::vector<uint32_t> inventory;
        int32_t scene;
        std::vector<std::vector<int32_t>> calls;  // service, value or glyph, x
    } cases[] = {
        {{0, 1, 0}, 19, {{0, 1, 200}, {1, 11, 224}, {0, 2, 232}, {1, 11, 256}, {0, 3, 264}}},
        {{1, 1}, 0, {{0, 0, 232}, {1, 11, 256}, {0, 0, 264}}},
    };
    for (const Case &c : cases) {
        begin(0);
        menu_reset_slots();
        kesh::test::write_menu_inventory(c.inventory);
        g_menu_scene_type = c.scene;
        menu_open_content_page(MENU_PAGE_WEAPONS);
        // Drops what opening the page may have asked of the field, so that only the calls of the
        // update are compared.
        field().clear();
        menu_update_slots(frame_);
        std::vector<std::vector<int32_t>> seen;
        for (const kesh::test::FieldServiceCall &call : field().calls()) {
            if (call.service == "sprite_number") {
                // The two services order their arguments differently: x is c for a number but b
                // for a glyph. Both are brought into one form here so that a single list also
                // checks their order.
                seen.push_back({0, call.a, call.c});
                EXPECT_EQ(3, call.b);
                EXPECT_EQ(96, call.d);
            } else if (call.service == "sprite_glyph") {
                seen.push_back({1, call.a, call.b});
            }
        }
        EXPECT_EQ(c.calls, seen) << c.scene;
    }
}

// Five rows of 16 pixels are in view and the scroll is in pixels. With a scroll of 16 one row is
// hidden above, and rows 2 to 6 are seen: a list of 6 then needs only the up arrow, a list of 9
// both.
TEST_F(MenuFrameTest, ListArrowsShowWhatIsOutOfSight) {
    struct Case {
        uint16_t scroll;
        uint32_t rows;
        bool up, down;
    } cases[] = {{0, 5, false, false}, {0, 6, false, true}, {16, 6, true, false}, {16, 9, true, true}};
    for (const Case &c : cases) {
        begin(0);
        MenuSlot slot{};
        slot.x = 64, slot.y = 96, slot.w = 240, slot.h = 96;
        slot.lerp_cur_b = c.scroll;
        slot.navigation.set_row_count(c.rows);
        frame_->prim_cursor = menu_emit_slot_scroll_arrows(frame_->prim_cursor, entry(3), &slot);
        const std::vector<DrawnPrimitive> sprites = with_code(read_frame(head()), kSprite);
        // The arrows sit at the window's right border, 64 + 240 - 16 = 288. The lower one starts 8
        // pixels above the bottom at 192 and so reaches 8 pixels below it.
        EXPECT_EQ(c.up, has_sprite(sprites, 288, 96, 16, 16, clut(96, 498))) << c.scroll << " " << c.rows;
        EXPECT_EQ(c.down, has_sprite(sprites, 288, 184, 16, 16, clut(96, 498))) << c.scroll << " " << c.rows;
    }
}

TEST_F(MenuFrameTest, TheTreeClipIsDrawnFirstInItsEntry) {
    for (int b : {0, 1}) {
        begin(b);
        menu_update_slots(frame_);
        const std::vector<std::string> calls = draw_calls(head());
        const auto area = std::find_if(calls.begin(), calls.end(),
                                       [](const std::string &l) { return l.rfind("SetAreaStart", 0) == 0; });
        ASSERT_NE(calls.end(), area);
        // The clip is given in video memory coordinates, so it moves with the buffer being drawn:
        // the second buffer's values are 232 lines further down, 20 + 232 = 252 and 189 + 232 =
        // 421.
        EXPECT_EQ("SetAreaStart 15 " + std::to_string(b == 0 ? 20 : 252), *area);
        EXPECT_EQ("SetAreaEnd 50 " + std::to_string(b == 0 ? 189 : 421), *(area + 1));
    }
}

TEST_F(MenuFrameTest, TheHelpLineStaysOnOneLineOrSplits) {
    // A text wider than 300 pixels becomes two lines, 6 pixels above and below the single line's
    // 202. In "A B C" the spaces at 1 and 3 are equally far from the middle, the first wins, and
    // the space itself is dropped. Without a space the cut must not part a two-byte character: the
    // six bytes have their middle at 3, and the cut goes to 4.
    struct Case {
        const char *name;
        // The literals with \x19 are written in pieces because A, B and C are hexadecimal digits
        // and would otherwise be read as part of the escape.
        std::string text;
        int hook_width;  // 0: measured by the text's sprites
        int columns;
        std::vector<std::pair<std::string, int>> lines;  // text and y of each line through the field's text
    } cases[] = {
        {"300 pixels", "HELP LINE", 300, 0, {{"HELP LINE", 202}}},
        {"301 pixels", "HELP LINE", 301, 0, {{"HELP", 196}, {"LINE", 208}}},
        {"nearest space, earlier on a tie", "A B C", 400, 0, {{"A", 196}, {"B C", 208}}},
        {"no space: the middle character boundary", std::string("\x19" "A\x19" "B\x19" "C"), 400, 0,
         {{std::string("\x19" "A\x19" "B"), 196}, {std::string("\x19" "C"), 208}}},
        {"longer than 255 bytes", std::string(256, 'A'), 400, 0, {{std::string(256, 'A'), 202}}},
        {"HD columns centre", "HELP", 100, 1, {{"HELP", 202}}},
    };
    kesh_remaster_set_text_active(1);
    fakes().menu_text_measures = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        begin(0);
        field().clear();
        fakes().columns = c.columns;
        fakes().menu_text_width = c.hook_width;
        menu_draw_help(frame_->prim_cursor, entry(MENU_OT_SCENE), reinterpret_cast<const uint8_t *>(c.text.c_str()));
        std::vector<std::pair<std::string, int>> seen;
        for (const kesh::test::FieldServiceCall &call : field().of("text")) {
            seen.emplace_back(call.text, call.c);
            // The x passed on is the line's centre, which moves from 160 to 212 with the HD
            // columns.
            EXPECT_EQ(c.columns != 0 ? 212 : 160, call.b);
            EXPECT_EQ(2, call.d);
            EXPECT_EQ(1, call.a);
        }
        EXPECT_EQ(c.lines, seen);
    }
}

TEST_F(MenuFrameTest, AHelpLineMeasuredBySpritesIsPlacedByThem) {
    kesh_remaster_set_text_active(1);
    // 26 glyphs of 12 pixels and a space: 324 pixels, split at the space into 13 and 13 glyphs.
    const std::string text = std::string(13, 'A') + " " + std::string(13, 'B');
    frame_->prim_cursor = menu_draw_help(frame_->prim_cursor, entry(MENU_OT_SCENE),
                                         reinterpret_cast<const uint8_t *>(text.c_str()));
    const std::vector<DrawnPrimitive> sprites = with_code(read_frame(head()), kSprite);
    ASSERT_EQ(2u, sprites.size());
    // Each line is 13 * 12 = 156 pixels wide, so centring it on 160 puts its left end at 160 - 78
    // = 82. One sprite holds a whole line.
    EXPECT_EQ(160 - 78, sprites[0].x);
    EXPECT_EQ(160 - 78, sprites[1].x);
    std::vector<int> ys = {sprites[0].y, sprites[1].y};
    // Sorted because either line may be read first; only the two heights matter.
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ((std::vector<int>{196, 208}), ys);
    // Without translated text or HD columns the line goes to the field's text whole.
    kesh_remaster_set_text_active(0);
    field().clear();
    menu_draw_help(frame_->prim_cursor, entry(MENU_OT_SCENE), reinterpret_cast<const uint8_t *>(text.c_str()));
    const auto texts = field().of("text");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(text, texts[0].text);
    EXPECT_EQ(160, texts[0].b);
    EXPECT_EQ(202, texts[0].c);
}

// A glyph is 12 pixels wide, so ten make 120. Alignment 0 starts at x 200, 1 ends there (200 - 120
// = 80) and 2 is centred on it (200 - 60 = 140). The 127 glyphs kept of the long text make 1524
// pixels, split into sprites of at most 256: five full ones and 1524 - 1280 = 244.
TEST_F(MenuFrameTest, TextRunsAlignAndKeepToTheirBuffer) {
    struct Case {
        std::string text;
        int32_t length, alignment;
        std::vector<int> xs, ws;
    } cases[] = {
        {"ABCDEFGHIJ", 10, 0, {200}, {120}},
        {"ABCDEFGHIJ", 10, 1, {80}, {120}},
        {"ABCDEFGHIJ", 10, 2, {140}, {120}},
        {"ABCDEFGHIJ", 3, 0, {200}, {36}},
        // 200 glyphs asked for whole: the buffer keeps 127 of them.
        {std::string(200, 'A'), 500, 0, {200, 456, 712, 968, 1224, 1480}, {256, 256, 256, 256, 256, 244}},
    };
    for (const Case &c : cases) {
        begin(0);
        frame_->prim_cursor = menu_build_text_run(frame_->prim_cursor, entry(4), reinterpret_cast<const uint8_t *>(c.text.c_str()),
                                                  1, 200, 50, c.length, c.alignment);
        const std::vector<DrawnPrimitive> sprites = with_code(read_frame(head()), kSprite);
        std::vector<int> xs, ws;
        // Read backwards, since the sprite linked last is drawn first; this gives the pieces from
        // left to right.
        for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
            xs.push_back(it->x);
            ws.push_back(it->w);
            EXPECT_EQ(50, it->y);
        }
        EXPECT_EQ(c.xs, xs) << c.length << " " << c.alignment;
        EXPECT_EQ(c.ws, ws);
    }
}

TEST_F(MenuFrameTest, SignLabelsComeFromTheFieldsTextTable) {
    kesh::test::write_field_sign_labels("PLUS", "MINUS");
    // Zero takes the plus label; only a negative value takes the other.
    for (int32_t value : {0, 7, -1}) {
        field().clear();
        menu_draw_label(entry(4), frame_->prim_cursor, 30, 40, value);
        const auto texts = field().of("text");
        ASSERT_EQ(1u, texts.size());
        EXPECT_EQ(value >= 0 ? "PLUS" : "MINUS", texts[0].text);
        EXPECT_EQ(30, texts[0].b);
        EXPECT_EQ(40, texts[0].c);
        EXPECT_EQ(0, texts[0].d);
    }
}

TEST_F(MenuFrameTest, ABusyFrameStaysInsideThePacketArea) {
    // The scene: every party field and icon and every item field, for the fully equipped hero with records
    // selected and two slots staged; a guest and a pet; the tree open down to a weapon's status.
    std::vector<MenuContentItem> scene;
    kesh::test::add_menu_selectors(scene, MENU_CONTENT_KIND_PARTY_FIELD, 1, 85);
    kesh::test::add_menu_selectors(scene, MENU_CONTENT_KIND_ICON, 2, 90);
    kesh::test::add_menu_selectors(scene, MENU_CONTENT_KIND_ITEM_FIELD, 1, 74);
    image_.lists[0] = scene;
    party_.second = party_.third = true;
    write();
    kesh::test::write_full_menu_character(0);
    kesh::test::write_menu_inventory(std::vector<uint32_t>(100, 0));
    menu_node_tree_init();
    FieldCharacterRecord &hero = kesh_saved_game_record().characters[0];
    g_menu_item_ptr = g_menu_weapon_item = &hero.equipment[0];
    g_menu_armor_item = &hero.equipment[1];
    g_menu_instrument_item = &hero.instruments[0];
    g_item_slot_flags[0] = g_item_slot_flags[1] = 1;
    g_item_slot_data[1] = &hero.equipment[2];
    // The active node decides how far the tree is open, the scene type which content is drawn.
    // They differ on purpose: the tree reaches down to the weapon's status while the long list
    // built above, list 0, is the one shown.
    g_menu_active_node = MENU_NODE_WEAPON_STATUS;
    menu_set_active_node();
    g_menu_scene_type = MENU_NODE_HERO_STATUS;
    g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
    g_menu_hit_item_idx = 0;
    g_menu_prev_node = 18;

    kesh_remaster_set_text_active(1);
    menu_reset_slots();
    for (int32_t page : {MENU_PAGE_WEAPONS, MENU_PAGE_EVENTS, MENU_PAGE_ITEMS, MENU_PAGE_ARTIFACTS}) {
        menu_open_content_page(page);
    }
    for (MenuSlot &slot : g_menu_slots) {
        // Current and target scroll are equal, so the list rests at one hidden row instead of
        // gliding there. With 100 rows there are hidden ones below as well.
        slot.lerp_cur_b = slot.lerp_target_b = 16;  // both arrows
        slot.navigation.set_row_count(100);
    }
    g_menu_content_height = 19;
    // 255 bytes is the longest help text that is still split into two lines. The string has to
    // live until the drawing is done, because g_menu_help_text only points into it.
    const std::string longest(255, 'W');
    g_menu_help_text = reinterpret_cast<const uint8_t *>(longest.c_str());
    menu_build_grid(frame_);
    menu_update_slots(frame_);
    frame_->prim_cursor =
        menu_draw_help(frame_->prim_cursor, entry(MENU_OT_SCENE), reinterpret_cast<const uint8_t *>(longest.c_str()));
    // 127 glyphs are as many as the run's buffer keeps.
    frame_->prim_cursor = menu_build_text_run(frame_->prim_cursor, entry(3), reinterpret_cast<const uint8_t *>(longest.c_str()),
                                              1, 0, 0, 127, 0);
    // Printed on success too, so growth of the frame can be seen before the limit below is
    // reached.
    std::printf("menu frame packets: %zu of %zu bytes\n", used(), sizeof(RenderContext::packets));
    // Room for the largest packet is left, so no packet of the frame was refused.
    EXPECT_LE(used() + sizeof(DR_ENV), sizeof(RenderContext::packets));
    const std::vector<DrawnPrimitive> drawn = read_frame(head());
    EXPECT_GT(kesh::test::with_code(drawn, kSemiTransparentSpriteCode).size(), 10u);  // the tree's shadows at least
}

TEST_F(MenuFrameTest, PacketsThatDoNotFitAreLeftOut) {
    // Starts the frame with 40 bytes left, so the grid runs out of room almost at once. The window
    // drawn afterwards gets whatever the grid left, since no new frame is begun in between.
    frame_->prim_cursor = const_cast<uint8_t *>(frame_->packets_end()) - 40;
    menu_build_grid(frame_);
    // Equality is allowed: packets_end() is one past the last byte, so a cursor resting on it
    // marks a full area.
    EXPECT_LE(frame_->prim_cursor, frame_->packets_end());
    menu_open_content_page(MENU_PAGE_WEAPONS);
    menu_update_slots(frame_);
    EXPECT_LE(frame_->prim_cursor, frame_->packets_end());
}

}  // namespace
}  // namespace menu_test
