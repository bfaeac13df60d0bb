// What the golem editor's frame draws: the panels by behaviour and their flashes, the clipped list, the grid
// with its blocks, the moving block and its markers, the cursor, the texts, the fade, and what it leaves out
// of tables and saved games that point past them.
#include "tests/golem/golem_fixture.h"

#include "game/src/overlays/field/ui/field_input.h"

namespace golem_test {
namespace {

using kesh::test::DrawnPrimitive;

constexpr uint8_t kPanelV = 100;  // every synthetic panel's texture row

std::vector<DrawnPrimitive> panel_sprites(const std::vector<DrawnPrimitive> &drawn, int panel) {
    std::vector<DrawnPrimitive> found;
    for (const DrawnPrimitive &p : drawn) {
        if (is_sprite(p) && sprite_v(p) == kPanelV && sprite_u(p) == panel && p.x == 2 * panel + 8) {
            found.push_back(p);
        }
    }
    return found;
}

// The block plates (palette 9) at the list's column, by their rows.
std::vector<int> list_plate_rows(const std::vector<DrawnPrimitive> &drawn) {
    std::vector<int> rows;
    for (const DrawnPrimitive &p : drawn) {
        if (is_sprite(p) && sprite_palette(p) == 9 && p.x == 6) {
            rows.push_back(p.y);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string tint(const DrawnPrimitive &p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

TEST_F(GolemTest, TheScrollArrowsShowOffTheListsEndsAndFlashThreeFrames) {
    save(5);
    open();
    std::vector<DrawnPrimitive> drawn = draw();
    EXPECT_TRUE(panel_sprites(drawn, GOLEM_PANEL_SCROLL_UP).empty());
    ASSERT_EQ(1u, panel_sprites(drawn, GOLEM_PANEL_SCROLL_DOWN).size());
    press(PAD_BTN_DOWN);
    std::vector<std::string> tints;
    for (int frame = 0; frame < 4; ++frame) {
        const std::vector<DrawnPrimitive> sprites = panel_sprites(draw(), GOLEM_PANEL_SCROLL_DOWN);
        ASSERT_EQ(1u, sprites.size());
        tints.push_back(tint(sprites[0]));
    }
    EXPECT_EQ((std::vector<std::string>{"192,0,0", "192,0,0", "192,0,0", "128,128,128"}), tints);
    settle();
    EXPECT_EQ(1u, panel_sprites(draw(), GOLEM_PANEL_SCROLL_UP).size());
    // At the last block the down arrow goes.
    g_golem_scroll_y = g_golem_scroll_target_y = 160;
    EXPECT_TRUE(panel_sprites(draw(), GOLEM_PANEL_SCROLL_DOWN).empty());
}

TEST_F(GolemTest, EachGridShowsItsOwnPanels) {
    for (int32_t golem = 0; golem < 3; ++golem) {
        SCOPED_TRACE(golem);
        save(3, 0, golem);
        open();
        const std::vector<DrawnPrimitive> drawn = draw();
        for (int32_t panel = 4; panel <= 6; ++panel) {
            EXPECT_EQ(panel - 4 == golem ? 1u : 0u, panel_sprites(drawn, panel).size()) << "panel " << panel;
        }
        EXPECT_EQ(1u, panel_sprites(drawn, 7).size());  // an unconditional one
    }
}

TEST_F(GolemTest, TheListBuildsOnlyTheBlocksItsWindowCanShow) {
    save(5);
    open();
    EXPECT_EQ((std::vector<int>{44, 84}), list_plate_rows(draw()));  // the third would be at 124
    g_golem_scroll_y = g_golem_scroll_target_y = 80;
    EXPECT_EQ((std::vector<int>{4, 44, 84}), list_plate_rows(draw()));  // the first at -36, the fifth at 124
}

TEST_F(GolemTest, APickedUpBlockShowsDimmedAtItsPlaceAndHighlightedWhereItMoves) {
    save(3);
    kesh::test::golem_place_saved_block(0, 0, 0, 1, 1);
    open();
    press(PAD_BTN_CROSS);
    press(PAD_BTN_RIGHT);
    const std::vector<DrawnPrimitive> drawn = draw();
    std::vector<std::string> highlights;
    std::vector<std::string> dimmed;
    for (const DrawnPrimitive &p : drawn) {
        if (p.code == 0x62 && p.w < 320) {
            highlights.push_back(tint(p) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
        if (p.code == 0x66 && p.r == 56) {
            dimmed.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"0,128,0 at 32,16"}), highlights);
    // In the list (drawn first, its layer being further back) and at its old place on the grid.
    EXPECT_EQ((std::vector<std::string>{"6,44", "16,16"}), dimmed);
}

TEST_F(GolemTest, MarkersStandBetweenAStackedPairOfBlocks) {
    save(3);
    kesh::test::golem_place_saved_block(0, 0, 0, 0, 0);  // one cell at (0, 0)
    kesh::test::golem_place_saved_block(1, 0, 0, 0, 1);  // two cells at (0, 1) and (1, 1)
    open();
    std::vector<std::string> markers;
    for (const DrawnPrimitive &p : draw()) {
        if (is_sprite(p) && sprite_v(p) == 88 && sprite_u(p) >= 144 && p.w == 8 && p.h == 8) {
            markers.push_back(std::to_string(sprite_u(p)) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"152 at 4,12"}), markers);
}

TEST_F(GolemTest, TheSelectedBlocksNameLevelAndDescriptionAreDrawnCentred) {
    save(3);
    open();
    g_golem_scroll_y = g_golem_scroll_target_y = 80;
    press(0);
    draw();
    std::vector<std::string> texts;
    for (const kesh::test::FieldServiceCall &c : field().of("text")) {
        texts.push_back(c.text + " " + std::to_string(c.b) + "," + std::to_string(c.c) + " " + std::to_string(c.d));
    }
    EXPECT_EQ((std::vector<std::string>{"N3+L2 160,160 2", "D3 160,176 2"}), texts);
    field().clear();
    g_golem_scroll_y = g_golem_scroll_target_y = 0;
    press(0);
    draw();
    ASSERT_EQ(2u, field().of("text").size());
    EXPECT_EQ("N1", field().of("text")[0].text);  // level 0 shows no level
}

TEST_F(GolemTest, WithNoBlocksNoTextIsDrawnAndTheFadeStillRuns) {
    save(0);
    g_golem_screen_fade_current = {0, 0, 0, 0};
    open();
    const std::vector<DrawnPrimitive> drawn = draw();
    EXPECT_TRUE(field().of("text").empty());
    EXPECT_EQ(42, g_golem_screen_fade_current.red);  // 256 / 6 of the way from black
    bool tile = false;
    for (const DrawnPrimitive &p : drawn) {
        tile = tile || (p.code == 0x62 && p.w == 320 && p.h == 240);
    }
    EXPECT_TRUE(tile);
}

TEST_F(GolemTest, TheCursorShowsWhereItWasBeforeItsStep) {
    open();
    g_golem_cursor_target_x = 100;
    g_golem_cursor_steps = 2;
    bool found = false;
    for (const DrawnPrimitive &p : draw()) {
        found = found || (is_sprite(p) && sprite_u(p) == 176 && sprite_v(p) == 240 && p.x == 192 && p.y == 80);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(142, g_golem_cursor_x);
}

TEST_F(GolemTest, IndicesPastTheTablesDrawNothing) {
    image_.panels[10].cell_width = 0;  // a panel that tiles nothing
    kesh::test::load_golem_unit(image_);
    save(3);
    saved().logic_blocks[0].set_id(63);  // its plate would be metric 82 of 82
    g_golem_shape_table.shapes[0].rotations[0].parts[0].glyph_id = 82;
    saved().logic_blocks[1].set_shape(14);
    open();
    const std::vector<DrawnPrimitive> drawn = draw();
    for (const DrawnPrimitive &p : drawn) {
        EXPECT_FALSE(is_sprite(p) && p.x == 6 && p.y == 44) << "block 0 drew a sprite";
    }
    EXPECT_TRUE(panel_sprites(drawn, 10).empty());
    // Block 1's shape has no parts: its plate alone.
    EXPECT_EQ((std::vector<int>{84}), list_plate_rows(drawn));
}

}  // namespace
}  // namespace golem_test
