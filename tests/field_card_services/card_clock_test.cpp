// The card clock: its reading decoded and advanced by the frames since, whatever digits the reading holds,
// and the capture that asks for a PocketStation and syncs it, over fakes of the frame count, the card type
// and the sync.
#include "game/src/overlays/field/runtime/card_clock.h"

#include "src/card/card.h"
#include "src/core/game_loop.h"
#include "src/field/field_math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

int32_t s_card_type = 0;
int s_frames = 0;
std::vector<int32_t> s_ports_asked;
int s_syncs = 0;

// Thrown by the fake sync so that control leaves the capture at that point and the test can catch
// it at the call.
struct Synced {};

class CardClock : public testing::Test {
protected:
    void SetUp() override {
        s_card_type = 0;
        s_ports_asked.clear();
        s_syncs = 0;
        g_field_card_clock_valid = 0;
    }
    // A reading taken at frame 1000, read `elapsed` frames later.
    static void taken(const uint8_t (&snapshot)[8], uint32_t elapsed) {
        // The valid flag, the snapshot and its frame belong together: the reading's age is the
        // current frame count less the frame stored here.
        std::memcpy(g_field_card_clock_snapshot, snapshot, sizeof snapshot);
        g_field_card_clock_valid = 1;
        g_field_card_clock_vsync = 1000;
        s_frames = static_cast<int>(1000 + elapsed);
    }
};

TEST_F(CardClock, TheReadingAdvancesByFramesAndTheHourRunsPast23) {
    struct Case {
        const char *name;
        // Two digits a byte, high nibble first: century, year, month, day, weekday, hour, minute,
        // second.
        uint8_t snapshot[8];
        uint32_t elapsed;
        FieldCardClock expected;
    };
    // At 60 frames a second, 3600 frames turn 23:59:30 into 24:00:30 with the date unchanged. A
    // byte counts as high nibble × 10 + low nibble, so 0xFF is 165 and 0xAB is 111, which makes
    // the year 165 × 100 + 111 = 16611. In the last case 99 + 200 hours is 299, which a byte keeps
    // as 43.
    const Case cases[] = {
        {"a minute after 23:59:30", {0x20, 0x00, 0x01, 0x01, 0x06, 0x23, 0x59, 0x30}, 3600, {2000, 1, 1, 6, 24, 0, 30}},
        {"59 frames are no second yet", {0x19, 0x99, 0x12, 0x31, 0x05, 0x08, 0x15, 0x00}, 59, {1999, 12, 31, 5, 8, 15, 0}},
        {"the weekday is the low nibble", {0x20, 0x24, 0x02, 0x29, 0xF4, 0x00, 0x00, 0x00}, 0, {2024, 2, 29, 4, 0, 0, 0}},
        {"digits above 9 count at their value", {0xFF, 0xAB, 0xAB, 0x0C, 0x0F, 0x1F, 0xF0, 0x0A}, 0,
         {16'611, 111, 12, 15, 27, 30, 10}},  // 150 minutes carry into the hours
        {"the hour is kept in a byte", {0x20, 0x01, 0x05, 0x05, 0x01, 0x99, 0x00, 0x00}, 200u * 216'000u,
         {2001, 5, 5, 1, 43, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        taken(c.snapshot, c.elapsed);
        FieldCardClock clock{};
        ASSERT_EQ(1, field_get_card_clock(&clock));
        EXPECT_EQ(c.expected.year, clock.year);
        EXPECT_EQ(c.expected.month, clock.month);
        EXPECT_EQ(c.expected.day, clock.day);
        EXPECT_EQ(c.expected.weekday, clock.weekday);
        EXPECT_EQ(c.expected.hour, clock.hour);
        EXPECT_EQ(c.expected.minute, clock.minute);
        EXPECT_EQ(c.expected.second, clock.second);
    }
    // Without a valid reading the call answers 0 and must leave the caller's clock alone; the
    // first and last fields stand for the whole.
    g_field_card_clock_valid = 0;
    FieldCardClock untouched{1234, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(0, field_get_card_clock(&untouched));
    EXPECT_EQ(1234, untouched.year);
    EXPECT_EQ(10, untouched.second);
}

TEST_F(CardClock, TheCaptureSyncsOnlyAPocketStationAndOnlyWithoutAReading) {
    field_capture_card_clock();  // the host's cards are no PocketStation
    EXPECT_EQ(std::vector<int32_t>{0}, s_ports_asked);
    EXPECT_EQ(0, s_syncs);
    EXPECT_EQ(0, g_field_card_clock_valid);

    s_card_type = 1;
    g_field_card_clock_valid = 1;
    field_capture_card_clock();
    // Still one port from the first capture: a valid reading ends the call before the card type is
    // even asked.
    EXPECT_EQ(1u, s_ports_asked.size());
    EXPECT_EQ(0, s_syncs);

    g_field_card_clock_valid = 0;
    // Both conditions hold only here, a card of type 1 and no reading, so this is the one capture
    // that reaches the sync.
    EXPECT_THROW(field_capture_card_clock(), Synced);
    EXPECT_EQ(1, s_syncs);
}

}  // namespace

// The fakes stand outside the unnamed namespace because the card clock has to link to them by
// their global names.
int kesh_time_frames() { return s_frames; }

int32_t kesh_native_field_clock_card_type(int32_t port) {
    s_ports_asked.push_back(port);
    return s_card_type;
}

void kesh_native_card_mcx_sync(long mode, long *command, long *result) {
    EXPECT_EQ(0, mode);
    EXPECT_NE(nullptr, command);
    EXPECT_NE(nullptr, result);
    // Counted before the throw, since nothing after it would run.
    ++s_syncs;
    throw Synced{};
}
