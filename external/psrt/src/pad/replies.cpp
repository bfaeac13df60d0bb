// Both ports' console pad replies, built once a blank from the keys and the gamepad of each port.
#include "pad/gamepads.h"

#include "psrt/log.h"
#include "psrt/pad_buffers.h"
#include "psrt/platform.h"
#include "psrt/platform_pads.h"
#include "video/platform_state.h"

#include <algorithm>

namespace {

constexpr int kPortCount = 2;

using Reply = std::array<uint8_t, PSRT_PAD_REPLY_BYTES>;

// Reply bytes past the buttons.
constexpr int kRightStickXByte = 4;
constexpr int kRightStickYByte = 5;
constexpr int kLeftStickXByte = 6;
constexpr int kLeftStickYByte = 7;
constexpr uint8_t kStickCentre = 0x80;
constexpr uint8_t kUnplugged = 0xFF;
// A mouse that answers with no button held and no motion.
constexpr std::array<uint8_t, 4> kIdleMouse = {0xFF, 0xFC, 0x00, 0x00};

// An analog stick pad has no stick presses.
constexpr uint32_t kStickPresses = 1u << PSRT_PAD_L3 | 1u << PSRT_PAD_R3;

// The axis's high byte with its sign bit flipped: -32,768 is 0x00, 0 the centre 0x80, 32,767 0xFF.
uint8_t StickByte(SDL_Gamepad *gamepad, SDL_GamepadAxis axis) {
    const int value = SDL_GetGamepadAxis(gamepad, axis);
    return static_cast<uint8_t>(((value >> 8) & 0xFF) ^ 0x80);
}

bool MenuBlocksInput() {
    const PsrtHostHooks &hooks = psrt::video::HostHooks();
    return hooks.menu_blocks_input && hooks.menu_blocks_input();
}

int ControlsKey(int port, int button) {
    const PsrtHostHooks &hooks = psrt::video::HostHooks();
    return hooks.controls_key ? hooks.controls_key(port, button) : kesh_native_controls_default_key(port, button);
}

// The port's pressed buttons from its keys and its gamepad.
uint32_t SinglePadRead(int port, SDL_Gamepad *gamepad, bool blocked) {
    if (!psrt::pad::PadsInitialised()) {
        PSRT_LOG(LOG_LEVEL_W, "PadInit not called");
        return 0;
    }
    if (blocked) {
        return 0;
    }
    uint32_t pressed = 0;
    if (Psrt_KeyboardPresent()) {
        for (int button = 0; button < PSRT_PAD_BUTTON_COUNT; ++button) {
            const int key = ControlsKey(port, button);
            if (key != 0 && Psrt_KeyPressed(key)) {
                pressed |= 1u << button;
            }
        }
    }
    const PsrtHostHooks &hooks = psrt::video::HostHooks();
    uint32_t bound = 0;
    if (hooks.controls_read_gamepad && hooks.controls_read_gamepad(port, gamepad, &bound)) {
        pressed |= bound;
    } else if (gamepad) {
        pressed |= Psrt_PadsReadLayout(gamepad, PSRT_PAD_FIXED_LAYOUT);
    }
    return pressed;
}

void FillPadBytes(int port, SDL_Gamepad *gamepad, PsrtControllerKind kind, bool blocked, Reply &reply) {
    uint32_t pressed = SinglePadRead(port, gamepad, blocked);
    if (kind == PSRT_CTRL_ANALOG_STICK) {
        pressed &= ~kStickPresses;
    }
    reply[PadReply::kButtonsHighByte] = static_cast<uint8_t>(~(pressed >> 8));
    reply[PadReply::kButtonsLowByte] = static_cast<uint8_t>(~pressed);
    if (kind == PSRT_CTRL_DIGITAL_PAD) {
        return;
    }
    if (!gamepad || blocked) {
        std::fill(reply.begin() + kRightStickXByte, reply.begin() + kLeftStickYByte + 1, kStickCentre);
        return;
    }
    reply[kRightStickXByte] = StickByte(gamepad, SDL_GAMEPAD_AXIS_RIGHTX);
    reply[kRightStickYByte] = StickByte(gamepad, SDL_GAMEPAD_AXIS_RIGHTY);
    reply[kLeftStickXByte] = StickByte(gamepad, SDL_GAMEPAD_AXIS_LEFTX);
    reply[kLeftStickYByte] = StickByte(gamepad, SDL_GAMEPAD_AXIS_LEFTY);
}

Reply BuildPadFrame(int port, SDL_Gamepad *gamepad, PsrtControllerKind kind, bool blocked) {
    Reply reply{};
    if (kind == PSRT_CTRL_DISCONNECTED || (!gamepad && !Psrt_KeyboardPresent())) {
        reply.fill(kUnplugged);
        return reply;
    }
    reply[PadReply::kStatusByte] = PadReply::kStatusAnswered;
    reply[PadReply::kKindByte] = static_cast<uint8_t>(kind);
    switch (kind) {
    case PSRT_CTRL_DIGITAL_PAD:
    case PSRT_CTRL_ANALOG_STICK:
    case PSRT_CTRL_ANALOG_PAD:
        FillPadBytes(port, gamepad, kind, blocked, reply);
        break;
    case PSRT_CTRL_MOUSE:
        std::copy(kIdleMouse.begin(), kIdleMouse.end(), reply.begin() + PadReply::kButtonsHighByte);
        break;
    case PSRT_CTRL_KEYBOARD:
        break;
    default:
        PSRT_LOG(LOG_LEVEL_W, "unknown controller kind 0x%02X", static_cast<unsigned>(kind));
        break;
    }
    return reply;
}

}  // namespace

void Psrt_PadsPoll() {
    // The once-only pass: pads are sampled from inside a blank's delivery, and the full pass may run the
    // menu's pause, which presents frames.
    PollEventsOnce();
    const PsrtHostHooks &hooks = psrt::video::HostHooks();
    if (hooks.menu_refresh_capture) {
        hooks.menu_refresh_capture();
    }
    const bool blocked = MenuBlocksInput();
    for (int port = 0; port < kPortCount; ++port) {
        const PsrtControllerKind kind = Psrt_PadsSetKind(port, 0, PSRT_CTRL_QUERY_KIND);
        const Reply reply = BuildPadFrame(port, psrt::pad::PortGamepad(port), kind, blocked);
        Psrt_PadsSet(port, reply.data(), PSRT_PAD_REPLY_BYTES);
    }
}
