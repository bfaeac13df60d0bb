// The workshop lists run a frame at a time with scripted pads over the synthetic workshop: golem parts, block
// making and the logic-block list end to end, stepping back, the sequence's and the results' bounds, the sort
// by the cases' table, the portraits' bounds and a full frame's packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/gosub/gosub_state.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/frame_reader.h"
#include "tests/support/gosub_image.h"

namespace {

using kesh::test::FieldServices;

constexpr int32_t kCross = PAD_BTN_CROSS;
constexpr int32_t kCircle = PAD_BTN_CIRCLE;
constexpr int32_t kDown = PAD_BTN_DOWN;
constexpr int32_t kUp = PAD_BTN_UP;
constexpr int32_t kR1 = PAD_BTN_R1;
constexpr int32_t kL1 = PAD_BTN_L1;
constexpr int32_t kOpeningFrames = 7;
constexpr int32_t kRecipe = 5;

// Kept outside the fixture's methods because the tests read the drawn frame back from its ordering
// table after frame() has returned.
FieldRenderHalf s_half;

SavedGameLayout &save() { return kesh_saved_game_record(); }

class GosubTest : public ::testing::Test {
protected:
    // The fakes, the unit's globals and the saved game outlive a single test, so each test starts
    // by resetting them. The results are filled with -7, a value no test expects, so that an entry
    // counted but not written shows up in a comparison.
    void SetUp() override {
        FieldServices::get().reset();
        kesh::test::load_gosub_unit(image_);
        kesh::test::gosub_clear_saved_game();
        kesh::test::gosub_recipe_matches_at(0);
        s_half = {};
        s_half.draw_env.clip.y = 8;
        std::fill(std::begin(g_gosub_result_values), std::end(g_gosub_result_values), -7);
    }

    // The sequence moves into a member so that the pointer handed over stays valid for as long as
    // the fixture lives, not just for this call.
    void open(std::vector<int32_t> sequence) {
        sequence_ = std::move(sequence);
        gosub_open_screen_sequence(nullptr, sequence_.data());
    }
    // Runs one update with `pad` as its input. The ordering table is cleared first, so it holds
    // this frame's primitives only, and next_pad() makes the word just fed the current one before
    // the update reads it. The return value is nonzero once the run has ended.
    int32_t frame(int32_t pad = 0) {
        ClearOTagR(s_half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
        FieldServices::get().feed_pad({pad});
        FieldServices::get().next_pad();
        return gosub_update_frame(&s_half);
    }
    // A press, then frames without input until every window has finished its transition.
    int32_t press(int32_t pad) {
        // Only this first frame carries the button, so a press counts once however long the
        // windows take. At most 8 empty frames follow; the loop also stops as soon as the run
        // ends, which keeps the nonzero result for the caller.
        int32_t done = frame(pad);
        for (int32_t i = 0; i < kOpeningFrames + 1 && done == 0 && !gosub_are_elements_idle(); ++i) {
            done = frame();
        }
        return done;
    }
    // Always runs 11 frames, even when the windows are idle already, and drops what they return. A
    // test that needs the end of the run takes it from press() or frame(), or reads
    // g_gosub_finished.
    void settle() {
        for (int32_t i = 0; i < kOpeningFrames + 4; ++i) {
            frame();
        }
    }
    std::vector<int32_t> results() const {
        // The clamp keeps the copy within 16 entries even if the count is wrong. The two pointers
        // select the vector's range constructor, so a count of 0 gives an empty vector.
        return {g_gosub_result_values, g_gosub_result_values + std::clamp(g_gosub_result_count, 0, 16)};
    }

    kesh::test::GosubImage image_;
    std::vector<int32_t> sequence_;
};

// Slots 1 and 3 hold the weapons and slots 0, 2 and 4 the armor, so rows and slots have the same
// numbers once slot 5 is left out. The expected results 1, 4, 0, 2 are in the order of picking,
// not of the rows.
TEST_F(GosubTest, GolemPartsTakeOneWeaponAndThreePiecesOfArmorInPickOrder) {
    kesh::test::gosub_add_item(0, 1, 0, 1);
    kesh::test::gosub_add_item(1, 0, 0, 1);
    kesh::test::gosub_add_item(2, 1, 1, 1);
    kesh::test::gosub_add_item(3, 0, 2, 1);
    kesh::test::gosub_add_item(4, 1, 2, 1);
    kesh::test::gosub_add_item(5, 2, 0, 1);  // an instrument is not a golem part
    open({GOSUB_SCREEN_GOLEM_PARTS, 255, 254});
    settle();
    ASSERT_EQ(5, g_gosub_row_count);
    // Down to the weapon at row 1: the other weapon greys.
    press(kDown);
    press(kCross);
    EXPECT_EQ(kGosubColourDim, g_gosub_rows[3].text_color);
    press(kDown);
    press(kDown);
    press(kCross);  // the greyed weapon: nothing changes
    EXPECT_EQ(1, g_gosub_selection_count);
    // Three pieces of armor: rows 4, 0, 2.
    press(kDown);
    // The cursor has come from row 1 to row 4; the next step down wraps to row 0, which is why
    // armor 4 is picked before armor 0.
    press(kCross);
    press(kDown);
    press(kCross);
    // Circle drops only the last part; the next pick takes it again.
    press(kCircle);
    // The weapon and armor 4 remain of the three picks. The cursor is still on row 0, so the next
    // cross picks armor 0 again without moving.
    EXPECT_EQ(2, g_gosub_selection_count);
    EXPECT_EQ(GOSUB_ELEMENT_STATE_ACTIVE, g_gosub_elements[1].state);
    press(kCross);
    press(kDown);
    press(kDown);
    EXPECT_EQ(0, frame());
    press(kCross);
    ASSERT_EQ(GOSUB_ELEMENT_STATE_ACTIVE, g_gosub_elements[0].state) << "the confirmation";
    int32_t done = press(kCross);
    // The run may end a frame or two after the windows are idle, so up to two more frames are
    // allowed before the result is checked.
    for (int32_t i = 0; i < 2 && done == 0; ++i) {
        done = frame();
    }
    EXPECT_EQ(1, done);
    EXPECT_EQ((std::vector<int32_t>{1, 4, 0, 2}), results());
}

TEST_F(GosubTest, AnsweringNoReturnsToTheListWithTheLastPickAndResultDropped) {
    kesh::test::gosub_add_item(0, 0, 0, 1);
    kesh::test::gosub_add_item(1, 0, 1, 1);
    open({GOSUB_SCREEN_WEAPON, 255, 254});
    settle();
    press(kDown);
    press(kCross);
    ASSERT_EQ(GOSUB_ELEMENT_STATE_ACTIVE, g_gosub_elements[0].state);
    // The result is recorded as soon as the confirmation opens, before it is answered, so the
    // answer no has to take it out again.
    EXPECT_EQ((std::vector<int32_t>{1}), results());
    press(kDown);  // choice 1: no
    press(kCross);
    settle();
    EXPECT_EQ(GOSUB_ELEMENT_STATE_INACTIVE, g_gosub_elements[0].state);
    EXPECT_EQ(0, g_gosub_selection_count);
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(0, g_gosub_screen_sequence_index);
    // The cursor stayed on row 1 through the refusal: one cross picks the same weapon again and
    // the second accepts the confirmation, which brings back result 1.
    press(kCross);
    press(kCross);
    EXPECT_EQ((std::vector<int32_t>{1}), results());
}

TEST_F(GosubTest, TwoMatchingComponentsMakeANewBlockAndAreConsumed) {
    kesh::test::gosub_add_logic_blocks(3);
    kesh::test::gosub_add_item(0, 0, 1, 3);
    kesh::test::gosub_add_item(1, 1, 2, 4);
    kesh::test::gosub_recipe_matches_at(kRecipe);
    open({GOSUB_SCREEN_BLOCK_COMPONENTS, 255, 254});
    settle();
    ASSERT_EQ(2, g_gosub_row_count);
    press(kCross);
    press(kDown);  // the preview finds the block for the pair
    EXPECT_EQ(kRecipe, g_gosub_block_id);
    // Level and shape are read while the preview still shows the pair, so that the saved block is
    // compared with what the player saw before accepting.
    const int32_t level = g_gosub_block_level;
    const int32_t shape = g_gosub_block_shape;
    press(kCross);
    ASSERT_EQ(GOSUB_ELEMENT_STATE_ACTIVE, g_gosub_elements[0].state);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), results());
    int32_t done = press(kCross);
    for (int32_t i = 0; i < 2 && done == 0; ++i) {
        done = frame();
    }
    EXPECT_EQ(1, done) << "no components left: the run ends";
    ASSERT_EQ(4, save().logic_block_count);
    const LogicBlock made = save().logic_blocks[3];
    // Type 3 belongs to a block on no golem; the golem tests find the same value on a block taken
    // off the grid. The upper half of the word has to be 0 in a new block.
    EXPECT_EQ(3u, made.logic_type());
    EXPECT_EQ(static_cast<uint32_t>(kRecipe), made.id());
    EXPECT_EQ(static_cast<uint32_t>(level), made.level());
    EXPECT_EQ(static_cast<uint32_t>(shape), made.shape());
    EXPECT_EQ(0u, made.word >> 16);
    EXPECT_FALSE(save().items[0].present());
    EXPECT_FALSE(save().items[1].present());
}

// Uses the same two items as the test before but does not move the matching recipe to kRecipe. The
// second cross therefore leaves one component picked and opens no confirmation.
TEST_F(GosubTest, ComponentsThatMatchNoRuleRefuseTheSecondPick) {
    kesh::test::gosub_add_item(0, 0, 1, 3);
    kesh::test::gosub_add_item(1, 1, 2, 4);
    open({GOSUB_SCREEN_BLOCK_COMPONENTS, 255, 254});
    settle();
    press(kCross);
    press(kDown);
    press(kCross);
    EXPECT_EQ(1, g_gosub_selection_count);
    EXPECT_EQ(GOSUB_ELEMENT_STATE_INACTIVE, g_gosub_elements[0].state);
}

TEST_F(GosubTest, TheFortiethBlockSaysTheListIsFullWithNoResults) {
    kesh::test::gosub_add_logic_blocks(39);
    // Four equal components leave two after the block is made, so the message that follows comes
    // from the full list and not from a lack of components.
    for (int32_t i = 0; i < 4; ++i) {
        kesh::test::gosub_add_item(i, 0, 1, 3);
    }
    kesh::test::gosub_recipe_matches_at(kRecipe);
    open({GOSUB_SCREEN_BLOCK_COMPONENTS, 255, 254});
    settle();
    press(kCross);
    press(kDown);
    press(kCross);
    press(kCross);
    EXPECT_EQ(40, save().logic_block_count);
    EXPECT_EQ(1, g_gosub_dialog_accepting_input) << "the full list's message";
    // The two picks were results while the confirmation was open; the full list clears them
    // although block 40 has been made.
    EXPECT_EQ(0, g_gosub_result_count);
    EXPECT_EQ(1, press(kCross) + frame());

    // With 40 already the screen opens on the message.
    kesh::test::gosub_add_logic_blocks(40);
    open({GOSUB_SCREEN_BLOCK_COMPONENTS, 255, 254});
    settle();
    EXPECT_EQ(1, g_gosub_dialog_accepting_input);
    // Element 1 is the window of the list, which does not open behind the message.
    EXPECT_EQ(GOSUB_ELEMENT_STATE_INACTIVE, g_gosub_elements[1].state);
}

// The saved blocks' ids in order.
std::vector<uint32_t> saved_ids() {
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < save().logic_block_count; ++i) {
        ids.push_back(save().logic_blocks[i].id());
    }
    return ids;
}

// The cursor position carries over from step to step: the exchange ends on row 2, the sort menu
// leaves it there, and one step up each leads to row 1 and then row 0 for the two discards.
TEST_F(GosubTest, LogicBlocksExchangeSortAndDiscardOnlyReorderTheSavedList) {
    kesh::test::gosub_add_logic_blocks(4);  // ids 1..4, levels 0 1 2 0
    save().logic_blocks[1].set_logic_type(1);
    save().logic_blocks[1].set_placed(true);
    save().logic_blocks[1].set_grid_x(2);
    // Block 2 gets a golem, the placed mark and a grid column. Its whole word is kept, so the
    // later comparison covers the placement as well as the id.
    const uint32_t placed_word = save().logic_blocks[1].word;
    open({GOSUB_SCREEN_LOGIC_BLOCKS, 254});
    settle();
    // Rows 0 and 2 exchange.
    press(kCross);
    press(kDown);
    press(kDown);
    press(kCross);
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1, 4}), saved_ids());
    // After the exchange the rows must be numbered anew: row i has to name saved block i, or the
    // next pick would act on a block that moved.
    for (int32_t i = 0; i < g_gosub_row_count; ++i) {
        EXPECT_EQ(i, g_gosub_rows[i].index);
    }
    // The same row twice: sort by power, descending first.
    press(kCross);
    press(kCross);
    ASSERT_EQ(GOSUB_ELEMENT_STATE_ACTIVE, g_gosub_elements[0].state);
    press(kCross);  // sort
    press(kDown);   // by power
    press(kCross);
    settle();
    // The levels of ids 3, 2, 1, 4 are 2, 1, 0, 0. Descending order keeps 3 and 2 in front, and of
    // the two blocks at level 0, id 4 comes before id 1.
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 4, 1}), saved_ids());
    EXPECT_EQ(placed_word, save().logic_blocks[1].word) << "a block keeps its own place on its golem's grid";
    // A block in use cannot be discarded: row 1.
    press(kUp);
    press(kCross);
    press(kCross);
    press(kDown);  // discard
    press(kCross);
    EXPECT_EQ(1, g_gosub_dialog_accepting_input);
    press(kCross);
    settle();
    EXPECT_EQ(4, save().logic_block_count);
    EXPECT_EQ(0, g_gosub_finished);
    // Row 0 discarded after the yes.
    press(kUp);
    press(kCross);
    press(kCross);
    press(kDown);
    press(kCross);
    press(kCross);
    settle();
    EXPECT_EQ((std::vector<uint32_t>{2, 4, 1}), saved_ids());
    EXPECT_EQ(3, g_gosub_row_count);
}

// The two crosses on the same row open the menu, down reaches discard, and the last two crosses
// choose it and answer yes. With no block left there is no list to go back to, so the run ends.
TEST_F(GosubTest, DiscardingTheLastBlockEndsTheRun) {
    kesh::test::gosub_add_logic_blocks(1);
    open({GOSUB_SCREEN_LOGIC_BLOCKS, 254});
    settle();
    press(kCross);
    press(kCross);
    press(kDown);
    press(kCross);
    int32_t done = press(kCross);
    for (int32_t i = 0; i < 2 && done == 0; ++i) {
        done = frame();
    }
    EXPECT_EQ(1, done);
    EXPECT_EQ(0, save().logic_block_count);
}

TEST_F(GosubTest, CircleStepsBackThroughTheSequenceRemovingTheLastResult) {
    save().item_counts[3] = 2;
    save().item_counts[9] = 1;
    // Kind 70 is listed by the second screen and not by the first. Without it that screen would
    // have nothing to show, and circle could not be tried on a list.
    save().item_counts[70] = 4;
    open({GOSUB_SCREEN_PRIMARY_MATERIAL, GOSUB_SCREEN_SECONDARY_MATERIAL, 254});
    settle();
    press(kDown);
    press(kCross);
    EXPECT_EQ((std::vector<int32_t>{9}), results());
    EXPECT_EQ(1, g_gosub_screen_sequence_index);
    press(kCircle);
    settle();
    EXPECT_EQ(0, g_gosub_screen_sequence_index);
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(1, g_gosub_cursor_row) << "back on the row of the removed result";
    // On the first screen with nothing picked, circle ends the run without results.
    int32_t done = press(kCircle);
    // The run can end within the press itself; another frame is run only if it has not, so that
    // the nonzero result is not overwritten.
    done = done != 0 ? done : frame();
    EXPECT_EQ(1, done);
    EXPECT_TRUE(results().empty());
}

// Three rows fit in a single page, so R1 goes from row 0 straight to row 2, and down wraps from
// there to row 0. L1 from row 0 lands on row 2, and the three steps up pass rows 1 and 0 and wrap
// to 2.
TEST_F(GosubTest, CursorWrapsAndPagesStopAtTheEnds) {
    for (int32_t kind : {1, 2, 3}) {
        save().item_counts[kind] = 1;
    }
    open({GOSUB_SCREEN_PRIMARY_MATERIAL, 254});
    // A single frame() instead of press(), because press() would go on until the windows are idle
    // and the input must arrive while they still open.
    frame(kDown);  // ignored while the windows open
    EXPECT_EQ(0, g_gosub_cursor_row);
    settle();
    press(kR1);
    EXPECT_EQ(2, g_gosub_cursor_row);
    press(kDown);
    EXPECT_EQ(0, g_gosub_cursor_row);
    EXPECT_EQ(0, g_gosub_scroll_target_y);
    press(kL1);
    EXPECT_EQ(2, g_gosub_cursor_row);
    press(kUp);
    press(kUp);
    press(kUp);
    EXPECT_EQ(2, g_gosub_cursor_row);
}

TEST_F(GosubTest, EmptyListsSayWhyAndEndWithNoResults) {
    open({GOSUB_SCREEN_WEAPON, 254});
    settle();
    EXPECT_EQ(1, g_gosub_dialog_accepting_input);
    const auto texts = FieldServices::get().of("text");
    // The message is looked for among all recorded texts, since other texts are drawn in the same
    // frames.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto &c) { return c.text == "M17"; }));
    int32_t done = press(kCross);
    done = done != 0 ? done : frame();
    EXPECT_EQ(1, done);
    EXPECT_EQ(0, g_gosub_result_count);
}

TEST_F(GosubTest, ALongSequenceKeepsNineteenScreensAndSixteenResults) {
    save().item_counts[5] = 1;
    std::vector<int32_t> sequence(40, GOSUB_SCREEN_PRIMARY_MATERIAL);  // no end inside the buffer
    open(sequence);
    // The copy has 20 entries: 19 screens and the end mark in entry 19, which is set even though
    // the 40 given values contain no end.
    EXPECT_EQ(kGosubSequenceEnd, g_gosub_screen_sequence[19]);
    EXPECT_EQ(GOSUB_SCREEN_PRIMARY_MATERIAL, g_gosub_screen_sequence[18]);
    settle();
    int32_t done = 0;
    // Kind 5 is the only row, so each cross picks it and goes on to the next screen. Nineteen
    // picks are made but 16 results kept; the last three must not be written past the array.
    for (int32_t i = 0; i < 19 && done == 0; ++i) {
        done = press(kCross);
    }
    done = done != 0 ? done : frame();
    EXPECT_EQ(1, done);
    EXPECT_EQ(16, g_gosub_result_count);
    EXPECT_EQ(std::vector<int32_t>(16, 5), results());
}

TEST_F(GosubTest, EggsAndGrazingPetsCannotLeave) {
    kesh::test::gosub_add_pet(0, "EGG", 4, true, false, 6);
    kesh::test::gosub_add_pet(2, "GRAZE", 5, false, true);
    kesh::test::gosub_add_golem(1, "GOL", 2);
    // There is no 255 in this sequence, and the pick of the golem at the end finishes the run
    // without a confirmation.
    open({GOSUB_SCREEN_COMPANION_TO_TAKE, 254});
    settle();
    ASSERT_EQ(3, g_gosub_row_count);
    EXPECT_EQ(0, g_gosub_rows[0].index) << "a golem records 0 in mode 0";
    EXPECT_EQ(1, g_gosub_rows[1].detail_variant) << "an egg at 6 is almost ready";
    EXPECT_EQ(76, g_gosub_rows[1].detail_id);
    press(kDown);
    press(kCross);
    EXPECT_EQ(1, g_gosub_dialog_accepting_input);
    EXPECT_EQ(0, g_gosub_selection_count);
    press(kCross);  // back to the list
    settle();
    EXPECT_EQ(0, g_gosub_finished);
    press(kDown);
    press(kCross);
    EXPECT_EQ(1, g_gosub_dialog_accepting_input);
    press(kCross);
    settle();
    press(kUp);
    press(kUp);
    press(kCross);
    settle();
    EXPECT_EQ(1, g_gosub_finished);
    // The result is the index recorded in the golem's row, 0, although the golem was added with 1.
    EXPECT_EQ((std::vector<int32_t>{0}), results());
}

// Sprites of the portraits' 48 × 48 size in the frame the half holds.
int portrait_sprites(const std::vector<kesh::test::DrawnPrimitive> &frame) {
    return static_cast<int>(std::count_if(frame.begin(), frame.end(), [](const kesh::test::DrawnPrimitive &p) {
        // The mask drops the two low bits of the code, which hold the sprite's blending and
        // texture-shading flags, so a portrait is counted whatever they are.
        return (p.code & 0xFC) == 0x64 && p.w == 48 && p.h == 48;
    }));
}

TEST_F(GosubTest, PortraitsOutsideTheirArchiveAreNotDrawn) {
    // Only 100 bytes remain after this offset, while 48 × 48 pixels take 1152 bytes even at four
    // bits each. The portrait would run past the archive's end.
    image_.portrait_offsets[7] = static_cast<int32_t>(kGosubPortraitArchiveBytes) - 100;
    image_.portrait_offsets[8] = 2;  // its palette would start before the archive
    // SetUp() has already loaded the image with its former offsets, so it is loaded again for the
    // changed ones to count. Of the pets with portraits 6, 7 and 8 only the first may be drawn.
    kesh::test::load_gosub_unit(image_);
    kesh::test::gosub_add_pet(0, "A", 6);
    kesh::test::gosub_add_pet(1, "B", 7);
    kesh::test::gosub_add_pet(2, "C", 8);
    open({GOSUB_SCREEN_PET, 254});
    settle();
    frame();
    EXPECT_EQ(1, portrait_sprites(kesh::test::read_frame(&s_half.ordering_table[FieldRenderHalf::kOrderingTableEntries - 1])));
}

TEST_F(GosubTest, AFullFrameFitsTheWorkshopsOwnPacketBuffer) {
    // Kinds 64 to 254 give 255 - 64 = 191 rows, the number checked below, each with a two-digit
    // count.
    for (int32_t kind = 64; kind < 255; ++kind) {
        save().item_counts[kind] = 99;
    }
    open({GOSUB_SCREEN_SECONDARY_MATERIAL, 255, 254});
    settle();
    press(kCross);  // the confirmation over the list
    frame();
    EXPECT_EQ(191, g_gosub_row_count);
    kesh::test::gosub_add_pet(0, "A", 1);
    kesh::test::gosub_add_pet(1, "B", 2);
    kesh::test::gosub_add_golem(0, "G", 1);
    open({GOSUB_SCREEN_COMPANION, 255, 254});
    settle();
    press(kCross);
    frame();
    EXPECT_LT(gosub_packet_high_water(), kGosubPacketBytes);
    std::printf("workshop frame packets: at most %zu of %zu bytes\n", gosub_packet_high_water(), kGosubPacketBytes);
}

// One line of the table: the blocks as they lie before sorting, the sort's key and direction, and
// in `order` the earlier position of each block in the sorted list. An order of 1, 0 means that
// two blocks changed places.
struct SortCase {
    std::vector<LogicBlock> blocks;
    int32_t key = 0;
    bool ascending = false;
    std::vector<int32_t> order;
};

// Reads four fields separated by tabs: blocks, key, direction, order. Blocks are separated by
// commas and written id:level:shape, so 7:2:4 is id 7 at level 2 with shape 4. Empty lines and
// lines starting with # are skipped. A table that cannot be opened gives no cases, which the test
// rejects instead of passing with nothing checked.
std::vector<SortCase> sort_cases() {
    std::ifstream in(KESH_GOSUB_SORT_CASES);
    std::vector<SortCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string blocks, key, direction, order;
        std::getline(fields, blocks, '\t');
        std::getline(fields, key, '\t');
        std::getline(fields, direction, '\t');
        std::getline(fields, order, '\t');
        SortCase c;
        std::istringstream bs(blocks);
        for (std::string b; std::getline(bs, b, ',');) {
            // The zeros stay in place for a number that sscanf does not find.
            unsigned id = 0, level = 0, shape = 0;
            std::sscanf(b.c_str(), "%u:%u:%u", &id, &level, &shape);
            LogicBlock block{0};
            block.set_logic_type(3);
            block.set_id(id);
            block.set_level(level);
            block.set_shape(shape);
            c.blocks.push_back(block);
        }
        c.key = std::stoi(key);
        // Any other word in this field counts as descending.
        c.ascending = direction == "ascending";
        std::istringstream os(order);
        for (std::string o; std::getline(os, o, ',');) {
            c.order.push_back(std::stoi(o));
        }
        cases.push_back(c);
    }
    return cases;
}

TEST_F(GosubTest, TheSortOrdersBlocksByTheCasesTable) {
    const std::vector<SortCase> cases = sort_cases();
    ASSERT_FALSE(cases.empty());
    for (const SortCase &c : cases) {
        save().logic_block_count = static_cast<uint8_t>(c.blocks.size());
        std::copy(c.blocks.begin(), c.blocks.end(), save().logic_blocks);
        // The list is built again for every case, because its rows still describe the blocks of
        // the case before.
        gosub_build_logic_block_list();
        // Direction and key share one argument: 0x80 is added for ascending, so key 1 is passed as
        // 0x81 ascending and as 1 descending. Keys have to stay below 0x80.
        gosub_sort_logic_blocks(c.key + (c.ascending ? 0x80 : 0));
        std::vector<int32_t> order;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            // Finds where each sorted block lay before by comparing whole words. Two equal blocks
            // would both give the first one's position, so the blocks of a case need to differ. A
            // word that was changed by the sort gives the number of blocks, which is no valid
            // position, and the case fails.
            const auto at = std::find_if(c.blocks.begin(), c.blocks.end(),
                                         [&](const LogicBlock &b) { return b.word == save().logic_blocks[i].word; });
            order.push_back(static_cast<int32_t>(at - c.blocks.begin()));
        }
        EXPECT_EQ(c.order, order) << "key " << c.key << (c.ascending ? " ascending" : " descending");
    }
}

}  // namespace

namespace {

// The bar fills the window while all rows fit, at 1 and at 8 rows. With 20 rows it shrinks to the
// visible share: 132 × 8 / 20 = 52.8, cut to 52. The list stands at its top, so the single marker
// expected is the one for rows below.
TEST_F(GosubTest, TheScrollBarAndMarkersFollowTheRowsThatFit) {
    struct Case {
        int32_t rows;
        int bar_height;
        int down_markers;
    };
    // The material list: 8 rows of 16 in a window of 132.
    for (const Case c : {Case{1, 132, 0}, Case{8, 132, 0}, Case{20, 52, 1}}) {
        // Clears the kinds of the case before, so that the number of rows is the one this case
        // asks for.
        kesh::test::gosub_clear_saved_game();
        for (int32_t kind = 0; kind < c.rows; ++kind) {
            save().item_counts[kind] = 1;
        }
        open({GOSUB_SCREEN_PRIMARY_MATERIAL, 254});
        settle();
        frame();
        const auto drawn = kesh::test::read_frame(&s_half.ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
        const auto bar = std::find_if(drawn.begin(), drawn.end(), [](const kesh::test::DrawnPrimitive &p) {
            // The bar is recognised as a plain rectangle of variable size in cyan; the colour
            // tells it from other rectangles in the frame.
            return (p.code & 0xFC) == 0x60 && p.r == 0 && p.g == 255 && p.b == 255;
        });
        ASSERT_NE(drawn.end(), bar) << c.rows << " rows";
        EXPECT_EQ(c.bar_height, bar->h) << c.rows << " rows";
        const auto markers = std::count_if(drawn.begin(), drawn.end(),
                                           [](const kesh::test::DrawnPrimitive &p) { return (p.code & 0xFC) == 0x4C; });
        EXPECT_EQ(c.down_markers, markers) << c.rows << " rows";
    }
}

}  // namespace
