// The shop run a frame at a time with scripted pads: the trades of the trade table, the windows' timing,
// notices and sounds, the list's moves, the sell list and leaving, and the frames' packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/shop/shop_state.h"
#include "psrt/gpu.h"
#include "tests/support/shop_field_fakes.h"
#include "tests/support/card_field_services.h"
#include "tests/support/frame_reader.h"
#include "tests/support/shop_fixture.h"

namespace {

using kesh::test::FieldServices;

// Bits of one pad word; tests join them with | to press several buttons in the same frame.
constexpr int32_t kCross = 0x20;
constexpr int32_t kCircle = 0x40;
constexpr int32_t kL1 = 0x04;
constexpr int32_t kR1 = 0x08;
constexpr int32_t kUp = 0x1000;
constexpr int32_t kRight = 0x2000;
constexpr int32_t kDown = 0x4000;
constexpr int32_t kLeft = 0x8000;
// Also the wait for a prompt or a notice, whose window opens in the same number of frames.
constexpr int32_t kOpeningFrames = 7;
constexpr int32_t kItem = 7;

FieldRenderHalf s_half;
// Holds two packet buffers, one after the other, which the packet test below checks separately.
alignas(8) uint8_t s_work[kShopWorkBytes];
FieldItemRecord s_scene_records[2];

SavedGameLayout &save() { return kesh_saved_game_record(); }

// Opens the shop to buy or to sell and steps it one frame at a time. Its state lies in globals, so
// tests that loop over cases call SetUp before each case, and one of the open functions after it.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        FieldServices::get().reset();
        std::memset(&save(), 0, sizeof(SavedGameLayout));
        kesh::test::install_shop_tables();
        shop_test::g_compactions = 0;
        std::memset(s_scene_records, 0, sizeof s_scene_records);
        std::memcpy(s_scene_records[0].name, "NEW", 4);
        std::memcpy(s_scene_records[1].name, "BOW", 4);
        s_half = {};
        s_half.draw_env.clip.y = 8;
        // -1 stands for no notice at all, which the trade table can expect as a result too.
        notice_seen_ = -1;
    }

    void open_buying(std::vector<ShopEntry> list) {
        // Kept in the fixture so that the pointer given to shop_init stays valid after this
        // function returns.
        list_ = std::move(list);
        shop_init(s_work, 1, static_cast<int32_t>(list_.size()), list_.data(), s_scene_records, 3);
    }
    // No list is passed: the shop builds the rows itself from the saved game, so counts, records
    // and prices have to be in place before this call.
    void open_selling() { shop_init(s_work, 0, 0, nullptr, save().items, 4); }

    // One frame with the pad word: the shop's result.
    int32_t frame(int32_t pad = 0) {
        ClearOTagR(s_half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
        FieldServices::get().feed_pad({pad});
        FieldServices::get().next_pad();
        const int32_t result = kesh_native_shop_update(&s_half);
        // Remembers the last notice shown, because it can be dismissed again before the test
        // looks.
        if (g_shop_notice_active != 0) {
            notice_seen_ = g_shop_notice_id;
        }
        return result;
    }
    void frames(std::initializer_list<int32_t> pads) {
        for (int32_t p : pads) {
            frame(p);
        }
    }
    void idle(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            frame();
        }
    }
    // Asks for `quantity` of the selected row and answers Yes when the prompt comes.
    void trade(int32_t quantity) {
        idle(kOpeningFrames);
        // The quantity starts at 1, so a trade of 3 takes two presses of Right.
        for (int32_t i = 1; i < quantity; ++i) {
            frame(kRight);
        }
        // Opens the prompt, or a notice when the trade is refused. After the wait the second cross
        // answers Yes, where the prompt starts, or dismisses that notice.
        frame(kCross);
        idle(kOpeningFrames);
        frame(kCross);
        frame();
    }
    std::vector<int32_t> sounds() const {
        std::vector<int32_t> out;
        for (const auto &c : FieldServices::get().of("sound")) {
            out.push_back(c.a);
        }
        return out;
    }
    // A sold weapon leaves a hole in the records, so the ones present are counted wherever they
    // are.
    static int32_t present_records() {
        return static_cast<int32_t>(std::count_if(std::begin(save().items), std::end(save().items),
                                                  [](const FieldItemRecord &r) { return r.present(); }));
    }

    std::vector<ShopEntry> list_;
    int32_t notice_seen_ = -1;
};

TEST_F(ShopTest, EveryTradeOfTheTableEndsAsItSays) {
    for (const kesh::test::ShopTradeCase &c : kesh::test::shop_trade_cases()) {
        SetUp();
        save().money = static_cast<uint32_t>(c.money);
        save().item_counts[kItem] = static_cast<uint8_t>(c.owned);
        const bool weapon = c.kind == "weapon";
        int32_t before = 0;
        if (c.mode == "buy") {
            // The inventory has 100 records: a case with 2 free ones fills 98.
            kesh::test::shop_fill_inventory(100 - c.free_records);
            const uint16_t id = weapon ? ShopEntry::kEquipmentBit : kItem;
            open_buying({{id, static_cast<uint16_t>(c.stock), static_cast<int32_t>(c.price)}});
        } else {
            kesh::test::shop_fill_inventory(weapon ? 1 : 0);
            // A weapon's selling price comes from its record and an item's from the price table.
            // Both are set, and the case uses the one for its kind.
            save().items[0].value = static_cast<int32_t>(c.price);
            g_shop_item_sell_prices[kItem] = static_cast<uint16_t>(c.price);
            open_selling();
        }
        before = weapon ? present_records() : save().item_counts[kItem];
        trade(c.quantity);
        const int32_t after = weapon ? present_records() : save().item_counts[kItem];
        // Buying raises the count and selling lowers it, so the subtraction is turned round to
        // give a positive number for both.
        EXPECT_EQ(c.traded, c.mode == "buy" ? after - before : before - after) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(c.money_after), save().money) << c.name;
        EXPECT_EQ(c.notice, notice_seen_) << c.name;
        // Stops here when nothing was heard, as back() on an empty vector is undefined.
        ASSERT_FALSE(sounds().empty()) << c.name;
        EXPECT_EQ(c.sound, sounds().back()) << c.name;
    }
}

TEST_F(ShopTest, StockRunsOutButAnUnlimitedRowNeverDoes) {
    save().money = 100000;
    open_buying(kesh::test::shop_buy_list());
    frames({0, 0, 0, 0, 0, 0, 0});
    // Row 0 (unlimited) up to 99, row 1 (stock 3) up to 3, which sells it out.
    for (int32_t i = 0; i < 120; ++i) {
        frame(kRight);
    }
    EXPECT_EQ(99, g_shop_quantity);
    // Moving to another row sets the quantity back to 1. Five presses would then make 6, but the
    // stock of 3 is the limit.
    frame(kDown);
    for (int32_t i = 0; i < 5; ++i) {
        frame(kRight);
    }
    EXPECT_EQ(3, g_shop_quantity);
    frame(kCross);
    idle(kOpeningFrames);
    frame(kCross);
    // Buying the whole stock marks the row as empty but leaves it in the list, so the cursor can
    // still stand on it.
    EXPECT_EQ(ShopEntry::kEmpty, g_shop_entries[1].id);
    EXPECT_EQ(3, save().item_counts[8]);
    // A confirm on the sold-out row does nothing.
    const size_t heard = sounds().size();
    frames({kCross, 0});
    EXPECT_EQ(heard, sounds().size());
    EXPECT_EQ(0, g_shop_prompt_active);
}

TEST_F(ShopTest, WindowsOpenInSevenFramesAndInputStartsOnTheEighth) {
    open_buying(kesh::test::shop_buy_list());
    for (int32_t f = 1; f <= kOpeningFrames; ++f) {
        // The state is read before the frame runs, so the seventh pass still sees the window
        // opening. Down is pressed in each of these frames and must do nothing.
        EXPECT_EQ(SHOP_WINDOW_OPENING, g_shop_windows[kesh::shop::kMoneyWindow].state()) << f;
        frame(kDown);
        EXPECT_EQ(0, g_shop_cursor) << "frame " << f;
    }
    for (int32_t w = 1; w <= 4; ++w) {
        EXPECT_EQ(SHOP_WINDOW_OPEN, g_shop_windows[w].state()) << w;
    }
    frame(kDown);
    EXPECT_EQ(1, g_shop_cursor);
    // Just one sound in all: the seven ignored presses were silent as well.
    EXPECT_EQ(std::vector<int32_t>{125}, sounds());
}

TEST_F(ShopTest, ANoticeBlocksTheListUntilCrossCircleOrL3) {
    for (const int32_t dismiss : {kCross, kCircle, 0x200}) {
        SetUp();
        // With all 100 records taken the weapon cannot be bought, although the money would do, so
        // cross brings a notice instead of the prompt.
        kesh::test::shop_fill_inventory(100);
        save().money = 5000;
        open_buying({{ShopEntry::kEquipmentBit, 0, 500}, {kItem, 0, 1}});
        idle(kOpeningFrames);
        frame(kCross);
        EXPECT_EQ((std::vector<int32_t>{120}), sounds());
        idle(kOpeningFrames);
        ASSERT_EQ(1, g_shop_notice_active);
        // None of the three may reach the list behind the notice: the cursor and the quantity stay
        // as they were.
        frames({kDown, kR1, kRight});
        EXPECT_EQ(0, g_shop_cursor);
        EXPECT_EQ(1, g_shop_quantity);
        frame(dismiss);
        EXPECT_EQ(SHOP_WINDOW_CLOSING, g_shop_windows[0].state());
        // The window has to finish closing before the list takes input again.
        idle(8);
        EXPECT_EQ(SHOP_WINDOW_FREE, g_shop_windows[0].state());
        EXPECT_EQ(0, g_shop_notice_active);
        frame(kDown);
        EXPECT_EQ(1, g_shop_cursor) << dismiss;
    }
}

TEST_F(ShopTest, UpFromTheFirstRowWrapsAndR1MovesAPage) {
    std::vector<ShopEntry> rows(20, ShopEntry{kItem, 0, 5});
    open_buying(rows);
    idle(kOpeningFrames);
    // The list reads nothing while it glides (4 frames) to show the cursor.
    frames({kUp, kDown});
    EXPECT_EQ(19, g_shop_cursor);
    idle(3);
    // Now Down wraps from 19 to 0, and the second one is lost in the glide.
    frames({kDown, kDown});
    EXPECT_EQ(0, g_shop_cursor);
    idle(3);
    // Two presses reach row 2 and a page is seven rows, so R1 goes to 9. The next pages would go
    // to 16 and 23, and the last is held at 19.
    frames({kDown, kDown, kR1});
    EXPECT_EQ(9, g_shop_cursor);
    // A page move stops on the last row.
    idle(4);
    frame(kR1);
    idle(4);
    frame(kR1);
    EXPECT_EQ(19, g_shop_cursor);
    // Row 9 lies below the shown rows: the list glided to show it on the seventh.
    idle(4);
    // Rows are 16 high and the seventh shown row starts at 96, so row 19 at 304 needs a scroll of
    // 208.
    EXPECT_EQ(16 * 19 - 96, g_shop_scroll_y);
}

TEST_F(ShopTest, EveryButtonOfAWordActsInTheListsOrder) {
    // From the first of three rows with a quantity of 2: the moves, then the quantity, then confirm and
    // cancel, each once in the one word. A move sets the quantity back to 1 before Left or Right sizes it.
    struct Case {
        const char *name;
        int32_t word;
        int32_t cursor, quantity;
        bool prompt, leaving;
        std::vector<int32_t> sounds;
        int32_t bought;  // after a Yes in the prompt the word opened
    };
    const Case cases[] = {
        {"right and cross raise the quantity, then ask", kRight | kCross, 0, 3, true, false, {125}, 3},
        {"left and cross lower it, then ask", kLeft | kCross, 0, 1, true, false, {125}, 1},
        {"down and cross ask for the next row", kDown | kCross, 1, 1, true, false, {125}, 1},
        {"down and right size the next row", kDown | kRight, 1, 2, false, false, {125, 125}, 0},
        {"up wraps to the last row and down comes back", kUp | kDown, 0, 1, false, false, {125}, 0},
        {"left and right undo each other", kLeft | kRight, 0, 2, false, false, {125, 125}, 0},
        {"a page down stops on the last row, then right", kR1 | kRight, 2, 2, false, false, {125, 125}, 0},
        {"a page up and a page down", kL1 | kR1, 0, 1, false, false, {125}, 0},
        {"right, then circle leaves", kRight | kCircle, 0, 3, false, true, {125, 127}, 0},
        {"cross asks and circle leaves", kCross | kCircle, 0, 2, true, true, {127}, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        save().money = 1000;
        open_buying({{kItem, 0, 5}, {kItem + 1, 0, 5}, {kItem + 2, 0, 5}});
        idle(kOpeningFrames);
        // Raises the quantity to 2, so that a case can tell a lowered, a raised and a reset
        // quantity apart. "Down and right", for example, goes from 2 to 1 with the move and back
        // to 2 with Right.
        frame(kRight);
        // Drops the sound of that press; the case lists only what its own word plays.
        FieldServices::get().clear();
        frame(c.word);
        EXPECT_EQ(c.cursor, g_shop_cursor) << c.name;
        EXPECT_EQ(c.quantity, g_shop_quantity) << c.name;
        EXPECT_EQ(c.prompt, g_shop_prompt_active != 0) << c.name;
        EXPECT_EQ(c.leaving, g_shop_windows[kesh::shop::kMoneyWindow].state() == SHOP_WINDOW_CLOSING) << c.name;
        EXPECT_EQ(c.sounds, sounds()) << c.name;
        // When the same word also leaves, the shop is closing and its prompt is not answered.
        if (c.prompt && !c.leaving) {
            idle(kOpeningFrames);
            frame(kCross);
            EXPECT_EQ(c.bought, save().item_counts[kItem + c.cursor]) << c.name;
        }
    }
}

TEST_F(ShopTest, APromptWordTogglesBeforeItAnswers) {
    struct Case {
        const char *name;
        int32_t word;
        int32_t bought;
        std::vector<int32_t> sounds;
    };
    // The prompt starts on Yes. Right moves it to No with sound 125, then cross in the same word
    // answers No with 127, and nothing is bought. A purchase plays 180.
    const Case cases[] = {
        {"cross answers yes", kCross, 1, {180}},
        {"right and cross answer the no it toggled to", kRight | kCross, 0, {125, 127}},
        {"up and circle toggle, then cancel", kUp | kCircle, 0, {125, 127}},
    };
    for (const Case &c : cases) {
        SetUp();
        save().money = 1000;
        open_buying({{kItem, 0, 5}});
        idle(kOpeningFrames);
        frame(kCross);
        idle(kOpeningFrames);
        // Leaves out the sounds made while the prompt was being opened.
        FieldServices::get().clear();
        frame(c.word);
        EXPECT_EQ(0, g_shop_prompt_active) << c.name;
        EXPECT_EQ(c.bought, save().item_counts[kItem]) << c.name;
        EXPECT_EQ(c.sounds, sounds()) << c.name;
    }
}

TEST_F(ShopTest, SellingTwoWeaponsThenLeavingCompactsOnceAndABuyFillsTheHoles) {
    kesh::test::shop_fill_inventory(4);
    open_selling();
    ASSERT_EQ(4, g_shop_entry_count);
    trade(1);
    // The first record was sold at 100 and its row stays, so Down is needed to reach the second,
    // which sells at 101.
    frame(kDown);
    frame(kCross);
    idle(kOpeningFrames);
    frame(kCross);
    EXPECT_EQ(2, present_records());
    // Rows refer to records by position, so the holes stay until the player leaves; closing them
    // earlier would make later rows point at other weapons.
    EXPECT_EQ(0, shop_test::g_compactions);
    EXPECT_EQ(uint32_t{100 + 101}, save().money);
    frame(kCircle);
    EXPECT_EQ(1, shop_test::g_compactions);
    // Starts at 1 for the circle frame above. The frame that finally reports the end is not
    // counted.
    int32_t closing_frames = 1;
    while (frame() == 0) {
        ++closing_frames;
        ASSERT_LT(closing_frames, 20);
    }
    EXPECT_EQ(8, closing_frames);
    EXPECT_EQ(1, shop_test::g_compactions);
    // W0 and W1 were sold, so the two left have moved to the front in their old order. Three bytes
    // are compared to include the ending zero.
    EXPECT_EQ(0, std::memcmp(save().items[0].name, "W2", 3));
    EXPECT_EQ(0, std::memcmp(save().items[1].name, "W3", 3));
    EXPECT_EQ(127, sounds().back());
    EXPECT_EQ(1u, FieldServices::get().of("text_windows_reset").size());
}

TEST_F(ShopTest, ABuyAfterASaleKeepsTheRecordsAfterTheHole) {
    kesh::test::shop_fill_inventory(100);
    save().items[3].name[0] = 0;  // sold in this visit, not compacted
    save().items[7].name[0] = 0;
    save().money = 10000;
    open_buying({{ShopEntry::kEquipmentBit, 0, 10}});
    // Three are asked for but only two records are free, so the trade is cut to two: they cost 20
    // and the reduced notice appears. The new weapons go into holes 3 and 7, and their neighbours
    // W4 and W8 must not move.
    trade(3);
    EXPECT_EQ(0, std::memcmp(save().items[3].name, "NEW", 4));
    EXPECT_EQ(0, std::memcmp(save().items[4].name, "W4", 3));
    EXPECT_EQ(0, std::memcmp(save().items[7].name, "NEW", 4));
    EXPECT_EQ(0, std::memcmp(save().items[8].name, "W8", 3));
    EXPECT_EQ(uint32_t{10000 - 20}, save().money);
    EXPECT_EQ(kesh::shop::kNoticeReduced, notice_seen_);
}

TEST_F(ShopTest, TheSellListTakesEquipmentFirstAndStopsAtItsRows) {
    kesh::test::shop_fill_inventory(100);
    // Every item is owned, which gives more rows than the list can hold.
    std::fill(std::begin(save().item_counts), std::end(save().item_counts), 2);
    open_selling();
    EXPECT_EQ(kShopListRows, g_shop_entry_count);
    // The 100 weapons take rows 0 to 99, so item 0 is on row 100 and item 235 on row 335.
    EXPECT_EQ(ShopEntry::kEquipmentBit + 99, g_shop_entries[99].id);
    EXPECT_EQ(100 + 99, g_shop_entries[99].price);
    EXPECT_EQ(0, g_shop_entries[100].id);
    EXPECT_EQ(kesh::test::shop_sell_price(235), g_shop_entries[335].price);
}

TEST_F(ShopTest, NothingToSellDrawsNoRowsAndConfirmDoesNothing) {
    open_selling();
    ASSERT_EQ(0, g_shop_entry_count);
    idle(kOpeningFrames);
    frames({kDown, kCross, kRight});
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(0, g_shop_prompt_active);
    frame();
    // ClearOTagR links the table backwards, so reading a frame starts from its last entry.
    const auto drawn = kesh::test::read_frame(&s_half.ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
    EXPECT_TRUE(kesh::test::with_code(drawn, 0x60).empty());
    EXPECT_TRUE(kesh::test::with_code(drawn, 0x62).empty());
}

TEST_F(ShopTest, AFrameDrawsInsideItsBufferWithTheBarAndTheCursor) {
    save().money = 12000000;
    // Eight rows are one more than the seven shown, so the list has something to scroll and draws
    // its bar and arrow.
    std::vector<ShopEntry> rows(8, ShopEntry{kItem, 0, 5});
    open_buying(rows);
    idle(kOpeningFrames + 1);
    for (const uint8_t *buffer : {s_work, s_work + sizeof(ShopPacketBuffer)}) {
        const auto *b = reinterpret_cast<const ShopPacketBuffer *>(buffer);
        // The cursor must stay between the start and the end of the packet area in both halves;
        // past the end, packets would overwrite what follows.
        EXPECT_GE(b->prim_cursor, b->packets);
        EXPECT_LE(b->prim_cursor, b->packets + ShopPacketBuffer::kPacketBytes);
    }
    const auto drawn = kesh::test::read_frame(&s_half.ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
    const auto tiles = kesh::test::with_code(drawn, 0x60);
    const auto bars = kesh::test::with_code(drawn, 0x62);
    EXPECT_FALSE(tiles.empty());
    EXPECT_FALSE(bars.empty());
    std::vector<int32_t> numbers;
    for (const auto &c : FieldServices::get().of("arrow")) {
        numbers.push_back(c.c);
    }
    // Checked first because all_of is true for an empty list. With the list at its top, no arrow
    // may point up.
    EXPECT_FALSE(numbers.empty());
    EXPECT_TRUE(std::all_of(numbers.begin(), numbers.end(), [](int32_t up) { return up == 0; }));
    bool capped = false;
    for (const auto &c : FieldServices::get().of("number")) {
        // Money of 12000000 is shown as 10000000, the largest amount drawn.
        capped = capped || c.text == "10000000";
    }
    EXPECT_TRUE(capped);
}

TEST_F(ShopTest, AMissingFrameHalfStopsTheField) {
    // The exit ends the whole process, so GoogleTest runs the call in a child and checks its exit
    // code and error text.
    EXPECT_EXIT(kesh_native_shop_update(nullptr), ::testing::ExitedWithCode(3), "SHOP frame missing");
}

}  // namespace
