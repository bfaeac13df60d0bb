// The golem editor's run, opening and input: blocks picked up, moved, turned, placed and put back in the saved
// game; the list's scrolling and jumps; leaving, and the script's golem slot put back.
#include "tests/golem/golem_fixture.h"

#include <algorithm>

#include "game/src/overlays/field/ui/field_input.h"

namespace golem_test {
namespace {

constexpr uint8_t kEmpty = GolemGridCell::kNone;

std::vector<int> owned_cells(int32_t block) {
    std::vector<int> cells;
    for (int i = 0; i < kGolemGridCells; ++i) {
        if (saved().golem_grid[i].owner == block) {
            cells.push_back(i);
        }
    }
    return cells;
}

TEST_F(GolemTest, TheKeysLayABlockOnTheGridInsideTheGameLoop) {
    save(3);
    saved().logic_blocks[0].set_shape(2);  // three cells in a row, upright in rotations 1 and 3
    field().feed_pad({0, PAD_BTN_CROSS, PAD_BTN_RIGHT, PAD_BTN_RIGHT, PAD_BTN_SQUARE, PAD_BTN_DOWN, PAD_BTN_CROSS, 0,
                      PAD_BTN_START});
    ASSERT_TRUE(run(0));
    const LogicBlock b = saved().logic_blocks[0];
    EXPECT_EQ(0u, b.logic_type());
    EXPECT_TRUE(b.placed());
    EXPECT_EQ(1u, b.rotation());
    EXPECT_EQ(1, b.grid_x());
    EXPECT_EQ(1, b.grid_y());
    EXPECT_EQ(1u, b.id());  // the rest of the word is kept
    EXPECT_EQ((std::vector<int>{7, 13, 19}), owned_cells(0));
    // Pick up, move, the move past the 4 × 4 grid's edge refused, turn, move, place, leave.
    EXPECT_EQ((std::vector<int>{126, 125, 120, 125, 125, 288, 125}), sounds());
    // Nine frames, each two blanks after the first wait of one.
    EXPECT_EQ(std::vector<int>(1, 0), std::vector<int>(fakes().waits.begin(), fakes().waits.begin() + 1));
    EXPECT_EQ(std::vector<int>(9, 2), std::vector<int>(fakes().waits.begin() + 1, fakes().waits.end()));
    EXPECT_EQ(std::vector<int>(9, 2), fakes().intervals);
    EXPECT_EQ(8, fakes().frames);  // the last frame is not submitted
    EXPECT_EQ((std::vector<std::string>{"9 GOLEM"}), fakes().overlay_checks);
    ASSERT_EQ(9u, fakes().labels.size());
    EXPECT_EQ("GOLEM", fakes().labels[0].name);
    EXPECT_EQ(1u, field().of("text_windows_reset").size());
}

TEST_F(GolemTest, CircleWhilePlacingLeavesTheBlockOffEveryGrid) {
    save(3);
    kesh::test::golem_place_saved_block(1, 0, 0, 2, 2);
    open();
    press(PAD_BTN_DOWN);
    settle();
    ASSERT_EQ(1, g_golem_selected_block);
    EXPECT_EQ((std::vector<int>{14, 15}), owned_cells(1));
    press(PAD_BTN_CROSS);
    EXPECT_EQ(1, g_golem_is_placing_block);
    EXPECT_EQ(2, g_golem_block_x);  // taken from where it lay
    EXPECT_TRUE(owned_cells(1).empty());
    press(PAD_BTN_CIRCLE);
    EXPECT_EQ(0, g_golem_is_placing_block);
    EXPECT_EQ(3u, saved().logic_blocks[1].logic_type());
    EXPECT_FALSE(saved().logic_blocks[1].placed());
    EXPECT_EQ(0, g_golem_exit_requested);
    EXPECT_EQ((std::vector<int>{125, 126, 120}), sounds());
}

TEST_F(GolemTest, StartLeavesOnlyWhileBrowsing) {
    open();
    press(PAD_BTN_CROSS);
    press(PAD_BTN_START);  // places the block
    EXPECT_EQ(0, g_golem_exit_requested);
    EXPECT_EQ(0, g_golem_is_placing_block);
    EXPECT_TRUE(saved().logic_blocks[0].placed());
    // Even while the list scrolls.
    press(PAD_BTN_DOWN);
    press(PAD_BTN_START);
    EXPECT_EQ(1, g_golem_exit_requested);
    EXPECT_EQ((std::vector<int>{126, 288, 125, 125}), sounds());
}

TEST_F(GolemTest, TheScriptsGolemSlotIsPutBackOnlyForTheMenu) {
    struct Case {
        int32_t restore;
        int32_t joined;
        int32_t during;  // the slot while the editor runs
        int32_t after;
    } cases[] = {{1, 2, 2, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 2, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "restore " << c.restore << " joined " << c.joined);
        save(3, c.joined, 1);
        open(c.restore);
        EXPECT_EQ(c.during, field_golem_menu_vars().slot);
        EXPECT_EQ(c.during, g_golem_active_logic_type);
        EXPECT_EQ(c.during, g_golem_grid_size_class);  // golems 0..2 have sides 4..6
        press(PAD_BTN_CIRCLE);
        EXPECT_EQ(1, g_golem_exit_requested);
        EXPECT_EQ(c.after, field_golem_menu_vars().slot);
    }
}

TEST_F(GolemTest, OpeningSetsTheCursorFadeAndList) {
    g_golem_screen_fade_current = {0, 0, 0, 0};
    save(50);  // a count past the 40 blocks a save holds
    kesh::test::golem_place_saved_block(4, 1, 0, 0, 0);
    open();
    EXPECT_EQ(40, g_golem_logic_block_count);
    EXPECT_EQ(184, g_golem_cursor_x);
    EXPECT_EQ(80, g_golem_cursor_target_y);
    EXPECT_EQ(8, g_golem_cursor_steps);
    EXPECT_EQ((ScreenFade{256, 256, 256, 6}).steps_remaining, g_golem_screen_fade_target.steps_remaining);
    EXPECT_EQ(256, g_golem_screen_fade_target.red);
    EXPECT_EQ(1, g_golem_block_status[4].is_unavailable);  // in another golem's grid
    EXPECT_EQ(15, g_golem_block_status[4].clut);
    EXPECT_EQ(0, g_golem_block_status[5].is_unavailable);
    // An unavailable block is not picked up.
    g_golem_selected_block = 4;
    g_golem_scroll_y = g_golem_scroll_target_y = 160;
    press(PAD_BTN_CROSS);
    EXPECT_EQ(0, g_golem_is_placing_block);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(GolemTest, TheListScrollsWithinItsEnds) {
    struct Case {
        const char *name;
        int32_t from;  // the block selected
        uint32_t button;
        int32_t to;
        std::vector<int> sounds;
    } cases[] = {
        {"L1 at the top plays and stays", 0, PAD_BTN_L1, 0, {125}},
        {"R1 two above the end goes two", 2, PAD_BTN_R1, 4, {125}},
        {"R1 from the top goes three", 0, PAD_BTN_R1, 3, {125}},
        {"up at the top plays and stays", 0, PAD_BTN_UP, 0, {125}},
        {"down at the end plays and stays", 4, PAD_BTN_DOWN, 4, {125}},
        {"R2 with no block of this golem comes back", 2, PAD_BTN_R2, 2, {125}},
        {"R2 finds the next one round the list", 3, PAD_BTN_R2, 1, {125}},
        {"L2 finds the previous one round the list", 0, PAD_BTN_L2, 1, {125}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        save(5);
        if (std::string(c.name).find("finds") != std::string::npos) {
            kesh::test::golem_place_saved_block(1, 0, 0, 0, 0);
        }
        open();
        g_golem_scroll_y = g_golem_scroll_target_y = 40 * c.from;
        press(0);
        field().clear();
        press(c.button);
        settle();
        EXPECT_EQ(c.to, g_golem_selected_block);
        EXPECT_EQ(40 * c.to, g_golem_scroll_y);
        EXPECT_EQ(c.sounds, sounds());
    }
}

TEST_F(GolemTest, InputWaitsForTheScrollToSettle) {
    save(5);
    open();
    press(PAD_BTN_DOWN);
    EXPECT_EQ(4, g_golem_scroll_steps);
    for (int32_t y : {10, 20, 30}) {
        press(PAD_BTN_CROSS);  // ignored while steps remain
        EXPECT_EQ(y, g_golem_scroll_y);
        EXPECT_EQ(0, g_golem_is_placing_block);
    }
    press(PAD_BTN_CROSS);  // the scroll's last step, then the press
    EXPECT_EQ(40, g_golem_scroll_y);
    EXPECT_EQ(1, g_golem_selected_block);
    EXPECT_EQ(1, g_golem_is_placing_block);
}

TEST_F(GolemTest, TurningPastTheEdgeGoesToTheDefaultCellAndMovesStayOnTheGrid) {
    save(3, 2, 2);  // the 6 × 6 grid: the default cell is the shape's (1, 1)
    saved().logic_blocks[0].set_shape(3);  // four cells in a row
    open();
    press(PAD_BTN_CROSS);
    EXPECT_EQ(1, g_golem_block_x);
    EXPECT_EQ(1, g_golem_block_y);
    press(PAD_BTN_RIGHT);
    EXPECT_EQ(2, g_golem_block_x);
    press(PAD_BTN_RIGHT);  // cells 3..6: off the grid
    EXPECT_EQ(2, g_golem_block_x);
    press(PAD_BTN_DOWN);
    press(PAD_BTN_DOWN);
    press(PAD_BTN_DOWN);  // row 4: turned upright it would reach row 7
    EXPECT_EQ(4, g_golem_block_y);
    press(PAD_BTN_TRIANGLE);
    EXPECT_EQ(3, g_golem_block_rotation);
    EXPECT_EQ(1, g_golem_block_x);
    EXPECT_EQ(1, g_golem_block_y);
    EXPECT_EQ(3u, g_golem_panel_records[GOLEM_PANEL_ROTATE].flash_frames());
    EXPECT_EQ((std::vector<int>{126, 125, 120, 125, 125, 125, 125}), sounds());
}

TEST_F(GolemTest, ABlockThatWouldPassTheGridsEdgeIsNotPlaced) {
    save(3);
    saved().logic_blocks[0].set_shape(2);
    open();
    press(PAD_BTN_CROSS);
    // Its cells (3..5, 0) are free where they lie on the grid, but two lie past the 4 × 4 grid's edge.
    g_golem_block_x = 3;
    press(PAD_BTN_CROSS);
    EXPECT_EQ(1, g_golem_is_placing_block);
    EXPECT_FALSE(saved().logic_blocks[0].placed());
    for (const GolemGridCell &cell : saved().golem_grid) {
        EXPECT_EQ(kEmpty, cell.owner);
    }
    EXPECT_EQ((std::vector<int>{126, 120}), sounds());
}

TEST_F(GolemTest, AShapePastTheTableHasNoCells) {
    save(3);
    saved().logic_blocks[0].set_shape(13);
    open();
    g_golem_block_x = 2;
    press(PAD_BTN_CROSS);
    EXPECT_EQ(1, g_golem_is_placing_block);
    EXPECT_EQ(2, g_golem_block_x);  // no default cell to move it to
    press(PAD_BTN_CROSS);            // a shape with no parts always fits and covers nothing
    EXPECT_TRUE(saved().logic_blocks[0].placed());
    for (const GolemGridCell &cell : saved().golem_grid) {
        EXPECT_EQ(kEmpty, cell.owner);
    }
}

TEST_F(GolemTest, WithNoBlocksOnlyCircleOrStartLeaves) {
    save(0);
    open();
    for (uint32_t b : {PAD_BTN_CROSS, PAD_BTN_UP, PAD_BTN_R1, PAD_BTN_R2, PAD_BTN_L2}) {
        press(b);
    }
    EXPECT_EQ(0, g_golem_exit_requested);
    EXPECT_TRUE(sounds().empty());
    press(PAD_BTN_CIRCLE);
    EXPECT_EQ(1, g_golem_exit_requested);
    EXPECT_EQ((std::vector<int>{125}), sounds());
}

}  // namespace
}  // namespace golem_test
