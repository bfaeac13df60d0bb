// SDL's virtual gamepads behind the ports: sticks, the fixed layout and the bindings, hot-plug and the order
// of the slots, the slot limit, and rumble.
#include "tests/support/held_keys.h"
#include "tests/support/log_capture.h"
#include "tests/support/platform_pads_fixture.h"
#include "tests/support/virtual_gamepad.h"

#include <SDL3/SDL_timer.h>

#include <memory>
#include <vector>

namespace kesh::test {
namespace {

// The button constants are bit positions in the 16-bit button word, not masks, so tests combine
// them through this.
constexpr uint16_t Bit(PsrtPadButton button) { return static_cast<uint16_t>(1u << button); }

TEST_F(PlatformPadsTest, SticksGiveTheAxisHighByteWithItsTopBitFlipped) {
    VirtualGamepad pad;
    ASSERT_NE(0u, pad.id()) << SDL_GetError();
    struct Case {
        PsrtControllerKind kind;
        SDL_GamepadAxis axis;
        int16_t value;
        int byte;
        uint8_t expected;
    };
    const Case cases[] = {
        {PSRT_CTRL_ANALOG_PAD, SDL_GAMEPAD_AXIS_RIGHTX, -32768, 4, 0x00},
        {PSRT_CTRL_ANALOG_PAD, SDL_GAMEPAD_AXIS_RIGHTY, 0, 5, 0x80},
        {PSRT_CTRL_ANALOG_PAD, SDL_GAMEPAD_AXIS_LEFTX, 32767, 6, 0xFF},
        {PSRT_CTRL_ANALOG_PAD, SDL_GAMEPAD_AXIS_LEFTY, -1, 7, 0x7F},
        {PSRT_CTRL_ANALOG_STICK, SDL_GAMEPAD_AXIS_LEFTY, 256, 7, 0x81},
        {PSRT_CTRL_DIGITAL_PAD, SDL_GAMEPAD_AXIS_LEFTX, 32767, 6, 0x00},
    };
    for (const Case &c : cases) {
        // The cases choose the controller type themselves, because the type decides whether the
        // stick bytes are filled in. The digital pad row expects 0x00 even with the stick at full
        // deflection.
        Psrt_PadsSetKind(0, 0, c.kind);
        pad.set_axis(c.axis, c.value);
        const PadReplyBytes reply = Poll()[0];
        // The axis is centred again before the checks, so the next case starts with the sticks at
        // rest.
        pad.set_axis(c.axis, 0);
        for (int byte = 4; byte < 8; ++byte) {
            // The tested byte is the axis high byte XOR 0x80: 256 has high byte 0x01 and gives
            // 0x81, and -1 has 0xFF and gives 0x7F. An untouched axis is 0 and gives 0x80 on the
            // analog types.
            const uint8_t expected = byte == c.byte ? c.expected : c.kind == PSRT_CTRL_DIGITAL_PAD ? 0x00 : 0x80;
            EXPECT_EQ(expected, reply[byte]) << "axis " << c.axis << " at " << c.value << ", byte " << byte;
        }
    }
}

TEST_F(PlatformPadsTest, WithoutBindingsTheGamepadReadsInTheFixedLayout) {
    VirtualGamepad pad;
    struct Case {
        SDL_GamepadButton button;  // SDL_GAMEPAD_BUTTON_INVALID: the trigger instead
        SDL_GamepadAxis trigger;
        int16_t value;
        uint16_t pressed;
    };
    const Case cases[] = {
        {SDL_GAMEPAD_BUTTON_NORTH, {}, 0, Bit(PSRT_PAD_TRIANGLE)},
        {SDL_GAMEPAD_BUTTON_EAST, {}, 0, Bit(PSRT_PAD_CIRCLE)},
        {SDL_GAMEPAD_BUTTON_SOUTH, {}, 0, Bit(PSRT_PAD_CROSS)},
        {SDL_GAMEPAD_BUTTON_WEST, {}, 0, Bit(PSRT_PAD_SQUARE)},
        {SDL_GAMEPAD_BUTTON_DPAD_UP, {}, 0, Bit(PSRT_PAD_UP)},
        {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, {}, 0, Bit(PSRT_PAD_RIGHT)},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, {}, 0, Bit(PSRT_PAD_DOWN)},
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, {}, 0, Bit(PSRT_PAD_LEFT)},
        {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, {}, 0, Bit(PSRT_PAD_L1)},
        {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, {}, 0, Bit(PSRT_PAD_R1)},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, {}, 0, Bit(PSRT_PAD_L3)},
        {SDL_GAMEPAD_BUTTON_RIGHT_STICK, {}, 0, Bit(PSRT_PAD_R3)},
        {SDL_GAMEPAD_BUTTON_START, {}, 0, Bit(PSRT_PAD_START)},
        {SDL_GAMEPAD_BUTTON_BACK, {}, 0, Bit(PSRT_PAD_SELECT)},
        {SDL_GAMEPAD_BUTTON_GUIDE, {}, 0, 0},
        {SDL_GAMEPAD_BUTTON_INVALID, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8001, Bit(PSRT_PAD_L2)},
        {SDL_GAMEPAD_BUTTON_INVALID, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8000, 0},
        {SDL_GAMEPAD_BUTTON_INVALID, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767, Bit(PSRT_PAD_R2)},
    };
    // One input is active at a time and is let go before the next case, so a reply holding an
    // extra button fails. The trigger rows fix the threshold: 8001 counts as pressed and 8000
    // doesn't. The guide button must give nothing.
    for (const Case &c : cases) {
        if (c.button != SDL_GAMEPAD_BUTTON_INVALID) {
            pad.press(c.button);
        } else {
            pad.set_axis(c.trigger, c.value);
        }
        EXPECT_EQ(c.pressed, Pressed(Poll()[0])) << "button " << c.button << ", trigger " << c.trigger << " at "
                                                 << c.value;
        if (c.button != SDL_GAMEPAD_BUTTON_INVALID) {
            pad.press(c.button, false);
        } else {
            pad.set_axis(c.trigger, 0);
        }
    }
}

// The hook is a plain function and can't capture, so it leaves the gamepad it was given here,
// indexed by port.
SDL_Gamepad *s_read_with[2];
// Returning true makes *buttons the gamepad's state for that port, and false leaves the port on
// the fixed layout. The gamepad is recorded before that choice, so both ports can be checked.
bool ReadPortZeroThroughBindings(int port, SDL_Gamepad *gamepad, uint32_t *buttons) {
    s_read_with[port] = gamepad;
    if (port != 0) {
        return false;
    }
    *buttons = Bit(PSRT_PAD_CIRCLE);
    return true;
}

TEST_F(PlatformPadsTest, BindingsInForceTakeThePlaceOfTheFixedLayout) {
    const PsrtHostHooks hooks{.controls_read_gamepad = ReadPortZeroThroughBindings};
    Psrt_SetHostHooks(&hooks);
    VirtualGamepad first;
    VirtualGamepad second;
    first.press(SDL_GAMEPAD_BUTTON_SOUTH);
    second.press(SDL_GAMEPAD_BUTTON_SOUTH);
    HeldKeys keys;
    keys.hold(SDL_SCANCODE_Q);
    const auto replies = Poll();
    // The south button is held, but cross is absent because the hook's answer replaces the fixed
    // layout. The keyboard isn't part of that replacement: holding Q still adds L1.
    EXPECT_EQ(Bit(PSRT_PAD_CIRCLE) | Bit(PSRT_PAD_L1), Pressed(replies[0]));
    // The hook declined port 1, so its south button reads as cross in the fixed layout.
    EXPECT_EQ(Bit(PSRT_PAD_CROSS), Pressed(replies[1]));
    EXPECT_EQ(SDL_GetGamepadFromID(first.id()), s_read_with[0]);
    EXPECT_EQ(SDL_GetGamepadFromID(second.id()), s_read_with[1]);
}

// A gamepad that has received no rumble at all doesn't count as stopped. Otherwise the last
// request decides, and both motors must be at zero.
bool IsStopped(const VirtualGamepad &pad) {
    return !pad.rumbles().empty() && pad.rumbles().back().low_frequency == 0 &&
           pad.rumbles().back().high_frequency == 0;
}

TEST_F(PlatformPadsTest, RemovingAPortsGamepadStopsBothRumblesAndMovesTheLaterGamepadsUp) {
    VirtualGamepad first;
    VirtualGamepad second;
    VirtualGamepad third;
    // The poll takes in the arrivals. The first two gamepads get ports 0 and 1 in order of
    // connection, and the third waits behind them.
    Poll();
    EXPECT_EQ(first.id(), kesh_native_psrt_pad_device_id(0));
    EXPECT_EQ(second.id(), kesh_native_psrt_pad_device_id(1));
    ASSERT_EQ(1, kesh_native_psrt_pad_rumble(0, 0x4000, 0x8000, 0));
    ASSERT_EQ(1, kesh_native_psrt_pad_rumble(1, 0x1000, 0x2000, 0));

    first.detach();
    Poll();
    EXPECT_TRUE(IsStopped(second)) << "port 1's gamepad moves to port 0 without its rumble";
    // The third gamepad had no port while the rumbles were started, so moving up to port 1 must
    // not send it anything.
    EXPECT_TRUE(third.rumbles().empty());
    EXPECT_EQ(second.id(), kesh_native_psrt_pad_device_id(0));
    EXPECT_EQ(third.id(), kesh_native_psrt_pad_device_id(1));

    // A gamepad past the ports goes without touching them.
    VirtualGamepad fourth;
    Poll();
    // The second gamepad's last request was the stop, so it is set rumbling again. Without this
    // the check below would fail whatever the fourth gamepad's removal did.
    ASSERT_EQ(1, kesh_native_psrt_pad_rumble(0, 0x4000, 0x8000, 0));
    fourth.detach();
    Poll();
    EXPECT_FALSE(IsStopped(second));

    // With port 1's gamepad gone, port 1 answers from the keyboard alone.
    third.detach();
    HeldKeys keys;
    keys.hold(SDL_SCANCODE_KP_3);
    // The pad is already detached, so this press must not reach the port.
    third.press(SDL_GAMEPAD_BUTTON_SOUTH);
    Psrt_PadsSetKind(1, 0, PSRT_CTRL_ANALOG_PAD);
    const auto replies = Poll();
    EXPECT_EQ(0u, kesh_native_psrt_pad_device_id(1));
    // Buttons read 0 when pressed, so 0xFF, 0xBF shows a single button down, the one from the
    // keyboard. The sticks rest at 0x80 with no gamepad behind them.
    EXPECT_EQ((PadReplyBytes{0x00, 0x73, 0xFF, 0xBF, 0x80, 0x80, 0x80, 0x80}), replies[1]);
    // The second gamepad kept port 0, but losing port 1's gamepad ends its rumble too.
    EXPECT_TRUE(IsStopped(second));
}

TEST_F(PlatformPadsTest, ASeventeenthGamepadIsNotOpenedAndTheFirstSixteenKeepWorking) {
    // Holding the pads by pointer keeps each at a fixed address while the vector grows.
    std::vector<std::unique_ptr<VirtualGamepad>> pads;
    for (int i = 0; i < 17; ++i) {
        pads.push_back(std::make_unique<VirtualGamepad>());
        ASSERT_NE(0u, pads.back()->id()) << SDL_GetError();
    }
    // The capture starts before the poll, because it is the poll that opens the gamepads and logs
    // them.
    SdlLogCapture log;
    Poll();
    EXPECT_EQ(1u, log.lines_with("[E][external/psrt/src/pad/gamepads.cpp:").size());
    EXPECT_EQ(1u, log.lines_with("][AddGamepad] too many gamepads connected").size());
    EXPECT_EQ(16u, log.lines_with("][AddGamepad] connected ").size());
    // SDL returns null for a gamepad that isn't open, so this shows the seventeenth, at index 16,
    // was refused and the sixteenth was kept.
    EXPECT_EQ(nullptr, SDL_GetGamepadFromID(pads[16]->id()));
    EXPECT_NE(nullptr, SDL_GetGamepadFromID(pads[15]->id()));
    pads[0]->press(SDL_GAMEPAD_BUTTON_SOUTH);
    pads[1]->press(SDL_GAMEPAD_BUTTON_EAST);
    const auto replies = Poll();
    EXPECT_EQ(Bit(PSRT_PAD_CROSS), Pressed(replies[0]));
    EXPECT_EQ(Bit(PSRT_PAD_CIRCLE), Pressed(replies[1]));
}

TEST_F(PlatformPadsTest, ARumbleReachesAGamepadThatCanRumbleAndEndsAfterItsDuration) {
    VirtualGamepad rumbling;
    // This gamepad is created without rumble support. It takes port 1, and requests to it must
    // return 0.
    VirtualGamepad still(false);
    Poll();
    EXPECT_EQ(1, kesh_native_psrt_pad_has_rumble(0));
    EXPECT_EQ(0, kesh_native_psrt_pad_has_rumble(1));
    EXPECT_EQ(0, kesh_native_psrt_pad_rumble(1, 0x1234, 0xABCD, 40));
    // Port numbers on either side of 0 and 1 must be refused by all three calls.
    for (const int port : {-1, 2}) {
        EXPECT_EQ(0, kesh_native_psrt_pad_has_rumble(port));
        EXPECT_EQ(0, kesh_native_psrt_pad_rumble(port, 0x1234, 0xABCD, 40));
        EXPECT_EQ(0u, kesh_native_psrt_pad_device_id(port));
    }

    // The time is taken before the request, so the span up to the recorded stop can't come out
    // shorter than the 40 ms duration.
    const uint64_t start = SDL_GetTicks();
    ASSERT_EQ(1, kesh_native_psrt_pad_rumble(0, 0x1234, 0xABCD, 40));
    ASSERT_EQ(1u, rumbling.rumbles().size());
    EXPECT_EQ(0x1234, rumbling.rumbles()[0].low_frequency);
    EXPECT_EQ(0xABCD, rumbling.rumbles()[0].high_frequency);
    // SDL ends the rumble once the duration is over, at a later update of its joysticks.
    while (rumbling.rumbles().size() < 2 && SDL_GetTicks() - start < 5000) {
        SDL_Delay(5);
        SDL_UpdateJoysticks();
    }
    ASSERT_TRUE(IsStopped(rumbling));
    EXPECT_GE(rumbling.rumbles().back().at_ms - start, 40u);
}

TEST_F(PlatformPadsTest, PadInitOpensTheConnectedGamepadsOnceAndBadIdsOnlyLog) {
    VirtualGamepad pad;
    // Gamepads already connected are opened here without a poll, and port 0 has its device
    // straight away.
    MyPadInit();
    EXPECT_EQ(pad.id(), kesh_native_psrt_pad_device_id(0));
    SdlLogCapture log;
    Poll();  // its arrival, already open
    AddGamepad(pad.id());
    // A second entry for the same gamepad would show up as port 1's device.
    EXPECT_EQ(0u, kesh_native_psrt_pad_device_id(1));
    EXPECT_TRUE(log.lines_with("connected").empty());

    AddGamepad(0x7FFFFFF0);
    // 2147483632 is 0x7FFFFFF0 in decimal, the id passed above.
    EXPECT_EQ(1u, log.lines_with("][AddGamepad] failed to open gamepad 2147483632").size());
    RemoveGamepad(0x7FFFFFF0);
    EXPECT_EQ(1u, log.lines_with("[W][external/psrt/src/pad/gamepads.cpp:").size());
    // Removing an id that was not opened gives one warning and leaves the ports alone.
    EXPECT_EQ(1u, log.lines_with("][RemoveGamepad] gamepad already removed").size());
}

TEST_F(PlatformPadsTest, GamepadsAreForgottenWhenSdlShutsTheirSubsystemDown) {
    VirtualGamepad pad;
    Poll();
    ASSERT_EQ(pad.id(), kesh_native_psrt_pad_device_id(0));
    // The platform's shutdown quits SDL, which closes the gamepads the pads hold.
    pad.detach();
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    // The port must report no device here, as SDL has closed the handle it held. A rumble through
    // a stale handle would use freed memory.
    EXPECT_EQ(0u, kesh_native_psrt_pad_device_id(0));
    EXPECT_EQ(0, kesh_native_psrt_pad_rumble(0, 1, 1, 1));
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD));
    // The pads must work again after SDL's gamepad subsystem returns. With no gamepad connected,
    // the X key alone supplies the cross button.
    MyPadInit();
    HeldKeys keys;
    keys.hold(SDL_SCANCODE_X);
    EXPECT_EQ(Bit(PSRT_PAD_CROSS), Pressed(Poll()[0]));
}

}  // namespace
}  // namespace kesh::test
