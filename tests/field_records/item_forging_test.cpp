// Forging and tempering: the staging operations, the slot chain, finishing, the pipeline's script order over
// the scene's tables (with the runner fake applying each script's edit), the written record and its key.
#include "game/src/overlays/field/records/item_forging.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "src/core/random.h"
#include "tests/field_records/workshop_fixture.h"
#include "tests/support/event_scripts.h"

#include <algorithm>

namespace kesh::test {
namespace {

// Checks how an item is built in the staging area: levels are bought from a point pool, special
// ids move through six slots, and finishing settles levels, flags and stats before the record is
// written. The first tests drive single staging operations; the later ones run the whole pipeline
// over placed tables, where the workshop fake applies an edit for a script and logs the order in
// which scripts ran. The staging area is shared, and the tests reset it before each item, as
// values left by one item would carry into the next.
class ItemForging : public WorkshopTest {
protected:
    // Each call resets the staging area, so a test takes the reference once per case and sets its
    // values through it afterwards.
    FieldItemStaging &staging() { return *field_reset_item_staging(); }
};

TEST_F(ItemForging, LevelsCostDoublingPointsAndARefundOfTheCostByte) {
    struct Case {
        const char *name;
        uint8_t cost;
        uint8_t level;
        int32_t pool;
        int32_t pool_after_raise;
        int32_t pool_after_lower;  // lowering again
    };
    // Raising charges the cost shifted left by the level, with a cost of 0 counted as 1: 1 << 3 =
    // 8 from 20 leaves 12. Lowering refunds the plain cost byte shifted by the level it returns
    // to, so cost 0 gives nothing back. In the third case 5 << 1 = 10 exceeds 9, the level stays
    // 1, and lowering it to 0 refunds 5 << 0 = 5, making 14.
    const Case cases[] = {
        {"cost 0 at level 3 is charged 8 and refunds 0", 0, 3, 20, 12, 12},
        {"cost 3 at level 2 costs 12 and refunds 12", 3, 2, 12, 0, 12},
        {"a pool short of the cost raises nothing", 5, 1, 9, 9, 14},
        {"a level past the pool's width is never paid", 1, 40, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const Case &c : cases) {
        FieldItemStaging &s = staging();
        s.levels[2] = {c.cost, c.level};
        s.pool = c.pool;
        field_raise_staged_level(2);
        EXPECT_EQ(c.pool_after_raise, s.pool) << c.name;
        // The level is taken after the raise, which may have been refused, so the check below
        // holds for both outcomes: lowering takes off one level, even from 40, where no refund
        // reaches the pool.
        const uint8_t raised = s.levels[2].level;
        field_lower_staged_level(2);
        EXPECT_EQ(c.pool_after_lower, s.pool) << c.name;
        EXPECT_EQ(raised - 1, s.levels[2].level) << c.name;
    }
    FieldItemStaging &s = staging();
    field_lower_staged_level(0);
    EXPECT_EQ(0, s.levels[0].level) << "level 0 stays";
    field_raise_staged_level(8);
    field_raise_staged_level(-1);
    EXPECT_EQ(0, s.pool) << "levels outside 0..7 are not touched";
}

TEST_F(ItemForging, CostTestsAndSlotReplacementFollowTheSlotClass) {
    FieldItemStaging &s = staging();
    s.pool = 5;
    s.slots[2] = 40;
    s.slots[3] = 40;
    s.slots[4] = 41;
    s.flags.set_slot_class(3);
    // The answer is -1 for yes and 0 for no. A cost equal to the pool can still be paid.
    EXPECT_EQ(-1, field_can_pay_staged_cost(5));
    EXPECT_EQ(0, field_can_pay_staged_cost(6));
    // 255 says that no slot was replaced, whether the pool is short or no slot holds the value;
    // otherwise the answer is the slot's index.
    EXPECT_EQ(255, field_replace_slot_value(6, 40, 7)) << "the pool is below the cost";
    EXPECT_EQ(3, field_replace_slot_value(5, 40, 7)) << "slot 4 first, then 3";
    EXPECT_EQ(7, s.slots[3]);
    // Slot 2 holds 40 as well, but the search runs downward and stops at the first match, so one
    // call replaces one slot.
    EXPECT_EQ(40, s.slots[2]);
    EXPECT_EQ(255, field_replace_slot_value(0, 99, 7)) << "none equal";
    EXPECT_EQ(5, s.pool) << "replacing charges nothing";
    s.flags.set_slot_class(0);
    EXPECT_EQ(-1, field_can_pay_staged_cost(1000)) << "class 0 makes every cost 0";
}

TEST_F(ItemForging, TheSlotChainPushesValuesOnAndPinsSlotFour) {
    struct Case {
        const char *name;
        std::array<uint8_t, 6> before;
        uint32_t flags;
        std::array<uint8_t, 6> after;
        int32_t answer;
    };
    const uint32_t keep_low = FieldStagingFlags::kKeepLowSlotBit;
    // The two bits work in opposite directions: values 62 to 75 are pinned in slot 4 when keep-low
    // is set, but 81 to 87 are pinned there until release is set. A word of 0 therefore pins only
    // the high range.
    const uint32_t release = FieldStagingFlags::kReleaseHighSlotBit;
    // 255 is an empty slot, and slot 0 is left empty after each shift. In the last case 82 holds
    // slot 4, so 70 cannot leave slot 3; as 70 is in a kept range itself, it is not overwritten
    // the way the 4 is in the third case, and the 3 from slot 2 is lost instead.
    const Case cases[] = {
        {"every value moves one on", {1, 2, 255, 255, 255, 255}, release, {255, 1, 2, 255, 255, 255}, -1},
        {"the value past slot 5 is dropped", {1, 2, 3, 4, 5, 6}, release, {255, 1, 2, 3, 4, 5}, -1},
        // Slot 3 cannot pass 4 on: it takes the value before it, and 4 is gone.
        {"81..87 stays in slot 4 while high slots are kept", {1, 2, 3, 4, 82, 6}, 0, {255, 1, 2, 3, 82, 6}, -1},
        {"released, it moves on", {1, 2, 3, 4, 82, 6}, release, {255, 1, 2, 3, 4, 82}, -1},
        {"62..75 stays in slot 4 with keep-low", {1, 2, 3, 4, 70, 255}, keep_low | release, {255, 1, 2, 3, 70, 255}, -1},
        {"62..75 moves on from slot 3", {1, 2, 3, 70, 4, 255}, keep_low | release, {255, 1, 2, 3, 70, 4}, -1},
        {"a pinned value in slot 3 keeps its place", {1, 2, 3, 70, 82, 255}, keep_low, {255, 1, 2, 70, 82, 255}, -1},
    };
    for (const Case &c : cases) {
        FieldItemStaging &s = staging();
        std::copy(c.before.begin(), c.before.end(), s.slots);
        s.flags.word = c.flags;
        EXPECT_EQ(c.answer, field_shift_slot_chain(0)) << c.name;
        EXPECT_TRUE(std::equal(c.after.begin(), c.after.end(), s.slots)) << c.name;
    }
}

TEST_F(ItemForging, FinishingSpendsThePoolOnPendingLevelsAndFlags) {
    // The table turns a stat code into its modifier: code 4 is 0, code 2 is -3 and code 9 is 5.
    // Strength is judged by size without the sign, so -3 beats 0, and 5 beats -3.
    g_field_stat_modifier_values[4] = 0;
    g_field_stat_modifier_values[2] = -3;
    g_field_stat_modifier_values[9] = 5;
    g_field_stat_modifier_limits[2] = 3;  // bounds class 1: codes 3..6
    g_field_stat_modifier_limits[3] = 6;
    FieldItemStaging &s = staging();
    s.flags.set_slot_class(1);
    // The pool is traced to the end: 30 less 2 and 4 for the pending levels leaves 24, two power
    // flags at 8 each leave 8, and that is too little for the element flags.
    s.pool = 30;
    s.levels[0] = {2, 0};
    s.pending_levels[0] = 2;  // 2 and then 4 points
    // Power flag bits are matched with levels by index. Bit 1 can be bought because level 1 is
    // already 1, and bit 0 because its pending levels are bought before the flags are looked at.
    s.levels[1] = {1, 1};
    s.power_flag_mask = 0x07;  // bit 2's level is 0: never bought
    s.element_flag_mask = 0x30;
    s.base_stats[0] = 2;
    s.stats[0].byte = 0x10 | 9;  // class 1, current code 9: the stronger, clamped to 6
    s.base_stats[1] = 2;
    s.stats[1].byte = 4;         // current 0 is weaker than the base's -3: the base's code stays
    field_finish_staged_item();
    EXPECT_EQ(2, s.levels[0].level);
    EXPECT_EQ(0, s.pending_levels[0]);
    EXPECT_EQ(0x03, s.power_flags) << "bits 0 and 1 bought, bit 2's level is 0";
    EXPECT_EQ(30 - 2 - 4 - 16, s.pool);
    EXPECT_EQ(0, s.element_flags) << "8 points are below the threshold of 16";
    // The high nibble, the bounds class, is kept and only the code in the low nibble is limited,
    // so 0x19 becomes 0x16.
    EXPECT_EQ(0x16, s.stats[0].byte);
    EXPECT_EQ(2, s.stats[1].modifier());

    FieldItemStaging &free = staging();
    free.pool = 7;
    // Level 0 is above 0, so only the pool of 7 keeps power flag 0 from being bought.
    free.levels[0].level = 1;
    free.power_flag_mask = 0x01;
    free.element_flag_mask = 0x30;
    field_finish_staged_item();
    EXPECT_EQ(0, free.power_flags) << "class 0 needs no threshold, but a power flag more than 7 points";
    EXPECT_EQ(0x30, free.element_flags);
}

// A scene with item tables whose scripts the runner fake plays as recorded edits.
struct Workshop {
    ItemTableResource tables;
    uint16_t nothing, weapon_first, weapon_last, material_script, secondary_script, special_a, special_b;

    Workshop() {
        // The scripts are all the same single byte. What matters is that each has its own offset,
        // which is the key for the fake's edits and what its log of runs is compared with.
        const Bytes ret = {0x00};
        nothing = tables.script(ret);
        weapon_first = tables.script(ret);
        weapon_last = tables.script(ret);
        material_script = tables.script(ret);
        secondary_script = tables.script(ret);
        special_a = tables.script(ret);
        special_b = tables.script(ret);
        // Every special below 160 gets an entry first; 20 and 21 are overwritten further down, so
        // this loop has to come before them.
        for (uint32_t v = 0; v < 160; ++v) {
            tables.special(v, {nothing, nothing, nothing, nothing});
        }
        // The 2 given with the material is the divisor in the power formula. Secondary 255 stands
        // for no secondary item, and its script runs in plain forging too; secondary 70 brings 9
        // points for the pool.
        tables.weapon_type(3, weapon_first, weapon_last, {10, 20, 30, 40}, {64, 128, 32, 200})
            .material(7, material_script, 2, {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1})
            .secondary(255, 0, secondary_script)
            .secondary(70, 9, secondary_script)
            .special(20, {special_a, nothing, nothing, nothing})
            .special(21, {nothing, nothing, special_b, nothing});
    }
    void place(const std::vector<Bytes> &names) const {
        place_scene_resources({scene_resource(4, tables.body()), scene_resource(8, item_name_resource_body(names))});
    }
};

std::vector<Bytes> names_with(uint32_t material, const Bytes &material_text, uint32_t type, const Bytes &type_text) {
    std::vector<Bytes> names(64, Bytes{});
    // Material names start at index 36 of the name list, so material 7 is read from 43, while a
    // weapon type's name stands at the type's own index. The material's text comes first in the
    // item's name and brings its own trailing space.
    names[36 + material] = material_text;
    names[type] = type_text;
    return names;
}

TEST_F(ItemForging, ForgingRunsTheScriptsInOrderAndWritesTheRecord) {
    const Workshop w;
    w.place(names_with(7, {'I', 'r', 'o', 'n', ' '}, 3, {'B', 'l', 'a', 'd', 'e'}));
    g_workshop.edits[w.weapon_first] = [](FieldItemStaging &s) {
        s.slots[0] = 20;  // a new special id, pushed on to slot 1 ... and then moved by the chain
        s.pool = 10;
        s.pending_levels[1] = 2;
    };
    g_workshop.edits[w.material_script] = [](FieldItemStaging &s) { s.slots[4] = 21; };
    FieldItemRecord &record = game().items[5];
    FieldItemStaging &s = *field_reset_item_staging();
    game().item_counts[7] = 4;
    field_create_equipment_item(&record, 0, 3, 7);

    EXPECT_EQ(3, game().item_counts[7]) << "the material is used up";
    // The chain moves 20 from slot 0 into the empty slot 1; the slot scripts run from slot 5 down.
    EXPECT_EQ((std::vector<uint16_t>{w.weapon_first, w.material_script, w.secondary_script, w.special_b, w.special_a,
                                     w.weapon_last}),
              g_workshop.ran);
    EXPECT_EQ(&g_field_runtime_context.script, g_field_script) << "the running state is given back";
    EXPECT_EQ(std::string("Iron Blade"), std::string(reinterpret_cast<const char *>(record.name)));
    EXPECT_EQ(0u, record.info.category());
    EXPECT_EQ(3u, record.info.item_type());
    EXPECT_EQ(7u, record.info.material());
    EXPECT_EQ(2u, record.bonus_nibbles.nibble(1)) << "two pending levels at 1 and 2 points";
    // The first script set the pool to 10; the two pending levels cost 1 and then 2, which leaves
    // 7.
    EXPECT_EQ(7, s.pool);
    EXPECT_EQ(0x44444444u, record.stat_nibbles.word);
    // The record does not list its ids in slot order: slot 1 is written to the last place, so 20
    // comes last.
    EXPECT_EQ((std::array<uint8_t, 4>{255, 255, 21, 20}),
              (std::array<uint8_t, 4>{record.special_ids[0], record.special_ids[1], record.special_ids[2],
                                      record.special_ids[3]}));
    // power = ((1×10 + 2×20 + 3×30 + 4×40) × (2 + 2) / 2) >> 7 = (300 × 2) >> 7 = 4
    EXPECT_EQ(4, record.derived.weapon.power);
    EXPECT_EQ((std::array<uint8_t, 6>{48, 60, 61, 62, 63, 255}),
              (std::array<uint8_t, 6>{record.derived.weapon.stats[0], record.derived.weapon.stats[1],
                                      record.derived.weapon.stats[2], record.derived.weapon.stats[3],
                                      record.derived.weapon.stats[4], record.derived.weapon.stats[5]}));
    // The type's second row times the material's second row, over 64 and rounded down: 64 × 5
    // gives 5, 128 × 6 gives 12, 32 × 7 gives 3 (from 3.5) and 200 × 8 gives 25.
    EXPECT_EQ((std::array<uint8_t, 4>{5, 12, 3, 25}),
              (std::array<uint8_t, 4>{record.attributes[0], record.attributes[1], record.attributes[2],
                                      record.attributes[3]}));
    EXPECT_NE(0, record.key.first | record.key.second);
}

TEST_F(ItemForging, AForgedKeyIsDrawnTwoNumbersATryUntilNoHeldItemHasIt) {
    const Workshop w;
    w.place({});
    game().guest_origin.ids.game_id = 0xA5C3;
    // The first drawn number is the upper half. The key's first word takes the low nibble of each
    // byte from the draw and the high nibbles from the game id, and the second word the other way
    // round, so the pair holds both values whole. For 0xA5C3 the id's share is 0xA0C0 in the first
    // word and 0x0503 in the second.
    const auto key_of = [](uint32_t high, uint32_t low, uint32_t seed) {
        const uint32_t r = (high << 16) + low;
        return FieldItemKey{static_cast<int32_t>((r & 0x0F0F0F0F) | (seed & 0xF0F0F0F0)),
                            static_cast<int32_t>((r & 0xF0F0F0F0) | (seed & 0x0F0F0F0F))};
    };
    // The six numbers of three tries are drawn ahead, then the same seed is set again so that
    // forging meets the same sequence. Any other draw made by the pipeline would shift it and fail
    // the test.
    kesh_native_srand(1234);
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 6; ++i) {
        drawn.push_back(static_cast<uint32_t>(kesh_native_rand()));
    }
    // The first try's key is held in the inventory, the second's by the hero.
    game().items[0] = workshop_item(0, 1, 1);
    game().items[0].key = key_of(drawn[0], drawn[1], 0xA5C3);
    // Slot 6 of a character is searched as well as the inventory, so the second try is refused too
    // and the third pair of numbers makes the key.
    game().characters[0].slot(6) = workshop_item(2, 0, 0);
    game().characters[0].slot(6).key = key_of(drawn[2], drawn[3], 0xA5C3);
    kesh_native_srand(1234);
    FieldItemRecord &record = game().items[9];
    field_reset_item_staging();
    field_create_equipment_item(&record, 0, 3, 7);
    const FieldItemKey expected = key_of(drawn[4], drawn[5], 0xA5C3);
    EXPECT_EQ(expected.first, record.key.first);
    EXPECT_EQ(expected.second, record.key.second);
}

TEST_F(ItemForging, TemperingKeepsTheNameAndKeyAndStartsFromTheItem) {
    const Workshop w;
    w.place({});
    FieldItemRecord &record = game().items[2];
    record = workshop_item(0, 3, 7);
    record.key = {11, 22};
    record.bonus_nibbles.word = 0x00000021;
    const uint8_t ids[] = {30, 255, 255, 31};
    std::copy(std::begin(ids), std::end(ids), record.special_ids);
    record.status_flags = 0x40;
    // -1 stays if the script never runs, so the check for 9 also shows that the bonus is in the
    // pool before the first script.
    int32_t pool_seen = -1;
    g_workshop.edits[w.weapon_first] = [&pool_seen](FieldItemStaging &s) { pool_seen = s.pool; };
    field_reset_item_staging();
    game().item_counts[70] = 2;
    field_temper_item(&record, 70);
    EXPECT_EQ(1, game().item_counts[70]);
    EXPECT_EQ(9, pool_seen) << "the secondary item's pool bonus";
    // No names were placed, so the letter can only be the one the item already had.
    EXPECT_EQ('I', record.name[0]);
    EXPECT_EQ(11, record.key.first);
    EXPECT_EQ(22, record.key.second);
    EXPECT_EQ(0x21u, record.bonus_nibbles.word);
    EXPECT_EQ(0x40, record.status_flags);
    // The staged slots 255, 31, 30, 255, 255, 255 go back in the record's order.
    EXPECT_TRUE(std::equal(std::begin(ids), std::end(ids), record.special_ids));
}

TEST_F(ItemForging, TablesAreReadWithinTheirResourceAndNamesCutWhole) {
    // A two-byte character (lead byte 25) would straddle the name's last byte: the name ends before it.
    ItemTableResource tables;
    tables.material(7, 0, 0, {255, 255, 255, 255}, {}, {});
    tables.weapon_type(3, 0, 0, {255, 255, 255, 255}, {});
    // The 18 letters fill bytes 0 to 17. The type's name is cut before its two-byte character, and
    // the 'Z' behind it is not pulled forward into the gap.
    const Bytes long_material = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R'};
    place_scene_resources({scene_resource(4, tables.body()),
                           scene_resource(8, item_name_resource_body(names_with(7, long_material, 3, {25, 0x41, 'Z'})))});
    FieldItemRecord &record = game().items[0];
    field_reset_item_staging();
    field_create_equipment_item(&record, 0, 3, 7);
    EXPECT_EQ(std::string(long_material.begin(), long_material.end()),
              std::string(reinterpret_cast<const char *>(record.name)));
    // A divisor of 0 counts as 1: (4 × 255 × 255 × (0 + 1) / 1) >> 7.
    EXPECT_EQ((4 * 255 * 255) >> 7, record.derived.weapon.power);

    // Type 63 of armor lies past resource 4's end here: its factors read 0 and it names no script.
    ItemTableResource small;
    Bytes body = small.body();
    body.resize(900);
    place_scene_resources({scene_resource(4, body)});
    FieldItemRecord &armor = game().items[1];
    // The log still holds what the first item may have run, so it is emptied before the check that
    // armor runs nothing.
    g_workshop.ran.clear();
    field_reset_item_staging();
    field_create_equipment_item(&armor, 1, 63, 63);
    EXPECT_EQ(0, armor.derived.signed_values[0]);
    EXPECT_TRUE(g_workshop.ran.empty()) << "scripts past the table are not run";
}

TEST_F(ItemForging, TheWorkshopEntryAnswersWhatWasMade) {
    InstrumentTableResource instruments;
    const uint16_t script = instruments.script({0x00});
    instruments.seed(5, 2, 0x1B, 77).secondary_script(66, script).spell(7, 3, 42);
    ItemTableResource tables;
    place_scene_resources({scene_resource(4, tables.body()), scene_resource(15, instruments.body())});
    g_workshop.edits[script] = [](FieldItemStaging &s) {
        s.properties[0] = 9;
        s.properties[1] = 12;  // limited to 7
    };
    // The answer goes into variable 0x7100: the index of the record made, or 255 when nothing was
    // chosen and 254 when no record is free.
    g_gosub_result_count = 0;
    field_create_item_from_gosub_unchecked(0);
    EXPECT_EQ((std::pair<uint32_t, int32_t>{0x7100, 255}), g_workshop.variables.back()) << "nothing chosen";

    for (FieldItemRecord &item : game().items) {
        item.name[0] = 'A';
    }
    // The second value is the material and the third, when the count reaches 3, the secondary
    // item. With a count of 2 the choice is complete, so the refusal comes from the full inventory
    // alone.
    g_gosub_result_count = 2;
    g_gosub_result_values[0] = 3;
    g_gosub_result_values[1] = 7;
    field_create_item_from_gosub_unchecked(0);
    EXPECT_EQ((std::pair<uint32_t, int32_t>{0x7100, 254}), g_workshop.variables.back()) << "inventory full";

    game().items[8].name[0] = 0;
    // One of each is held, so both counts falling to 0 shows that seed 5 and secondary 66 are each
    // used once.
    game().item_counts[5] = game().item_counts[66] = 1;
    g_gosub_result_count = 3;
    g_gosub_result_values[0] = 2;
    g_gosub_result_values[1] = 5;
    g_gosub_result_values[2] = 66;
    field_create_item_from_gosub_unchecked(2);
    EXPECT_EQ((std::pair<uint32_t, int32_t>{0x7100, 8}), g_workshop.variables.back());
    EXPECT_EQ(0, game().item_counts[5]);
    EXPECT_EQ(0, game().item_counts[66]);
    const FieldItemRecord &made = game().items[8];
    EXPECT_EQ(2u, made.info.category());
    EXPECT_EQ(9, made.derived.instrument.spirit);
    // The spell is looked up by two numbers: the second property, limited from 12 to 7, and the
    // upper bits of the seed's byte, 27 >> 3 = 3. That is the entry placed with 42 above.
    EXPECT_EQ(42, made.derived.instrument.spell) << "a = 7 (limited), b = 0x1B >> 3 = 3";
    EXPECT_EQ(77, made.derived.instrument.power);
    // Resource 4 is placed too, so this tells the instrument tables from the ones used for weapons
    // and armor.
    EXPECT_EQ(g_field_item_tables, static_cast<uint8_t *>(field_find_resource(15))) << "the last table used";
}

}  // namespace
}  // namespace kesh::test
