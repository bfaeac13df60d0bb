// The reward feed: its rows' values over their life, merging with saturation and light-up, the feed's bounds,
// and 200 frames of additions and aging against the model of the feed's rules (feed_model.py beside this).
#include "src/field/reward_feed.h"

#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLimit = 99'999'999;

// Item names as the battle hands them over: pointers into the game's name table. The first and the last
// hold the same bytes but are different objects.
const uint8_t kSword[] = "SWORD";
const uint8_t kShield[] = "SHIELD";
const uint8_t kOtherSword[] = "SWORD";
const uint8_t *const kTexts[] = {kSword, kShield, kOtherSword};

class RewardFeed : public testing::Test {
protected:
    void SetUp() override { kesh_reward_feed_clear(); }
    void TearDown() override { kesh_reward_feed_clear(); }

    static KeshRewardFeedRow row(int32_t index) {
        KeshRewardFeedRow r{};
        EXPECT_EQ(1, kesh_reward_feed_row(index, &r)) << "row " << index;
        return r;
    }
    static void advance(int frames) {
        for (int i = 0; i < frames; ++i) {
            kesh_reward_feed_advance();
        }
    }
};

TEST_F(RewardFeed, ARowSlidesInBrightensShowsAndFadesOutOver116Frames) {
    struct Case {
        int age;
        int32_t slide, brightness;
    };
    const Case cases[] = {
        {0, 48, 18}, {1, 40, 36}, {5, 8, 109}, {6, 0, 128}, {50, 0, 128}, {95, 0, 128}, {96, 0, 128},
        {97, 0, 121}, {115, 0, 6},
    };
    kesh_reward_feed_add(KESH_REWARD_FEED_EXPERIENCE, nullptr, 30);
    int age = 0;
    for (const Case &c : cases) {
        advance(c.age - age);
        age = c.age;
        ASSERT_EQ(1, kesh_reward_feed_visible()) << c.age;
        const KeshRewardFeedRow r = row(0);
        EXPECT_EQ(c.slide, r.slide) << c.age;
        EXPECT_EQ(c.brightness, r.brightness) << c.age;
        EXPECT_EQ(30, r.amount);
    }
    EXPECT_EQ(0, kesh_reward_feed_advance());
    EXPECT_EQ(0, kesh_reward_feed_visible());
}

TEST_F(RewardFeed, RowsMergeByKindAndTextObjectAndStopAtTheLimit) {
    kesh_reward_feed_add(KESH_REWARD_FEED_MONEY, nullptr, 80'000'000);
    kesh_reward_feed_add(KESH_REWARD_FEED_MONEY, nullptr, 80'000'000);
    // Experience and money keep no text, so these two merge.
    kesh_reward_feed_add(KESH_REWARD_FEED_EXPERIENCE, kSword, 5);
    kesh_reward_feed_add(KESH_REWARD_FEED_EXPERIENCE, nullptr, 7);
    // Items merge by the name's object, not by its bytes; an item without a name is no row.
    kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, kSword, 1);
    kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, kOtherSword, 1);
    kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, kSword, 2);
    kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, nullptr, 9);

    ASSERT_EQ(4, kesh_reward_feed_visible());
    struct Expected {
        int32_t kind;
        const uint8_t *text;
        int32_t amount;
    };
    const Expected expected[] = {
        {KESH_REWARD_FEED_MONEY, nullptr, kLimit},
        {KESH_REWARD_FEED_EXPERIENCE, nullptr, 12},
        {KESH_REWARD_FEED_ITEM, kSword, 3},
        {KESH_REWARD_FEED_ITEM, kOtherSword, 1},
    };
    for (int32_t i = 0; i < 4; ++i) {
        const KeshRewardFeedRow r = row(i);
        EXPECT_EQ(expected[i].kind, r.kind) << i;
        EXPECT_EQ(expected[i].text, r.text) << i;
        EXPECT_EQ(expected[i].amount, r.amount) << i;
    }
    // Nothing waits behind them: the rows age out together.
    advance(116);
    EXPECT_EQ(0, kesh_reward_feed_visible());
}

TEST_F(RewardFeed, AMergeLightsUpAShownRowButLeavesAWaitingOneAsItIs) {
    kesh_reward_feed_add(KESH_REWARD_FEED_EXPERIENCE, nullptr, 10);
    advance(50);
    kesh_reward_feed_add(KESH_REWARD_FEED_EXPERIENCE, nullptr, 10);
    KeshRewardFeedRow r = row(0);
    EXPECT_EQ(0, r.slide);
    EXPECT_EQ(128, r.brightness);
    EXPECT_EQ(20, r.amount);
    advance(109);
    EXPECT_EQ(1, kesh_reward_feed_visible());
    EXPECT_EQ(6, row(0).brightness);  // age 115
    advance(1);
    EXPECT_EQ(0, kesh_reward_feed_visible());

    // A row still sliding in keeps its age; a row waiting behind the shown four merges but does not age.
    for (int32_t kind = 10; kind < 15; ++kind) {
        kesh_reward_feed_add(kind, nullptr, 1);
    }
    advance(3);
    kesh_reward_feed_add(10, nullptr, 1);
    EXPECT_EQ(24, row(0).slide);  // age 3
    kesh_reward_feed_add(14, nullptr, 1);
    advance(113);  // the shown four reach 116 together
    ASSERT_EQ(1, kesh_reward_feed_visible());
    r = row(0);
    EXPECT_EQ(14, r.kind);
    EXPECT_EQ(2, r.amount);
    EXPECT_EQ(48, r.slide);  // age 0: it ages from the next frame on
    EXPECT_EQ(18, r.brightness);
}

TEST_F(RewardFeed, OnlyTheShownRowsAgeAndTheSeventeenthDropsTheOldest) {
    kesh_reward_feed_add(1000, nullptr, 1);
    advance(100);
    for (int32_t kind = 1001; kind <= 1005; ++kind) {
        kesh_reward_feed_add(kind, nullptr, 1);
    }
    EXPECT_EQ(4, kesh_reward_feed_advance());
    EXPECT_EQ(40, row(3).slide);  // age 1; kinds 1004 and 1005 wait at age 0
    advance(15);                   // kind 1000 reaches 116 and goes
    ASSERT_EQ(4, kesh_reward_feed_visible());
    EXPECT_EQ(1001, row(0).kind);
    const KeshRewardFeedRow moved_up = row(3);
    EXPECT_EQ(1004, moved_up.kind);
    EXPECT_EQ(48, moved_up.slide);

    // 16 rows held; the next one drops the oldest, shown as it is.
    for (int32_t kind = 1006; kind <= 1016; ++kind) {
        kesh_reward_feed_add(kind, nullptr, 1);
    }
    EXPECT_EQ(1001, row(0).kind);
    kesh_reward_feed_add(1017, nullptr, 1);
    EXPECT_EQ(1002, row(0).kind);
    EXPECT_EQ(1005, row(3).kind);
}

TEST_F(RewardFeed, OnlyShownRowsCanBeRead) {
    KeshRewardFeedRow r{};
    EXPECT_EQ(0, kesh_reward_feed_row(0, &r));
    for (int32_t kind = 0; kind < 6; ++kind) {
        kesh_reward_feed_add(kind + 20, nullptr, 1);
    }
    for (int32_t index : {-1, 4, 5, 16, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(0, kesh_reward_feed_row(index, &r)) << index;
    }
    EXPECT_EQ(0, kesh_reward_feed_row(0, nullptr));
    EXPECT_EQ(1, kesh_reward_feed_row(3, &r));
    kesh_reward_feed_clear();
    EXPECT_EQ(0, kesh_reward_feed_visible());
    EXPECT_EQ(0, kesh_reward_feed_row(0, &r));
}

// Random additions of every kind (the three and others), of names and no name, with amounts up to both ends
// of the 32-bit range, and bursts that overflow the 16 rows.
TEST_F(RewardFeed, TwoHundredFramesEqualTheModelRowByRow) {
    const int32_t amounts[] = {1, 7, 250, 80'000'000, kLimit, std::numeric_limits<int32_t>::max(), -40,
                               std::numeric_limits<int32_t>::min()};
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        kesh_reward_feed_clear();
        std::mt19937 random(seed);
        auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
        std::ostringstream script;
        std::ostringstream feed;
        script << '[';
        for (int frame = 0; frame < 200; ++frame) {
            const int32_t additions = frame % 50 == 10 ? 24 : pick(4) == 0 ? pick(3) + 1 : 0;
            script << (frame > 0 ? ",[" : "[");
            for (int32_t a = 0; a < additions; ++a) {
                const int32_t kind = pick(3) != 0 ? pick(3) : pick(20) - 2;
                const int32_t text = pick(4) - 1;
                const int32_t amount = pick(3) == 0 ? amounts[pick(8)] : pick(1000);
                kesh_reward_feed_add(kind, text < 0 ? nullptr : kTexts[text], amount);
                script << (a > 0 ? "," : "") << '[' << kind << ',' << text << ',' << amount << ']';
            }
            script << ']';
            const int32_t shown = kesh_reward_feed_advance();
            feed << shown << '\n';
            for (int32_t i = 0; i < shown; ++i) {
                const KeshRewardFeedRow r = row(i);
                int32_t text = -1;
                for (int32_t t = 0; t < 3; ++t) {
                    text = r.text == kTexts[t] ? t : text;
                }
                feed << r.kind << ' ' << text << ' ' << r.amount << ' ' << r.brightness << ' ' << r.slide << '\n';
            }
        }
        script << ']';
        const std::vector<int32_t> expected =
            kesh::test::model_numbers(KESH_PYTHON3, "tests/reward_feed/feed_model.py", script.str());
        std::vector<int32_t> got;
        std::istringstream numbers(feed.str());
        for (int32_t v; numbers >> v;) {
            got.push_back(v);
        }
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, got);
    }
}

}  // namespace
