// The menu operations: the dispatch over the table, the golem, logic-block and sub-screen operations on 32-byte
// local blocks, workshop results and saved golems, and the limits each checks.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "src/cd/resource_table.h"
#include "tests/field_menus/menu_fakes.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

namespace menu_test {
namespace {

using kesh::test::FieldCall;

// Exercises the menu operations through the state they share: a test sets up the saved game, the
// script's local block and the gosub results, runs an operation, then reads back the saved game,
// menu variables, recorded calls and diagnostic words. Operations are called directly or through
// field_run_menu_op, which needs the table entry installed first because SetUp empties the table.
// Golem number 3 stands for no golem throughout. Tests with several parts call SetUp again between
// them, so that leftovers from one part can't satisfy the next.
struct Diagnostic {
    uint16_t status, code, arg0, arg1;
    bool operator==(const Diagnostic &) const = default;
};

Diagnostic diagnostic() {
    return {g_game_diagnostic_status, g_game_diagnostic_code, g_game_diagnostic_arg0, g_game_diagnostic_arg1};
}

// Stays -1 until the table entry runs, which is how the dispatch test sees that a refused number
// ran nothing.
int s_ran = -1;
void entry_95() { s_ran = 95; }

// A local block written by a script: bytes at their offsets.
struct Locals {
    // Starts zeroed, so an offset that isn't set reads as 0; a block with no slot written selects
    // slot 0.
    std::array<uint8_t, kFieldMenuLocalBytes> bytes{};
    Locals &s32(size_t at, int32_t v) { return put(at, &v, 4); }
    Locals &s16(size_t at, int16_t v) { return put(at, &v, 2); }
    Locals &u8(size_t at, uint8_t v) { return put(at, &v, 1); }
    // Copies without a bounds check: offset plus size must stay within kFieldMenuLocalBytes.
    Locals &put(size_t at, const void *v, size_t n) {
        std::memcpy(bytes.data() + at, v, n);
        return *this;
    }
    // Replaces the whole block, so values from an earlier install don't survive a later one.
    void install() const { std::memcpy(g_field_runtime_context.locals(), bytes.data(), bytes.size()); }
};

// The offset is a template argument, so a use inside an EXPECT macro needs extra parentheses; the
// comma would otherwise split the macro's arguments.
template <typename T, size_t at>
T local() {
    return field_menu_local<T, at>();
}

// Clears the whole name field first, so a shorter name leaves no tail of the old one. The name
// must be shorter than the field for a terminating zero to remain.
template <typename Record>
void name_item(Record &item, const char *name) {
    std::memset(item.name, 0, sizeof item.name);
    std::memcpy(item.name, name, std::strlen(name));
}

class MenuOpsTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        std::fill(std::begin(g_field_menu_ops), std::end(g_field_menu_ops), nullptr);
        s_ran = -1;
        SavedGameLayout &s = saved();
        // With 3 in all slots and as the joined golem, a test begins with no golem and names just
        // the ones it needs.
        std::fill(std::begin(s.golem_order), std::end(s.golem_order), 3);
        s.joined_golem = 3;
        s.golem_display_order = 0x24;  // roles 0, 1, 2 at positions 0, 1, 2
    }
    SavedGameLayout &game() { return saved(); }
};

TEST_F(MenuOpsTest, TheDispatchRunsTheTablesEntryAndRefusesOtherNumbers) {
    g_field_menu_ops[95] = entry_95;
    field_run_menu_op(95);
    EXPECT_EQ(95, s_ran);
    EXPECT_EQ((Diagnostic{0, 0, 0, 0}), diagnostic());
    // 96 is the first number past the last entry, 95. The number is recorded in 16 bits, so -1 is
    // expected as 0xFFFF.
    for (const int32_t op : {96, -1, 1000, 7}) {
        SCOPED_TRACE(op);
        s_ran = -1;
        field_run_menu_op(op);
        EXPECT_EQ(-1, s_ran);
        EXPECT_EQ((Diagnostic{0x8002, static_cast<uint16_t>(op), 0, 0}), diagnostic()) << "7 is an empty entry";
    }
}

TEST_F(MenuOpsTest, OperationsOutsideTheirLimitsRecordTheirNumberAndChangeNothing) {
    // The number serves both as the table index the operation is installed at and as the code
    // expected in the diagnostic. The set function runs after SetUp and should break one limit,
    // leaving the rest of the state valid.
    struct Case {
        const char *name;
        FieldMenuOperation op;
        int32_t number;
        std::function<void(SavedGameLayout &)> set;
        Diagnostic expected;
    } cases[] = {
        {"create in slot 3", field_menu_create_golem, 3, [](SavedGameLayout &) { Locals().s32(0, 3).install(); },
         {0x8002, 3, 3, 0}},
        {"create from an index past the inventory", field_menu_create_golem, 3,
         [](SavedGameLayout &) {
             // The first choice, item 4, is valid and named below; the second, 100, is one past
             // the last item, 99. The expected arguments are the bad index and its place in the
             // list, 1. As the saved game must be unchanged, the valid choice may not be consumed
             // before the bad one is found.
             g_gosub_result_count = 2;
             g_gosub_result_values[0] = 4;
             g_gosub_result_values[1] = 100;
         },
         {0x8002, 3, 100, 1}},
        {"dismiss a slot without a golem", field_menu_dismiss_golem, 9, [](SavedGameLayout &) {},
         {0x8002, 9, 0, 3}},
        {"dismiss a negative slot", field_menu_dismiss_golem, 9,
         [](SavedGameLayout &) { Locals().s32(0, -1).install(); }, {0x8002, 9, 0xFFFF, 0}},
        {"name a slot's golem 5", field_menu_publish_golem_name, 10,
         [](SavedGameLayout &s) { s.golem_order[0] = 5; }, {0x8002, 10, 0, 5}},
        {"palette of material 95", field_menu_set_golem_palette, 21,
         [](SavedGameLayout &s) {
             // The slot holds a real golem, so the material is the one thing wrong. 95 and 133 lie
             // just outside 96 to 132, whose two ends the palette test accepts.
             s.golem_order[0] = 1;
             g_gosub_result_values[0] = 95;
         },
         {0x8002, 21, 95, 0}},
        {"palette of material 133", field_menu_set_golem_palette, 21,
         [](SavedGameLayout &s) {
             s.golem_order[0] = 1;
             g_gosub_result_values[0] = 133;
         },
         {0x8002, 21, 133, 0}},
        {"class of golem -1", field_menu_set_golem_class, 29, [](SavedGameLayout &s) { s.joined_golem = -1; },
         {0x8002, 29, 0xFFFF, 0}},
        {"class over block id 60", field_menu_set_golem_class, 29,
         [](SavedGameLayout &s) {
             s.joined_golem = 1;
             s.logic_block_count = 2;
             s.logic_blocks[1].set_id(60);
             s.logic_blocks[1].set_logic_type(1);
             s.logic_blocks[1].set_placed(true);
         },
         {0x8002, 29, 60, 1}},
        {"failure rate of golem 3", field_menu_clear_golem_failure_rate, 47, [](SavedGameLayout &) {},
         {0x8002, 47, 3, 0}},
        {"block id 58", field_menu_add_logic_block, 30, [](SavedGameLayout &) { Locals().s16(28, 58).install(); },
         {0x8002, 30, 58, 0}},
        {"swap with no golem joined", field_menu_swap_golem_order, 25,
         [](SavedGameLayout &s) {
             // Golem 2 is joined but stands in no slot, so there is no position to swap. The
             // diagnostic carries the golem and the untouched packed order, 0x24.
             s.joined_golem = 2;
             s.golem_order[0] = 1;
         },
         {0x8002, 25, 2, 0x24}},
        {"swap over roles that are no permutation", field_menu_swap_golem_order, 25,
         [](SavedGameLayout &s) {
             // Here the joined golem does have a slot, but a packed order of 0 unpacks to roles 0,
             // 0, 0, so the order itself is refused.
             s.joined_golem = 2;
             s.golem_order[1] = 2;
             s.golem_display_order = 0;
         },
         {0x8002, 25, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        name_item(game().items[4], "Hammer");
        c.set(game());
        // Taken after the case's own edits, so the comparison below sees just what the operation
        // writes. A refusal halfway through an update would show up here.
        const SavedGameLayout before = game();
        const std::array<uint8_t, 64> words_before = [] {
            std::array<uint8_t, 64> w{};
            std::memcpy(w.data(), g_field_runtime_context.script_words, w.size());
            return w;
        }();
        g_field_menu_ops[c.number] = c.op;
        field_run_menu_op(c.number);
        EXPECT_EQ(c.expected, diagnostic());
        EXPECT_EQ(0, std::memcmp(&before, &game(), sizeof before)) << "the saved game is unchanged";
        EXPECT_EQ(0, std::memcmp(words_before.data(), g_field_runtime_context.script_words, words_before.size()));
        EXPECT_TRUE(field().named("field_upload_golem_palettes").empty());
        EXPECT_TRUE(streams().empty());
    }
}

TEST_F(MenuOpsTest, CreatingAGolemTakesAFreeRecordAndUpToFourChosenItems) {
    for (int i = 0; i < 6; ++i) {
        name_item(game().items[i], ("Item" + std::to_string(i)).c_str());
    }
    // The joined golem isn't involved: slot 0 is open, so golem 2 moves there from slot 1 and the
    // new golem 1 takes slot 1, giving 2, 1, 3.
    game().golem_order[1] = 2;  // records 2 is taken: 1 is the first free of 2, 1, 0
    game().golems_created = 199;
    game().golem_count.set_count(1);
    game().golem_count.set_last_left(2);
    Locals().s32(0, 1).install();  // slot 1 holds golem 2, which moves to the first open slot
    g_gosub_result_count = 6;
    for (int i = 0; i < 6; ++i) {
        // The choices run 5, 4, 3, 2, 1, 0. The first four fill the golem's source items in that
        // order; the last two are ignored and their items stay.
        g_gosub_result_values[i] = 5 - i;
    }
    // A leftover in the last source item, which the fourth choice, Item2, has to replace
    // completely.
    name_item(game().golem_records[1].source_items[3], "Old");
    field_menu_create_golem();
    EXPECT_EQ((std::array<uint8_t, 3>{2, 1, 3}), (std::array<uint8_t, 3>{game().golem_order[0], game().golem_order[1],
                                                                         game().golem_order[2]}));
    EXPECT_EQ(200, game().golems_created);
    EXPECT_EQ(2u, game().golem_count.count());
    EXPECT_EQ(2u, game().golem_count.last_left());
    const GolemRecord &golem = game().golem_records[1];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ("Item" + std::to_string(5 - i), reinterpret_cast<const char *>(golem.source_items[i].name)) << i;
    }
    // Items 2..5 went into the golem; 0 and 1 stay, compacted to the front.
    EXPECT_STREQ("Item0", reinterpret_cast<const char *>(game().items[0].name));
    EXPECT_STREQ("Item1", reinterpret_cast<const char *>(game().items[1].name));
    EXPECT_FALSE(game().items[2].present());
    EXPECT_EQ(1u, field().named("field_upload_golem_palettes").size());
    EXPECT_NE(0x8002, g_game_diagnostic_status);
}

TEST_F(MenuOpsTest, CreatingAGolemKeepsItsLimits) {
    // All three records named: nothing changes, not even the count of golems made.
    std::memcpy(game().golem_order, "\x00\x01\x02", 3);
    game().golems_created = 5;
    field_menu_create_golem();
    EXPECT_EQ(5, game().golems_created);
    EXPECT_TRUE(field().named("field_upload_golem_palettes").empty());

    SetUp();
    // Both counters start at their ceilings: the golem is still created, while the total stays at
    // 200 and the current count at 3. With no record taken, record 2 is used first and goes into
    // slot 0.
    game().golems_created = 200;
    game().golem_count.set_count(3);
    g_gosub_result_count = 1;
    g_gosub_result_values[0] = 0;
    name_item(game().items[0], "Iron");
    name_item(game().golem_records[2].source_items[1], "Left over");
    field_menu_create_golem();
    EXPECT_EQ(2, game().golem_order[0]);
    EXPECT_EQ(200, game().golems_created);
    EXPECT_EQ(3u, game().golem_count.count());
    EXPECT_STREQ("Iron", reinterpret_cast<const char *>(game().golem_records[2].source_items[0].name));
    EXPECT_FALSE(game().golem_records[2].source_items[1].present()) << "the items not chosen are emptied";
    EXPECT_FALSE(game().items[0].present());
}

TEST_F(MenuOpsTest, DismissingAGolemGivesBackItsMaterialsWhileThereIsRoom) {
    game().golem_order[2] = 0;
    game().golem_count.set_count(1);
    Locals().s32(0, 2).install();
    GolemRecord &golem = game().golem_records[0];
    name_item(golem, "Golem");
    name_item(golem.source_items[0], "Copper");
    name_item(golem.source_items[2], "Tin");
    name_item(golem.source_items[3], "Lead");
    // Fills items 0 to 98 and leaves 99 empty. Of the golem's three materials just the first,
    // Copper, fits; the dismissal still goes through and the other two are not given back.
    for (size_t i = 0; i + 1 < SavedGameLayout::kItems; ++i) {
        name_item(game().items[i], "Full");
    }
    game().logic_block_count = 3;
    // Blocks 0 and 2 belong to the dismissed golem 0 and block 1 to golem 1. Dismissing resets a
    // block's owner to 3 and takes it off the board, but must leave another golem's block alone.
    for (int i = 0; i < 3; ++i) {
        game().logic_blocks[i].set_logic_type(i == 1 ? 1 : 0);
        game().logic_blocks[i].set_placed(true);
    }
    field_menu_dismiss_golem();
    EXPECT_STREQ("Copper", reinterpret_cast<const char *>(game().items[99].name)) << "one record was free";
    EXPECT_EQ(0, golem.name[0]);
    EXPECT_EQ(3, game().golem_order[2]);
    EXPECT_EQ(0u, game().golem_count.count());
    EXPECT_EQ(3u, game().logic_blocks[0].logic_type());
    EXPECT_FALSE(game().logic_blocks[0].placed());
    EXPECT_EQ(1u, game().logic_blocks[1].logic_type());
    EXPECT_TRUE(game().logic_blocks[1].placed());
}

TEST_F(MenuOpsTest, RefreshingTheOrderMakesTheRolesAPermutation) {
    // Roles are packed two bits each, lowest pair first. 0x05 unpacks to 1, 1, 0, and the repeated
    // 1 becomes the missing 2. 0x3F holds 3 three times, which is no role, and becomes 2, 0, 1.
    // 0x12 is already a permutation and stays. 0xE4 holds 0, 1, 2 with the top two bits set, so
    // just those bits are cleared.
    struct Case {
        uint8_t display_order;
        std::array<uint32_t, 3> roles;
    } cases[] = {{0x00, {0, 1, 2}}, {0x3F, {2, 0, 1}}, {0x05, {1, 2, 0}}, {0xE4, {0, 1, 2}}, {0x12, {2, 0, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.display_order));
        SetUp();
        game().golem_display_order = c.display_order;
        field_menu_refresh_golem_order();
        const uint8_t packed = game().golem_display_order;
        // Shifts bind tighter than the mask, so each term moves its pair down before keeping two
        // bits.
        EXPECT_EQ(c.roles, (std::array<uint32_t, 3>{packed & 3u, packed >> 2 & 3u, packed >> 4 & 3u}));
        EXPECT_EQ(0, packed >> 6);
    }
}

TEST_F(MenuOpsTest, RefreshingTheOrderPublishesEachSlotsStatus) {
    std::memcpy(game().golem_order, "\x01\x03\x02", 3);
    game().joined_golem = 2;
    game().golem_display_order = 0x12;  // roles at positions 2, 0, 1
    Locals().s32(0, 2).install();
    field_menu_refresh_golem_order();
    const FieldGolemMenuVars &v = field_menu_vars().golem;
    EXPECT_EQ(1, v.slot_status[0]) << "a slot holding another golem names it";
    // 6 is 4 + 2: in the unpacked order 2, 0, 1, the number of slot 1 stands at position 2. In the
    // same way the number of the selected slot 2 stands at position 0, the value expected for
    // order_position.
    EXPECT_EQ(6, v.slot_status[1]) << "an open slot: 4 + the role at its position";
    EXPECT_EQ(3, v.slot_status[2]) << "the joined golem's slot";
    EXPECT_EQ(0, v.order_position) << "the role at position 2";
    EXPECT_EQ(2, v.detail);
}

TEST_F(MenuOpsTest, SwappingMovesTheJoinedGolemsPosition) {
    std::memcpy(game().golem_order, "\x00\x03\x01", 3);
    game().joined_golem = 1;
    game().golem_display_order = 0x24;
    Locals().s32(0, 0).install();
    field_menu_swap_golem_order();
    // A reference into the live menu variables, so after the second swap it shows the new values
    // without being fetched again.
    const FieldMenuSwapVars &swap = field_menu_view<FieldMenuSwapVars>();
    EXPECT_EQ(0, swap.selected_position);
    EXPECT_EQ(2, swap.active_slot);
    // 0x24 unpacks to 0, 1, 2. Trading the first and last gives 2, 1, 0, packed as 2 + (1 << 2) +
    // (0 << 4) = 6.
    EXPECT_EQ(0x06, game().golem_display_order) << "roles 0 and 2 trade positions 0 and 2";

    Locals().s32(0, 2).install();
    field_menu_swap_golem_order();
    // Selecting the joined golem's own slot leaves nothing to trade: both words read 3 and the
    // order keeps its value.
    EXPECT_EQ(3, swap.selected_position) << "the joined golem's own slot";
    EXPECT_EQ(3, swap.active_slot);
    EXPECT_EQ(0x06, game().golem_display_order);
}

TEST_F(MenuOpsTest, AddingLogicBlocks) {
    game().logic_block_count = 2;
    // Starting from all ones shows which bits an add rewrites: the low 17 change to the new
    // block's fields, and the rest must come through as ones.
    game().logic_blocks[2].word = 0xFFFFFFFF;
    // The inputs are wider than their fields, so the excess high bits must be dropped: 0x1C5 gives
    // id 5, 0x37 gives level 7 and 0x2A gives shape 10. The new block's owner is 3, meaning no
    // golem.
    Locals().s16(28, 0x1C5).s16(26, 0x37).s16(24, 0x2A).install();
    field_menu_add_logic_block();
    const LogicBlock &added = game().logic_blocks[2];
    EXPECT_EQ(3, game().logic_block_count);
    EXPECT_EQ(3u, added.logic_type());
    EXPECT_EQ(5u, added.id());
    EXPECT_EQ(7u, added.level());
    EXPECT_EQ(10u, added.shape());
    EXPECT_FALSE(added.placed());
    EXPECT_EQ(0xFFFE0000u, added.word & 0xFFFE0000u) << "rotation and grid position are kept";

    // 40 blocks is the limit. Adding another leaves the count as it is, and the full check then
    // answers 1.
    game().logic_block_count = 40;
    field_menu_add_logic_block();
    EXPECT_EQ(40, game().logic_block_count);
    field_menu_check_logic_blocks_full();
    EXPECT_EQ(1, field_menu_vars().golem.result);

    // 255 is not treated as a block id: it empties the list by setting the count to 0. An id such
    // as 58 is refused with a diagnostic instead.
    Locals().s16(28, 255).install();
    field_menu_add_logic_block();
    EXPECT_EQ(0, game().logic_block_count);
    field_menu_check_logic_blocks_full();
    EXPECT_EQ(0, field_menu_vars().golem.result);
}

TEST_F(MenuOpsTest, AGolemsClassTakesOffTheBlocksItCannotHold) {
    game().joined_golem = 1;
    game().golem_order[0] = 1;
    // Class table: block 4 needs class 2, block 5 class 3, block 6 any.
    std::memset(g_field_logic_block_classes, 0, sizeof g_field_logic_block_classes);
    // The table has four bytes per block id, so block 4's class is at 16 and block 5's at 20.
    // Block 6 keeps 0, which fits any class.
    g_field_logic_block_classes[16] = 2;
    g_field_logic_block_classes[20] = 3;
    game().logic_block_count = 4;
    const uint32_t ids[] = {4, 5, 6, 5};
    const uint32_t owners[] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        game().logic_blocks[i].set_id(ids[i]);
        game().logic_blocks[i].set_logic_type(owners[i]);
        game().logic_blocks[i].set_placed(true);
    }
    Locals().s16(28, 2).install();
    field_menu_set_golem_class();
    // The class is stored twice, in character 2 and in the golem's own record, and the two must
    // agree.
    EXPECT_EQ(2, game().characters[2].info.actions.variant);
    EXPECT_EQ(2u, game().golem_records[1].logic_layout.logic_class());
    EXPECT_TRUE(game().logic_blocks[0].placed()) << "needs the new class";
    EXPECT_FALSE(game().logic_blocks[1].placed()) << "needs another class";
    EXPECT_EQ(3u, game().logic_blocks[1].logic_type());
    EXPECT_TRUE(game().logic_blocks[2].placed()) << "any class";
    EXPECT_TRUE(game().logic_blocks[3].placed()) << "another golem's";

    // A joined golem of 3 is an ordinary state, so the operation returns quietly without a
    // diagnostic. The -1 in the limits test is refused.
    SetUp();
    game().joined_golem = 3;
    Locals().s16(28, 2).install();
    field_menu_set_golem_class();
    EXPECT_EQ(0, game().characters[2].info.actions.variant) << "no golem joined: nothing";
    EXPECT_EQ(0, g_game_diagnostic_status);
}

TEST_F(MenuOpsTest, SmallGolemOperationsPublishTheirValues) {
    GolemRecord &golem = game().golem_records[2];
    // Leaves no terminating zero in the name, and the byte set next follows it with an X. Reading
    // the name as a plain C string would run on into that X, so the published text must be cut by
    // length.
    std::memset(golem.name, 'G', sizeof golem.name);  // a name that fills its bytes
    golem.reserved_21 = 'X';
    golem.logic_layout.set_logic_class(6);
    name_item(golem.source_items[1], "Bolt");
    name_item(golem.source_items[3], "Nut");
    game().golem_order[1] = 2;
    // Selects slot 1 for the calls that follow, until another block is installed below.
    Locals().s32(0, 1).install();

    field_menu_classify_golem_slot();
    // The state depends on the slot and the joined golem: 4 for a golem that isn't joined, 3 for
    // the joined one, 2 for an open slot while some golem is joined, and 1 for an open slot with
    // none joined. The later calls step through the other three.
    EXPECT_EQ(4, field_menu_vars().golem.state);
    field_menu_load_golem_class();
    EXPECT_EQ(2, field_menu_vars().golem.slot_status[0]);
    EXPECT_EQ(6, field_menu_vars().golem.detail);
    field_menu_publish_golem_name();
    ASSERT_EQ(1u, field().named("field_set_text_macro").size());
    EXPECT_EQ(std::string(21, 'G'), reinterpret_cast<const char *>(field().named("field_set_text_macro")[0].args[1]))
        << "cut at its 21 bytes";
    field_menu_publish_golem_items();
    // Source items 1 and 3 are named, so two are counted. They are published to text macros 0 and
    // 1 without gaps, not under their own indexes.
    EXPECT_EQ(2, field_menu_vars().golem.result);
    const std::vector<FieldCall> macros = field().named("field_set_text_macro");
    ASSERT_EQ(3u, macros.size());
    EXPECT_EQ((std::vector<int64_t>{0, 0, 1}), (std::vector<int64_t>{macros[0].args[0], macros[1].args[0], macros[2].args[0]}));
    EXPECT_STREQ("Bolt", reinterpret_cast<const char *>(macros[1].args[1]));
    EXPECT_STREQ("Nut", reinterpret_cast<const char *>(macros[2].args[1]));
    EXPECT_EQ(255, macros[0].args[2]);

    game().joined_golem = 2;
    field_menu_classify_golem_slot();
    EXPECT_EQ(3, field_menu_vars().golem.state);
    game().golem_order[1] = 3;
    field_menu_classify_golem_slot();
    EXPECT_EQ(2, field_menu_vars().golem.state);
    game().joined_golem = 3;
    field_menu_classify_golem_slot();
    EXPECT_EQ(1, field_menu_vars().golem.state);

    // 9 is no golem number, so the check puts it back to 3 and answers 0. Once character 2 has
    // type 3, the same call answers 2.
    game().joined_golem = 9;
    field_menu_check_golem_creation();
    EXPECT_EQ(3, game().joined_golem);
    EXPECT_EQ(0, field_menu_vars().golem.result);
    game().characters[2].info.set_type(3);
    field_menu_check_golem_creation();
    EXPECT_EQ(2, field_menu_vars().golem.result);

    // The saved group is the upper four bits of the count byte: 0xA2 gives 0x0A in local byte 18.
    game().golem_count.byte = 0xA2;
    field_menu_load_golem_saved_group();
    EXPECT_EQ(0x0A, (local<uint8_t, 18>()));

    // Both bytes at this offset are 1, which would read as 257 if taken as one 16-bit value; the
    // joined golem must become 1.
    Locals().s16(6, 0x0101).install();
    field_menu_set_active_golem();
    EXPECT_EQ(1, game().joined_golem);
    // The failure rate is also kept twice, in the character's instrument and in the golem record,
    // and clearing has to reach both.
    game().characters[2].instruments[0].derived.golem.failure_rate = 30;
    game().golem_records[1].failure_rate = 40;
    field_menu_clear_golem_failure_rate();
    EXPECT_EQ(0, game().characters[2].instruments[0].derived.golem.failure_rate);
    EXPECT_EQ(0, game().golem_records[1].failure_rate);
}

TEST_F(MenuOpsTest, AColourMaterialSetsTheGolemsPalette) {
    game().golem_order[0] = 0;
    // The slot index is the material minus 96, so material 96 reads entry 0 and 132 reads entry
    // 36. The stored 7 is used as it is, while 32 ends up as palette 0.
    g_field_golem_palette_slots[0] = 7;
    g_field_golem_palette_slots[36] = 32;
    for (const auto &[material, palette] : {std::pair{96, 7}, std::pair{132, 0}}) {
        g_gosub_result_values[0] = material;
        field_menu_set_golem_palette();
        EXPECT_EQ(palette, game().golem_records[0].palette);
        EXPECT_EQ(material, (local<int16_t, 8>()));
    }
    EXPECT_EQ(2u, field().named("field_upload_golem_palettes").size());
}

TEST_F(MenuOpsTest, SubScreenOperationsOpenTheirScreens) {
    g_field_gosub_color_material_sequence = {{9, 254, 0}};
    field_menu_choose_color_material();
    EXPECT_EQ((std::vector<int32_t>{9, 254, 0}), screens().gosub_screens);
    EXPECT_EQ(FIELD_MODAL_GOSUB, g_field_modal_state);

    SetUp();
    // A different state beforehand shows that opening the screen sets it. Local byte 1 arrives as
    // the second argument of carda_init; at(0) throws if that call wasn't recorded, so the test
    // fails cleanly.
    g_field_gosub_state = 2;
    Locals().u8(1, 1).install();
    field_menu_open_carda();
    EXPECT_EQ(kFieldGosubOpened, g_field_gosub_state);
    EXPECT_EQ(1, screens().named("carda_init").at(0).args[1]);

    SetUp();
    Locals().u8(30, 1).install();
    field_menu_restore_field_mode();
    EXPECT_EQ(1, g_field_niki_state);
    EXPECT_EQ(1, screens().named("niki_addhero_init").at(0).args[1]);

    SetUp();
    field_menu_edit_golem_logic();
    EXPECT_EQ((std::vector<int32_t>{CD_RES_GOLEM_BIN}), streams());

    g_field_gosub_state = 2;
    field_menu_clear_gosub_request();
    EXPECT_EQ(0, g_field_gosub_state);

    // A ring result of 0 or more is a choice: local 22 becomes 0 and local 20 takes the result.
    // With -1, local 22 becomes 1 and local 20 takes the cursor's entry instead, here 4.
    g_answers.ring_result = 3;
    field_menu_read_ring_selection();
    EXPECT_EQ(0, (local<int16_t, 22>()));
    EXPECT_EQ(3, (local<int16_t, 20>()));
    g_answers.ring_result = -1;
    g_answers.ring_cursor = 4;
    field_menu_read_ring_selection();
    EXPECT_EQ(1, (local<int16_t, 22>()));
    EXPECT_EQ(4, (local<int16_t, 20>()));
}

}  // namespace
}  // namespace menu_test
