// The pads' event words: a button gives an event on the frame it is pressed, then again 16 frames later
// and every 3 frames after that while the hold lasts. Both pads follow the same rule, each with its own hold
// and delay.
#include "game/src/overlays/field/ui/field_input.h"

#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "src/input/published_state.h"

namespace {

// Both delays are one less than the gap between events, as the frame that finds the delay at 0 is
// the one that fires: the press sets 15, fifteen frames count it down, and the sixteenth repeats.
constexpr int32_t kFirstRepeatDelay = 15;
constexpr int32_t kRepeatInterval = 2;
// Buttons that join a hold without making a new press: they show up with its next repeat.
constexpr uint32_t kJoinHoldButtons = PAD_BTN_L2 | PAD_BTN_R2 | PAD_BTN_L1 | PAD_BTN_R1 | PAD_BTN_CROSS |
                                      PAD_BTN_CIRCLE | PAD_BTN_SELECT | PAD_BTN_L3 | PAD_BTN_START;
constexpr int32_t kStickDeadZone = 1;

// References to one port's globals, so update_pad's writes land in them directly.
struct PadRepeat {
    int32_t &held;
    int32_t &delay;
    int32_t &event;
};

PadRepeat pad_repeat(int32_t port) {
    return port == 0 ? PadRepeat{g_field_primary_held_buttons, g_field_primary_repeat_delay, g_pad_input}
                     : PadRepeat{g_field_secondary_held_buttons, g_field_secondary_repeat_delay, g_pad_input_inject};
}

void update_pad(int32_t port) {
    const PadRepeat pad = pad_repeat(port);
    const uint32_t now = field_read_controller_buttons(port);
    const uint32_t held = static_cast<uint32_t>(pad.held);
    if (now == 0 && held == 0) {
        pad.delay = 0;
        pad.held = 0;
        pad.event = 0;
        return;
    }
    // A changed set of buttons continues the hold if it shares a button with it or contains a
    // joining one, and pad.held keeps the set first pressed. Adding CROSS to a held UP waits out
    // the delay; going from UP to RIGHT is a new press.
    if (now == held || (held != 0 && (now & (held | kJoinHoldButtons)) != 0)) {
        if (pad.delay != 0) {
            --pad.delay;
            pad.event = 0;
            return;
        }
        // In a modal screen directions mask the other buttons of a repeat: UP with CROSS repeats
        // as UP alone.
        const bool modal = g_field_modal_state != FIELD_MODAL_NONE;
        pad.event = static_cast<int32_t>(modal && (now & kFieldDirectionButtons) != 0 ? now & kFieldDirectionButtons
                                                                                        : now);
        pad.delay = kRepeatInterval;
        return;
    }
    // A full release also ends here: with now at 0 all three fields become 0, and the next press
    // acts at once.
    pad.event = static_cast<int32_t>(now);
    pad.held = static_cast<int32_t>(now);
    pad.delay = now != 0 ? kFirstRepeatDelay : 0;
}

}  // namespace

uint16_t field_read_controller_buttons(int32_t port) {
    const ControllerSample &sample = kesh_input_ports()[port != 0 ? 1 : 0].published_sample;
    if (sample.device_type == CONTROLLER_DEVICE_CONFIGURING || sample.device_type == CONTROLLER_DEVICE_DISCONNECTED) {
        return 0;
    }
    // Swaps the sample's two bytes into the order of the PAD_BTN masks: 0x1040 becomes 0x4010.
    uint32_t word = static_cast<uint16_t>((sample.held_buttons << 8) | (sample.held_buttons >> 8));
    if (sample.device_type != CONTROLLER_DEVICE_DIGITAL) {
        if (sample.left_stick_x > kStickDeadZone) word |= PAD_BTN_RIGHT;
        if (sample.left_stick_x < -kStickDeadZone) word |= PAD_BTN_LEFT;
        if (sample.left_stick_y < -kStickDeadZone) word |= PAD_BTN_UP;
        if (sample.left_stick_y > kStickDeadZone) word |= PAD_BTN_DOWN;
    }
    return static_cast<uint16_t>(word);
}

void field_update_input_repeat() {
    update_pad(0);
    update_pad(1);
    g_field_buffered_input = g_pad_input;
}

void field_reset_input_repeat() {
    for (int32_t port = 0; port < 2; ++port) {
        const PadRepeat pad = pad_repeat(port);
        pad.event = 0;
        // Buttons already down count as held, so they give no event until the sixteenth update,
        // while a fresh press from an empty pad still acts at once.
        pad.held = field_read_controller_buttons(port);
        pad.delay = kFirstRepeatDelay;
    }
    g_field_buffered_input = 0;
}
