// The golems: the combination rules against their Python model, the recipe, the block list and the grid,
// the golem's derivation with its name, the companion, the choice and the workshop's commits.
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/golem_records.h"

#include "game/src/overlays/field/records/combination_rule_predicates.h"
#include "game/src/overlays/field/records/field_services.h"
#include "tests/field_records/workshop_fixture.h"
#include "tests/support/event_scripts.h"
#include "tests/support/run_program.h"

#include <sstream>

namespace kesh::test {
namespace {

// Starts each test from empty shape, class and recipe tables and a free grid. In a grid cell 99
// stands for no edge and no owner, because 0 is already a valid cell and block index.
class Golems : public WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        g_golem_shape_table = {};
        g_field_golem_stamp_shapes = {};
        std::fill(std::begin(g_golem_logic_block_class), std::end(g_golem_logic_block_class), 0);
        std::fill(std::begin(g_golem_logic_block_recipe_table), std::end(g_golem_logic_block_recipe_table), nullptr);
        for (GolemGridCell &cell : game().golem_grid) {
            cell = {0, 0, 99, 99};
        }
    }
    // An inventory item whose rule kind is `kind`.
    static void item_of_kind(int32_t index, int32_t kind) {
        // Kinds number the three categories in a row: 0..10 are category 0, 11..22 category 1 and
        // 23 upward category 2. Kind 12 thus becomes category 1, type 1.
        const uint32_t category = kind < 11 ? 0 : kind < 23 ? 1 : 2;
        const int32_t type = kind - (category == 0 ? 0 : category == 1 ? 11 : 23);
        game().items[index] = workshop_item(category, static_cast<uint32_t>(type), 0);
    }
    // Golem `golem` as the workshop's current one, with its grid side and class.
    static void current(uint8_t golem, uint32_t side, uint32_t logic_class = 0) {
        // The menu slot is a position in golem_order, not a golem number, so position 0 is pointed
        // at the golem and the slot set to 0.
        game().golem_order[0] = golem;
        field_golem_menu_vars().slot = 0;
        game().golem_records[golem] = golem_with_layout(logic_class, side);
    }
    // The owners in grid order, x + 6 * y, for comparing all 36 cells at once.
    static std::vector<uint8_t> owners() {
        std::vector<uint8_t> o;
        for (const GolemGridCell &cell : game().golem_grid) {
            o.push_back(cell.owner);
        }
        return o;
    }
};

// Covers all 41 * 41 ordered pairs, so a rule that depends on the order of its two items is
// checked both ways.
TEST_F(Golems, TheRulesAgreeWithTheirModelForEveryPairOfKinds) {
    std::ostringstream got;
    const int32_t indices[] = {0, 1};
    for (int32_t a = 0; a <= 40; ++a) {
        for (int32_t b = 0; b <= 40; ++b) {
            item_of_kind(0, a);
            item_of_kind(1, b);
            for (int32_t rule = 0; rule < kGolemRecipeRules; ++rule) {
                if (golem_combination_rule_matches(rule, indices)) {
                    got << rule << ' ';
                }
            }
            // Ends the list of rules for this pair. Without it, a match moved from one pair to the
            // next could leave the stream unchanged.
            got << "-1 ";
        }
    }
    const std::vector<int32_t> expected = model_numbers(KESH_PYTHON3, "tests/field_records/rules_model.py", "");
    std::vector<int32_t> numbers;
    std::istringstream in(got.str());
    for (int32_t v; in >> v;) {
        numbers.push_back(v);
    }
    // Tells a model that printed nothing apart from one that disagrees.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, numbers);
    // Kinds 1 and 6 satisfy rule 12 but not rule 0, so the generated functions are seen to give
    // both answers.
    item_of_kind(0, 1);
    item_of_kind(1, 6);
    EXPECT_EQ(1, equipment_combination_rule_12(indices)) << "the generated predicate calls the engine";
    EXPECT_EQ(0, equipment_combination_rule_00(indices));
    const int32_t outside[] = {0, 100};
    EXPECT_EQ(0, equipment_combination_rule_12(outside)) << "an index past the inventory has no kind";
}

TEST_F(Golems, TheRecipeGivesTheFirstMatchingPositionWithShapeAndLevel) {
    // SetUp left the other positions null, so the search has to pass over empty entries to reach
    // these four.
    g_golem_logic_block_recipe_table[7] = &equipment_combination_rule_07;
    g_golem_logic_block_recipe_table[12] = &equipment_combination_rule_12;
    g_golem_logic_block_recipe_table[21] = &equipment_combination_rule_21;
    g_golem_logic_block_recipe_table[51] = &equipment_combination_rule_51;
    // The scale multiplies the strength steps: 9 steps at scale 2 give the level 18 expected
    // below.
    g_golem_logic_block_level_scale[12] = 2;
    struct Case {
        const char *name;
        int32_t kind_a, kind_b;
        uint32_t material_a, material_b;
        uint16_t strength_a, strength_b;
        int32_t position, level, shape;
    };
    // Position 0 in this table means that nothing matched. The case with strength 16 also swaps
    // the two kinds, so position 12 has to be found in either order.
    const Case cases[] = {
        {"two knives match nothing", 0, 0, 1, 1, 100, 100, 0, -5, -5},
        {"a sword and a spear, 170 strong", 1, 6, 10, 10, 100, 70, 12, 18, 9},
        {"169 still gives 9 steps", 1, 6, 0, 0, 169, 0, 12, 18, 0},
        {"16 gives none", 6, 1, 3, 4, 10, 6, 12, 0, 7},
        {"two spears", 6, 6, 0, 0, 0, 0, 21, 0, 0},
        {"armor 1 and 2", 12, 13, 0, 0, 0, 0, 7, 0, 0},
        {"armor 0 and 1", 11, 12, 0, 0, 0, 0, 51, 0, 0},
    };
    for (const Case &c : cases) {
        item_of_kind(0, c.kind_a);
        item_of_kind(1, c.kind_b);
        game().items[0].info.set_material(c.material_a);
        game().items[1].info.set_material(c.material_b);
        game().items[0].derived.weapon.power = c.strength_a;
        game().items[1].derived.weapon.power = c.strength_b;
        const int32_t indices[] = {0, 1};
        // No case expects -5 from a match, so a value still at -5 shows that the search did not
        // write it.
        int32_t level = -5;
        int32_t shape = -5;
        EXPECT_EQ(c.position, golem_find_logic_block_recipe(indices, &level, &shape)) << c.name;
        // Only position 12 has a scale set here, so for the other matches the position alone is
        // compared.
        if (c.position == 12) {
            EXPECT_EQ(c.level, level) << c.name;
            EXPECT_EQ(c.shape, shape) << c.name;
        } else if (c.position == 0) {
            EXPECT_EQ(-5, level) << c.name << ": left alone";
        }
    }
}

TEST_F(Golems, AppendingWritesANewWordAndStopsAtForty) {
    // Starting from all ones, a bit that the append failed to write would show in the comparison.
    game().logic_blocks[0].word = 0xFFFFFFFF;
    EXPECT_EQ(1, golem_logic_block_append(5, 3, 2));
    EXPECT_EQ(logic_block(5, 3, 2).word, game().logic_blocks[0].word) << "bits 17..31 are 0, held by no golem";
    // 40 is the full list: the append must refuse and leave the count as it is, or the next word
    // would land past the last entry.
    game().logic_block_count = 40;
    EXPECT_EQ(-1, golem_logic_block_append(1, 1, 1));
    EXPECT_EQ(40, game().logic_block_count);
}

TEST_F(Golems, PlacingFittingAndRemovingOnTheGrid) {
    // Shape 1 is two cells side by side. At x = 3 it would need x = 4 as well, which a side of 4
    // does not have; at x = 2 it covers 2 and 3 and fits.
    g_golem_shape_table.shapes[1] = golem_shape({{0, 0}, {1, 0}});
    current(1, 4, 2);
    game().logic_block_count = 3;
    game().logic_blocks[0] = logic_block(10, 1, 1);
    game().logic_blocks[1] = logic_block(11, 1, 1);
    game().logic_blocks[2] = logic_block(12, 1, 13);  // shape 13: past the tables, covers nothing
    EXPECT_EQ(0, golem_logic_block_fits_grid(0, 0, 3, 0)) << "x = side on a side of 4";
    EXPECT_EQ(1, golem_logic_block_fits_grid(0, 0, 2, 3));
    EXPECT_EQ(1, golem_logic_block_fits_grid(2, 0, 40, 40)) << "an empty shape always fits";
    // With the side limited to 6, x = 4 covers 4 and 5 and fits, while x = 5 would need 6.
    game().golem_records[1].logic_layout.set_grid_bound(9);
    EXPECT_EQ(1, golem_logic_block_fits_grid(0, 0, 4, 5)) << "a side above 6 counts as 6";
    EXPECT_EQ(0, golem_logic_block_fits_grid(0, 0, 5, 5));

    EXPECT_EQ(1, golem_can_place_logic_block(0, 0, 0, 0));
    golem_place_logic_block(0, 2, 0, 0);
    EXPECT_EQ(logic_block(10, 1, 1, 1, true, 2, 0, 0).word, game().logic_blocks[0].word);
    // Block 0 covers cells 0 and 1, and block 1 at (1, 0) would cover 1 and 2, so they meet in
    // cell 1.
    EXPECT_EQ(0, golem_can_place_logic_block(1, 0, 1, 0)) << "overlaps block 0";
    golem_place_logic_block(1, 0, 1, 1);
    // The saved block 2 lies at the grid's edge with cells past it: those are skipped.
    game().logic_blocks[2] = logic_block(12, 1, 1, 1, true, 0, 5, 1);
    // The rebuild takes the owners from the saved block words. Block 2 at (5, 1) covers cell 5 + 6
    // = 11; its second cell, x = 6, must be dropped and not wrap round to cell 12, the start of
    // the next row.
    golem_rebuild_grid_owners();
    std::vector<uint8_t> expected(36, 99);
    expected[0] = expected[1] = 0;
    expected[7] = expected[8] = 1;
    expected[11] = 2;
    EXPECT_EQ(expected, owners());

    int32_t markers[60];
    golem_build_grid_markers(markers);
    // An index of 30 + cell is the border between that cell and the one below it. Marker 30 is 0
    // because cell 6, below cell 0, has no owner.
    EXPECT_EQ(79, markers[31]) << "cell 1 (block 0) above cell 7 (block 1)";
    EXPECT_EQ(0, markers[30]);
    EXPECT_EQ(0, markers[0]);

    game().golem_grid[8].owner = 0;  // a cell block 0 shares with a later one
    // Removal goes by the owner stored in the cells, not by the block's shape: cell 8 lies outside
    // block 0's shape and is freed too, while block 1 keeps cell 7.
    golem_remove_logic_block(0);
    expected[0] = expected[1] = expected[8] = 99;
    EXPECT_EQ(expected, owners());
    EXPECT_FALSE(game().logic_blocks[0].placed());

    // The class table is read with a stride of 4 per block id. Cells 0 and 1 are free again by
    // now, so the refusal comes from the class and not from an overlap.
    g_golem_logic_block_class[4 * 11] = 3;  // block id 11 needs class 3; the golem has 2
    EXPECT_EQ(0, golem_can_place_logic_block(1, 0, 0, 4 - 4));
}

TEST_F(Golems, BlockStatusAndTheCompanionsGrid) {
    // Stamp shape 0 is a cell and the one below it.
    g_field_golem_stamp_shapes.shapes[0] = golem_shape({{0, 0}, {0, 1}});
    current(2, 6, 1);
    game().logic_block_count = 3;
    game().logic_blocks[0] = logic_block(4, 7, 0, 0, true, 0, 2, 2);  // held by golem 0
    // Holder 3 is one past the golems 0..2 and means that no golem holds the block.
    game().logic_blocks[1] = logic_block(5, 3, 0, 3);                 // free, needs class 2
    // Id 60 must not be looked up in the tables: the block then counts as having no class to meet
    // and gets clut 0.
    game().logic_blocks[2] = logic_block(60, 2, 0, 2, true, 0, 2, 4); // past the class and icon tables
    g_golem_logic_block_class[4 * 5] = 2;
    g_golem_logic_block_icons[4 * 4] = 0x34;
    GolemLogicBlockStatus status[40];
    EXPECT_EQ(3, golem_fill_logic_block_status(status));
    EXPECT_EQ(1, status[0].is_unavailable) << "another golem's";
    EXPECT_EQ(15, status[0].clut);
    EXPECT_EQ(1, status[1].is_unavailable) << "another class";
    EXPECT_EQ(0, status[2].is_unavailable);
    EXPECT_EQ(0, status[2].clut);

    game().joined_golem = 0;
    // Hands block 2 from golem 2 to golem 0, the joined one, so that both placed blocks belong to
    // the companion's grid.
    game().logic_blocks[2].set_logic_type(0);
    field_golem_rebuild_current_grid();
    const GolemGridCell &top = game().golem_grid[2 + 6 * 2];
    EXPECT_EQ(4, top.block_id);
    EXPECT_EQ(7, top.detail);
    EXPECT_EQ(0, top.owner);
    EXPECT_EQ(2, game().golem_grid[2 + 6 * 4].owner);
    // An edge holds the index of the neighbouring cell that belongs to another block. Block 0
    // covers (2, 2) and (2, 3), block 2 starts at (2, 4): cell (2, 3) therefore holds 2 + 6 * 4 =
    // 26, while cell (2, 2) has its own block below it and keeps 99.
    EXPECT_EQ(2 + 6 * 4, game().golem_grid[2 + 6 * 3].edge) << "block 0 above block 2";
    EXPECT_EQ(99, game().golem_grid[2 + 6 * 2].edge);

    game().joined_golem = 3;
    // Values the rebuild would not produce by itself, to see which fields it clears when
    // joined_golem is 3.
    game().golem_grid[0].block_id = 9;
    game().golem_grid[0].edge = 5;
    field_golem_rebuild_current_grid();
    EXPECT_EQ(0, game().golem_grid[0].block_id);
    EXPECT_EQ(5, game().golem_grid[0].edge) << "with no golem, the edges stay";
}

TEST_F(Golems, CombinedAbilitiesMatchEitherOrder) {
    // Abilities 7 and 9 together give 40. The pair 7 and 8 meets only half of the rule, and 255 is
    // the answer for no match.
    g_field_ability_unlock_rules[3] = {{{7, 1}, {9, 2}}, 40};
    EXPECT_EQ(40, field_find_combined_ability(9, 7));
    EXPECT_EQ(40, field_find_combined_ability(7, 9));
    EXPECT_EQ(255, field_find_combined_ability(7, 8));
}

TEST_F(Golems, TheGeneratedName) {
    // The position in this list is the text number: the digits are texts 0..9, "-G" is text 10 and
    // the prefixes follow from 11.
    std::vector<Bytes> texts;
    for (char d = '0'; d <= '9'; ++d) {
        texts.push_back({static_cast<uint8_t>(d)});
    }
    texts.push_back({'-', 'G'});
    for (char p = 'A'; p <= 'E'; ++p) {  // prefixes 11..15: text 16 lies outside the resource
        texts.push_back({static_cast<uint8_t>(p), static_cast<uint8_t>(p)});
    }
    place_scene_resources({scene_resource(256, golem_name_resource_body(texts))});
    struct Case {
        uint8_t created;
        const char *name;
    };
    // The prefix is text 11 + created / 50 and the number is created % 50 + 1: 199 gives text 14,
    // "DD", and 50. At 200 the prefix stands alone, and 250 asks for text 16, which does not
    // exist, so the name is empty.
    for (const Case &c : {Case{0, "AA1-G"}, Case{9, "AA10-G"}, Case{50, "BB1-G"}, Case{199, "DD50-G"},
                          Case{200, "EE"}, Case{250, ""}}) {
        game().golems_created = c.created;
        field_golem_build_group_record(1);
        EXPECT_EQ(std::string(c.name), std::string(reinterpret_cast<const char *>(game().golem_records[1].name)))
            << int(c.created);
    }
}

TEST_F(Golems, TheRecordFromTheChosenItems) {
    g_field_stat_modifier_values[6] = 3;
    g_field_stat_modifier_values[1] = -9;
    // Only the low digit of the entry is the class: 0x37 gives class 7.
    g_field_golem_weapon_classes[4 * 5] = 0x37;
    struct Case {
        const char *name;
        std::vector<FieldItemRecord> items;
        uint16_t power, hp;
        uint32_t bound, failure, logic_class;
    };
    FieldItemRecord heavy = workshop_item(0, 5, 0);
    heavy.derived.weapon.power = 300;
    FieldItemRecord odd = workshop_item(0, 40, 0);  // a type past the class table
    FieldItemRecord armor = workshop_item(1, 2, 0);
    armor.derived.values[0] = 60;
    armor.derived.values[1] = 1;
    // Armor widens the grid and lowers the failure rate: two pieces give side 5 and 25, three give
    // 6 and 15. With several weapons the last one sets the class, even when its type lies past the
    // table and gives 0.
    const Case cases[] = {
        {"nothing chosen", {}, 10, 50, 4, 35, 0},
        {"one weapon of 300", {heavy}, 200, 500, 4, 35, 7},
        {"the last weapon's class", {heavy, odd}, 200, 500, 4, 35, 0},
        {"two armor", {armor, armor}, 10, 277, 5, 25, 0},
        {"three armor", {armor, armor, armor}, 10, 280, 6, 15, 0},
    };
    for (const Case &c : cases) {
        for (size_t i = 0; i < c.items.size(); ++i) {
            game().items[i] = c.items[i];
            // The choice is passed as inventory indices with a separate count, so items left over
            // from an earlier case are not read once the count is lower.
            g_gosub_result_values[i] = static_cast<int32_t>(i);
        }
        g_gosub_result_count = static_cast<int32_t>(c.items.size());
        field_golem_build_group_record(0);
        const GolemRecord &g = game().golem_records[0];
        EXPECT_EQ(c.power, g.power) << c.name;
        EXPECT_EQ(c.hp, g.hp) << c.name;
        EXPECT_EQ(c.bound, g.logic_layout.grid_bound()) << c.name;
        EXPECT_EQ(c.failure, g.failure_rate) << c.name;
        EXPECT_EQ(c.logic_class, g.logic_layout.logic_class()) << c.name;
        EXPECT_EQ(1, g.companion_ability) << c.name;
    }
    // Reads the record of the loop's last case, so the three-armor case has to stay last: 3 * 60 =
    // 180 is cut to 99, and 3 * 1 = 3.
    EXPECT_EQ(99, game().golem_records[0].equipment_totals[0]) << "three armor of 60: limited to 99";
    EXPECT_EQ(3, game().golem_records[0].equipment_totals[1]);

    FieldItemRecord strong = workshop_item(2, 0, 0);
    strong.stat_nibbles.word = 0x00000016;  // stat 0 code 6 (+3), stat 1 code 1 (-9)
    game().items[0] = strong;
    game().items[1] = strong;
    g_gosub_result_count = 2;
    game().golems_created = 200;
    field_golem_build_group_record(0);
    const GolemRecord &g = game().golem_records[0];
    // Both items add 3 to stat 0, and each of the 6 counts 5 on top of the base of 20, giving 50.
    // Stat 1 sums to -18 and is held at 0 before it is scaled.
    EXPECT_EQ(20u + 5 * 6, g.stats[0].effective());
    EXPECT_EQ(20u, g.stats[1].effective()) << "a negative sum gives 20";
    EXPECT_EQ(0u, g.stats[0].points());
    EXPECT_EQ(2u, g.weapon_bonus.nibble(3)) << "the 200 golems' bonus";
}

// Follows one golem through joining, reordering and leaving. The steps build on each other: the
// commits work on the companion that the choice loaded, so their order matters.
TEST_F(Golems, TheCompanionChoiceAndTheWorkshopsCommits) {
    GolemRecord &golem = game().golem_records[1];
    golem = golem_with_layout(4, 5);
    golem.name[0] = 'G';
    golem.hp = 300;
    golem.power = 120;
    golem.equipment_totals[2] = 9;
    golem.failure_rate = 25;
    game().golem_count.set_last_left(1);
    FieldCharacterRecord &companion = game().characters[2];
    // Experience from an earlier companion, which loading the golem must clear.
    companion.progress.set_experience(5000);
    // 3 names no golem, so the choice falls back on last_left, set to 1 above.
    field_golem_select_logic_type(3);
    EXPECT_EQ(1, game().joined_golem) << "the golem that left last";
    EXPECT_EQ('G', companion.name[0]);
    EXPECT_EQ(4u, companion.info.type());
    EXPECT_EQ(4, companion.info.actions.variant);
    EXPECT_EQ(99u, companion.progress.level());
    EXPECT_EQ(0u, companion.progress.experience());
    // The golem's totals travel on made-up equipment: its power on the weapon and its equipment
    // totals on the first armor. The name byte of 1 goes to that armor, while equipment[2] stays
    // empty.
    EXPECT_EQ(120, companion.equipment[0].derived.weapon.power);
    EXPECT_EQ(9, companion.equipment[1].derived.values[2]);
    EXPECT_EQ(1, companion.equipment[1].name[0]);
    EXPECT_EQ(0, companion.equipment[2].name[0]);
    EXPECT_EQ(25, companion.instruments[0].derived.golem.failure_rate);

    // The reorder moves the joined golem to the current position.
    const uint8_t order[] = {0, 1, 2};
    std::copy(std::begin(order), std::end(order), game().golem_order);
    field_golem_menu_vars().slot = 2;
    field_golem_commit_group_edit(kFieldGolemReorderCommand);
    // Golem 1 moves from position 1 to position 2, and golem 2 closes the gap.
    EXPECT_EQ((std::array<uint8_t, 3>{0, 2, 1}),
              (std::array<uint8_t, 3>{game().golem_order[0], game().golem_order[1], game().golem_order[2]}));
    EXPECT_EQ(2, field_golem_menu_vars().slot_status[0]);
    EXPECT_EQ(1, field_golem_menu_vars().joined_group);

    // The edit is made on the companion's copy; the golem's own record changes only at the commit,
    // which also sends the golem away (joined_golem becomes 3) and notes it as the last to leave.
    companion.name[0] = 'H';
    field_golem_commit_group_edit(0);
    EXPECT_EQ('H', golem.name[0]) << "the edited name goes back";
    EXPECT_EQ(3, game().joined_golem);
    EXPECT_EQ(1u, game().golem_count.last_left());

    // joined_golem is 3 by now, so this name has no record to go to and must not overwrite golem
    // 1's.
    companion.name[0] = 'Z';
    field_golem_commit_group_edit_unchecked(0);
    EXPECT_EQ('H', golem.name[0]) << "with no golem joined, the records stay";
}

}  // namespace
}  // namespace kesh::test
