// The controllers over scripted pad replies: start-up until both ports settle, pressed edges when a pad
// appears or changes, the direction pad's repeat, the sticks' dead zone and scale, presses between two
// frames, multitap slots, disconnection, and the vibration set-up of pads with and without modes.
#include "game/src/main/controllers.h"
#include "tests/game_states/fake_pads.h"
#include "tests/game_states/neighbours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using game_test::g_pads;
using game_test::pad_reply;
using Calls = std::vector<std::string>;

constexpr uint8_t kDigital = 0x41, kJoystick = 0x53, kDualShock = 0x73;
constexpr uint16_t kUp = 0x10, kCross = 0x4000, kCircle = 0x2000;

constexpr long kDisconnected = 0, kFinding = 1, kWithoutModes = 2, kStable = 6;

void previous_callback() {}

class Controllers : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::reset_neighbours();
        std::memset(&controller_state(), 0xEE, sizeof(ControllerState));
    }
    void TearDown() override { game_test::clear_neighbours(); }

    ControllerPortState &port(int i) { return controller_state().ports[i]; }
    const ControllerSample &published(int i) { return controller_state().ports[i].published_sample; }

    // A pad without modes on port 0 giving `reply`, nothing on port 1, controllers started.
    void start_with(const std::array<uint8_t, 34> &reply, long state = kWithoutModes, int8_t actuators = 1) {
        g_pads.ports[0].state = state;
        g_pads.ports[0].reply = reply;
        initialize_controllers(actuators);
        g_pads.calls.clear();
    }
    // One game frame of one blank: the blank, then the publication.
    void frame(const std::array<uint8_t, 34> &reply) {
        g_pads.ports[0].reply = reply;
        game_test::blank();
        update_controllers();
    }
};

TEST_F(Controllers, StartUpWaitsUntilBothPortsHaveSettled) {
    g_pads.vsync_callback = previous_callback;
    g_pads.ports[0].state_script = {kFinding, kFinding};
    g_pads.ports[0].state = kWithoutModes;
    g_pads.ports[1].state = kDisconnected;
    initialize_controllers(1);
    EXPECT_EQ(3, game_test::g.waits);
    EXPECT_EQ((Calls{"act 0 2: 64 0"}), g_pads.calls);  // the pad without modes registers one motor
    EXPECT_EQ(CONTROLLER_ACTUATOR_SETUP_ACTIVE, port(0).actuator_control.setup());
    EXPECT_TRUE(port(1).actuator_control.has(CONTROLLER_DISCONNECTED_FLAG));
    EXPECT_EQ(0x10, port(1).port_id);
    EXPECT_EQ(nullptr, g_pads.vsync_callback);

    initialize_controller_vsync();
    EXPECT_EQ(&controller_vsync_callback, g_pads.vsync_callback);
    shutdown_controllers();
    EXPECT_EQ(&previous_callback, g_pads.vsync_callback);
    EXPECT_FALSE(g_pads.communicating);
}

TEST_F(Controllers, APadThatAppearsOrChangesTypeReportsEverythingHeldAsPressed) {
    start_with(pad_reply(kDigital, kCross));
    struct Step {
        std::array<uint8_t, 34> reply;
        uint8_t type;
        uint16_t held, pressed;
    };
    const Step steps[] = {
        {pad_reply(kDigital, kCross), CONTROLLER_DEVICE_DIGITAL, kCross, 0},
        {pad_reply(kDigital, kCross | kCircle), CONTROLLER_DEVICE_DIGITAL, kCross | kCircle, kCircle},
        {pad_reply(kJoystick, kCross | kCircle), CONTROLLER_DEVICE_ANALOG_JOYSTICK, kCross | kCircle, kCross | kCircle},
        {pad_reply(kJoystick, kCross), CONTROLLER_DEVICE_ANALOG_JOYSTICK, kCross, 0},
    };
    // The start-up's own poll saw the pad first.
    EXPECT_EQ(kCross, port(0).current_sample.pressed_buttons);
    for (const Step &s : steps) {
        frame(s.reply);
        EXPECT_EQ(s.type, published(0).device_type);
        EXPECT_EQ(s.held, published(0).held_buttons);
        EXPECT_EQ(s.pressed, published(0).pressed_buttons);
    }
}

TEST_F(Controllers, HeldDirectionsRepeatAfterTheDelayAndOtherButtonsNever) {
    struct Case {
        uint8_t fast;
        std::vector<int> repeats;  // the polls after the press at which up repeats
    };
    const Case cases[] = {
        {0, {22, 28, 34}},
        {1, {11, 14, 17, 20, 23, 26, 29, 32, 35}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fast);
        game_test::reset_pads();
        start_with(pad_reply(kDigital, 0));
        controller_state().fast_button_repeat = c.fast;
        std::vector<int> repeats;
        for (int poll = 0; poll <= 35; ++poll) {
            frame(pad_reply(kDigital, kUp | kCross));
            const uint16_t repeat = published(0).repeat_buttons;
            if (poll == 0) {
                EXPECT_EQ(kUp | kCross, repeat);
                continue;
            }
            EXPECT_EQ(0, repeat & kCross) << poll;
            if ((repeat & kUp) != 0) repeats.push_back(poll);
        }
        EXPECT_EQ(c.repeats, repeats);
    }
}

TEST_F(Controllers, SticksAreDeadZonedAndScaled) {
    start_with(pad_reply(kJoystick, 0));  // the sticks' rest: 128 each
    struct Case {
        uint8_t value;
        int16_t scaled;
    };
    const Case cases[] = {{128, 0}, {184, 0}, {185, 3}, {255, 7}, {72, 0}, {71, -3}, {0, -8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int{c.value});
        frame(pad_reply(kJoystick, 0, {c.value, 128, 128, c.value}));
        EXPECT_EQ(c.scaled, published(0).right_stick_x);
        EXPECT_EQ(c.scaled, published(0).left_stick_y);
    }
    // The left stick as directions: held in the low nibble, newly entered in the high one.
    frame(pad_reply(kJoystick, 0, {128, 128, 255, 128}));
    EXPECT_EQ(0x22, published(0).analog_direction_bits);  // right, entered
    frame(pad_reply(kJoystick, 0, {128, 128, 255, 128}));
    EXPECT_EQ(0x02, published(0).analog_direction_bits);  // right, held
}

TEST_F(Controllers, APressBetweenTwoFramesIsStillPublished) {
    start_with(pad_reply(kDigital, 0));
    initialize_controller_vsync();
    update_controllers();
    // A frame of two blanks: the button is down at the first and up again at the second.
    set_controller_vsync_interval(2);
    g_pads.ports[0].reply = pad_reply(kDigital, kCross);
    game_test::blank();
    g_pads.ports[0].reply = pad_reply(kDigital, 0);
    game_test::blank();
    update_controllers();
    EXPECT_EQ(kCross, published(0).held_buttons);
    EXPECT_EQ(kCross, published(0).pressed_buttons);
    EXPECT_EQ(1, controller_state().published_sample_count);
    EXPECT_EQ(kCross, port(0).frame_samples[0].held_buttons);

    set_controller_vsync_interval(2);
    game_test::blank();
    game_test::blank();
    update_controllers();
    EXPECT_EQ(0, published(0).held_buttons);
}

TEST_F(Controllers, MultitapSlotsAndDisconnectedPorts) {
    const auto circle = pad_reply(kDigital, kCircle);
    const auto cross = pad_reply(kDigital, kCross);
    struct Case {
        const char *what;
        uint8_t port_id;
        std::array<uint8_t, 34> reply;
        uint8_t type;
        uint16_t held;
    };
    const Case cases[] = {
        {"slot 0 of a multitap", 0x00, game_test::multitap_reply({cross, circle, cross, cross}), 0, kCross},
        {"slot 1 of a multitap", 0x01, game_test::multitap_reply({cross, circle, cross, cross}), 0, kCircle},
        {"slot 1 without a multitap", 0x01, circle, CONTROLLER_DEVICE_DISCONNECTED, 0},
        {"an unknown packet type", 0x00, pad_reply(0x12, kCircle), CONTROLLER_DEVICE_DISCONNECTED, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game_test::reset_pads();
        start_with(pad_reply(kDigital, 0));
        port(0).port_id = c.port_id;
        frame(c.reply);
        EXPECT_EQ(c.type, published(0).device_type);
        EXPECT_EQ(c.held, published(0).held_buttons);
    }

    // Unplugged: the type says so, and the rest keeps what was published last.
    game_test::reset_pads();
    start_with(pad_reply(kDigital, 0));
    frame(cross);
    g_pads.ports[0].state = kDisconnected;
    frame(cross);
    EXPECT_EQ(CONTROLLER_DEVICE_DISCONNECTED, published(0).device_type);
    EXPECT_EQ(kCross, published(0).held_buttons);
}

TEST_F(Controllers, ADualShockIsSwitchedToItsModeAndItsMotorsAligned) {
    game_test::FakePort &pad = g_pads.ports[0];
    pad.state = kStable;
    pad.reply = pad_reply(kDualShock, 0, {10, 20, 30, 40});
    pad.mode_ids = {4, 7};
    pad.current_mode_offset = 0;
    pad.actuators = {{1, 0, 10}, {1, 1, 20}};
    // The start-up polls until the actuators are registered: first the mode switch, then the alignment.
    initialize_controllers(1);
    EXPECT_EQ((Calls{"mode 0 1 0", "act 0 2: 0 0", "align 0: 0 1 255 255 255 255"}), g_pads.calls);
    EXPECT_EQ(10, port(0).small_motor_current);
    EXPECT_EQ(20, port(0).large_motor_current);
    EXPECT_EQ(CONTROLLER_DEVICE_CONFIGURING, port(0).current_sample.device_type);

    // Decoded from now on, the sticks' rest the default centre rather than the first reply's bytes.
    port(0).small_motor_command = 1;
    port(0).actuator_control.set_large_motor_command(200);
    frame(pad_reply(kDualShock, kCross, {128, 128, 255, 128}));
    EXPECT_EQ(CONTROLLER_DEVICE_ANALOG, published(0).device_type);
    EXPECT_EQ(7, published(0).left_stick_x);
    EXPECT_EQ(1, port(0).actuator_values[0]);
    EXPECT_EQ(200, port(0).actuator_values[1]);

    port(0).actuators_enabled = 0;
    frame(pad_reply(kDualShock, 0));
    EXPECT_EQ(0, port(0).actuator_values[0]);
    EXPECT_EQ(0, port(0).actuator_values[1]);
}

TEST_F(Controllers, APadWithoutModesRunsItsOneMotorOnEitherCommand) {
    start_with(pad_reply(kDigital, 0));
    struct Case {
        uint8_t enabled, small, large, value;
    };
    const Case cases[] = {{1, 1, 0, 1}, {1, 3, 0, 3}, {1, 0, 90, 1}, {1, 2, 0, 0}, {0, 1, 90, 0}};
    for (const Case &c : cases) {
        port(0).actuators_enabled = c.enabled;
        port(0).small_motor_command = c.small;
        port(0).actuator_control.set_large_motor_command(c.large);
        frame(pad_reply(kDigital, 0));
        EXPECT_EQ(c.value, port(0).actuator_values[0]) << int{c.small} << " " << int{c.large};
    }
    // Registered once, at start-up.
    EXPECT_TRUE(g_pads.calls.empty());
}

}  // namespace
