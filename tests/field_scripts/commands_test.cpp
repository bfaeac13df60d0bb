// The script commands on the parameter block and the calculation operators.
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scripts/script_commands.h"
#include "script_fixture.h"
#include "src/core/random.h"
#include "tests/support/workshop_fixtures.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_script_services.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kesh::test {
namespace {

// The commands take their input from a parameter block and write their answers back over it, so a
// test fills the block with `command` and then reads it with `low` and `word`.
class ScriptCommands : public ScriptTest {
protected:
    // Runtime word 9 from its two halves, words 10 on from `words`; runs the command as owner 3.
    void command(int32_t number, uint16_t low, uint16_t high, std::initializer_list<int32_t> words = {}) {
        // Low half 9 and high half 2 pack into 0x00020009. Words that the caller does not pass
        // keep what they held before, which matters when a test runs several commands without
        // `SetUp` in between.
        int32_t *block = params();
        block[0] = static_cast<int32_t>(low | uint32_t{high} << 16);
        int i = 1;
        for (int32_t w : words) {
            block[i++] = w;
        }
        FieldActorRecord &r = scene_record(3, 3);
        // The commands work for the script that is current, so it has to be set before the call.
        g_field_script = &r.script;
        field_script_command(number, block);
    }
    static int32_t *params() { return reinterpret_cast<int32_t *>(g_field_runtime_context.script_words) + 9; }
    // Sign-extended from 16 bits: a stored 0xFFFF reads as -1, which is why the test for "none"
    // casts it back.
    static int32_t low() { return static_cast<int16_t>(params()[0] & 0xFFFF); }
    // Counts from the word after the packed one, so `word(0)` is the first of the `words` given to
    // `command`.
    static int32_t word(int i) { return params()[1 + i]; }

    // Object state `index` holds key `key`.
    static FieldObjectState &keyed_state(int index, int32_t key) {
        g_field_object_states[index].key = key;
        return g_field_object_states[index];
    }
};

TEST_F(ScriptCommands, TestAreaComparesThePointUnsigned) {
    struct Case {
        const char *name;
        uint16_t mode;
        std::initializer_list<int32_t> words;  // x, y, z, then the area
        int32_t inside;
    };
    // The point is compared in units of 256: x 0x1234 becomes 0x12 and z 0x0500 becomes 5. In mode
    // 0 the area runs from its corner over its size, so 0x10 with 2 reaches 0x12 and counts as
    // inside, while 0x10 with 1 ends at 0x11. In mode 1 the size goes both ways from the centre:
    // 0x13 with 1 covers 0x12 to 0x14.
    const Case cases[] = {
        {"mode 0 reaching the point", 0, {0x1234, 0, 0x0500, 0x10, 0x04, 2, 2}, 1},
        {"mode 0 one short", 0, {0x1234, 0, 0x0500, 0x10, 0x04, 1, 2}, 0},
        {"mode 1 around the centre", 1, {0x1234, 0, 0x0500, 0x13, 0x05, 1, 0}, 1},
        {"mode 1 a left edge below zero wraps past the point", 1, {0x1234, 0, 0x0500, 0x01, 0x05, 2, 0}, 0},
        {"mode 2 an absent actor at the origin", 2, {99, 0, 0, 0, 0, 0, 0}, 1},
        {"another mode", 7, {0, 0, 0, 5, 5, 0, 0}, 1},
    };
    for (const Case &c : cases) {
        SetUp();
        // The low half starts as 9, which is neither answer, so a command that wrote nothing would
        // fail the check.
        command(5, 9, c.mode, c.words);
        EXPECT_EQ(c.inside, low()) << c.name;
    }
}

TEST_F(ScriptCommands, ActorStatusReportsHealthInEighths) {
    struct Case {
        uint32_t current;
        uint32_t maximum;
        int32_t eighths;
    };
    // Eighths are rounded down: 30 * 8 / 100 = 2.4 gives 2. A maximum of 0 must give 0 and not
    // divide, and full health gives 8, not 7.
    for (const Case c : {Case{30, 100, 2}, Case{30, 0, 0}, Case{100, 100, 8}}) {
        SetUp();
        // Slot 4 holds key 20, and the command is given the key, so it has to search for the slot.
        FieldObjectState &state = keyed_state(4, 20);
        state.current_hp.word = c.current;
        state.maximum_hp = c.maximum;
        command(1, 20, 5);
        EXPECT_EQ(static_cast<int32_t>(c.current), word(0));
        EXPECT_EQ(c.eighths, word(2)) << c.current << "/" << c.maximum;
    }
    SetUp();
    command(1, 21, 5, {7, 7, 7});
    EXPECT_EQ(7, word(0)) << "no object state: the block stays";
}

TEST_F(ScriptCommands, OutOfRangeCommandsAndOperatorsRecordTheirNumber) {
    // 17 is refused at the upper end and -1 at the lower. The diagnostic keeps 16 bits, so -1
    // appears as 65535.
    for (int32_t number : {17, -1, 1000}) {
        SetUp();
        command(number, 0, 0);
        EXPECT_EQ(std::make_tuple(0x8001, 3, number & 0xFFFF, 0), diagnostic()) << number << ", as the diagnostic keeps it";
    }
    SetUp();
    EXPECT_EQ(0, field_script_calc(12, 5, 6));
    EXPECT_EQ(std::make_tuple(0x8001, 3, 12, 0), diagnostic());
}

TEST_F(ScriptCommands, CalculationOperators) {
    struct Case {
        int32_t op;
        int32_t left;
        int32_t right;
        int32_t value;
    };
    // Sums and products keep their low 32 bits: 0x10000 * 0x10001 is 0x100010000 and leaves
    // 0x10000. Division and remainder are unsigned: -2 / 2 is 0xFFFFFFFE / 2 = 0x7FFFFFFF, and -1
    // % 10 is 4294967295 % 10 = 5. A zero divisor gives -1 for the quotient and 0 for the
    // remainder. Operators 9 and 10 compare signed, picking -1 and 1 out of the same pair.
    const Case cases[] = {
        {0, 0x7FFFFFFF, 1, INT32_MIN}, {1, 0, 1, -1},  {2, 0x10000, 0x10001, 0x10000}, {3, -2, 2, 0x7FFFFFFF},
        {3, 5, 0, -1},                 {4, -1, 10, 5}, {4, 5, 0, 0},                   {5, 12, 10, 8},
        {6, 12, 10, 14},               {7, 12, 10, 6}, {9, -1, 1, -1},                 {10, -1, 1, 1},
        {11, 5, 6, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value, field_script_calc(c.op, c.left, c.right)) << c.op << " " << c.left << " " << c.right;
    }
    for (int i = 0; i < 200; ++i) {
        // The draw lies in 0 to 9 with both ends allowed. The unsigned cast makes a negative
        // result fail too.
        const auto r = static_cast<uint32_t>(field_script_calc(8, 9, 0));
        EXPECT_LE(r, 9u);
    }
    kesh_native_srand(7);
    const int raw = kesh_native_rand();
    // Seeded again so that both draws are the first after seed 7. A limit of -1 must hand back the
    // raw draw unreduced.
    kesh_native_srand(7);
    EXPECT_EQ(raw, field_script_calc(8, -1, 0));
}

TEST_F(ScriptCommands, NibbleTableReadsWithinItsResource) {
    Bytes cells(48 * 2, 0);
    // A row is 48 bytes and the buffer begins with row 2, so row 3, column 5 is (3 - 2) * 48 + 5.
    // The byte 0xA7 splits into low nibble 7 and high nibble 10.
    cells[48 + 5] = 0xA7;  // row 3, column 5
    install({EventScriptAssembler().ret()});
    place_scene_resources({scene_resource(19, cells)});
    struct Case {
        uint16_t column;
        uint16_t row;
        int32_t low;
        int32_t high;
    };
    // Row 1 lies before the cells, a far row past the resource and the scene data: both read 0.
    for (const Case c : {Case{5, 3, 7, 10}, Case{4, 3, 0, 0}, Case{5, 1, 0, 0}, Case{5, 9000, 0, 0}}) {
        // Both answer words start as -1, so an expected 0 must have been written by the command.
        command(6, c.column, c.row, {-1, -1});
        EXPECT_EQ(c.low, word(0)) << c.row;
        EXPECT_EQ(c.high, word(1)) << c.row;
    }
}

TEST_F(ScriptCommands, RecordQueryNamesTheNearestOrTheSecondNearest) {
    static FieldBattleContext battle{};
    // The context is static and outlives the test body, so it is cleared in case the test is
    // repeated in one process.
    std::memset(static_cast<void *>(&battle), 0, sizeof battle);
    g_field_battle = &battle;
    // The source, actor 20 at the origin; records of side 0x40 at distances 5, 3 and 9; one without hit points.
    const int32_t keys[] = {20, 21, 22, 23, 24};
    const int32_t xs[] = {0, 5 << 8, 3 << 8, 9 << 8, 1 << 8};
    for (int i = 0; i < 5; ++i) {
        FieldObjectState &state = keyed_state(3 + i, keys[i]);
        // The fifth record is the closest, at distance 1, but its zero hit points must keep it out
        // of the answer.
        state.current_hp.word = i == 4 ? 0 : 10;
        g_field_actors[3 + i].x = xs[i];
        g_field_actors[3 + i].z = 0;
        // The source is on another side than the mask asks for, so it cannot be found as its own
        // nearest at distance 0.
        battle.records[3 + i].side = i == 0 ? 0x80 : 0x40;
        battle.records[3 + i].meta.set_id(static_cast<uint32_t>(keys[i]));
        battle.records[3 + i].state = &state;
    }
    command(9, 20, 0, {0x40});
    EXPECT_EQ(22, low()) << "the nearest";
    // Bit 15 of the high half asks for the second nearest: of the distances 5, 3 and 9 that is 5,
    // which is key 21.
    command(9, 20, 0x8000, {0x40});
    EXPECT_EQ(21, low()) << "the second nearest";
    command(9, 20, 0, {0x01});
    EXPECT_EQ(0xFFFF, static_cast<uint16_t>(low())) << "none";
    command(9, 20, 1, {0x40});
    EXPECT_EQ(std::make_tuple(0x8001, 3, 1, 0), diagnostic()) << "no query 1";
    // Later tests must not find this battle through the global pointer.
    g_field_battle = nullptr;
}

TEST_F(ScriptCommands, WorkshopItemsRefuseWithoutChanging) {
    struct Case {
        const char *name;
        uint16_t operation;
        std::initializer_list<int32_t> args;
        int32_t result;
    };
    const Case cases[] = {
        {"no material of that kind", 1, {0, 3, 10}, 253},
        {"material out of range", 1, {0, 3, 64}, 254},
        {"a type out of range", 1, {0, 16, 10}, 255},
        {"no such item", 2, {5, 70}, 251},
        {"a level slot out of range", 3, {8, 1}, 255},
        {"an unknown operation", 9, {}, 255},
    };
    for (const Case &c : cases) {
        SetUp();
        // One piece of material 70 is in stock, so operation 2 fails for want of item 5 and not of
        // material. The stock must still be 1 after a refusal.
        g_field_game_state->item_counts[70] = 1;
        command(8, 0, c.operation, c.args);
        EXPECT_EQ(c.result, low()) << c.name;
        EXPECT_EQ(1, g_field_game_state->item_counts[70]) << c.name;
        EXPECT_FALSE(g_field_game_state->items[5].present()) << c.name;
    }
    load_resident_unit();  // the forged record gets its console address
    SetUp();
    g_field_game_state->item_counts[10] = 1;
    for (int i = 0; i < 4; ++i) {
        // A non-empty name marks a record as taken, so records 0 to 3 are full and 4 is the first
        // free one.
        g_field_game_state->items[i].name[0] = 'A';
    }
    command(8, 0, 1, {1, 3, 10});
    EXPECT_EQ(4, low()) << "the first free record";
    EXPECT_EQ(0, g_field_game_state->item_counts[10]) << "the command only tests the count: the forging takes one";
    const FieldItemInfo info = g_field_game_state->items[4].info;
    // The three arguments of the command come back as category 1, type 3 and material 10.
    EXPECT_EQ(std::make_tuple(1u, 3u, 10u), std::make_tuple(info.category(), info.item_type(), info.material()));
}

}  // namespace
}  // namespace kesh::test
