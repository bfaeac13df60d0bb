// The gameplay switches: names and record numbers, which value wins, holds and unknown numbers.
#include "src/mods/switches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The switches are reached through free functions and their state outlives a test, so it is put
// back both before and after: nothing held, no mod values, settings off.
class Switches : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        // A hold left in place would go on showing its frozen values whatever the settings below
        // are changed to.
        kesh_native_switch_release();
        kesh_native_switch_clear_mods();
        for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) kesh_native_switch_set_setting(KeshSwitch(i), 0);
    }
};

// The tests compare the owner by address, not by text: the switches must hand back the very
// pointer they were given, so an owner's name has to live as long as it is set.
const char kMod[] = "author.mod";

TEST_F(Switches, NamesAndRecordNumbersLeadBackToTheirSwitch) {
    // Enum value, record number and the result of a search by name must be one and the same
    // number, with no gap up to the count.
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        const KeshSwitch sw = KeshSwitch(i);
        ASSERT_NE(nullptr, kesh_native_switch_name(sw)) << i;
        EXPECT_EQ(int32_t(i), kesh_native_switch_find(kesh_native_switch_name(sw))) << i;
        EXPECT_EQ(int32_t(i), kesh_native_switch_record_number(sw)) << i;
        EXPECT_EQ(int32_t(i), kesh_native_switch_from_record_number(kesh_native_switch_record_number(sw))) << i;
        EXPECT_EQ(0, kesh_native_switch(sw)) << i;
    }
    // The names that manifests, scripts and session files already use.
    EXPECT_STREQ("always_run", kesh_native_switch_name(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_STREQ("japanese_balance", kesh_native_switch_name(KESH_SWITCH_JAPANESE_BALANCE));
    EXPECT_STREQ("battle_rewards_feed", kesh_native_switch_name(KESH_SWITCH_BATTLE_REWARDS_FEED));
}

TEST_F(Switches, FindTakesOnlyTheWholeNameInItsCase) {
    struct Case {
        const char *name;
        int32_t found;
    };
    // 12 is the number of quick_room_changes. A prefix, a trailing space or a capital letter finds
    // nothing.
    for (const Case &c : {Case{"quick_room_changes", 12}, Case{"Quick_room_changes", -1},
                          Case{"quick_room_changes ", -1}, Case{"quick_room", -1}, Case{"", -1}}) {
        EXPECT_EQ(c.found, kesh_native_switch_find(c.name)) << '"' << c.name << '"';
    }
    EXPECT_EQ(-1, kesh_native_switch_find(nullptr));
    for (const int32_t number : {15, -1, 1 << 20}) EXPECT_EQ(-1, kesh_native_switch_from_record_number(number));
}

TEST_F(Switches, UnknownNumbersReadNothingAndChangeNothing) {
    for (const int32_t number : {15, -1, 1000}) {
        // The cast lets a number without a switch through to the functions, so they have to check
        // the range themselves. All three ways of changing a switch are tried before the reads.
        const KeshSwitch sw = static_cast<KeshSwitch>(number);
        kesh_native_switch_set_setting(sw, 1);
        kesh_native_switch_set_by_mod(sw, 1, kMod);
        kesh_native_switch_hold(sw, 1);
        EXPECT_EQ(0, kesh_native_switch(sw)) << number;
        EXPECT_EQ(0, kesh_native_switch_wanted(sw)) << number;
        EXPECT_EQ(0, kesh_native_switch_setting(sw)) << number;
        EXPECT_EQ(nullptr, kesh_native_switch_mod(sw)) << number;
        EXPECT_EQ(nullptr, kesh_native_switch_name(sw)) << number;
        EXPECT_EQ(-1, kesh_native_switch_record_number(sw)) << number;
    }
    // The hold of an unknown switch took no snapshot: a setting still shows at once.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_SKIP_MOVIES));
}

TEST_F(Switches, AModsValueBeatsTheSettingUntilTheModsAreCleared) {
    // A setting is kept as on or off: 7 reads back as 1.
    kesh_native_switch_set_setting(KESH_SWITCH_ALWAYS_RUN, 7);
    EXPECT_EQ(1, kesh_native_switch_setting(KESH_SWITCH_ALWAYS_RUN));
    // The mod's 0 wins over a setting of 1, so the two are not simply joined with "or"; a mod can
    // turn a switch off as well as on.
    kesh_native_switch_set_by_mod(KESH_SWITCH_ALWAYS_RUN, 0, kMod);
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_EQ(kMod, kesh_native_switch_mod(KESH_SWITCH_ALWAYS_RUN));

    // A null owner is no mod: value and owner stay.
    kesh_native_switch_set_by_mod(KESH_SWITCH_ALWAYS_RUN, 1, nullptr);
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_EQ(kMod, kesh_native_switch_mod(KESH_SWITCH_ALWAYS_RUN));

    kesh_native_switch_clear_mods();
    // The setting stayed underneath the mod's value and shows again.
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_EQ(nullptr, kesh_native_switch_mod(KESH_SWITCH_ALWAYS_RUN));
}

TEST_F(Switches, TheFirstHoldFreezesEverySwitchUntilTheRelease) {
    // The three switches get their value from different sources, a mod, a setting and the hold
    // itself, and the hold must freeze them all, not just the one it names.
    kesh_native_switch_set_by_mod(KESH_SWITCH_NO_REGULAR_BATTLES, 1, kMod);
    kesh_native_switch_set_setting(KESH_SWITCH_WIN_BOSS_BATTLES, 1);
    kesh_native_switch_hold(KESH_SWITCH_SKIP_MOVIES, 1);
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        const bool on = i == KESH_SWITCH_SKIP_MOVIES || i == KESH_SWITCH_NO_REGULAR_BATTLES || i == KESH_SWITCH_WIN_BOSS_BATTLES;
        EXPECT_EQ(on ? 1 : 0, kesh_native_switch(KeshSwitch(i))) << i;
    }

    // While held, changes reach the wanted values only; a later hold takes no new snapshot.
    kesh_native_switch_clear_mods();
    // A later hold still sets its own switch: always_run becomes 1. The frozen 1 of
    // no_regular_battles stays although its mod value is gone; a new snapshot would have made it
    // 0.
    kesh_native_switch_hold(KESH_SWITCH_ALWAYS_RUN, 1);
    EXPECT_EQ(0, kesh_native_switch_wanted(KESH_SWITCH_NO_REGULAR_BATTLES));
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_NO_REGULAR_BATTLES));
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    // A hold changes what is shown, never what is wanted.
    EXPECT_EQ(0, kesh_native_switch_wanted(KESH_SWITCH_ALWAYS_RUN));

    // The wanted values show again: the mod's was cleared meanwhile and the held one is dropped,
    // while the setting for boss battles is still 1.
    kesh_native_switch_release();
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_NO_REGULAR_BATTLES));
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_SKIP_MOVIES));
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_WIN_BOSS_BATTLES));

    // After the release the next hold freezes the values of that moment.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLES, 1);
    // Holding a switch at 0 freezes the others just the same, so skip_battles keeps showing 1
    // after its setting goes back to 0.
    kesh_native_switch_hold(KESH_SWITCH_SKIP_MOVIES, 0);
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLES, 0);
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_SKIP_BATTLES));
}

}  // namespace
