// The lands' states, awards with the mods' hook and the consolation item, the reset, the money and the flags.
#include "game/src/overlays/field/records/lands.h"

#include "game/src/main/resident_globals.h"
#include "src/mods/loaded_mods.h"
#include "tests/field_records/workshop_fixture.h"

#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>

namespace kesh::test {
namespace {

// The helpers are static so that the captureless lambdas in the case tables, which become plain
// function pointers, can call them without a fixture object.
class Lands : public WorkshopTest {
protected:
    // The id is not checked against the range, so tests pass ids outside 0..63 to the functions
    // under test and not to this helper.
    static FieldLandRecord &land(int32_t id) { return game().lands[id]; }
    static void unlock(int32_t id) { land(id).flags.set_artifact_unlocked(true); }
    // Sets the two flags directly, so neither the artifact count nor artifact_order moves, as they
    // would through an award.
    static void hold_unplaced(int32_t id) {
        land(id).flags.set_artifact_unlocked(true);
        land(id).flags.set_artifact_obtained(true);
    }
    // Fills in the cell and the order but leaves the placed flag alone, which is enough for the
    // distance.
    static void place_at(int32_t id, uint32_t x, uint32_t z, uint8_t order) {
        land(id).cell.set_x(x);
        land(id).cell.set_z(z);
        land(id).placement_order = order;
    }
};

TEST_F(Lands, AwardsAtTheEndOfAnEvent) {
    struct Case {
        const char *name;
        void (*arrange)();
        int32_t first, second;
        // Its size is also the expected return value and the index in `out` where the terminator
        // must stand.
        std::vector<int32_t> awarded;  // then 255
    };
    // With three lands held unplaced, taking land 5 makes four, and land 6 is then turned down
    // although it is unlocked. The locked land 5 of the first case leaves no gap: land 6 moves up
    // to out[0].
    const Case cases[] = {
        {"a locked first and an awardable second", [] { unlock(6); }, 5, 6, {6}},
        {"both awardable", [] { unlock(5), unlock(6); }, 5, 6, {5, 6}},
        {"three held unplaced: only the first", [] { unlock(5), unlock(6), hold_unplaced(1), hold_unplaced(2), hold_unplaced(3); },
         5, 6, {5}},
        {"ids outside 0..63 award nothing", [] { unlock(6); }, 64, -1, {}},
        {"an obtained land is not awarded again", [] { hold_unplaced(6); }, 6, 6, {}},
    };
    for (const Case &c : cases) {
        // The framework runs SetUp once for the whole test, so it is called again here to keep the
        // flags of one case out of the next.
        SetUp();
        c.arrange();
        // Read after the arranging and before the award, so the orders checked below are relative
        // to it.
        const uint32_t count_before = game().control.artifact_count();
        // -7 is neither a land id nor the terminator, so an entry that was not written shows up.
        // Two awards and their 255 fill all three entries.
        int32_t out[3] = {-7, -7, -7};
        EXPECT_EQ(static_cast<int32_t>(c.awarded.size()), field_award_land_artifacts(c.first, c.second, out)) << c.name;
        for (size_t i = 0; i < c.awarded.size(); ++i) {
            EXPECT_EQ(c.awarded[i], out[i]) << c.name;
            EXPECT_TRUE(land(c.awarded[i]).flags.artifact_obtained()) << c.name;
            // The order is the count after that award: from a count of 0, lands 5 and 6 get orders
            // 1 and 2.
            EXPECT_EQ(count_before + i + 1, land(c.awarded[i]).artifact_order) << c.name;
        }
        EXPECT_EQ(255, out[c.awarded.size()]) << c.name;
        // Bound as a reference to the array, which keeps its length for std::end.
        const uint8_t(&counts)[256] = game().item_counts;
        // Summing the whole table shows that exactly one item was given, whichever it was, and
        // none when a land was awarded. The int start value keeps the sum from wrapping at 256.
        EXPECT_EQ(c.awarded.empty() ? 1 : 0, std::accumulate(std::begin(counts), std::end(counts), 0))
            << c.name << ": the consolation item";
    }
}

TEST_F(Lands, TheConsolationItemFollowsTheCurrentLandsDistance) {
    // Entry i holds item 100 + i, so the item count that rises tells which distance was looked up.
    for (int32_t i = 0; i < 32; ++i) {
        g_field_land_distance_items[i] = static_cast<uint8_t>(100 + i);
    }
    // The expected 6 is two columns, one row and the placement order 3 added up, which selects
    // item 106. At (15, 15) with order 200 the sum is 14 + 14 + 200 = 228, far past index 31, so
    // item 131 is given.
    place_at(0, 1, 1, 0);
    place_at(9, 3, 2, 3);  // two right and one down of land 0, placed third
    // Land 9 is not unlocked, so both calls below award nothing and fall through to the
    // consolation item.
    g_current_land = 9;
    int32_t out[3];
    EXPECT_EQ(0, field_award_land_artifacts(9, 9, out));
    EXPECT_EQ(6, field_get_land_distance(9));
    place_at(9, 15, 15, 200);  // farther than the table reaches: its last entry
    EXPECT_EQ(0, field_award_land_artifacts(9, 9, out));
    EXPECT_EQ(1, game().item_counts[106]);
    EXPECT_EQ(1, game().item_counts[131]);
}

TEST_F(Lands, UnlockingAndTheSingleAward) {
    field_unlock_land_artifact(-1);
    field_unlock_land_artifact(64);
    field_unlock_land_artifact(7);
    // Compares the whole byte, so unlocking must leave the land's other flags clear.
    EXPECT_EQ(FieldLandFlags::kArtifactUnlockedBit, land(7).flags.byte);
    field_award_land_artifact(30);
    EXPECT_TRUE(land(30).flags.artifact_obtained()) << "the single award does not look at the state";
    EXPECT_EQ(1, land(30).artifact_order);
    field_award_land_artifact(64);
    // Land 30 accounts for the one award; id 64 must not raise the count.
    EXPECT_EQ(1u, game().control.artifact_count());
}

// A scripted mod's host that listens to the artifact awards only, answering a land of its map for another
// (any other land as it comes), and keeping what it was asked.
class LandMapMod final : public kesh::mods::HookedScripts {
public:
    std::map<int32_t, int32_t> answers;
    // Filled before the lookup, so lands without an answer are recorded as well.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> asked;  // land, lowest, highest

    void hook(KeshModHook, int32_t) override {}
    void game_start(const uint32_t *) override {}
    bool file_load(const std::string &, uint8_t *, int32_t) override { return false; }
    bool apply_edits(const std::string &, uint8_t *, int32_t) override { return false; }
    // Hands back the land it was given for other hooks and for lands without an entry. An answer
    // is returned unchecked, so a test can supply one outside the range.
    int32_t value(KeshModHook hook, int32_t land, int32_t lowest, int32_t highest) override {
        if (hook != KESH_MOD_HOOK_ARTIFACT_AWARD) return land;
        asked.emplace_back(land, lowest, highest);
        const auto answer = answers.find(land);
        return answer == answers.end() ? land : answer->second;
    }
    bool wants(KeshModHook hook) const override { return hook == KESH_MOD_HOOK_ARTIFACT_AWARD; }
    bool stopped() const override { return false; }
};

// The mods' runtime with that mod loaded, as the mod loader leaves it.
class LandsWithAMod : public Lands {
protected:
    // The raw pointer is taken before ownership moves into the loaded mod. Moving a unique_ptr
    // does not move the object it owns, so mod_ stays valid until TearDown clears the list.
    void SetUp() override {
        Lands::SetUp();
        kesh::mods::LoadedMod loaded;
        auto scripts = std::make_unique<LandMapMod>();
        mod_ = scripts.get();
        loaded.scripts = std::move(scripts);
        kesh::mods::ModsState &state = kesh::mods::mods_state();
        state.loaded.push_back(std::move(loaded));
        // Set by hand next to the list, because pushing a mod into it does not change this count.
        state.scripted_count = 1;
    }
    // The state outlives the fixture, so the mod is removed here to keep it out of later tests.
    // Clearing the list destroys the mod, after which mod_ must not be used.
    void TearDown() override {
        kesh::mods::ModsState &state = kesh::mods::mods_state();
        state.loaded.clear();
        state.scripted_count = 0;
    }
    LandMapMod *mod_ = nullptr;
};

TEST_F(LandsWithAMod, TheModsLandIsUnlockedAndAwardedInsteadOfTheScripts) {
    // 64 and -1 lie just outside the two ends of 0..63.
    mod_->answers = {{5, 9}, {6, 64}, {7, -1}};
    field_unlock_land_artifact(5);
    EXPECT_FALSE(land(5).flags.artifact_unlocked());
    EXPECT_TRUE(land(9).flags.artifact_unlocked());
    EXPECT_EQ((std::vector<std::tuple<int32_t, int32_t, int32_t>>{{5, 0, 63}}), mod_->asked)
        << "each land as the script names it, with the lands' range";

    int32_t out[3] = {-7, -7, -7};
    // Makes land 5 awardable itself, so that land 9 in the result comes from the mod's answer and
    // not from land 5 being locked.
    unlock(5);
    EXPECT_EQ(1, field_award_land_artifacts(5, 255, out));
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(255, out[1]);
    EXPECT_TRUE(land(9).flags.artifact_obtained());
    EXPECT_FALSE(land(5).flags.artifact_obtained()) << "the script's own land stays as it was";
    // Land 9 is already obtained, but the single award does not look at that: the count goes from
    // 1 to 2 and the land's order is overwritten with 2.
    field_award_land_artifact(5);
    EXPECT_EQ(2u, game().control.artifact_count()) << "the single award follows the mod too";
    EXPECT_EQ(2, land(9).artifact_order);

    // Answers outside the lands change nothing; the event gets the consolation item.
    mod_->asked.clear();
    // With both lands unlocked, the mod's answer is what stops their awards.
    unlock(6);
    unlock(7);
    field_unlock_land_artifact(6);
    field_award_land_artifact(7);
    EXPECT_EQ(0, field_award_land_artifacts(6, 7, out));
    EXPECT_EQ(255, out[0]);
    EXPECT_FALSE(land(6).flags.artifact_obtained() || land(7).flags.artifact_obtained());
    EXPECT_EQ(2u, game().control.artifact_count());
    const uint8_t(&counts)[256] = game().item_counts;
    // A sum of 1 also shows that the refused single award of land 7 gave no item; the event alone
    // did.
    EXPECT_EQ(1, std::accumulate(std::begin(counts), std::end(counts), 0)) << "the consolation item";
    // Ids outside the lands are not passed on.
    field_unlock_land_artifact(64);
    field_award_land_artifact(-1);
    EXPECT_EQ(4u, mod_->asked.size()) << "6 and 7, then 6 and 7 of the event";
}

TEST_F(Lands, StatesAfterAReset) {
    // The reset must undo the levels, the cell and the count, but keep the entry slot and the
    // unlocked flag.
    for (int32_t id : {3, 24}) {
        land(id).levels[2] = 5;
        land(id).flags.set_entry_slot(2);
        unlock(id);
    }
    game().control.set_artifact_count(9);
    field_reset_lands();
    EXPECT_EQ(0u, game().control.artifact_count());
    EXPECT_EQ(FieldLandCell::kNotPlaced, land(3).cell.byte);
    EXPECT_EQ(0, land(3).levels[2]);
    EXPECT_EQ(2u, land(3).flags.entry_slot());
    EXPECT_EQ(FIELD_LAND_STATE_UNLOCKED, field_get_land_state(3));
    // The states are climbed in order: obtained outranks unlocked, and placed outranks obtained.
    // Both lands get the same flags here, yet 3 then reports cleared and 24 reports placed.
    for (int32_t id : {3, 24}) {
        land(id).flags.set_artifact_obtained(true);
        EXPECT_EQ(FIELD_LAND_STATE_OBTAINED, field_get_land_state(id));
        land(id).flags.set_placed(true);
    }
    EXPECT_EQ(FIELD_LAND_STATE_CLEARED, field_get_land_state(3));
    EXPECT_EQ(FIELD_LAND_STATE_PLACED, field_get_land_state(24));
    EXPECT_EQ(FIELD_LAND_STATE_LOCKED, field_get_land_state(5));
    // Land 5 is simply locked, while 64 gives the same answer for an id out of range and also
    // leaves the diagnostic checked below.
    EXPECT_EQ(FIELD_LAND_STATE_LOCKED, field_get_land_state(64));
    EXPECT_EQ(0x8001, g_game_diagnostic_status);
    EXPECT_EQ(115, g_game_diagnostic_code);
}

TEST_F(Lands, MoneyStopsAtTenMillionAndSpendingAllIsRefused) {
    struct Case {
        const char *name;
        uint32_t money;
        int32_t (*operation)(int32_t);
        int32_t amount;
        // 0 means refused and 1 means done; receiving past the limit still counts as done, though
        // part of the sum is lost.
        int32_t result;
        uint32_t after;
    };
    // Spending needs more money than the amount: 500 - 499 leaves 1 and passes, 500 - 500 would
    // leave 0 and is refused. Adding -100 as an unsigned number to 500 wraps around to 400.
    const Case cases[] = {
        {"spending all of it", 500, field_spend_money, 500, 0, 500},
        {"spending one less", 500, field_spend_money, 499, 1, 1},
        {"spending more than held", 5, field_spend_money, 6, 0, 5},
        {"receiving past the limit", 9'999'990, field_receive_money, 100, 1, 10'000'000},
        {"receiving at the limit", 10'000'000, field_receive_money, 1, 1, 10'000'000},
        {"a negative amount takes money, unsigned", 500, field_receive_money, -100, 1, 400},
    };
    for (const Case &c : cases) {
        game().money = c.money;
        EXPECT_EQ(c.result, c.operation(c.amount)) << c.name;
        EXPECT_EQ(c.after, game().money) << c.name;
    }
    game().money = 0;
    field_add_money(3, 50);
    EXPECT_EQ(0u, game().money) << "recipients above 2 are ignored";
    field_add_money(2, 50);
    EXPECT_EQ(50u, game().money);
}

TEST_F(Lands, FlagsAndEncyclopediaBitsStayInTheirWords) {
    // Flag 33 is bit 1 of word 1, hence the value 2. Both calls return -1, so the words themselves
    // must show that 64 and -1 set no bit in them.
    EXPECT_EQ(-1, field_set_game_flag(33));
    EXPECT_EQ(-1, field_set_game_flag(64));
    field_set_game_flag(-1);
    EXPECT_EQ(0u, game().flag_bits[0]);
    EXPECT_EQ(2u, game().flag_bits[1]);
    // Entry 1023 is bit 31 of word 31 and entry 5 is bit 5 of word 0. Entry 1024 would be bit 0 of
    // a word 32, which the array does not have, so the field after it is checked too.
    field_unlock_encyclopedia_entry(1023);
    field_unlock_encyclopedia_entry(1024);
    field_unlock_encyclopedia_entry(5);
    EXPECT_EQ(0x80000000u, game().encyclopedia_bits[31]);
    EXPECT_EQ(0x20u, game().encyclopedia_bits[0]);
    EXPECT_EQ(0u, game().hero_hits_taken) << "nothing past the bits";
}

}  // namespace
}  // namespace kesh::test
