// The slot groups' yields and classes, and the pets' pending effects.
#include "tests/field_records/party_fixture.h"

#include <vector>

namespace kesh::test {
namespace {

using SlotGroups = PartyTest;

// The low nibbles of the next `count` random values from `seed`.
std::vector<uint32_t> columns(uint32_t seed, int count) {
    // The seed is set again after the loop, so the code under test starts from the sequence that
    // was just read here. A caller can therefore predict its draws.
    kesh_native_srand(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<uint32_t>(kesh_native_rand()) & 15);
    }
    kesh_native_srand(seed);
    return out;
}

// Kind 88 + r's row holds the bit (1 << r) << (column % 4): every draw leaves its row and column in the
// combination, and the combination's result byte names yield 96 + (e & 63) with result type e >> 6.
YieldTable yields() {
    YieldTable t;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        for (size_t c = 0; c < 16; ++c) {
            // The mask drops bits pushed past the byte. Row 2, column 5 gives 4 << 1 = 8, while
            // row 7 keeps a bit only in columns 0, 4, 8 and 12, since 128 << 1 is already cut to
            // 0.
            t.rows[r][c] = static_cast<uint8_t>(((1u << r) << (c % 4)) & 0xFF);
        }
    }
    for (size_t e = 0; e < t.results.size(); ++e) {
        t.results[e] = static_cast<uint8_t>(e);
    }
    return t;
}

// Recomputes a cell of yields() from the item's kind instead of reading the table. Kinds outside
// 88 to 95 have no row and give 0, which leaves the ORed combination as it was.
uint32_t row_byte(uint32_t kind, uint32_t column) {
    return kind >= 88 && kind <= 95 ? ((1u << (kind - 88)) << (column % 4)) & 0xFF : 0;
}

// Each case predicts the combination from the seeded sequence, rolls slot 5 of group 2 and
// compares yield, type and number of draws. If items 88, 90 and 91 drew columns 0, 1 and 2, the
// bytes 1, 8 and 32 would combine to 41: yield 137 with type 0.
TEST_F(SlotGroups, AYieldOrsOneDrawPerItemAndTwoForASingleItem) {
    struct Case {
        const char *name;
        uint32_t item_count;
        std::array<uint8_t, 4> items;
        // The length is the expected number of draws. {0, 0} means that item 0's row is read twice
        // with two separate columns.
        std::vector<int> rows;  // the items each draw reads, in order
    };
    const Case cases[] = {
        {"no item count: one draw", 0, {88, 255, 255, 255}, {0}},
        {"one item draws twice from its row", 1, {89, 255, 255, 255}, {0, 0}},
        {"three items draw once each", 3, {88, 90, 91, 255}, {0, 1, 2}},
        {"a count past the four items draws four", 15, {88, 89, 90, 91}, {0, 1, 2, 3}},
        {"kinds without a row add nothing", 2, {40, 200, 255, 255}, {0, 1}},
    };
    for (const Case &c : cases) {
        SetUp();
        place_scene_resources({yields().bytes()});
        FieldMenuSlotGroup &group = game().menu_slots[2];
        group.set_item_count(c.item_count);
        std::copy(c.items.begin(), c.items.end(), group.items);
        FieldMenuSlot &slot = group.slots[5];
        // A nonzero fill, so that the zeros expected after the roll show that it cleared all eight
        // counters.
        std::fill(std::begin(slot.counters), std::end(slot.counters), uint8_t{9});
        // One value more than the case should draw. The extra one has to be what the generator
        // returns after the roll, which shows that no draw was added or left out.
        const std::vector<uint32_t> draws = columns(40 + c.item_count, static_cast<int>(c.rows.size()) + 1);
        uint32_t e = 0;
        for (size_t d = 0; d < c.rows.size(); ++d) {
            e |= row_byte(c.items[c.rows[d]], draws[d]);
        }
        field_roll_menu_slot_effect(2, 5);
        EXPECT_EQ((e & 63) + 96, slot.index()) << c.name;
        EXPECT_EQ(e >> 6, slot.result_type()) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(std::begin(slot.counters), std::end(slot.counters)));
        EXPECT_EQ(draws.back(), static_cast<uint32_t>(kesh_native_rand()) & 15) << c.name << ": draws made";
    }
}

// The whole saved game is compared before the first call with a valid group and slot, because that
// roll does write to its slot.
TEST_F(SlotGroups, BadGroupsSlotsAndTablesChangeNothingOutside) {
    const SavedGameLayout before = game();
    field_roll_menu_slot_effect(4, 0);
    field_roll_menu_slot_effect(0, 8);
    field_roll_menu_slot_effect(-1, 0);
    field_classify_menu_slots(4);
    EXPECT_EQ(0, std::memcmp(&before, &game(), sizeof before));
    // No yield table: every byte reads 0, yield 96 of type 0.
    field_roll_menu_slot_effect(0, 0);
    EXPECT_EQ(96u, game().menu_slots[0].slots[0].index());
    // Group 0 is valid but no thresholds were placed, and the diagnostic is read once, after this
    // last call.
    field_classify_menu_slots(0);
    EXPECT_EQ(std::make_tuple(0x8001, 999, 0, 0), diagnostic());
}

// Class 0 is all counters at zero, 1 is some counter short of its lower threshold, 2 is all at
// their lower and 3 is all at their upper. Each counter finds its threshold pair through its
// yield's row of indexes.
TEST_F(SlotGroups, AClassSaysHowFarTheCountersHaveCome) {
    ClassThresholds t;
    t.pairs[1] = {2, 5};
    t.pairs[2] = {0, 1};
    for (auto &yield : t.indexes) {
        yield.fill(2);
    }
    // Yield 100 uses the pair (2, 5) for all eight counters, while the other rows keep pair 2, (0,
    // 1). Counters of 1 are thus class 3 for yield 101, though yield 100 would put them in class
    // 1.
    t.indexes[100 - 96] = {1, 1, 1, 1, 1, 1, 1, 1};
    place_scene_resources({t.bytes()});
    struct Case {
        const char *name;
        uint32_t yield;
        std::array<uint8_t, 8> counters;
        int32_t handle;
    };
    const Case cases[] = {
        {"all zero", 100, {}, 0},
        {"one counter below its lower", 100, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"all at their lower", 100, {2, 2, 2, 2, 2, 2, 2, 2}, 2},
        {"all at their upper", 100, {5, 6, 5, 5, 5, 5, 5, 9}, 3},
        {"one short of the upper", 100, {5, 5, 5, 4, 5, 5, 5, 5}, 2},
        {"another yield's thresholds", 101, {1, 1, 1, 1, 1, 1, 1, 1}, 3},
        {"a yield past 135 keeps its class", 140, {5, 5, 5, 5, 5, 5, 5, 5}, 7},
        {"an empty slot keeps its class", 255, {5, 5, 5, 5, 5, 5, 5, 5}, 7},
    };
    FieldMenuSlotGroup &group = game().menu_slots[1];
    // Each case takes its own slot, so a single call classifies them all. The eight cases fill the
    // group, and a ninth would need another one.
    for (size_t i = 0; i < std::size(cases); ++i) {
        FieldMenuSlot &slot = group.slots[i];
        slot.set_index(cases[i].yield);
        std::copy(cases[i].counters.begin(), cases[i].counters.end(), slot.counters);
        // 7 is none of the classes 0 to 3, so a slot that was passed over can be told from one
        // that was classified.
        slot.handle = 7;
    }
    field_classify_menu_slots(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].handle, group.slots[i].handle) << cases[i].name;
    }
}

class PetEffects : public PartyTest {
protected:
    void SetUp() override {
        PartyTest::SetUp();
        PetEffect growth;
        // The low nibble is added to the accumulator and the high nibble taken away, so 0x03 is
        // +3, 0x30 is -3 and 0x33 cancels out. In the totals below both nibbles add: 0x21 is +3.
        growth.stat_changes = {0x03, 0x30, 0x33, 0, 0, 0, 0, 0xF0};
        growth.total_changes = {0x21, 0xFF, 0, 0};
        PetEffect sets;
        sets.pairs = {{{2, 255}, {3, 0}, {9, 255}, {7, 255}}};  // 2 and 7 set, 3 never, 9 no bit of the byte
        PetEffect clears;
        // X from 8 upward names bit X - 8 to clear: 9 is bit 1, 12 is bit 4 and 8 is bit 0.
        clears.pairs = {{{8 + 1, 255}, {8 + 4, 0}, {3, 255}, {8, 255}}};
        PetEffect equipment;
        equipment.pairs = {{{240, 12}, {241, 34}, {242, 56}, {0, 0}}};
        place_scene_resources({pet_effects_resource({{96, growth}, {100, sets}, {104, clears}, {120, equipment}})});
        PetRecord &pet = game().pets[1];
        // pets[2] gets no name here and serves as the absent pet of the last test.
        pet.name[0] = 'P';
        pet.status.set_pending_effects(0xFFFFFF);
        pet.status.set_applied_effects(0);
    }
    static PetRecord &pet() { return game().pets[1]; }
    // Packs three effect numbers, lowest byte first, with 255 for an unused place: pending(100,
    // 104) gives 0xFF6864. Bit k of the applied effects answers for byte k.
    static void pending(uint32_t a, uint32_t b = 255, uint32_t c = 255) {
        pet().status.set_pending_effects(a | b << 8 | c << 16);
    }
};

TEST_F(PetEffects, GrowthChangesStayInsideTheAccumulators) {
    const uint32_t before[8] = {14, 1, 5, 0, 0, 0, 0, 2};
    for (int k = 0; k < 8; ++k) {
        pet().stat_growth[k].set_accumulator(before[k]);
        // The rate is checked again afterwards, to show that changing the accumulator leaves it
        // alone.
        pet().stat_growth[k].set_rate(6);
    }
    pet().total_growth[0].set_accumulator(3);
    pet().total_growth[1].set_accumulator(3);
    pending(96);
    field_apply_pending_region_effects();
    // Results are held to 0 to 15: 14 + 3 stops at 15, 1 - 3 and 2 - 15 stop at 0, and 5 + 3 - 3
    // stays 5.
    const uint32_t after[8] = {15, 0, 5, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(after[k], pet().stat_growth[k].accumulator()) << k;
        EXPECT_EQ(6u, pet().stat_growth[k].rate());
    }
    EXPECT_EQ(6u, pet().total_growth[0].accumulator()) << "both nibbles added";
    EXPECT_EQ(15u, pet().total_growth[1].accumulator());
    EXPECT_EQ(1u, pet().status.applied_effects());

    field_apply_pending_region_effects();
    EXPECT_EQ(15u, pet().stat_growth[0].accumulator()) << "applied once";
    // The first pass took this total from 3 to 6, and a second application would make it 9.
    EXPECT_EQ(6u, pet().total_growth[0].accumulator());
}

TEST_F(PetEffects, BehaviourBitsAreSetAndClearedByChance) {
    for (const uint32_t seed : {5u, 6u, 7u}) {
        SetUp();
        pet().companion_flags = 0x100 | 0x1A;  // bits 1, 3, 4 of the low byte, and a bit above it
        pending(100, 104);
        kesh_native_srand(seed);
        // Two effects of four pairs use eight values, and the ninth checks where the sequence
        // stands afterwards.
        uint32_t draws[9];
        for (uint32_t &d : draws) {
            d = static_cast<uint32_t>(kesh_native_rand()) & 0xFF;
        }
        // Setting: bit 2 and bit 7 below Y 255, bit 3 never (Y 0), X 9 names none of the byte's bits.
        // Clearing: X 9 is bit 1 and X 8 bit 0, X 12 never (Y 0), X 3 names no bit to clear.
        uint32_t expected = 0x100 | 0x1A;
        // A pair acts when its draw is below Y. The indexes skip the pairs that can't act, yet
        // those still use up a draw, so the clearing effect starts at draws[4]. With all four
        // draws below 255 the flags go from 0x11A to 0x19E and then to 0x19C.
        expected |= (draws[0] < 255 ? 1u << 2 : 0) | (draws[3] < 255 ? 1u << 7 : 0);
        expected &= ~((draws[4] < 255 ? 1u << 1 : 0) | (draws[7] < 255 ? 1u : 0));
        kesh_native_srand(seed);
        field_apply_pending_region_effects();
        EXPECT_EQ(static_cast<int32_t>(expected), pet().companion_flags) << seed;
        EXPECT_EQ(3u, pet().status.applied_effects());
        EXPECT_EQ(draws[8], static_cast<uint32_t>(kesh_native_rand()) & 0xFF) << "one draw a pair";
    }
}

TEST_F(PetEffects, EquipmentEffectsAndOthersOutsideTheTable) {
    pet().weapon_id = 1;
    pet().armor_ids[0] = 2;
    pet().armor_ids[1] = 3;
    pending(120, 90, 200);
    const PetRecord before = pet();
    field_apply_pending_region_effects();
    EXPECT_EQ(12, pet().weapon_id);
    EXPECT_EQ(34, pet().armor_ids[0]);
    EXPECT_EQ(3, pet().armor_ids[1]) << "X 242 does nothing";
    EXPECT_EQ(7u, pet().status.applied_effects()) << "effects outside 96..135 are marked applied";
    EXPECT_EQ(0, std::memcmp(before.stat_growth, pet().stat_growth, sizeof before.stat_growth));

    // Only the third pet's effect is still waiting here, as all three of the second pet's were
    // marked applied by the call above.
    game().pets[2].status.set_pending_effects(96);  // an absent pet
    field_apply_pending_region_effects();
    EXPECT_EQ(0u, game().pets[2].status.applied_effects());
}

}  // namespace
}  // namespace kesh::test
