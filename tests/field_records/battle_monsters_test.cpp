// The monsters of a battle: the template lookup, the base and monster levels, a monster's record and hit
// points from its template, the trigger group's records, and a Python model of the levels and hit points
// (tests/field_records/monster_model.py) on random battles set up as the scripts set them up.
#include "tests/field_records/battle_fixture.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"

#include <string>

namespace kesh::test {
namespace {

// The land made current for the tests. The level rules read this land's distance and element
// levels, so the helpers below and the model battles write to the same index.
constexpr uint16_t kLand = 5;

// Sets the tables and script variables the level rules read, so that a test can work out a level
// by hand. A test places templates with `place`, or goes through `build`, which also fixes the
// base level and fills the first monster record on object 4. The tests then read the results back
// from the battle context and the object states, which are globals.
class BattleMonsters : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        g_current_land = kLand;
        // An identity table: a land's element level reaches the battle unchanged, so the expected
        // weights can be added up straight from the levels a test sets.
        for (int i = 0; i < 8; ++i) {
            g_field_element_level_by_land_level[i] = static_cast<uint8_t>(i);
        }
        // Rank r gives level r + 1, so an expected level shows which rank was picked: level 33
        // means rank 32. With 64 entries the highest rank is 63, which gives level 64.
        for (int r = 0; r < 64; ++r) {
            g_field_monster_level_by_rank[r] = static_cast<uint8_t>(r + 1);
        }
        set(FIELD_BATTLE_VAR_LEVEL_MAX, 255);
    }

    // Script variables of the battle are kept under key 0 here; the companion's flags in the
    // set-up tests are under a key of their own.
    static void set(uint32_t reference, int32_t value) { field_set_script_var(0, reference, value); }
    // The distance is the rank the base level starts from when the placed lands are not asked for.
    static void distance(uint8_t d) { g_field_game_state->lands[kLand].placement_order = d; }

    // The scene's battle resource holds `templates`; the record table the context reads.
    static const FieldActorTemplateTable *place(const std::vector<MonsterTemplate> &templates) {
        // The local resource ends with this function, so the table's address is taken from the
        // scene's copy, found again by its id, and not from `resource`. Each new placing needs the
        // address taken anew.
        BattleResource resource;
        resource.templates = templates;
        place_scene_resources({resource.bytes()});
        const auto *at = static_cast<const uint8_t *>(field_find_resource(BattleResource::kId));
        battle().templates = reinterpret_cast<const FieldActorTemplateTable *>(at + resource.templates_at());
        return battle().templates;
    }

    // The record of template `t` built for key 20 on object 4.
    static FieldStatusRecord &build(const MonsterTemplate &t, int base = 30) {
        // Minimum and maximum are set to the same value, which pins the base level whatever rank
        // the difficulty or the land gives. That holds up to 99, where the level is capped.
        place({t});
        set(FIELD_BATTLE_VAR_LEVEL_MIN, base);
        set(FIELD_BATTLE_VAR_LEVEL_MAX, base);
        place_field_actor(4, 20);
        // The template's id sits above the low byte of the group flags: id 9 is stored as 0x0900.
        // The record's builder takes the id from here, so it must be set before the call.
        g_field_object_states[4].group.flags = t.id << 8;
        // Records 0 to 2 belong to the party, so record 3 is the first monster's. It is cleared
        // first, so that a second `build` in the same test finds nothing left over from the one
        // before.
        FieldStatusRecord &record = battle().records[3];
        record = FieldStatusRecord{};
        field_init_monster_record(20, &record, &g_field_object_states[4]);
        return record;
    }
};

TEST_F(BattleMonsters, TheBaseLevelFollowsTheLandOrThePlacedLands) {
    // `least` and `most` go to the minimum and maximum variables. In the rows about ranks they are
    // 0 and 255 and leave the table's level alone.
    struct Case {
        const char *name;
        int32_t use_lands;
        int32_t by_lands_var;
        int32_t difficulty;
        uint32_t land_count;
        uint8_t distance;
        int32_t least;
        int32_t most;
        int32_t level;
    };
    // The table holds rank + 1.
    const Case cases[] = {
        {"the land's distance", 0, 0, 0, 30, 12, 0, 255, 13},
        {"harder: 20 ranks more", 0, 0, 1, 30, 12, 0, 255, 33},
        {"hardest: rank 63", 0, 0, 2, 30, 12, 0, 255, 64},
        {"the distance stops at the table's end", 0, 0, 1, 30, 60, 0, 255, 64},
        {"the placed lands, and half as many again", 1, 0, 0, 10, 50, 0, 255, 16},
        {"the variable's bit 7 asks for the placed lands", 0, 0x80, 0, 10, 50, 0, 255, 16},
        {"its other bits do not", 0, 0x7F, 0, 10, 50, 0, 255, 51},
        {"harder on the placed lands: (10 + 20) × 3 / 2", 1, 0, 1, 10, 50, 0, 255, 46},
        {"hardest on the placed lands: 94, kept to 63", 1, 0, 2, 10, 50, 0, 255, 64},
        {"a maximum below the table level", 0, 0, 0, 0, 40, 0, 20, 20},
        {"a minimum above it wins even over a lower maximum", 0, 0, 0, 0, 10, 50, 20, 50},
        {"a minimum below it does not", 0, 0, 0, 0, 10, 5, 255, 11},
        {"at most 99", 0, 0, 0, 0, 10, 200, 255, 99},
    };
    // The rank comes first, then the table, then the maximum, then the minimum and last the cap of
    // 99. With distance 10, minimum 50 and maximum 20 the table gives 11, the maximum leaves it
    // and the minimum lifts it to 50. If the maximum came last, the answer would be 20.
    for (const Case &c : cases) {
        set(FIELD_BATTLE_VAR_LEVEL_BY_LANDS, c.by_lands_var);
        set(FIELD_BATTLE_VAR_DIFFICULTY, c.difficulty);
        set(FIELD_BATTLE_VAR_LEVEL_MIN, c.least);
        set(FIELD_BATTLE_VAR_LEVEL_MAX, c.most);
        // Both sources of the rank are set in each case, with different numbers, so taking the
        // wrong one shows. With 30 lands and distance 12 the land gives level 13, while the lands
        // would give rank 45 and level 46.
        g_field_game_state->control.set_placed_land_count(c.land_count);
        distance(c.distance);
        EXPECT_EQ(c.level, field_compute_base_monster_level(c.use_lands)) << c.name;
    }
}

// The rows fit weight × base / 8, rounded down and kept to 1 to 99. The weight starts at 8, gains
// the levels of the elements in the raise mask and loses those in the lower mask. What lies above
// 8 counts half: levels 2 and 3 make 13, which counts as 8 + 5 / 2 = 10. A weight that falls below
// 5 counts as 4.
TEST_F(BattleMonsters, AMonstersLevelWeighsTheLandsElementsAgainstTheBaseLevel) {
    struct Case {
        const char *name;
        uint8_t raise, lower;
        std::array<uint8_t, 8> elements;
        int32_t base;
        int32_t level;
    };
    // Base 20 lowered by 3 has weight 5: 100 / 8 gives level 12. Lowered by 3 and 7 the weight
    // would be -2 and counts as 4: 80 / 8 gives level 10.
    const Case cases[] = {
        {"no masks: weight 8, base 12 gives 96 and level 12", 0, 0, {}, 12, 12},
        {"base 1 gives 8 and level 1", 0, 0, {}, 1, 1},
        {"a product of 16 gives level 2", 0, 0, {}, 2, 2},
        {"raised by 5: weight 10, base 80 gives 800 and level 99", 0x03, 0, {2, 3}, 80, 99},
        {"base 79 at weight 10 gives 790 and level 98", 0x03, 0, {2, 3}, 79, 98},
        {"lowered to 5 keeps 5", 0, 0x01, {3}, 20, 12},
        {"lowered below 5 counts 4", 0, 0x81, {3, 0, 0, 0, 0, 0, 0, 7}, 20, 10},
        {"raise and lower on one element cancel", 0x04, 0x04, {0, 0, 6}, 20, 20},
        {"base 0 gives level 1", 0xFF, 0, {7, 7, 7, 7, 7, 7, 7, 7}, 0, 1},
    };
    for (const Case &c : cases) {
        // The levels go straight into the battle context, so neither the saved land nor the level
        // table takes part in the weight.
        std::copy(c.elements.begin(), c.elements.end(), battle().element_levels);
        set(FIELD_BATTLE_VAR_LEVEL_MIN, c.base);
        set(FIELD_BATTLE_VAR_LEVEL_MAX, c.base);
        MonsterTemplate t;
        t.raise_mask = c.raise;
        t.lower_mask = c.lower;
        EXPECT_EQ(c.level, field_compute_monster_level(field_find_actor_template(place({t}), t.id))) << c.name;
    }
}

// The values differ from field to field, so that two fields swapped in the record would show.
// Evasion, race, the counter and the three flag bytes are copied as they are; power, equipment
// stats and stats grow with the level.
TEST_F(BattleMonsters, AMonstersRecordComesFromItsTemplateAtItsLevel) {
    MonsterTemplate t;
    t.id = 9;
    // No raised elements keeps the weight at 8, so the pinned base level of 30 is also the
    // monster's level. The numbers below rest on that.
    t.raise_mask = 0;
    t.evasion = 33;
    t.race = 4;
    t.counter_reset = 6;
    t.hp_base = 200;
    t.hp_growth = 15;
    t.power_base = 40;
    t.power_growth = 24;  // 1.5 a level
    // Growth counts in sixteenths a level: 5 + (16 × 30 >> 4) = 35 and 6 + (8 × 30 >> 4) = 21. The
    // last pair gives 8 + (255 × 30 >> 4) = 486, which needs the 16 bits of the record's field.
    t.equipment_stats = {{{5, 16}, {6, 8}, {7, 0}, {8, 255}}};
    for (uint8_t s = 0; s < 8; ++s) {
        // Stats grow in quarters a level, not sixteenths. Stat 3 starts at 13 and grows by 12, so
        // at level 30 it is 13 + (12 × 30 >> 2) = 103.
        t.stats[s] = {static_cast<uint8_t>(10 + s), static_cast<uint8_t>(4 * s)};
    }
    t.immunity_flags = 0x11;
    t.weak_elements = 0x22;
    t.resist_elements = 0x44;
    FieldObjectState &state = g_field_object_states[4];
    // The level shares this word with other fields and must be merged in, not stored over them.
    state.hud.word = 0x0501;  // the panel's object and the gauge bit stay
    FieldStatusRecord &r = build(t);  // base 30, weight 8: level 30

    EXPECT_EQ(20u, r.meta.id());
    EXPECT_EQ(0x40, r.side);
    EXPECT_EQ(&state, r.state);
    // The low byte 0x14 is key 20.
    EXPECT_EQ(0x00001514u, r.meta.packed) << "active, kind 5, no guards";
    EXPECT_TRUE(r.meta.active());
    EXPECT_FALSE(r.meta.ally());
    EXPECT_EQ(FieldStatusRecordMeta::kKindMonster, r.meta.kind());
    EXPECT_EQ(4, r.race);
    EXPECT_EQ(6, r.counter);
    // The counter starts at its reset value, both taken from the template's one number.
    EXPECT_EQ(6, r.counter_reset);
    EXPECT_EQ(0, r.status_flags);
    EXPECT_EQ(0u, r.modifier_flags);
    EXPECT_EQ(85, r.power) << "(24 × 30) >> 4 + 40";
    EXPECT_EQ(33, r.evasion);
    EXPECT_EQ((std::vector<uint16_t>{35, 21, 7, 486}), std::vector<uint16_t>(r.equipment_stats, r.equipment_stats + 4));
    EXPECT_EQ(std::vector<uint8_t>(4, 0), std::vector<uint8_t>(r.equipment_attributes, r.equipment_attributes + 4));
    EXPECT_EQ((std::vector<uint8_t>{10, 41, 72, 103, 134, 165, 196, 227}), std::vector<uint8_t>(r.stats, r.stats + 8));
    // At the start the current stats equal the base stats. The base copy is kept apart and is what
    // the footprint strength below is taken from.
    EXPECT_EQ(std::vector<uint8_t>(r.stats, r.stats + 8), std::vector<uint8_t>(r.base_stats, r.base_stats + 8));
    EXPECT_EQ(std::vector<uint8_t>(8, 5), std::vector<uint8_t>(r.element_attack, r.element_attack + 8));
    EXPECT_EQ(std::vector<uint8_t>(8, 5), std::vector<uint8_t>(r.element_defense, r.element_defense + 8));
    EXPECT_EQ(0x11, r.immunity_flags);
    EXPECT_EQ(0x22, r.weak_elements);
    EXPECT_EQ(0x44, r.resist_elements);
    // The object's label points to the same template as the record. A template with the no-label
    // bit leaves it null, which LabelAndFootprintFollowTheTemplate checks.
    EXPECT_EQ(r.template_, state.label.template_);
    EXPECT_EQ(9, r.template_->id);
    EXPECT_EQ(30u, state.hud.level());
    // The level starts at bit 1 of the word, above the gauge bit: 30 << 1 is 0x3C, and with 0x0501
    // the word is 0x053D.
    EXPECT_EQ(0x0501 | 30 << 1, state.hud.word);
    EXPECT_EQ(650u, state.maximum_hp) << "30 × 15 + 200";
    // A monster starts at full hit points, unlike a party member, whose current points carry over.
    EXPECT_EQ(650u, state.current_hp.word);
    EXPECT_EQ(650u, state.hp_display.word) << "no panel timer, no boss";
    EXPECT_EQ(206, state.effect_footprint_strength) << "twice base stat 3";
}

// A growth of 0xFFFF is a mark, not a number: the maximum is then built up from steps, one a
// level, taken from stat 4. At level 2 with stat 4 of 3 + 4 a level the steps are (4 >> 2) + 3 = 4
// and (8 >> 2) + 3 = 5, so 50 becomes 59. A step of 11 counts as 5 + 6 / 2 = 8.
TEST_F(BattleMonsters, HitPointsGrowByTheirStepsAndTheDifficulty) {
    // `forced` of 0 leaves the level alone. A `maximum` of 0 is a mark for the row past 24 bits,
    // since a real maximum is at least 1.
    struct Case {
        const char *name;
        uint16_t hp_base, hp_growth;
        uint8_t s4_base, s4_growth;
        uint8_t flags;
        int32_t base, difficulty, forced, one_hp;
        uint32_t maximum;
        uint32_t display;
    };
    // The difficulty multiplies the finished sum: (10 × 10 + 100) × 2 = 400 when harder and × 3 =
    // 600 when hardest. The switch for 1 hit point wins over it: its row is on the hardest
    // difficulty and still gives 1, not 3.
    const Case cases[] = {
        {"stepped at level 1: one increase, (4 >> 2) + 3", 50, 0xFFFF, 3, 4, 0, 1, 0, 0, 0, 54, 54},
        {"stepped at level 2: 4 + 5", 50, 0xFFFF, 3, 4, 0, 2, 0, 0, 0, 59, 59},
        {"a step above 5 counts half beyond 5: (8 >> 2) + 9 = 11 adds 8", 50, 0xFFFF, 9, 8, 0, 1, 0, 0, 0, 58, 58},
        {"harder doubles", 100, 10, 0, 0, 0, 10, 1, 0, 0, 400, 400},
        {"hardest triples", 100, 10, 0, 0, 0, 10, 2, 0, 0, 600, 600},
        {"a forced level", 100, 10, 0, 0, 0, 10, 0, 40, 0, 500, 500},
        {"a forced level stops at 99", 100, 10, 0, 0, 0, 10, 0, 1000, 0, 1090, 1090},
        {"the debugging switch gives 1", 100, 10, 0, 0, 0, 10, 2, 0, 1, 1, 1},
        {"a maximum of 0 is 1", 0, 0, 0, 0, 0, 10, 0, 0, 0, 1, 1},
        {"a boss shows its bit", 100, 0, 0, 0, 0x80, 10, 0, 0, 0, 100, 0x80000064},
        {"more than 24 bits: the display and the current points keep the low 24", 0xFFFF, 0xFFFE, 0, 0, 0, 99, 2, 0, 0, 0,
         0},
    };
    // The difficulty also moves the rank of the base level, but `build` pins the base, so here it
    // acts on the hit points alone.
    for (const Case &c : cases) {
        MonsterTemplate t;
        t.hp_base = c.hp_base;
        t.hp_growth = c.hp_growth;
        t.stats[4] = {c.s4_base, c.s4_growth};
        // Bit 7 of the template's flags marks a boss. It turns up as bit 31 of the display word,
        // so 100 points show as 0x80000064.
        t.flags = c.flags;
        set(FIELD_BATTLE_VAR_DIFFICULTY, c.difficulty);
        set(FIELD_BATTLE_VAR_FORCED_LEVEL, c.forced);
        set(FIELD_BATTLE_VAR_MONSTERS_ONE_HP, c.one_hp);
        // At weight 8 a base level of 1 gives level 1, 2 gives 2, 10 gives 10 and 99 gives 99.
        build(t, c.base);
        const FieldObjectState &state = g_field_object_states[4];
        // The growth 0xFFFE is the largest that is not the mark for steps. At level 99 the sum is
        // 6,553,401, and three times that is 19,660,203, past the 16,777,215 that 24 bits hold.
        // The maximum keeps the full number, while the other two words have their upper bits in
        // use for something else.
        if (c.maximum == 0) {
            // (99 × 65534 + 65535) × 3: past 24 bits.
            EXPECT_GT(state.maximum_hp, 0xFFFFFFu) << c.name;
            EXPECT_EQ(state.maximum_hp & 0xFFFFFF, state.current_hp.word) << c.name;
            EXPECT_EQ(state.maximum_hp & 0xFFFFFF, state.hp_display.word) << c.name;
            continue;
        }
        EXPECT_EQ(c.maximum, state.maximum_hp) << c.name;
        EXPECT_EQ(c.maximum, state.current_hp.word) << c.name;
        EXPECT_EQ(c.display, state.hp_display.word) << c.name;
    }
}

TEST_F(BattleMonsters, LabelAndFootprintFollowTheTemplate) {
    MonsterTemplate t;
    t.flags = FieldActorTemplate::kNoLabelBit;
    // Twice 128 is 256, one more than a byte holds. The strength must stop at 255; wrapped round
    // it would be 0.
    t.stats[3] = {128, 0};
    // An old pointer is put in the label first, so the null below shows that the builder clears
    // the label and does not just leave it unset.
    g_field_object_states[4].label.name = reinterpret_cast<const uint8_t *>("old");
    build(t);
    EXPECT_EQ(nullptr, g_field_object_states[4].label.template_);
    EXPECT_EQ(255, g_field_object_states[4].effect_footprint_strength);
}

// Power 7 stands for a record in use. Both failures must return before the first write, so that a
// caller can give the same slot to the next member.
TEST_F(BattleMonsters, AMissingObjectOrTemplateBuildsNoRecord) {
    place({MonsterTemplate{}});
    FieldStatusRecord record{};
    record.power = 7;
    field_init_monster_record(20, &record, nullptr);
    EXPECT_EQ(7, record.power);
    g_field_object_states[4].group.flags = 5 << 8;  // no template 5
    field_init_monster_record(20, &record, &g_field_object_states[4]);
    EXPECT_EQ(7, record.power);
    EXPECT_FALSE(record.meta.active());
    // The report holds the code for a missing template, 103, then the id that was looked for.
    EXPECT_EQ(std::make_tuple(0x8001, 103, 5, -1), diagnostic());
}

// Templates b and c share id 7 and differ in their hit points, which tells which of them was
// found.
TEST_F(BattleMonsters, TheTemplateLookupTakesTheFirstOfItsIdInTheScenesData) {
    MonsterTemplate a, b, c;
    a.id = 4;
    b.id = 7;
    b.hp_base = 1;
    c.id = 7;
    c.hp_base = 2;
    BattleResource resource;
    resource.templates = {a, b, c};
    resource.template_offsets = {std::nullopt, std::nullopt, std::nullopt};
    place({a, b, c});
    int32_t index = -1;
    // Of 0x107 the lookup compares 0x07. The index it returns is the place in the table, counted
    // from 0.
    const FieldActorTemplate *found = field_find_actor_template(battle().templates, 0x107, &index);
    ASSERT_NE(nullptr, found) << "the id's low byte";
    EXPECT_EQ(1, found->hp_base());
    EXPECT_EQ(1, index);

    // An offset that leads past the scene's data is skipped.
    resource.template_offsets = {std::nullopt, 0x7FFFFF00u, std::nullopt};
    place_scene_resources({resource.bytes()});
    const auto *at = static_cast<const uint8_t *>(field_find_resource(BattleResource::kId));
    battle().templates = reinterpret_cast<const FieldActorTemplateTable *>(at + resource.templates_at());
    found = field_find_actor_template(battle().templates, 7, &index);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(2, found->hp_base());
    EXPECT_EQ(2, index);
    // An id not in the table gives null and a report with code 103 and that id.
    EXPECT_EQ(nullptr, field_find_actor_template(battle().templates, 8));
    EXPECT_EQ(std::make_tuple(0x8001, 103, 8, -1), diagnostic());
    EXPECT_EQ(nullptr, field_find_actor_template(nullptr, 4));
}

// Four keys on objects 4 to 7, of which two are ruled out for different reasons. Records are
// filled without gaps: key 23, the fourth member, goes to record 4 and not to record 6.
TEST_F(BattleMonsters, TheGroupsMembersFillRecordsThreeOnInOrder) {
    place({MonsterTemplate{}});
    group_members(2, {20, 21, 22, 23});
    g_field_runtime_context.actors[4].set_trigger_group(1);  // key 21 is of another group
    g_field_object_states[6].key = 99;                        // key 22 has no object
    EXPECT_EQ(2, field_build_group_monster_records(2));
    EXPECT_EQ(20u, battle().records[3].meta.id());
    EXPECT_EQ(23u, battle().records[4].meta.id());
    EXPECT_EQ(&g_field_object_states[7], battle().records[4].state);
    EXPECT_FALSE(battle().records[5].meta.active());
    // A member without an object is reported with its group and key, and the build goes on to the
    // members after it.
    EXPECT_EQ(std::make_tuple(0x8001, 100, 2, 22), diagnostic());

    // A member whose template is missing gets no record, and the next takes its place.
    g_field_object_states[4].group.flags = 3 << 8;
    // The records of the first build are wiped, otherwise key 20 would still stand in record 3.
    std::memset(static_cast<void *>(battle().records), 0, sizeof battle().records);
    EXPECT_EQ(1, field_build_group_monster_records(2));
    EXPECT_EQ(23u, battle().records[3].meta.id());
}

// Eight monsters fill records 3 to 10. The ninth member must be turned away, not written past
// them.
TEST_F(BattleMonsters, TheRecordsHoldEightMonstersAndTheRuntimeSixteenRecords) {
    place({MonsterTemplate{}});
    // Nine members on objects 4 to 12.
    group_members(1, {20, 21, 22, 23, 24, 25, 26, 27, 28});
    EXPECT_EQ(8, field_build_group_monster_records(1));
    EXPECT_EQ(27u, battle().records[10].meta.id());
    // Code 106 names the group and the first key that found no room.
    EXPECT_EQ(std::make_tuple(0x8001, 106, 1, 28), diagnostic());

    // A count past the 16 records reads no further than the last.
    std::memset(static_cast<void *>(battle().records), 0, sizeof battle().records);
    // The nine members from above are removed, so that the one member placed next is the only one
    // to be found.
    for (FieldActorRecord &record : g_field_runtime_context.actors) {
        record = FieldActorRecord{};
    }
    group_members(1, {20});
    // The count is set after the member is placed, so this is the number the build reads. It has
    // to be held to the 16 records there are; the report has -1 in place of a key.
    g_field_runtime_context.set_actor_count(0xFFFF);
    EXPECT_EQ(1, field_build_group_monster_records(1));
    EXPECT_EQ(std::make_tuple(0x8001, 106, 1, -1), diagnostic());
}

// Runs the whole set-up, not the single functions, and compares both monsters' levels, power, stat
// 4 and maximum hit points with the model's. It stops after ten battles that disagree, so that one
// wrong rule does not fill the log with hundreds of failures.
TEST_F(BattleMonsters, LevelsAndHitPointsAgreeWithTheModelOnRandomBattles) {
    const ModelBattles model = run_monster_model(KESH_PYTHON3, 87, 400);
    int disagreements = 0;
    for (size_t n = 0; n < model.battles.size() && disagreements < 10; ++n) {
        const ModelBattle &c = model.battles[n];
        // The model's battle, the scene's resource and the group's members must be in place before
        // the set-up, which reads them once and builds the records from them.
        apply_model_battle(model, c, kLand);
        place_scene_resources({model_battle_resource(c).bytes()});
        group_members(1, {20, 21});
        // Object 5 holds key 21, the second monster, which takes the template with id 1.
        g_field_object_states[5].group.flags = 1 << 8;
        field_battle_setup(1);

        // The base level is compared first, since both monsters' levels follow from it. One flag
        // gathers the results, so a battle adds one failure with the numbers side by side.
        bool agrees = battle().state.level == c.at("base");
        for (int m = 0; m < 2; ++m) {
            const std::string p = "m" + std::to_string(m) + "_";
            const FieldStatusRecord &r = battle().records[3 + m];
            agrees = agrees && static_cast<int32_t>(r.state->hud.level()) == c.at(p + "level") &&
                     r.power == c.at(p + "power") && r.stats[4] == c.at(p + "stat4") &&
                     r.state->maximum_hp == static_cast<uint32_t>(c.at(p + "maximum"));
        }
        if (!agrees) {
            ++disagreements;
            const FieldStatusRecord &a = battle().records[3];
            const FieldStatusRecord &b = battle().records[4];
            ADD_FAILURE() << "battle " << n << ": the model gives base " << c.at("base") << ", levels "
                          << c.at("m0_level") << " and " << c.at("m1_level") << ", maxima " << c.at("m0_maximum")
                          << " and " << c.at("m1_maximum") << "; the build " << int{battle().state.level} << ", "
                          << a.state->hud.level() << " and " << b.state->hud.level() << ", " << a.state->maximum_hp
                          << " and " << b.state->maximum_hp;
        }
    }
}

}  // namespace
}  // namespace kesh::test
