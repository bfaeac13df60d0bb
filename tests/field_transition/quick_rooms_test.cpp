// The quick room change through a room change's questions, with a crossfade that holds or not.
#include "src/field/quick_rooms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/src/overlays/field/runtime/screen_fade.h"
#include "src/gpu/room_crossfade.h"
#include "src/mods/switches.h"

namespace {
bool s_can_hold = true;
bool s_holding = false;
std::vector<std::string> s_calls;
}  // namespace

int kesh_crossfade_hold() {
    s_calls.push_back("hold");
    if (!s_can_hold || s_holding) return 0;
    s_holding = true;
    return 1;
}

void kesh_crossfade_release() {
    if (s_holding) s_calls.push_back("release");
    s_holding = false;
}

namespace {

class QuickRooms : public ::testing::Test {
protected:
    void SetUp() override {
        set_switch(true);
        // Back to idle whatever the previous case left.
        kesh_quick_rooms_exit_fade(0);
        kesh_quick_rooms_entry_fade(0, 0, 0, 0);
        s_can_hold = true;
        s_holding = false;
        s_calls.clear();
        g_field_fade_target = {};
    }
    void TearDown() override { set_switch(false); }
    static void set_switch(bool on) { kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, on ? 1 : 0); }
};

// A walk out of a room and into the next one, with what each question answers.
struct RoomChange {
    const char *name;
    bool switch_on;
    bool can_hold;
    int32_t exit_frames;
    int32_t entry_red;
    int32_t exit_fade, countdown, leave_now, entry_fade;
};

TEST_F(QuickRooms, RoomChangesShortenTheirFadesOnlyWhenTheyMay) {
    const RoomChange cases[] = {
        {"held picture", true, true, 16, 256, 1, 0, 1, 2},
        {"no picture to hold", true, false, 16, 256, 2, 1, 0, 2},
        {"switch off", false, true, 16, 256, 16, 7, 0, 16},
        {"short exit fade", true, true, 2, 256, 2, 7, 0, 16},
        {"shortest cut fade", true, true, 3, 256, 1, 0, 1, 2},
        {"tinted entry", true, true, 16, 128, 1, 0, 1, 16},
    };
    for (const RoomChange &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        set_switch(c.switch_on);
        s_can_hold = c.can_hold;
        kesh_quick_rooms_walked_in();
        EXPECT_EQ(c.exit_fade, kesh_quick_rooms_exit_fade(c.exit_frames));
        EXPECT_EQ(c.countdown, kesh_quick_rooms_exit_countdown(7));
        EXPECT_EQ(c.leave_now, kesh_quick_rooms_leave_now());
        kesh_quick_rooms_scene_loaded();
        // The held picture goes at once into its fade, over a screen set neutral in one frame.
        EXPECT_FALSE(s_holding);
        if (c.leave_now != 0) {
            EXPECT_EQ(256, g_field_fade_target.red);
            EXPECT_EQ(1, g_field_fade_target.steps_remaining);
        } else {
            EXPECT_EQ(0, g_field_fade_target.steps_remaining);
        }
        EXPECT_EQ(c.entry_fade, kesh_quick_rooms_entry_fade(c.entry_red, 256, 256, 16));
        // The arrival is spent: the next entry fade keeps its length.
        EXPECT_EQ(16, kesh_quick_rooms_entry_fade(256, 256, 256, 16));
        if (!c.switch_on || c.exit_frames < 3) {
            EXPECT_EQ(std::vector<std::string>{}, s_calls) << "no hold was tried";
        }
    }
}

TEST_F(QuickRooms, AnExitWithoutAWalkIsNotShortened) {
    EXPECT_EQ(16, kesh_quick_rooms_exit_fade(16));
    EXPECT_EQ(5, kesh_quick_rooms_exit_countdown(5));
    // A walk is used up by one exit fade.
    kesh_quick_rooms_walked_in();
    EXPECT_EQ(1, kesh_quick_rooms_exit_fade(16));
    kesh_quick_rooms_scene_loaded();
    EXPECT_EQ(16, kesh_quick_rooms_exit_fade(16));
}

TEST_F(QuickRooms, AnInteractionDuringTheLoadKeepsTheHoldAndTheArrival) {
    kesh_quick_rooms_walked_in();
    ASSERT_EQ(1, kesh_quick_rooms_exit_fade(16));
    kesh_quick_rooms_not_a_room_change();
    EXPECT_TRUE(s_holding);
    EXPECT_EQ(1, kesh_quick_rooms_leave_now());
    kesh_quick_rooms_scene_loaded();
    EXPECT_EQ(2, kesh_quick_rooms_entry_fade(256, 256, 256, 16));
}

TEST_F(QuickRooms, AnInteractionBeforeTheExitDropsTheWalk) {
    kesh_quick_rooms_walked_in();
    kesh_quick_rooms_not_a_room_change();
    EXPECT_EQ(16, kesh_quick_rooms_exit_fade(16));
    EXPECT_EQ(std::vector<std::string>{}, s_calls);
}

}  // namespace
