// The DualShock the pad library answers as for a gamepad that can rumble: its modes and actuators, the
// alignment, the actuator buffer turned into host rumble at each sample, and a change of gamepad.
#include "tests/pad_library/pad_library_fixture.h"
#include "tests/support/virtual_gamepad.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace kesh::test {
namespace {

using Alignment = std::array<uint8_t, 6>;
// Entry n names the motor that byte n of the actuator buffer drives: 0 the small one, 1 the large
// one, 0xFF none. Here byte 0 drives the small motor and byte 1 the large.
constexpr Alignment kSmallThenLarge = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};

// Low and high frequency strengths.
using Strengths = std::pair<uint16_t, uint16_t>;
constexpr Strengths kStill{0, 0};

// The strengths of the last rumble the gamepad received; still when it received none.
Strengths LastRumble(const VirtualGamepad &pad) {
    // back() needs at least one element, so a gamepad that received nothing is answered for here.
    if (pad.rumbles().empty()) {
        return kStill;
    }
    return {pad.rumbles().back().low_frequency, pad.rumbles().back().high_frequency};
}

// A rumble of zero strength is a stop, so a gamepad that was merely told to stop passes, and so
// does one that was told nothing.
bool NeverRumbled(const VirtualGamepad &pad) {
    return std::ranges::all_of(pad.rumbles(), [](const VirtualGamepad::Rumble &r) {
        return r.low_frequency == 0 && r.high_frequency == 0;
    });
}

// One question with its answer in each mode, so a single table serves a pad before and after its
// mode changes.
struct ModeQuery {
    int term;
    int offset;
    int digital;
    int analog;
};
// The ids 4 and 7 are the high halves of the reply kinds 0x41 and 0x73. Term 1 gives the current
// mode's id and term 3 its place in the list, while term 2 answers 7 in both modes. Term 4 reads
// the list itself: offset -1 gives its length 2, offsets 0 and 1 the ids, and offset 2, past the
// end, 0. Terms 0 and 5 answer 0.
constexpr ModeQuery kModeQueries[] = {
    {1, 0, 4, 7}, {2, 0, 7, 7}, {3, 0, 0, 1}, {4, -1, 2, 2}, {4, 0, 4, 4},
    {4, 1, 7, 7}, {4, 2, 0, 0}, {0, 0, 0, 0}, {5, 0, 0, 0},
};

struct ActuatorQuery {
    int actuator;
    int term;
    int answer;
};
// Actuator -1 asks for the number of actuators, 2, and actuator 2, one past the last, answers 0.
// The two actuators differ in term 3 alone, 0 for the small motor and 1 for the large.
constexpr ActuatorQuery kActuatorQueries[] = {
    {-1, 0, 2}, {0, 1, 1}, {1, 1, 1}, {0, 3, 0}, {1, 3, 1}, {0, 4, 10}, {1, 4, 10}, {0, 2, 0}, {2, 1, 0},
};

// Every mode query on the port against the digital or analog column, or 0 for all of them.
void ExpectModeAnswers(int port, bool analog, bool answers, const char *when) {
    for (const ModeQuery &q : kModeQueries) {
        // A port that does not answer gives 0 whatever the mode, so `analog` then has no effect.
        const int expected = !answers ? 0 : analog ? q.analog : q.digital;
        EXPECT_EQ(expected, kesh_native_PadInfoMode(port, q.term, q.offset))
            << when << ": term " << q.term << ", offset " << q.offset;
    }
}

void ExpectActuatorAnswers(int port, bool answers, const char *when) {
    for (const ActuatorQuery &q : kActuatorQueries) {
        EXPECT_EQ(answers ? q.answer : 0, kesh_native_PadInfoAct(port, q.actuator, q.term))
            << when << ": actuator " << q.actuator << ", term " << q.term;
    }
}

TEST_F(PadLibraryTest, AGamepadThatCanRumbleAnswersAsADualShockInBothModes) {
    VirtualGamepad pad;
    // SDL uses 0 for no device; going on without the gamepad would test the keyboard's pad
    // instead.
    ASSERT_NE(0u, pad.id()) << SDL_GetError();
    Start();
    // The sample armed by the start is where the library meets the gamepad, so it must be taken
    // before the state is asked for.
    ASSERT_EQ(1, kesh_native_PadChkVsync());
    EXPECT_EQ(KESH_PAD_STATE_FINDING, kesh_native_PadGetState(KESH_PAD_PORT_0)) << "a new gamepad is found once";
    // Asking is what ends the finding state: no sample lies between these two calls, so their
    // order matters. Even in digital mode the pad is then stable, since it has modes to switch
    // between.
    EXPECT_EQ(KESH_PAD_STATE_STABLE, kesh_native_PadGetState(KESH_PAD_PORT_0));
    EXPECT_EQ(KESH_PAD_STATE_WITHOUT_MODES, kesh_native_PadGetState(KESH_PAD_PORT_1)) << "the keyboard alone";
    ExpectModeAnswers(KESH_PAD_PORT_0, false, true, "digital");
    ExpectActuatorAnswers(KESH_PAD_PORT_0, true, "digital");
    // The second port has just the keyboard, and 0x01 and -1 name no port.
    for (const int port : {KESH_PAD_PORT_1, 0x01, -1}) {
        ExpectModeAnswers(port, false, false, "no DualShock");
        ExpectActuatorAnswers(port, false, "no DualShock");
        EXPECT_EQ(0, kesh_native_PadSetMainMode(port, 1, 0)) << port;
    }

    EXPECT_EQ(0, kesh_native_PadSetMainMode(KESH_PAD_PORT_0, 1, 3)) << "a locked mode";
    EXPECT_EQ(0, kesh_native_PadSetMainMode(KESH_PAD_PORT_0, 2, 0)) << "no third mode";
    // The query kind reads the platform's kind without setting one. It is still digital, so
    // neither refused call changed anything.
    EXPECT_EQ(PSRT_CTRL_DIGITAL_PAD, Psrt_PadsSetKind(0, 0, PSRT_CTRL_QUERY_KIND));
    EXPECT_EQ(1, kesh_native_PadSetMainMode(KESH_PAD_PORT_0, 1, 0));
    // The platform's kind changes at once, but the receive buffer shows 0x73 only after the next
    // sample.
    EXPECT_EQ(PSRT_CTRL_ANALOG_PAD, Psrt_PadsSetKind(0, 0, PSRT_CTRL_QUERY_KIND));
    Sample();
    EXPECT_EQ(0x73, Reply(0)[PadReply::kKindByte]);
    // A change of mode on the same gamepad does not bring the finding state back.
    EXPECT_EQ(KESH_PAD_STATE_STABLE, kesh_native_PadGetState(KESH_PAD_PORT_0));
    ExpectModeAnswers(KESH_PAD_PORT_0, true, true, "analog");
    EXPECT_EQ(1, kesh_native_PadSetMainMode(KESH_PAD_PORT_0, 0, 0));
    EXPECT_EQ(PSRT_CTRL_DIGITAL_PAD, Psrt_PadsSetKind(0, 0, PSRT_CTRL_QUERY_KIND));

    // The gamepad is still plugged in, so the zeros that follow come from the stop alone.
    kesh_native_PadStopCom();
    ExpectModeAnswers(KESH_PAD_PORT_0, false, false, "communication stopped");
    ExpectActuatorAnswers(KESH_PAD_PORT_0, false, "communication stopped");
    EXPECT_EQ(0, kesh_native_PadSetMainMode(KESH_PAD_PORT_0, 1, 0));
    EXPECT_EQ(0, kesh_native_PadSetActAlign(KESH_PAD_PORT_0, kSmallThenLarge.data()));
}

// The finding state depends on the gamepad being new, not on rumble, so it shows once here as
// well. After it the port is judged by its kind alone, and everything about modes and actuators
// answers 0.
TEST_F(PadLibraryTest, AGamepadWithoutRumbleIsThePadItsKindSays) {
    VirtualGamepad pad(false);
    Start();
    ASSERT_EQ(1, kesh_native_PadChkVsync());
    EXPECT_EQ(KESH_PAD_STATE_FINDING, kesh_native_PadGetState(KESH_PAD_PORT_0));
    EXPECT_EQ(KESH_PAD_STATE_WITHOUT_MODES, kesh_native_PadGetState(KESH_PAD_PORT_0));
    ExpectModeAnswers(KESH_PAD_PORT_0, false, false, "without rumble");
    ExpectActuatorAnswers(KESH_PAD_PORT_0, false, "without rumble");
    EXPECT_EQ(0, kesh_native_PadSetMainMode(KESH_PAD_PORT_0, 1, 0));
    EXPECT_EQ(PSRT_CTRL_DIGITAL_PAD, Psrt_PadsSetKind(0, 0, PSRT_CTRL_QUERY_KIND));
    EXPECT_EQ(0, kesh_native_PadSetActAlign(KESH_PAD_PORT_0, kSmallThenLarge.data()));

    // The kind is changed on the platform, not through the library, which refused it above. The
    // port turns stable without a new finding state, because the gamepad is the same.
    Psrt_PadsSetKind(0, 0, PSRT_CTRL_ANALOG_PAD);
    Sample();
    EXPECT_EQ(KESH_PAD_STATE_STABLE, kesh_native_PadGetState(KESH_PAD_PORT_0));
}

// An alignment is refused when it names a motor twice, or holds a value other than 0, 1 and 0xFF,
// in any of its six bytes. Naming no motor is allowed and leaves both still.
TEST_F(PadLibraryTest, AnAlignmentDrivesEachMotorFromOneByteAtMost) {
    VirtualGamepad pad;
    Start();
    ASSERT_EQ(1, kesh_native_PadChkVsync());
    // These values tell the motors apart. The large one takes the byte times 257, so 200 gives
    // 51400 and 1 gives 257. The small one is fully on for an odd byte and off for an even one, so
    // 1 gives 65535 and 200 gives 0.
    const std::array<uint8_t, 6> actuators = {1, 200, 0, 0, 0, 0};
    struct Case {
        Alignment alignment;
        // What setting the alignment answers: 1 when it is accepted, 0 when it is refused.
        int taken;
        Strengths rumble;  // low, high frequency at the next sample
    };
    // Rows in this order: each refused alignment follows a taken one, whose alignment it must forget.
    const Case cases[] = {
        {kSmallThenLarge, 1, {51400, 65535}},
        {{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0, {0, 0}},
        {{1, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1, {257, 0}},
        {{2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, {0, 0}},
        {{1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, 1, {257, 0}},
        {{1, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 0, {0, 0}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, {0, 0}},
        {kSmallThenLarge, 1, {51400, 65535}},
        {{0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFE}, 0, {0, 0}},
    };
    for (const Case &c : cases) {
        const auto name = testing::PrintToString(c.alignment);
        EXPECT_EQ(c.taken, kesh_native_PadSetActAlign(KESH_PAD_PORT_0, c.alignment.data())) << name;
        // Checked before the next sample, so the stop comes from setting the alignment itself,
        // refused or not.
        EXPECT_EQ(kStill, LastRumble(pad)) << "setting an alignment stops, " << name;
        // With length 2, an entry for byte 5 is accepted but finds no value, so {1, ..., 0} drives
        // the large motor alone.
        kesh_native_PadSetAct(KESH_PAD_PORT_0, actuators.data(), 2);
        Sample();
        EXPECT_EQ(c.rumble, LastRumble(pad)) << name;
    }
    EXPECT_EQ(0, kesh_native_PadSetActAlign(KESH_PAD_PORT_0, nullptr));
    kesh_native_PadSetAct(KESH_PAD_PORT_0, actuators.data(), 2);
    Sample();
    EXPECT_EQ(kStill, LastRumble(pad)) << "no alignment";
}

TEST_F(PadLibraryTest, TheActuatorBufferRumblesTheGamepadAtEachSampleFor100Ms) {
    VirtualGamepad pad;
    Start();
    ASSERT_EQ(1, kesh_native_PadChkVsync());
    std::array<uint8_t, 8> actuators{};
    ASSERT_EQ(1, kesh_native_PadSetActAlign(KESH_PAD_PORT_0, kSmallThenLarge.data()));

    // The game changes its buffer whenever it likes; each sample reads what it holds then.
    struct Case {
        std::array<uint8_t, 2> values;
        int length;
        Strengths rumble;
    };
    // Strengths follow the byte each motor reads: 200 * 257 = 51400 and 255 * 257 = 65535 for the
    // large one. Length 1 cuts off byte 1, so the large motor stays still while the small one
    // runs. Length 0 gives nothing to read, and length 7, more than the six bytes an alignment
    // covers, drives neither motor.
    const Case cases[] = {
        {{1, 200}, 2, {51400, 65535}}, {{0, 200}, 2, {51400, 0}}, {{3, 255}, 2, {65535, 65535}},
        {{0, 0}, 2, {0, 0}},           {{1, 200}, 1, {0, 65535}}, {{1, 200}, 7, {0, 0}},
        {{1, 200}, 0, {0, 0}},         {{1, 1}, 2, {257, 65535}},
    };
    for (const Case &c : cases) {
        // The buffer is registered before it is filled, so the right strengths show that the
        // library keeps its address. It must therefore outlive every sample taken from it.
        kesh_native_PadSetAct(KESH_PAD_PORT_0, actuators.data(), c.length);
        std::copy(c.values.begin(), c.values.end(), actuators.begin());
        Sample();
        EXPECT_EQ(c.rumble, LastRumble(pad)) << testing::PrintToString(c.values) << ", length " << c.length;
    }

    // Samples refresh the rumble, so it ends only after the last sample's 100 ms.
    actuators = {1, 200};
    kesh_native_PadSetAct(KESH_PAD_PORT_0, actuators.data(), 2);
    const size_t before = pad.rumbles().size();
    uint64_t last_sample = 0;
    // Samples 30 ms apart fall well within the 100 ms of the one before.
    for (int sample = 0; sample < 3; ++sample) {
        SDL_Delay(30);
        // Read before the sample, so the time is at or before the true start of the last rumble
        // and the lower bound checked below cannot be too strict.
        last_sample = SDL_GetTicks();
        Sample();
    }
    // SDL ends an expired rumble while it updates the joysticks, so the wait has to call that. The
    // 5000 ms limit keeps a rumble that does not end from hanging the test.
    while (LastRumble(pad) != kStill && SDL_GetTicks() - last_sample < 5000) {
        SDL_Delay(5);
        SDL_UpdateJoysticks();
    }
    ASSERT_GT(pad.rumbles().size(), before + 1);
    // All but the last entry must be at full strength: a gap between two samples would have left a
    // stop in the middle.
    for (size_t i = before; i + 1 < pad.rumbles().size(); ++i) {
        EXPECT_EQ(51400, pad.rumbles()[i].low_frequency);
        EXPECT_EQ(65535, pad.rumbles()[i].high_frequency);
    }
    ASSERT_EQ(kStill, LastRumble(pad));
    EXPECT_GE(pad.rumbles().back().at_ms, last_sample + 100);

    // The alignment and buffer are still registered, so one sample is enough to start the motors
    // again. The stop after it must act at once, without waiting for the 100 ms.
    Sample();
    ASSERT_NE(kStill, LastRumble(pad));
    kesh_native_PadStopCom();
    EXPECT_EQ(kStill, LastRumble(pad)) << "stopping communication stops the motors";
}

TEST_F(PadLibraryTest, AnotherGamepadStopsTheRumbleAndIsFoundAgain) {
    auto first = std::make_unique<VirtualGamepad>();
    Start();
    ASSERT_EQ(1, kesh_native_PadChkVsync());
    // Reading the state here uses up the first gamepad's finding state, so the one seen later
    // belongs to the second.
    ASSERT_EQ(KESH_PAD_STATE_FINDING, kesh_native_PadGetState(KESH_PAD_PORT_0));
    const std::array<uint8_t, 2> actuators = {1, 200};
    ASSERT_EQ(1, kesh_native_PadSetActAlign(KESH_PAD_PORT_0, kSmallThenLarge.data()));
    kesh_native_PadSetAct(KESH_PAD_PORT_0, actuators.data(), 2);
    Sample();
    // The first gamepad has to be rumbling, or the silence of the second would prove nothing.
    ASSERT_EQ(Strengths(51400, 65535), LastRumble(*first));

    first->detach();
    VirtualGamepad second;
    Sample();
    // A second sample, in case the old alignment were dropped for just the first one after the
    // change.
    Sample();
    EXPECT_TRUE(NeverRumbled(second)) << "the new gamepad waits for the game's new alignment";
    // Two samples have passed and the finding state is still reported: it waits for the game to
    // ask.
    EXPECT_EQ(KESH_PAD_STATE_FINDING, kesh_native_PadGetState(KESH_PAD_PORT_0));
    EXPECT_EQ(KESH_PAD_STATE_STABLE, kesh_native_PadGetState(KESH_PAD_PORT_0));
    EXPECT_EQ(KESH_PAD_STATE_STABLE, kesh_native_PadGetState(KESH_PAD_PORT_0));

    // Unplugged with nothing in its place, the port is found again with the keyboard alone.
    second.detach();
    Sample();
    // Losing a gamepad counts as a change just as gaining one does, so the finding state shows
    // once more before the keyboard's own state.
    EXPECT_EQ(KESH_PAD_STATE_FINDING, kesh_native_PadGetState(KESH_PAD_PORT_0));
    EXPECT_EQ(KESH_PAD_STATE_WITHOUT_MODES, kesh_native_PadGetState(KESH_PAD_PORT_0));
}

}  // namespace
}  // namespace kesh::test
