// Equipment and stats: the slot rules with their conflict tables, the exchange, the refreshes and the
// equipped stat, over characters of the saved game.
#include "game/src/overlays/field/records/equipment.h"
#include "tests/support/field_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <array>
#include <iterator>
#include <vector>

namespace {

// Checks which items may be worn and what wearing them does to a character, with conflict classes
// and modifier values that the fixture puts into the global tables. Item records are built with
// junk in the bytes a rule should not depend on, and are compared byte by byte after an exchange
// or a refusal. Slots 0 to 3 are worn equipment with the weapon in slot 0, and slots 4 to 7 are
// instruments. A stat keeps points and an effective value in one word; a refresh derives the
// effective value as a quarter of the points, and modifiers come on top. Table-driven tests reset
// the field for each case, so no case sees the items of another.
constexpr uint8_t kClassA = 0x01;
constexpr uint8_t kClassB = 0x02;

// Modifier codes: code c changes a stat by kModifiers[c].
constexpr int8_t kModifiers[16] = {0, 1, 2, 5, 10, 20, 50, 127, -1, -2, -5, -10, -20, -50, -100, -128};
// These name positions in the table above, not amounts: code 3 selects 5, code 10 selects -5 and
// code 15 selects -128.
constexpr uint32_t kPlus1 = 1, kPlus5 = 3, kPlus50 = 6, kPlus127 = 7, kMinus1 = 8, kMinus5 = 10, kMinus128 = 15;

// A non-zero first name byte makes the record count as present. The modifier nibbles hold junk as
// well, so a test that uses modifiers has to set them first.
FieldItemRecord item(uint32_t category, uint32_t type, char name = 'I') {
    FieldItemRecord r{};
    std::memset(&r, 0x5C, sizeof r);  // what the other bytes hold does not matter to the rules
    r.name[0] = static_cast<uint8_t>(name);
    r.info.set_category(category);
    r.info.set_item_type(type);
    return r;
}

// Clears just the first name byte. Category, type and the other values remain, so code that
// forgets to ask whether the slot is occupied gives a different result.
FieldItemRecord empty_record(uint32_t category, uint32_t type) {
    FieldItemRecord r = item(category, type);
    r.name[0] = 0;
    return r;
}

class Equipment : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::reset_field();
        // The cases call reset_field() again after this and still expect conflicts, so these
        // tables have to keep their contents through that reset.
        std::memset(g_field_weapon_type_conflicts, 0, sizeof g_field_weapon_type_conflicts);
        std::memset(g_field_armor_type_conflicts, 0, sizeof g_field_armor_type_conflicts);
        std::memcpy(g_field_stat_modifier_values, kModifiers, sizeof kModifiers);
        // Weapon type 2 conflicts with class A, armor type 5 with class A and type 6 with class B; every
        // other armor entry is class B too, so a rule that read the weapon table past its end would find
        // conflicts there.
        g_field_weapon_type_conflicts[2] = kClassA;
        g_field_armor_type_conflicts[5] = kClassA;
        for (uint32_t t = 6; t < kFieldConflictTypes; ++t) {
            g_field_armor_type_conflicts[t] = kClassB;
        }
        // Armor type 0 shares a bit with every class, so it conflicts with any item whose class is
        // not 0. It can stand beside an item only if that item has no class or the conflict rules
        // do not apply to it.
        g_field_armor_type_conflicts[0] = 0xFF;
    }

    FieldCharacterRecord &hero() { return g_field_game_state->characters[0]; }
};

TEST_F(Equipment, SlotsAndConflictsDecideWhatMayBeWorn) {
    // One row offers an item for a slot while others are worn. Two items conflict when their class
    // bytes have a bit in common, such as weapon type 2 and armor type 5, both class A; weapon
    // type 1 has class 0 and conflicts with nothing.
    struct Case {
        const char *name;
        FieldItemRecord offered;
        int32_t slot;
        std::vector<std::pair<uint32_t, FieldItemRecord>> worn;
        bool equipped;
    };
    const Case cases[] = {
        {"a weapon into the weapon slot", item(0, 2), 0, {}, true},
        {"a weapon into an armor slot", item(0, 2), 1, {}, false},
        {"armor into the weapon slot", item(1, 1), 0, {}, false},
        {"armor into an instrument slot", item(1, 1), 4, {}, false},
        {"armor into slot 3", item(1, 1), 3, {}, true},
        {"an instrument into slot 7", item(2, 0), 7, {}, true},
        {"an instrument into slot 3", item(2, 0), 3, {}, false},
        {"an instrument past the eight slots", item(2, 0), 8, {}, false},
        {"an instrument into slot -1", item(2, 0), -1, {}, false},
        {"category 3 into the weapon slot", item(3, 2), 0, {}, false},
        {"category 3 into slot 5", item(3, 2), 5, {}, false},
        {"a weapon that conflicts with worn armor", item(0, 2), 0, {{2, item(1, 5)}}, false},
        {"a weapon that conflicts with nothing worn", item(0, 1), 0, {{2, item(1, 5)}}, true},
        {"worn armor conflicts even in an emptied slot", item(0, 2), 0, {{3, empty_record(1, 5)}}, false},
        {"armor that conflicts with the weapon", item(1, 5), 1, {{0, item(0, 2)}}, false},
        {"armor that conflicts with other armor", item(1, 6), 1, {{3, item(1, 7)}}, false},
        {"armor into slot 2 leaves slot 2's conflicts out", item(1, 6), 2, {{2, item(1, 7)}}, true},
        {"an instrument ignores every conflict", item(2, 5), 4, {{0, item(0, 2)}, {1, item(1, 0)}}, true},
        // The tables have 12 entries; the six-bit types past them conflict with nothing.
        {"a weapon of type 12", item(0, 12), 0, {{1, item(1, 6)}, {2, item(1, 0)}}, true},
        {"a weapon of type 63", item(0, 63), 0, {{1, item(1, 9)}}, true},
        {"worn armor of type 40", item(0, 2), 0, {{1, item(1, 40)}}, true},
        {"armor of type 20 beside armor", item(1, 20), 1, {{2, item(1, 0)}, {0, item(0, 2)}}, true},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        for (const auto &[slot, record] : c.worn) {
            // Written directly into the slot, without the rules, so a row can start from a state
            // that equipping would have refused.
            hero().slot(slot) = record;
        }
        FieldItemRecord offered = c.offered;
        // Both copies are taken before the call, because a successful call changes the character
        // and the offered record.
        FieldCharacterRecord before = hero();
        const FieldItemRecord offered_before = offered;

        const int32_t result = field_equip_item(&hero(), c.slot, &offered);

        // Success is -1 and refusal is 0, so the result must not be read as a slot number or an
        // error code.
        EXPECT_EQ(c.equipped ? -1 : 0, result) << c.name;
        if (c.equipped) {
            // The item moves into the slot whole, and the record it replaces comes back through
            // the caller's pointer. The rest of the character is not compared here, since the
            // refresh after the exchange may change it.
            EXPECT_EQ(0, std::memcmp(&hero().slot(c.slot), &offered_before, sizeof offered)) << c.name;
            EXPECT_EQ(0, std::memcmp(&offered, &before.slot(c.slot), sizeof offered)) << c.name;
        } else {
            // A refusal leaves every byte alone, which also means that no stat was refreshed.
            EXPECT_EQ(0, std::memcmp(&hero(), &before, sizeof before)) << c.name << ": the character changed";
            EXPECT_EQ(0, std::memcmp(&offered, &offered_before, sizeof offered)) << c.name << ": the item changed";
        }
    }
}

TEST_F(Equipment, EquippingExchangesTheRecordsAndRefreshesTheStats) {
    FieldItemRecord old_sword = item(0, 1, 'O');
    old_sword.derived.weapon.power = 30;
    hero().equipment[0] = old_sword;
    hero().stats[0].set_points(40);
    // A stale value: the refresh must replace it with 40 / 4 = 10 and leave the points at 40.
    hero().stats[0].set_effective(99);
    FieldItemRecord new_sword = item(0, 1, 'N');
    new_sword.derived.weapon.power = 75;

    ASSERT_EQ(-1, field_equip_item(&hero(), 0, &new_sword));
    EXPECT_EQ('N', hero().equipment[0].name[0]);
    EXPECT_EQ('O', new_sword.name[0]);
    EXPECT_EQ(75, hero().power);
    EXPECT_EQ(10u, hero().stats[0].effective());
    EXPECT_EQ(40u, hero().stats[0].points());

    // Into an empty slot: the empty record comes back, and an item may exchange with its own slot.
    hero().instruments[1] = empty_record(0, 0);
    FieldItemRecord flute = item(2, 3, 'F');
    ASSERT_EQ(-1, field_equip_item(&hero(), 5, &flute));
    EXPECT_FALSE(flute.present());
    // Source and destination are the same record here. The exchange must cope with that and still
    // hold the flute afterwards.
    ASSERT_EQ(-1, field_equip_item(&hero(), 5, &hero().instruments[1]));
    EXPECT_EQ('F', hero().instruments[1].name[0]);
}

TEST_F(Equipment, TheRefreshTakesPowerFromTheWeaponSlotAndTotalsFromWornArmor) {
    struct Case {
        const char *name;
        std::vector<std::pair<uint32_t, std::array<uint16_t, 4>>> armor;  // slot, values; an empty slot has none
        std::array<uint16_t, 4> totals;
    };
    const Case cases[] = {
        {"nothing worn", {}, {0, 0, 0, 0}},
        {"only slot 3", {{3, {7, 8, 9, 10}}}, {7, 8, 9, 10}},
        {"all three", {{1, {1, 2, 3, 4}}, {2, {10, 20, 30, 40}}, {3, {100, 200, 300, 400}}}, {111, 222, 333, 444}},
        {"sums wrap at 16 bits", {{1, {0xFFFF, 1, 0, 0}}, {2, {2, 0xFFFF, 0, 0}}}, {1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        FieldCharacterRecord &h = hero();
        for (uint32_t s = 1; s <= 3; ++s) {
            h.equipment[s] = empty_record(1, 0);
            // Empty slots carry 500 in each value, so adding one by mistake would show in the
            // totals.
            std::fill(std::begin(h.equipment[s].derived.values), std::end(h.equipment[s].derived.values), 500);
        }
        for (const auto &[slot, values] : c.armor) {
            h.equipment[slot] = item(1, 0);
            std::copy(values.begin(), values.end(), h.equipment[slot].derived.values);
        }
        // A total left from earlier. The sums must start at 0, or this one would come out 1234 too
        // high.
        h.equipment_totals[2] = 1234;
        // An empty weapon slot still gives its power.
        h.equipment[0] = empty_record(0, 0);
        h.equipment[0].derived.weapon.power = 17;
        for (uint32_t k = 0; k < 8; ++k) {
            // The points take the low nine bits, and k × 50 is at most 350, so they fit below
            // 0x200. The bits above hold the effective value, all set here, and must be
            // overwritten: for k = 7 the result is 350 / 4 = 87, rounded down.
            h.stats[k].word = static_cast<uint16_t>(0xFE00 | (k * 50));
        }

        field_refresh_equipment_stats(&h);

        EXPECT_EQ(17, h.power) << c.name;
        EXPECT_EQ(c.totals, (std::array<uint16_t, 4>{h.equipment_totals[0], h.equipment_totals[1],
                                                      h.equipment_totals[2], h.equipment_totals[3]}))
            << c.name;
        for (uint32_t k = 0; k < 8; ++k) {
            EXPECT_EQ(k * 50, h.stats[k].points()) << c.name;
            EXPECT_EQ(k * 50 / 4, h.stats[k].effective()) << c.name;
        }
    }
}

TEST_F(Equipment, APartyMemberRefreshSetsItsObjectsHitPoints) {
    // One row gives a member's saved hit points and what its object should show. The maximum is at
    // least 1 even when the member has 0 hit points, while the current and displayed values stay
    // 0.
    struct Case {
        int32_t index;
        uint16_t hp;
        uint32_t display_before;
        uint32_t maximum, current, display;
    };
    const Case cases[] = {
        {0, 250, 0x00000010, 250, 250, 250},
        {1, 0, 0x00000050, 1, 0, 0},
        {2, 999, 0xAB123456, 999, 999, 0xAB0003E7},  // the panel timer and boss bit stay
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        FieldCharacterRecord &member = g_field_game_state->characters[c.index];
        member.hp = c.hp;
        member.stats[4].set_points(80);
        FieldObjectState &object = g_field_object_states[c.index];
        object.hp_display.word = c.display_before;
        // The whole word is replaced, so the top bit set here must be gone afterwards. The display
        // word differs: its top byte is kept and the low 24 bits take the hit points, 999 being
        // 0x3E7.
        object.current_hp.word = 0x80000001;
        object.flags = 0x21E4;

        EXPECT_EQ(&object, field_refresh_party_member(c.index)) << c.index;
        EXPECT_EQ(c.maximum, object.maximum_hp) << c.index;
        EXPECT_EQ(c.current, object.current_hp.word) << c.index;
        EXPECT_EQ(c.display, object.hp_display.word) << c.index;
        EXPECT_EQ(0u, object.flags) << c.index;
        EXPECT_EQ(20u, member.stats[4].effective()) << c.index;
    }

    // An index outside the party changes nothing.
    kesh::test::reset_field();
    g_field_object_states[3].flags = 7;
    // The saved game is copied whole so that a write through a bad index, before or after the
    // party's characters, would be noticed anywhere in it.
    const SavedGameLayout before = *g_field_game_state;
    EXPECT_EQ(nullptr, field_refresh_party_member(3));
    EXPECT_EQ(nullptr, field_refresh_party_member(-1));
    EXPECT_EQ(7u, g_field_object_states[3].flags);
    EXPECT_EQ(0, std::memcmp(&before, g_field_game_state, sizeof before));
}

TEST_F(Equipment, ItemModifiersWrapTheEffectiveStatsAndLeaveThePoints) {
    FieldItemRecord ring = item(1, 0);
    // The effective value has seven bits, so sums wrap at 128: 126 + 5 gives 3, 0 - 1 gives 127, 3
    // - 5 gives 126 and 100 + 50 gives 22. Adding -128 changes nothing, so 100 stays 100.
    const uint32_t codes[8] = {kPlus1, kPlus5, kMinus1, kMinus5, kPlus127, kMinus128, 0, kPlus50};
    const uint32_t effective[8] = {10, 126, 0, 3, 5, 100, 64, 100};
    const uint32_t expected[8] = {11, 3, 127, 126, 4, 100, 64, 22};
    for (uint32_t k = 0; k < 8; ++k) {
        ring.stat_nibbles.set_nibble(k, codes[k]);
        hero().stats[k].set_points(300 + k);
        hero().stats[k].set_effective(effective[k]);
    }
    field_add_item_stat_modifiers(&ring, &hero());
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(expected[k], hero().stats[k].effective()) << "stat " << k;
        EXPECT_EQ(300 + k, hero().stats[k].points()) << "stat " << k;
    }
}

TEST_F(Equipment, TheEquippedStatCountsOccupiedWornSlotsAndStaysWithinOneAndNinetyNine) {
    // One row gives the points of stat 2 and the modifier codes on it. The result is a quarter of
    // the points plus the modifiers of slots 0 to 3, then limited to 1 to 99: 40 / 4 + 1 + 5 - 1 +
    // 1 = 16. The limit applies to the sum, as in 2 - 128 - 128, which gives 1.
    struct Case {
        const char *name;
        uint32_t points;
        std::vector<std::pair<uint32_t, uint32_t>> worn;  // slot, modifier code of stat 2
        int32_t stat;
        int32_t expected;
    };
    const Case cases[] = {
        {"the bare stat", 83, {}, 2, 20},
        {"all four worn slots", 40, {{0, kPlus1}, {1, kPlus5}, {2, kMinus1}, {3, kPlus1}}, 2, 16},
        {"instruments do not count", 40, {{4, kPlus50}, {7, kPlus50}}, 2, 10},
        {"never above 99", 396, {{0, kPlus127}}, 2, 99},
        {"exactly 99", 396, {}, 2, 99},
        {"never below 1", 8, {{1, kMinus128}, {2, kMinus128}}, 2, 1},
        {"a sum of 0 is 1", 20, {{3, kMinus5}}, 2, 1},
        // Stat indices past the eight stats read nothing and give the lower limit.
        {"stat 8", 396, {}, 8, 1},
        {"stat 1000", 396, {}, 1000, 1},
        {"stat -1", 396, {}, -1, 1},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        hero().stats[2].set_points(c.points);
        for (uint32_t s = 0; s < 8; ++s) {
            FieldItemRecord empty = empty_record(0, 0);
            empty.stat_nibbles.set_nibble(2, kPlus50);  // empty slots count for nothing
            hero().slot(s) = empty;
        }
        for (const auto &[slot, code] : c.worn) {
            hero().slot(slot) = item(slot == 0 ? 0 : 1, 0);
            // Clears the junk that item() leaves in the nibbles, so stat 2 is the one modifier
            // this item carries.
            hero().slot(slot).stat_nibbles.word = 0;
            hero().slot(slot).stat_nibbles.set_nibble(2, code);
        }
        EXPECT_EQ(c.expected, field_get_equipped_stat(&hero(), c.stat)) << c.name;
    }
}

}  // namespace
