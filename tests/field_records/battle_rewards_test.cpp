// What a defeated monster leaves and what its pickups give: the drop slot rolled by level and drop
// modifiers, the four drop handlers, and the rewards with their rows in the reward feed.
#include "tests/field_records/battle_fixture.h"

#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "src/field/reward_feed.h"
#include "src/mods/switches.h"

#include <map>
#include <set>

// The dialog's item list, which an item reward adds to and which holds ten lines. The reward feed
// takes its item rows from what was listed here, so a full list also means no row.
extern const uint8_t *g_field_dialog_item_texts[10];
extern uint8_t g_field_dialog_item_quantities[12];
extern int32_t g_field_dialog_item_count;

namespace kesh::test {
namespace {

// Adds two to the slots in play, so even a level whose bracket has none can reach the third slot.
constexpr uint32_t kMoreDrops = 0x04000000;
// Takes the first two slots out of the roll, so the lowest that can come up is slot 2.
constexpr uint32_t kNoFirstSlots = 0x08000000;

// One monster, in record 3 on object 4 with key 20, whose template a test supplies.
// `field_roll_defeat_drop` picks a slot of that template and runs the slot's handler, which leaves
// the pickup in the monster's runtime record or sets the reward counters on its object.
// `field_grant_reward` is the other half: it takes the recipient, the giver's key and the kind of
// reward, and reads an item from the giver's runtime record.
class BattleRewards : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The feed and the item list are globals that outlast a test, so both start empty.
        kesh_reward_feed_clear();
        g_field_dialog_item_count = 0;
        monster_ = &combatant(3, 4, 20);
        // The runtime record must be active and carry the monster's key. Otherwise the pickup goes
        // to the default event record, as RestoreCounterAndTemplateItemDrops shows.
        g_field_runtime_context.actors[3].id = 20;
        g_field_runtime_context.actors[3].set_active(true);
    }
    void TearDown() override {
        // The feed tests hold the switch on. Without the release it would stay on for the tests
        // after them, one of which expects the feed to be off.
        kesh_native_switch_release();
        kesh_reward_feed_clear();
        BattleTest::TearDown();
    }

    // The monster's template: drop slot k gives item k through the counter handler, unless `drops` says
    // otherwise.
    void give_template(MonsterTemplate t = slot_template()) { give_actions(*monster_, {}, std::move(t)); }

    static MonsterTemplate slot_template() {
        MonsterTemplate t;
        for (uint8_t k = 0; k < 8; ++k) {
            // A drop is a handler and a value. Giving slot k the value k makes the item that is
            // left name the slot that was rolled.
            t.drops[k] = {2, k};
        }
        return t;
    }

    // The slots `rolls` drops of the monster pick, by the item each leaves, counted.
    std::map<int, int> slots(int rolls) {
        std::map<int, int> seen;
        for (int i = 0; i < rolls; ++i) {
            EXPECT_EQ(FIELD_PICKUP_ITEM, field_roll_defeat_drop(monster_));
            // The low byte holds the item; the pickup has a bit above it that must not enter the
            // slot's number.
            ++seen[g_field_runtime_context.actors[3].pickup & 0xFF];
        }
        return seen;
    }

    // Which slots came up at all, without how often.
    static std::set<int> keys(const std::map<int, int> &seen) {
        std::set<int> out;
        for (const auto &[k, n] : seen) {
            out.insert(k);
        }
        return out;
    }

    // Copies the rows out, so a test can still compare them after the feed has changed.
    static std::vector<KeshRewardFeedRow> feed() {
        std::vector<KeshRewardFeedRow> rows(static_cast<size_t>(kesh_reward_feed_visible()));
        for (size_t i = 0; i < rows.size(); ++i) {
            kesh_reward_feed_row(static_cast<int32_t>(i), &rows[i]);
        }
        return rows;
    }

    FieldStatusRecord *monster_ = nullptr;
};

// The bracket is the level / 16: level 40 reads entry 2 and level 127 entry 7. The lowest set bit
// of the roll is the slot, so slot 0 comes up half the time, slot 1 a quarter and so on, and a
// roll with no set bit among the slots in play gives the slot after them. Nine slots would reach
// past the template's eight, so they end at slot 7.
TEST_F(BattleRewards, TheDropSlotFollowsTheLevelsBracketAndTheDropModifiers) {
    give_template();
    // Entries 0 to 3 and 7 are the ones the cases read. Entry 7 has two slots, so that without the
    // first two just slot 2 is left.
    g_field_drop_slots_by_level[0] = 0;
    g_field_drop_slots_by_level[1] = 1;
    g_field_drop_slots_by_level[2] = 4;
    g_field_drop_slots_by_level[3] = 9;
    g_field_drop_slots_by_level[7] = 2;
    FieldObjectState &state = *monster_->state;
    struct Case {
        const char *name;
        uint32_t level;
        uint32_t modifiers;
        std::set<int> slots;
    };
    const Case cases[] = {
        {"no slots in play: always the first", 5, 0, {0}},
        {"one slot: the first or the second", 16, 0, {0, 1}},
        {"four slots: the lowest set bit of the roll below 4, else 4", 40, 0, {0, 1, 2, 3, 4}},
        {"two more slots", 5, kMoreDrops, {0, 1, 2}},
        {"without the first two slots, two slots in play give the third", 127, kNoFirstSlots, {2}},
        {"without the first two slots, four give the third or later", 40, kNoFirstSlots, {2, 3, 4}},
        {"nine slots end at the eighth", 48, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        // The same seed before each case makes its result independent of the cases before it.
        kesh_native_srand(5);
        state.hud.set_level(c.level);
        monster_->modifier_flags = c.modifiers;
        // With eight slots the last comes up about once in 128 rolls, some 16 times in 2000, so a
        // set that lacks it is no accident.
        EXPECT_EQ(c.slots, keys(slots(2000))) << c.name;
    }
    // One slot in play gives the first two with equal chance.
    state.hud.set_level(16);
    monster_->modifier_flags = 0;
    const std::map<int, int> one = slots(2000);
    // For 2000 even rolls the standard deviation is about 22, so a margin of 100 is more than four
    // of them.
    EXPECT_NEAR(one.at(0), 1000, 100);
    EXPECT_NEAR(one.at(1), 1000, 100);
}

TEST_F(BattleRewards, ADropWithoutAHandlerLeavesNothing) {
    MonsterTemplate t;
    // The same drop in all eight slots makes the result independent of the roll. The handlers are
    // 0 to 3, so 4 is the first number past them.
    t.drops.fill({4, 1});
    give_template(t);
    EXPECT_EQ(FIELD_PICKUP_NONE, field_roll_defeat_drop(monster_)) << "handler 4";
    t.drops.fill({1, 0});
    give_template(t);
    g_field_drop_handlers[1] = nullptr;  // an entry the unit refused
    EXPECT_EQ(FIELD_PICKUP_NONE, field_roll_defeat_drop(monster_));
    EXPECT_EQ(FIELD_PICKUP_NONE, field_roll_defeat_drop(nullptr));
    monster_->template_ = nullptr;
    EXPECT_EQ(FIELD_PICKUP_NONE, field_roll_defeat_drop(monster_)) << "a record without a template";
}

// The value's high digit counts experience and its low digit money. The counters are large
// experience, small experience, large money and small money; a boss fills the large ones. Bits
// 24-25 add to the experience and bits 28-29 to the money, so 0x32 with 0x32000000 gives 3 + 2 and
// 2 + 3. Bit 31 moves the experience over to the money: 0x11 with 0x90000000 gives 1 + 1 + 1 = 3.
TEST_F(BattleRewards, PickupDropsCountTheCrystalsByTheValueAndTheModifiers) {
    struct Case {
        const char *name;
        uint8_t value;
        uint32_t modifiers;
        bool boss;
        std::array<uint8_t, 4> counters;
    };
    const Case cases[] = {
        {"0x32: three small experience, two small money", 0x32, 0, false, {0, 3, 0, 2}},
        {"bit 31: the experience turns to money", 0x32, 0x80000000u, false, {0, 0, 0, 5}},
        {"a boss leaves the large ones", 0x32, 0, true, {3, 0, 2, 0}},
        {"bits 24-25 and 28-29 add to each", 0x32, 0x32000000u, false, {0, 5, 0, 5}},
        {"bit 31 with the money bits", 0x11, 0x90000000u, true, {0, 0, 3, 0}},
    };
    for (const Case &c : cases) {
        MonsterTemplate t;
        t.drops.fill({0, c.value});
        t.flags = c.boss ? FieldActorTemplate::kBossBit : 0;
        give_template(t);
        monster_->modifier_flags = c.modifiers;
        // A count left from before shows that the handler sets the counters and does not add to
        // them.
        monster_->state->signal.reward_counters[0] = 9;
        EXPECT_EQ(FIELD_PICKUP_EXPERIENCE_OR_CURRENCY, field_roll_defeat_drop(monster_)) << c.name;
        const uint8_t *counters = monster_->state->signal.reward_counters;
        EXPECT_EQ((std::vector<uint8_t>(c.counters.begin(), c.counters.end())), std::vector<uint8_t>(counters, counters + 4))
            << c.name;
    }
}

// Handler 1 restores, with the value as the chance in 256 of a half: 0 never gives one and 128
// gives one in two. Handler 3 adds 16 for each template id to the value, and handler 2 leaves the
// value itself with the top bit set.
TEST_F(BattleRewards, RestoreCounterAndTemplateItemDrops) {
    MonsterTemplate t;
    t.drops.fill({1, 0});
    give_template(t);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(FIELD_PICKUP_RESTORE_QUARTER, field_roll_defeat_drop(monster_)) << "a value of 0 never restores half";
    }
    t.drops.fill({1, 128});
    give_template(t);
    int half = 0;
    for (int i = 0; i < 1000; ++i) {
        half += field_roll_defeat_drop(monster_) == FIELD_PICKUP_RESTORE_HALF;
    }
    EXPECT_NEAR(half, 500, 60);

    t.id = 5;
    t.drops.fill({3, 0x21});
    give_template(t);
    EXPECT_EQ(FIELD_PICKUP_ITEM, field_roll_defeat_drop(monster_));
    // 0x21 + 16 × 5 is 0x71, without the top bit that handler 2 sets.
    EXPECT_EQ(0x21 + 16 * 5, g_field_runtime_context.actors[3].pickup);

    // Without a runtime record of its own, the default event record takes the pickup.
    g_field_runtime_context.actors[3].set_active(false);
    t.drops.fill({2, 0x44});
    give_template(t);
    EXPECT_EQ(FIELD_PICKUP_ITEM, field_roll_defeat_drop(monster_));
    EXPECT_EQ(0x8044, g_field_runtime_context.events[1].pickup);
}

// Small experience is the base level up to 10, and half of what lies beyond: level 30 gives 10 +
// 20 / 2 = 20, level 11 still 10, level 255 gives 10 + 122 = 132. A large one is worth ten small
// ones.
TEST_F(BattleRewards, ExperienceAndMoneyFollowTheBattlesBaseLevel) {
    struct Case {
        uint8_t level;
        int32_t small;
    };
    // Members 0 and 2 in the battle; their experience as the save holds it.
    combatant(0, 0, 0, 100);
    combatant(2, 2, 2, 100);
    FieldProgress &first = g_field_game_state->characters[0].progress;
    FieldProgress &third = g_field_game_state->characters[2].progress;
    for (const Case c : {Case{30, 20}, Case{10, 10}, Case{11, 10}, Case{12, 11}, Case{0, 0}, Case{255, 132}}) {
        // Rewards add to the saved experience, so both start from 0 for each level.
        first.set_experience(0);
        third.set_experience(0);
        battle().state.level = c.level;
        field_grant_reward(0, 20, FIELD_REWARD_EXPERIENCE_SMALL);
        field_grant_reward(2, 20, FIELD_REWARD_EXPERIENCE_LARGE);
        // The level is a byte, which the stream would print as a character; as an int it shows as
        // a number.
        EXPECT_EQ(static_cast<uint32_t>(c.small), first.experience()) << int{c.level};
        EXPECT_EQ(static_cast<uint32_t>(10 * c.small), third.experience()) << int{c.level};
    }
    g_field_game_state->money = 100;
    field_grant_reward(1, 20, FIELD_REWARD_MONEY_LARGE);
    field_grant_reward(2, 20, FIELD_REWARD_MONEY_SMALL);
    field_grant_reward(5, 20, FIELD_REWARD_MONEY_SMALL);
    // The large and the small one add 60 together. The third reward must leave the sum unchanged.
    EXPECT_EQ(160u, g_field_game_state->money) << "a recipient above 2 gets no money";
    EXPECT_TRUE(feed().empty()) << "the feed is off";
}

// Both rewards above recipient 2 come first, so a row they left would be there before the rows
// that are expected.
TEST_F(BattleRewards, TheFeedShowsRewardsOfThePartyOnly) {
    kesh_native_switch_hold(KESH_SWITCH_BATTLE_REWARDS_FEED, 1);
    battle().state.level = 30;
    field_grant_reward(5, 20, FIELD_REWARD_EXPERIENCE_LARGE);
    field_grant_reward(3, 20, FIELD_REWARD_MONEY_LARGE);
    EXPECT_TRUE(feed().empty()) << "recipients above 2";
    field_grant_reward(0, 20, FIELD_REWARD_EXPERIENCE_LARGE);
    field_grant_reward(1, 20, FIELD_REWARD_EXPERIENCE_SMALL);
    field_grant_reward(2, 20, FIELD_REWARD_MONEY_LARGE);
    const std::vector<KeshRewardFeedRow> rows = feed();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(KESH_REWARD_FEED_EXPERIENCE, rows[0].kind);
    // The large one is 200 and the small one 20 at level 30. They went to different members and
    // still share one row.
    EXPECT_EQ(220, rows[0].amount) << "merged by kind";
    EXPECT_EQ(nullptr, rows[0].text);
    EXPECT_EQ(KESH_REWARD_FEED_MONEY, rows[1].kind);
    EXPECT_EQ(50, rows[1].amount);
}

// The row's text comes from the list, so three cases follow: an item that cannot be listed, one
// that is listed, and one that finds the list full.
TEST_F(BattleRewards, AnItemPickupShowsTheLineItListed) {
    kesh_native_switch_hold(KESH_SWITCH_BATTLE_REWARDS_FEED, 1);
    // The giver's pickup names kind 255, no item: nothing is listed, and no row shows.
    g_field_runtime_context.actors[3].pickup = kFieldPickupStackableBit | 0xFF;
    field_grant_reward(0, 20, FIELD_REWARD_ITEM);
    EXPECT_EQ(0, g_field_dialog_item_count);
    EXPECT_TRUE(feed().empty()) << "nothing was listed";
    // Kind 4, named at byte 0x100 of the item names.
    constexpr int kKind = 4;
    constexpr uint16_t kNameAt = 0x100;
    // The table starts with two bytes for each kind, low byte first, which give the name's offset
    // from the table's own start. For kind 4 these are bytes 8 and 9.
    g_field_item_name_table[2 * kKind] = kNameAt & 0xFF;
    g_field_item_name_table[2 * kKind + 1] = kNameAt >> 8;
    g_field_runtime_context.actors[3].pickup = kFieldPickupStackableBit | kKind;
    field_grant_reward(7, 20, FIELD_REWARD_ITEM);
    const std::vector<KeshRewardFeedRow> rows = feed();
    ASSERT_EQ(1u, rows.size()) << "an item row whoever picks it up";
    EXPECT_EQ(KESH_REWARD_FEED_ITEM, rows[0].kind);
    EXPECT_EQ(g_field_item_name_table + kNameAt, rows[0].text);
    EXPECT_EQ(1, rows[0].amount);

    // A full list takes no more, and shows no row.
    kesh_reward_feed_clear();
    // The pickup still names kind 4, which was listed a moment ago, so the full list is the one
    // reason for there being no row.
    g_field_dialog_item_count = 10;
    field_grant_reward(0, 20, FIELD_REWARD_ITEM);
    EXPECT_TRUE(feed().empty());
}

// The share is of the maximum, not of what the member has left: with a maximum of 400 a quarter
// takes 100 points to 200, and a half takes them to 400.
TEST_F(BattleRewards, RestoringPickupsHealAQuarterOrAHalf) {
    FieldObjectState &hero = g_field_object_states[combatant(0, 0, 0, 100).state - g_field_object_states];
    hero.maximum_hp = 400;
    field_grant_reward(0, 20, FIELD_REWARD_RESTORE_QUARTER);
    EXPECT_EQ(200u, hero.current_hp.value());
    field_grant_reward(0, 20, FIELD_REWARD_RESTORE_HALF);
    EXPECT_EQ(400u, hero.current_hp.value());

    // A kind of reward that does not exist is reported with the giver's key and that kind.
    field_grant_reward(0, 21, 7);
    EXPECT_EQ(std::make_tuple(0x8001, 300, 21, 7), diagnostic());
}

}  // namespace
}  // namespace kesh::test
