// The inventory: stackable counts and their name macro, prices from resource 17 and their cache, template
// items from resource 5, discarding with compaction, and pickups.
#include "tests/field_records/party_fixture.h"

#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "src/core/little_endian.h"

#include <vector>

namespace kesh::test {
namespace {

// Checks the inventory functions against the saved game's item counts and item records, with the
// calls they make to text and dialog services recorded in g_field_fakes. The fixture first lays
// out a name table; a test then places the scene resources it needs, fills the records, runs an
// operation and compares both the saved state and the recorded calls. The saved game, the scene
// resources and the call log are shared state, so tests refill the records or clear the log
// between steps. A record is freed here by zeroing the first byte of its name.
class Inventory : public PartyTest {
protected:
    void SetUp() override {
        PartyTest::SetUp();
        // Kind k's name at 600 + 8k, "K" and the kind's letter; kind 4's offset lies past the table.
        std::memset(g_field_item_name_table, 0, sizeof g_field_item_name_table);
        // Offsets repeat after 200 kinds, so kind 203 shares 624 with kind 3 and the later kind's
        // letter is the one left there. Tests on low kinds therefore compare addresses, not
        // letters.
        for (int k = 0; k < kFieldItemKinds; ++k) {
            const uint16_t at = static_cast<uint16_t>(k == 4 ? 3000 : 600 + 8 * (k % 200));
            kesh::le::write_u16(g_field_item_name_table + 2 * k, at);
            // Kind 4's entry keeps its offset of 3000, but no name is written for it, as that
            // write would land outside the array.
            if (at < sizeof g_field_item_name_table) {
                g_field_item_name_table[at] = 'K';
                g_field_item_name_table[at + 1] = static_cast<uint8_t>('a' + k % 26);
            }
        }
    }
    static void fill_inventory(size_t count) {
        for (size_t i = 0; i < SavedGameLayout::kItems; ++i) {
            FieldItemRecord &r = game().items[i];
            std::memset(&r, 0, sizeof r);
            if (i < count) {
                r.name[0] = 'I';
                // The second byte remembers the record's starting index, so names() can show where
                // each record went after a move; free records read as -1.
                r.name[1] = static_cast<uint8_t>(i);
            }
        }
    }
    static std::vector<int> names() {
        std::vector<int> out;
        for (const FieldItemRecord &r : game().items) {
            out.push_back(r.present() ? r.name[1] : -1);
        }
        return out;
    }
    static Bytes template_item(const std::string &name) {
        SaveImage image(9);
        // The value is set to 0, which the price cache treats as not yet priced.
        image.text("items[0].name", name).set("items[0].value", 0);
        return save_record_bytes(image, "items[0]");
    }
};

TEST_F(Inventory, CountsStopAt99AndNameTheKind) {
    struct Case {
        const char *name;
        void (*operation)(int32_t);
        uint8_t before;
        uint8_t after;
    };
    // A count already above the limit, such as 150, is brought down to 99 by receiving, and
    // consuming at 0 stays at 0 instead of wrapping to 255.
    const Case cases[] = {
        {"receiving at 98", field_receive_item, 98, 99},  {"receiving at 99", field_receive_item, 99, 99},
        {"receiving at 150", field_receive_item, 150, 99}, {"receiving at 0", field_receive_item, 0, 1},
        {"consuming at 0", field_consume_item, 0, 0},      {"consuming at 5", field_consume_item, 5, 4},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh fixture, since the check for exactly two macro calls would
        // otherwise also count those of the cases before it.
        SetUp();
        game().item_counts[3] = c.before;
        c.operation(3);
        EXPECT_EQ(c.after, game().item_counts[3]) << c.name;
        EXPECT_EQ(c.after, field_get_item_count(3)) << c.name;
        const std::vector<FieldCall> macros = g_field_fakes.named("field_set_text_macro");
        // Two calls are expected because the change and the count query that follows both run
        // before the log is read. The name's address is 600 + 8 × 3 = 624 into the table.
        ASSERT_EQ(2u, macros.size()) << c.name;
        EXPECT_EQ((std::vector<int64_t>{0, reinterpret_cast<intptr_t>(g_field_item_name_table + 624), 10}), macros[0].args)
            << c.name;
    }
    SetUp();
    field_receive_item(4);
    EXPECT_EQ("", text(reinterpret_cast<const uint8_t *>(g_field_fakes.named("field_set_text_macro")[0].args[1]), 10))
        << "a name offset past the table names nothing";
}

TEST_F(Inventory, KindsPast254AreRefused) {
    const uint8_t before[256] = {};
    // 255 is the first kind refused. The diagnostic carries the kind cut to 16 bits, so -1 is
    // reported as 0xFFFF, and the numbers 112, 113 and 114 tell the three operations apart.
    for (const int32_t kind : {255, 256, -1}) {
        EXPECT_EQ(0, field_get_item_count(kind));
        EXPECT_EQ(std::make_tuple(0x8001, 112, kind & 0xFFFF, 0), diagnostic());
        field_receive_item(kind);
        EXPECT_EQ(std::make_tuple(0x8001, 113, kind & 0xFFFF, 0), diagnostic());
        field_consume_item(kind);
        EXPECT_EQ(std::make_tuple(0x8001, 114, kind & 0xFFFF, 0), diagnostic());
    }
    // The comparison covers all 256 bytes, so a refused kind that was wrapped to a byte and
    // counted elsewhere, as 256 to 0, would show.
    EXPECT_EQ(0, std::memcmp(before, game().item_counts, sizeof before));
    EXPECT_TRUE(g_field_fakes.named("field_set_text_macro").empty());
}

TEST_F(Inventory, APriceIsBaseTimesFactorPlusTheSpecialValues) {
    PriceTable prices;
    prices.base[{1, 2}] = 30;
    prices.base[{3, 63}] = 11;
    prices.factors[5] = 4;
    prices.factors[63] = 2;
    prices.specials[10] = 7;
    prices.specials[200] = 9;
    place_scene_resources({prices.bytes()});
    FieldItemRecord item{};
    item.info.set_category(1);
    item.info.set_item_type(2);
    item.info.set_material(5);
    // 255 marks an empty special place. The record starts zeroed, and an id of 0 is not that mark,
    // so all places are filled before pricing.
    std::fill(std::begin(item.special_ids), std::end(item.special_ids), uint8_t{255});
    // Base 30 for category 1, type 2 times factor 4 for material 5 gives 120; the two specials
    // below add 7 and 9 for 136. The gap left between them at place 1 does not end the sum.
    EXPECT_EQ(120, field_get_item_value(&item)) << "no special ids";
    item.special_ids[0] = 10;
    item.special_ids[2] = 200;
    EXPECT_EQ(136, field_get_item_value(&item));
    item.info.set_category(3);
    item.info.set_item_type(63);
    item.info.set_material(63);
    EXPECT_EQ(22 + 7 + 9, field_get_item_value(&item)) << "the last type of the last category";

    PriceTable short_table = prices;  // ends before special 200's value
    // Base, factor and special 10 still lie inside the 300 bytes, so the price drops only by the
    // missing 9, from 38 to 31.
    short_table.size = 300;
    place_scene_resources({short_table.bytes()});
    EXPECT_EQ(22 + 7, field_get_item_value(&item)) << "a value past the resource counts 0";
    g_field_scene_record_table = nullptr;
    EXPECT_EQ(0, field_get_item_value(&item)) << "no price table";
}

TEST_F(Inventory, TheCacheFillsOnlyUnpricedRecords) {
    PriceTable prices;
    prices.base[{0, 0}] = 5;
    prices.factors[0] = 3;
    place_scene_resources({prices.bytes()});
    fill_inventory(3);
    // The free records get empty specials too, so record 3 would price at 5 × 3 = 15 like the
    // others if free records were not passed over.
    for (FieldItemRecord &r : game().items) {
        std::fill(std::begin(r.special_ids), std::end(r.special_ids), uint8_t{255});
    }
    // A value other than 0 counts as already priced and is kept, even though the tables would give
    // 15.
    game().items[1].value = 44;
    field_cache_inventory_values();
    EXPECT_EQ(15, game().items[0].value);
    EXPECT_EQ(44, game().items[1].value);
    EXPECT_EQ(15, game().items[2].value);
    EXPECT_EQ(0, game().items[3].value) << "an empty record";
}

TEST_F(Inventory, ATemplateItemGoesIntoTheFirstFreeRecord) {
    EXPECT_EQ(-1, field_add_template_item(0));
    EXPECT_EQ(std::make_tuple(0x8001, 108, 0, 0), diagnostic()) << "no resource 5";
    place_scene_resources({record_list_resource(5, {template_item("Axe"), template_item("Bow")})});
    EXPECT_EQ(-1, field_add_template_item(2));
    EXPECT_EQ(std::make_tuple(0x8001, 108, 2, 1), diagnostic()) << "the index at the count";
    EXPECT_EQ(-1, field_add_template_item(-1));
    fill_inventory(7);
    // Record 3 becomes a hole below the free records from 7 on, so the item landing there shows
    // that the search runs from the front.
    game().items[3].name[0] = 0;
    EXPECT_EQ(0, field_add_template_item(1));
    EXPECT_EQ("Bow", text(game().items[3].name, 20));
    const std::vector<FieldCall> macros = g_field_fakes.named("field_set_text_macro");
    // Just one call so far: the three refused indexes above set no name.
    ASSERT_EQ(1u, macros.size());
    EXPECT_EQ("Bow", text(reinterpret_cast<const uint8_t *>(macros[0].args[1]), 20));
    fill_inventory(100);
    EXPECT_EQ(-1, field_add_template_item(0)) << "no free record";
    EXPECT_EQ(2u, g_field_fakes.named("field_set_text_macro").size()) << "the template is named all the same";
    place_scene_resources({record_list_resource(5, {template_item("Axe")}, 4)});
    // The inventory is emptied so that the -1 below cannot come from a lack of room. The declared
    // count of 4 lets index 2 through the count test, but only one item's bytes are there.
    fill_inventory(0);
    EXPECT_EQ(-1, field_add_template_item(2)) << "a count past the resource's bytes";
}

TEST_F(Inventory, DiscardingMovesTheRestUp) {
    fill_inventory(100);
    field_discard_item(5);
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i) {
        // Records 0 to 4 stay, 5 to 98 take the one after them, and 99 is left free.
        expected.push_back(i < 5 ? i : i < 99 ? i + 1 : -1);
    }
    EXPECT_EQ(expected, names());

    fill_inventory(10);
    // With holes at 2 and 7, eight of the ten records remain, in their old order, and place 8 is
    // free.
    game().items[2].name[0] = 0;
    game().items[7].name[0] = 0;
    field_compact_inventory();
    const std::vector<int> packed = names();
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5, 6, 8, 9, -1}), std::vector<int>(packed.begin(), packed.begin() + 9));

    const std::vector<int> before = names();
    field_discard_item(-1);
    EXPECT_EQ(before, names()) << "neither a record nor all";
    // 100, one past the last index, clears the whole inventory, while -1 above changes nothing.
    field_discard_item(100);
    EXPECT_EQ(std::vector<int>(100, -1), names());
    EXPECT_EQ(&game().items[0], field_find_free_inventory_record());
    fill_inventory(100);
    EXPECT_EQ(nullptr, field_find_free_inventory_record());
}

TEST_F(Inventory, APickupGivesAStackableOrTheRewardWithItsKey) {
    // A reward table in the scene's data: a marker, a count, then two entries.
    ByteWriter rewards;
    rewards.u16le(0).u16le(2);
    for (const auto &[key, name] : {std::pair<int32_t, std::string>{41, "Ring"}, {42, "Cape"}}) {
        rewards.u32le(static_cast<uint32_t>(key)).bytes(template_item(name));
    }
    place_scene_resources({scene_resource(99, rewards.take())});
    std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
    g_field_battle_context.rewards =
        reinterpret_cast<const FieldRewardTable *>(static_cast<uint8_t *>(field_find_resource(99)) + 4);
    g_field_battle = &g_field_battle_context;
    FieldActorRecord &owner = g_field_runtime_context.actors[1];

    // The high bit marks a stackable kind in the low bits; without it the word is a key looked up
    // in the reward table. The dialog call's last argument is 1 for a stackable and 0 for a
    // reward.
    owner.pickup = 0x8000 | 9;
    field_grant_actor_pickup(0, 1);
    EXPECT_EQ(1, game().item_counts[9]);
    EXPECT_EQ((std::vector<FieldCall>{{"field_append_dialog_item", {reinterpret_cast<intptr_t>(field_item_kind_name(9)), 1}}}),
              g_field_fakes.named("field_append_dialog_item"));

    g_field_fakes.calls.clear();
    fill_inventory(4);
    // Key 42 is the second entry, so the lookup has to step over a whole first entry. Four records
    // are taken, so the cape lands in record 4, and the dialog is given the name in that record,
    // not the one in the table.
    owner.pickup = 42;
    field_grant_actor_pickup(0, 1);
    EXPECT_EQ("Cape", text(game().items[4].name, 20));
    EXPECT_EQ((std::vector<FieldCall>{{"field_append_dialog_item", {reinterpret_cast<intptr_t>(game().items[4].name), 0}}}),
              g_field_fakes.named("field_append_dialog_item"));

    g_field_fakes.calls.clear();
    // Room is left in the inventory here, so these two are refused for their words alone. The log
    // is not cleared again before the check below, which thus covers all three refusals.
    for (const uint16_t word : {uint16_t{43}, uint16_t{0x80FF}}) {
        owner.pickup = word;
        field_grant_actor_pickup(0, 1);
    }
    fill_inventory(100);
    owner.pickup = 41;
    field_grant_actor_pickup(0, 1);
    EXPECT_TRUE(g_field_fakes.named("field_append_dialog_item").empty()) << "no such key, kind 255, a full inventory";
    EXPECT_EQ(0, game().item_counts[255]);
}

}  // namespace
}  // namespace kesh::test
