/*
 * Polls both controller ports, decodes their replies into samples and merges a game frame's
 * samples into one published sample per port. poll_both_ports calls poll_controller_port, which
 * either advances a pad's set-up or decodes its packet into current_sample; the vertical-blank
 * callback adds that to accumulated_sample, and update_controllers joins the two. All of them
 * share one ControllerState, where vsync_accumulation_count turns the callback's work on (nonzero)
 * or off (0). initialize_controllers has to come before initialize_controller_vsync, because it
 * takes the vertical-blank callback out. After that, each update_controllers call rearms the
 * accumulation, and set_controller_vsync_interval can then limit it.
 */
#include "game/src/main/controllers.h"

#include <algorithm>
#include <array>
#include <utility>

#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/input/pad_library.h"
#include "src/input/published_state.h"

namespace {

// What the pad library's state query answers.
enum PadState : long {
    PAD_STATE_DISCONNECTED = 0,
    PAD_STATE_FINDING = 1,
    PAD_STATE_WITHOUT_MODES = 2,
    PAD_STATE_REQUESTING_INFO = 3,
    PAD_STATE_COMMAND = 4,
    PAD_STATE_COMMAND_ENDING = 5,
    PAD_STATE_STABLE = 6,
};

// The pad library's information terms.
constexpr int kModeTermCurrentOffset = 3;
constexpr int kModeTermIds = 4;
constexpr int kActTermFunction = 1;
constexpr int kActTermDataSize = 3;
constexpr int kActTermCurrent = 4;
// Given in place of an index, this makes the mode and actuator queries answer with the number of
// entries.
constexpr int kAskCount = -1;
constexpr int kDualShockModeId = 7;
constexpr int kVibrationFunction = 1;
constexpr int kLargeMotorDataSize = 1;  // a byte of strength
constexpr int kSmallMotorDataSize = 0;  // a bit: on or off
constexpr size_t kSmallMotorAlignment = 0;
constexpr size_t kLargeMotorAlignment = 1;
constexpr uint8_t kSmallMotorRunBit = 0x01;

constexpr uint8_t CONTROLLER_ANALOG_CENTER = 128;
constexpr int CONTROLLER_ANALOG_DEADZONE = 56;
constexpr int CONTROLLER_ANALOG_MIN = -128;
constexpr int CONTROLLER_ANALOG_MAX = 127;
constexpr int CONTROLLER_ANALOG_SCALE_SHIFT = 4;
constexpr uint8_t CONTROLLER_NORMAL_REPEAT_DELAY = 22;
constexpr uint8_t CONTROLLER_NORMAL_REPEAT_INTERVAL = 6;
constexpr uint8_t CONTROLLER_FAST_REPEAT_DELAY = 11;
constexpr uint8_t CONTROLLER_FAST_REPEAT_INTERVAL = 3;
// Bounds the index into vsync_samples and frame_samples, so it must not exceed
// CONTROLLER_PENDING_SAMPLE_SLOTS, which is 3 as well.
constexpr uint8_t CONTROLLER_MAX_PENDING_SAMPLES = 3;
constexpr uint8_t CONTROLLER_ACTUATOR_CYCLE_STEPS = 16;
constexpr uint8_t CONTROLLER_LEGACY_VIBRATION_DEVICE_ID = 64;
constexpr uint8_t CONTROLLER_LEGACY_ACTUATOR_CURRENT = 10;
constexpr uint8_t CONTROLLER_ACTUATOR_UNMAPPED = 255;
// The pad without modes registers its id byte and its first actuator value.
constexpr int kLegacyActuatorBlockBytes = 2;
// What a set-up step replaces: the set-up field and the choice of the sticks' rest.
constexpr uint16_t kSetupAndCenter = CONTROLLER_ACTUATOR_SETUP_MASK | CONTROLLER_USE_DEFAULT_ANALOG_CENTER;

// The four directions in the order they are handled, as button bits (the direction pad) and as left-stick
// event bits (the high nibble of analog_direction_bits, whose low nibble holds them shifted down by 4).
constexpr std::array<uint16_t, 4> kDirectionBits = {0x10, 0x20, 0x40, 0x80};  // up, right, down, left
constexpr int kHeldDirectionShift = 4;

// The sample type a packet type makes, or none.
constexpr std::array<std::pair<uint8_t, ControllerDeviceType>, 3> kPacketDevices = {{
    {CONTROLLER_PACKET_DIGITAL, CONTROLLER_DEVICE_DIGITAL},
    {CONTROLLER_PACKET_ANALOG_JOYSTICK, CONTROLLER_DEVICE_ANALOG_JOYSTICK},
    {CONTROLLER_PACKET_DUALSHOCK, CONTROLLER_DEVICE_ANALOG},
}};

// The configuring (254) and disconnected (255) types fail both tests, so copying, accumulating and
// publishing skip the fields of such a pad.
bool carries_buttons(uint8_t type) { return type < CONTROLLER_SUPPORTED_DEVICE_TYPE_COUNT; }
bool carries_sticks(uint8_t type) { return type == CONTROLLER_DEVICE_ANALOG_JOYSTICK || type == CONTROLLER_DEVICE_ANALOG; }

// Everything but the device type back to 0.
ControllerSample sample_of_type(uint8_t device_type) {
    ControllerSample s{};
    s.device_type = device_type;
    return s;
}

// Keeping the type matters: decode_packet compares it with the next packet's type, so a cleared
// pad is not taken for a new one and keeps its stick centres.
void clear_fields(ControllerSample &s) { s = sample_of_type(s.device_type); }

void copy_sample(ControllerSample &to, const ControllerSample &from) {
    // Starting from zeros gives fields the type does not carry a defined value, whatever the slot
    // held before: a digital pad's copy has both sticks at 0.
    to = sample_of_type(from.device_type);
    if (carries_sticks(from.device_type)) {
        to.analog_direction_bits = from.analog_direction_bits;
        to.right_stick_x = from.right_stick_x;
        to.right_stick_y = from.right_stick_y;
        to.left_stick_x = from.left_stick_x;
        to.left_stick_y = from.left_stick_y;
    }
    if (carries_buttons(from.device_type)) {
        to.held_buttons = from.held_buttons;
        to.pressed_buttons = from.pressed_buttons;
        to.repeat_buttons = from.repeat_buttons;
    }
}

// `into` gains `s`: sticks summed, directions and buttons ORed, for what the sample's type carries.
void accumulate(ControllerSample &into, const ControllerSample &s) {
    // The type tested is that of `s`; the type in `into` is neither read nor changed. The sums are
    // not clamped to one sample's range: three samples of 7 give 21.
    if (carries_sticks(s.device_type)) {
        into.right_stick_x = static_cast<int16_t>(into.right_stick_x + s.right_stick_x);
        into.right_stick_y = static_cast<int16_t>(into.right_stick_y + s.right_stick_y);
        into.left_stick_x = static_cast<int16_t>(into.left_stick_x + s.left_stick_x);
        into.left_stick_y = static_cast<int16_t>(into.left_stick_y + s.left_stick_y);
        into.analog_direction_bits |= s.analog_direction_bits;
    }
    if (carries_buttons(s.device_type)) {
        into.held_buttons |= s.held_buttons;
        into.pressed_buttons |= s.pressed_buttons;
        into.repeat_buttons |= s.repeat_buttons;
    }
}

// A pad being set up or out of reach: it reads as nothing held.
void mark_configuring(ControllerSample &s) {
    // The type is set before the clearing, which preserves it. Since no packet type maps to this
    // one, the next packet decoded counts as a new pad's and everything held is then reported as
    // pressed.
    s.device_type = CONTROLLER_DEVICE_CONFIGURING;
    clear_fields(s);
}

struct RepeatTiming {
    uint8_t delay;
    uint8_t interval;
};

RepeatTiming repeat_timing() {
    return controller_state().fast_button_repeat != 0
               ? RepeatTiming{CONTROLLER_FAST_REPEAT_DELAY, CONTROLLER_FAST_REPEAT_INTERVAL}
               : RepeatTiming{CONTROLLER_NORMAL_REPEAT_DELAY, CONTROLLER_NORMAL_REPEAT_INTERVAL};
}

// One step of a held direction's repeat: a fresh press starts the delay; otherwise the timer counts down and
// fires at 0 or 1, starting the interval.
bool repeat_fires(uint8_t &timer, bool fresh, const RepeatTiming &timing) {
    // After a poll without a reply the held state was cleared, so a direction still down looks
    // fresh. The flag then keeps the running timer going instead of starting the long delay again.
    if (fresh && controller_state().sample_unavailable == 0) {
        timer = timing.delay;
        return false;
    }
    // With a delay of 22 the first repeat comes 22 polls after the press: 21 polls count down to 1
    // and the next one fires. An interval of 6 then fires on every sixth poll.
    if (timer <= 1) {
        timer = timing.interval;
        return true;
    }
    --timer;
    return false;
}

// d from the centre: 0 inside the dead zone, else clamped and scaled toward zero (so -8..-3 or 3..7).
int16_t scaled_axis(uint8_t value, uint8_t center) {
    const int d = int{value} - int{center};
    if (d >= -CONTROLLER_ANALOG_DEADZONE && d <= CONTROLLER_ANALOG_DEADZONE) {
        return 0;
    }
    // Division is used because it rounds toward zero, which keeps both directions symmetric: with
    // centre 128, 200 gives 72 / 16 = 4 and 56 gives -72 / 16 = -4, where an arithmetic shift
    // would give -5. The clamp matters for an off-centre rest: 255 against 100 is 155, cut to 127,
    // which gives 7.
    return static_cast<int16_t>(std::clamp(d, CONTROLLER_ANALOG_MIN, CONTROLLER_ANALOG_MAX) /
                                (1 << CONTROLLER_ANALOG_SCALE_SHIFT));
}

// The packet of the port's slot, or null when there is none to read.
const ControllerPacket *port_packet(const ControllerPortState &port) {
    const ControllerReceiveBuffer &buffer =
        controller_state().receive_buffers[(port.port_id & CONTROLLER_SECOND_PORT_FLAG) != 0 ? 1 : 0];
    const uint32_t slot = port.port_id & CONTROLLER_MULTITAP_SLOT_MASK;
    // The same bytes are viewed as a multitap reply or as a single pad's packet, and the first two
    // decide which. A single pad answers only for slot 0.
    if (buffer.multitap.id == CONTROLLER_MULTITAP_PACKET_ID) {
        return slot < CONTROLLER_MULTITAP_SLOT_COUNT ? &buffer.multitap.slots[slot] : nullptr;
    }
    return slot == 0 ? &buffer.packet : nullptr;
}

void decode_sticks(ControllerPortState &port, const ControllerPacket &packet, const RepeatTiming &timing) {
    ControllerSample &s = port.current_sample;
    s.right_stick_x = scaled_axis(packet.right_stick_x, port.right_stick_center_x);
    s.right_stick_y = scaled_axis(packet.right_stick_y, port.right_stick_center_y);
    s.left_stick_x = scaled_axis(packet.left_stick_x, port.left_stick_center_x);
    s.left_stick_y = scaled_axis(packet.left_stick_y, port.left_stick_center_y);

    const uint8_t directions = static_cast<uint8_t>((s.left_stick_y < 0 ? kDirectionBits[0] : 0) |
                                                    (s.left_stick_x > 0 ? kDirectionBits[1] : 0) |
                                                    (s.left_stick_y > 0 ? kDirectionBits[2] : 0) |
                                                    (s.left_stick_x < 0 ? kDirectionBits[3] : 0));
    // The previous sample's held directions, moved up to the event positions. They have to be read
    // before analog_direction_bits is overwritten at the end.
    const uint8_t old = static_cast<uint8_t>((s.analog_direction_bits & ControllerSample::kHeldDirectionsMask)
                                             << kHeldDirectionShift);
    // Low nibble: directions held now. High nibble: those not held before. With up held earlier
    // and up and right held now, directions is 0x30 and old is 0x10, so the result is 0x03 | 0x20
    // = 0x23.
    uint8_t bits = static_cast<uint8_t>((directions >> kHeldDirectionShift) | (directions & ~old));
    uint8_t *const timers[] = {&port.direction_repeat_timer_up, &port.direction_repeat_timer_right,
                               &port.direction_repeat_timer_down, &port.direction_repeat_timer_left};
    for (size_t i = 0; i < kDirectionBits.size(); ++i) {
        const uint8_t bit = static_cast<uint8_t>(kDirectionBits[i]);
        // The timer steps only while its direction is held. On a fresh press repeat_fires normally
        // returns false, but the event bit is already set above.
        if ((directions & bit) != 0 && repeat_fires(*timers[i], (old & bit) == 0, timing)) {
            bits |= bit;
        }
    }
    s.analog_direction_bits = bits;
}

void decode_packet(ControllerPortState &port) {
    ControllerSample &s = port.current_sample;
    const ControllerPacket *packet = port_packet(port);
    if (packet == nullptr) {
        // Only the type changes here. The stale fields are ignored under this type, and the next
        // recognised packet is handled as a new pad's.
        s.device_type = CONTROLLER_DEVICE_DISCONNECTED;
        return;
    }
    if (packet->status != 0) {
        clear_fields(s);
        return;
    }
    const auto *device = std::find_if(kPacketDevices.begin(), kPacketDevices.end(),
                                      [&](const auto &row) { return row.first == packet->type(); });
    if (device == kPacketDevices.end()) {
        s.device_type = CONTROLLER_DEVICE_DISCONNECTED;
        return;
    }
    const ControllerDeviceType type = device->second;
    // The packet has 0 for a button that is down, so inverting gives the samples' 1 = down.
    const uint16_t down = static_cast<uint16_t>(~packet->buttons);
    if (s.device_type == type) {
        // held_buttons still holds the previous sample here; it is replaced only after this
        // comparison, or no press would ever be found.
        s.pressed_buttons = static_cast<uint16_t>(down & ~s.held_buttons);
        s.repeat_buttons = s.pressed_buttons;
    } else {
        // A new or changed pad: everything held counts as pressed, and the sticks' rest is where they are now.
        s.pressed_buttons = down;
        s.repeat_buttons = down;
        if (carries_sticks(type)) {
            // Only a DualShock set up by activate_actuators uses the fixed centre 128. Any other
            // pad with sticks takes its position in this packet as rest, so its sticks read 0 in
            // this first sample.
            const bool default_center = type == CONTROLLER_DEVICE_ANALOG &&
                                        port.actuator_control.has(CONTROLLER_USE_DEFAULT_ANALOG_CENTER);
            port.right_stick_center_x = default_center ? CONTROLLER_ANALOG_CENTER : packet->right_stick_x;
            port.right_stick_center_y = default_center ? CONTROLLER_ANALOG_CENTER : packet->right_stick_y;
            port.left_stick_center_x = default_center ? CONTROLLER_ANALOG_CENTER : packet->left_stick_x;
            port.left_stick_center_y = default_center ? CONTROLLER_ANALOG_CENTER : packet->left_stick_y;
        }
        // With no earlier directions, whatever the stick points at now is reported as newly
        // entered.
        s.analog_direction_bits = 0;
        s.device_type = type;
    }
    s.held_buttons = down;

    const RepeatTiming timing = repeat_timing();
    uint8_t *const timers[] = {&port.face_repeat_timer_up, &port.face_repeat_timer_right,
                               &port.face_repeat_timer_down, &port.face_repeat_timer_left};
    for (size_t i = 0; i < kDirectionBits.size(); ++i) {
        const uint16_t bit = kDirectionBits[i];
        if ((down & bit) != 0 && repeat_fires(*timers[i], (s.pressed_buttons & bit) != 0, timing)) {
            s.repeat_buttons |= bit;
        }
    }
    if (carries_sticks(type)) {
        decode_sticks(port, *packet, timing);
    }
}

// A pad without modes: one motor, driven by either command.
void poll_pad_without_modes(ControllerPortState &port, uint32_t *motor_current_total) {
    port.legacy_vibration_device_id = CONTROLLER_LEGACY_VIBRATION_DEVICE_ID;
    uint8_t value = 0;
    // The command is read on every poll, so a change takes effect without registering again. A
    // small-motor command with bit 0 set is passed on whole and wins over the large-motor command,
    // which is reduced to 1.
    if (port.actuators_enabled != 0) {
        if ((port.small_motor_command & kSmallMotorRunBit) != 0) {
            value = port.small_motor_command;
            *motor_current_total += port.small_motor_current;
        } else if (port.actuator_control.large_motor_command() != 0) {
            value = 1;
            *motor_current_total += port.small_motor_current;
        }
    }
    port.actuator_values[0] = value;
    if (port.actuator_control.setup() != CONTROLLER_ACTUATOR_SETUP_ACTIVE) {
        // The two-byte block runs from legacy_vibration_device_id into actuator_values[0], so
        // those fields must stay adjacent in ControllerPortState. It is registered once, until the
        // set-up field leaves ACTIVE.
        kesh_native_PadSetAct(port.port_id, &port.legacy_vibration_device_id, kLegacyActuatorBlockBytes);
        port.small_motor_current = CONTROLLER_LEGACY_ACTUATOR_CURRENT;
        port.actuator_control.change(kSetupAndCenter, CONTROLLER_ACTUATOR_SETUP_ACTIVE);
    }
    decode_packet(port);
}

// Registers the DualShock's actuators and aligns its motors: the first one-byte vibration actuator is the
// large motor, the first one-bit one the small.
void activate_actuators(ControllerPortState &port) {
    // Sets the flag that makes decode_packet use the fixed stick centre when it next meets this
    // pad as a new one.
    port.actuator_control.change(kSetupAndCenter, CONTROLLER_ACTUATOR_SETUP_ACTIVE | CONTROLLER_USE_DEFAULT_ANALOG_CENTER);
    std::fill(std::begin(port.actuator_alignment), std::end(port.actuator_alignment), CONTROLLER_ACTUATOR_UNMAPPED);
    port.actuator_count = static_cast<uint8_t>(kesh_native_PadInfoAct(port.port_id, kAskCount, 0));
    kesh_native_PadSetAct(port.port_id, port.actuator_values, port.actuator_count);
    port.small_motor_current = 0;
    port.large_motor_current = 0;
    for (int i = 0; i < port.actuator_count; ++i) {
        if (kesh_native_PadInfoAct(port.port_id, i, kActTermFunction) != kVibrationFunction) {
            continue;
        }
        const int size = kesh_native_PadInfoAct(port.port_id, i, kActTermDataSize);
        const auto current = static_cast<uint8_t>(kesh_native_PadInfoAct(port.port_id, i, kActTermCurrent));
        // A slot is free only while it holds the unmapped mark, so the first match wins. If
        // actuator 0 is the one-bit motor and actuator 1 the one-byte motor, the table becomes 0,
        // 1, 255, 255, 255, 255.
        if (size == kLargeMotorDataSize && port.actuator_alignment[kLargeMotorAlignment] == CONTROLLER_ACTUATOR_UNMAPPED) {
            port.large_motor_current = current;
            port.actuator_alignment[kLargeMotorAlignment] = static_cast<uint8_t>(i);
        } else if (size == kSmallMotorDataSize &&
                   port.actuator_alignment[kSmallMotorAlignment] == CONTROLLER_ACTUATOR_UNMAPPED) {
            port.small_motor_current = current;
            port.actuator_alignment[kSmallMotorAlignment] = static_cast<uint8_t>(i);
        }
    }
    kesh_native_PadSetActAlign(port.port_id, port.actuator_alignment);
    // This poll yields no buttons. The changed type also makes the next decoded packet set the
    // stick centres, now that the flag above is in place.
    mark_configuring(port.current_sample);
}

// Asks for the DualShock's mode when the pad is in another; true when it was asked (the pad then answers
// again once it has switched).
bool switch_to_dualshock_mode(ControllerPortState &port) {
    const int modes = kesh_native_PadInfoMode(port.port_id, kModeTermIds, kAskCount);
    for (int i = 0; i < modes; ++i) {
        // A pad already in this mode fails the second test, and one that does not list the mode
        // fails the first for every entry. Both give false, so the caller registers the actuators
        // at once.
        if (kesh_native_PadInfoMode(port.port_id, kModeTermIds, i) == kDualShockModeId &&
            i != kesh_native_PadInfoMode(port.port_id, kModeTermCurrentOffset, 0)) {
            kesh_native_PadSetMainMode(port.port_id, i, 0);
            return true;
        }
    }
    return false;
}

// A stable pad with modes and actuators.
void poll_stable_pad(ControllerPortState &port, uint32_t *motor_current_total) {
    uint8_t small = 0;
    uint8_t large = 0;
    if (port.actuators_enabled != 0) {
        large = port.actuator_control.large_motor_command();
        if (large != 0) {
            *motor_current_total += port.large_motor_current;
        }
        if ((port.small_motor_command & kSmallMotorRunBit) != 0) {
            small = 1;
            *motor_current_total += port.small_motor_current;
        }
    }
    // Written before the set-up switch, so the bytes are current on every path, including the poll
    // that registers them. Disabled actuators write 0 to both, which stops the motors.
    port.actuator_values[0] = small;
    port.actuator_values[1] = large;
    switch (port.actuator_control.setup()) {
    case 0:
        // Recorded before the mode is asked for, so the next stable poll goes on to the actuators
        // instead of asking again.
        port.actuator_control.change(CONTROLLER_ACTUATOR_SETUP_MASK, CONTROLLER_ACTUATOR_SETUP_MODE);
        if (switch_to_dualshock_mode(port)) {
            mark_configuring(port.current_sample);
            return;
        }
        activate_actuators(port);
        return;
    case CONTROLLER_ACTUATOR_SETUP_MODE: activate_actuators(port); return;
    default: decode_packet(port); return;
    }
}

void poll_both_ports() {
    ControllerState &state = controller_state();
    // Without a new reply both samples are emptied, so the last reply's presses and stick values
    // are not counted a second time. Device types stay.
    if (kesh_native_PadChkVsync() == 0) {
        clear_fields(state.ports[0].current_sample);
        clear_fields(state.ports[1].current_sample);
        state.sample_unavailable = 1;
        return;
    }
    state.actuator_cycle = static_cast<uint8_t>((state.actuator_cycle + 1) % CONTROLLER_ACTUATOR_CYCLE_STEPS);
    uint32_t motor_current_total = 0;
    poll_controller_port(state.ports[0], &motor_current_total);
    poll_controller_port(state.ports[1], &motor_current_total);
    // Cleared only after both ports are decoded, because repeat_fires needs to know whether the
    // poll before this one had a reply.
    state.sample_unavailable = 0;
}

bool port_settled(const ControllerPortState &port) {
    return port.actuator_control.has(CONTROLLER_DISCONNECTED_FLAG) ||
           port.actuator_control.setup() == CONTROLLER_ACTUATOR_SETUP_ACTIVE;
}

}  // namespace

// The state is a view of game memory and no constructor runs for it, so it has to be set up by
// initialize_controllers before use.
ControllerState &controller_state() {
    return *reinterpret_cast<ControllerState *>(kesh_native_arena_place(CONTROLLER_STATE_ADDRESS));
}

// Dispatches on the library's state for the port. Buttons are decoded for pads without modes, for
// pads still being queried, and for stable pads whose actuators are registered; the other cases
// leave the sample configuring or disconnected.
void poll_controller_port(ControllerPortState &port, uint32_t *motor_current_total) {
    ControllerSample &s = port.current_sample;
    switch (kesh_native_PadGetState(port.port_id)) {
    case PAD_STATE_DISCONNECTED:
        s.device_type = CONTROLLER_DEVICE_DISCONNECTED;
        // Set-up falls back to 0, so a pad plugged in later goes through the mode request again.
        port.actuator_control.change(CONTROLLER_ACTUATOR_SETUP_MASK | CONTROLLER_DISCONNECTED_FLAG,
                                     CONTROLLER_DISCONNECTED_FLAG);
        return;
    case PAD_STATE_FINDING:
        port.actuator_control.change(CONTROLLER_DISCONNECTED_FLAG, 0);
        // A pad found again after set-up began returns to the MODE step: its actuators are
        // registered anew, but the mode is not requested again. A word of 0x0C05 becomes 0x0A05,
        // keeping the motor command and the centre flag.
        if (port.actuator_control.setup() != 0) {
            port.actuator_control.change(CONTROLLER_ACTUATOR_SETUP_MASK | CONTROLLER_DISCONNECTED_FLAG,
                                         CONTROLLER_ACTUATOR_SETUP_MODE);
        }
        mark_configuring(s);
        return;
    case PAD_STATE_COMMAND:
    case PAD_STATE_COMMAND_ENDING: mark_configuring(s); return;
    case PAD_STATE_WITHOUT_MODES: poll_pad_without_modes(port, motor_current_total); return;
    case PAD_STATE_STABLE: poll_stable_pad(port, motor_current_total); return;
    case PAD_STATE_REQUESTING_INFO:
    default: decode_packet(port); return;
    }
}

void controller_vsync_callback() {
    ControllerState &state = controller_state();
    // 0 means accumulation is off: nothing is polled until update_controllers sets the count to 1.
    if (state.vsync_accumulation_count == 0) {
        return;
    }
    poll_both_ports();
    // Once three samples are stored, later blanks get no slot of their own but still reach
    // accumulated_sample below.
    if (state.pending_sample_count < CONTROLLER_MAX_PENDING_SAMPLES) {
        for (ControllerPortState &port : state.ports) {
            copy_sample(port.vsync_samples[state.pending_sample_count], port.current_sample);
        }
        ++state.pending_sample_count;
    }
    for (ControllerPortState &port : state.ports) {
        // Count 1 marks the first blank after a publication, where the previous frame's sums are
        // dropped.
        if (state.vsync_accumulation_count == 1) {
            clear_fields(port.accumulated_sample);
        }
        accumulate(port.accumulated_sample, port.current_sample);
    }
    const auto next = static_cast<uint8_t>(state.vsync_accumulation_count + 1);
    // Interval 4 gives last = 3: the count runs 1, 2, 3 and then 0, so three blanks are
    // accumulated and update_controllers polls for the fourth. Interval 0 wraps to 255, which lets
    // accumulation run on until the count itself wraps to 0.
    const auto last = static_cast<uint8_t>(state.vsync_accumulation_interval - 1);
    state.vsync_accumulation_count = next > last ? 0 : next;
}

void set_controller_vsync_interval(uint32_t interval) {
    ControllerState &state = controller_state();
    // After a publication the count is 1, so an interval of 1 stops accumulation at once and
    // leaves the frame to update_controllers' own poll. The same happens when at least that many
    // blanks have already been counted.
    if (interval > state.vsync_accumulation_count) {
        state.vsync_accumulation_interval = static_cast<uint8_t>(interval);
    } else {
        state.vsync_accumulation_count = 0;
    }
}

void update_controllers() {
    ControllerState &state = controller_state();
    poll_both_ports();
    for (ControllerPortState &port : state.ports) {
        // No blank was sampled since the last publication, so the callback has not cleared the old
        // sums and they would be published again.
        if (state.pending_sample_count == 0) {
            clear_fields(port.accumulated_sample);
        }
        // Current OR accumulated: a press that began and ended between two frames is still seen. Only the
        // type of a pad that carries nothing is published; its other fields keep their last values.
        const ControllerSample &current = port.current_sample;
        ControllerSample &published = port.published_sample;
        published.device_type = current.device_type;
        if (carries_sticks(current.device_type)) {
            // Sticks are added, not averaged, so a published value grows with the blanks in the
            // frame: 7 on two blanks plus 5 now gives 19.
            published.right_stick_x = static_cast<int16_t>(port.accumulated_sample.right_stick_x + current.right_stick_x);
            published.right_stick_y = static_cast<int16_t>(port.accumulated_sample.right_stick_y + current.right_stick_y);
            published.left_stick_x = static_cast<int16_t>(port.accumulated_sample.left_stick_x + current.left_stick_x);
            published.left_stick_y = static_cast<int16_t>(port.accumulated_sample.left_stick_y + current.left_stick_y);
            published.analog_direction_bits = current.analog_direction_bits | port.accumulated_sample.analog_direction_bits;
        }
        if (carries_buttons(current.device_type)) {
            published.held_buttons = current.held_buttons | port.accumulated_sample.held_buttons;
            published.pressed_buttons = current.pressed_buttons | port.accumulated_sample.pressed_buttons;
            published.repeat_buttons = current.repeat_buttons | port.accumulated_sample.repeat_buttons;
        }
    }
    state.published_sample_count = state.pending_sample_count;
    for (uint32_t i = 0; i < state.published_sample_count; ++i) {
        for (ControllerPortState &port : state.ports) {
            // Reverses the order: with three samples, slots 0, 1, 2 take blanks 2, 1, 0. The poll
            // made by this call is not among them.
            copy_sample(port.frame_samples[i], port.vsync_samples[state.published_sample_count - 1 - i]);
        }
    }
    state.pending_sample_count = 0;
    // Rearms the callback for the next frame. Interval 0 leaves the accumulation without a limit
    // until set_controller_vsync_interval supplies one.
    state.vsync_accumulation_count = 1;
    state.vsync_accumulation_interval = 0;
    kesh_input_published();
}

void initialize_controllers(int8_t enable_actuators) {
    ControllerState &state = controller_state();
    kesh_native_PadInitDirect(state.receive_buffers[0].bytes, state.receive_buffers[1].bytes);
    // Removes the current callback and keeps it for shutdown_controllers, so the loop below is the
    // only poller during set-up.
    state.previous_vsync_callback = kesh_native_VSyncCallback(nullptr);
    for (size_t i = 0; i < 2; ++i) {
        ControllerPortState &port = state.ports[i];
        port.published_sample = sample_of_type(CONTROLLER_DEVICE_DISCONNECTED);
        port.current_sample = sample_of_type(CONTROLLER_DEVICE_DISCONNECTED);
        port.legacy_vibration_device_id = CONTROLLER_LEGACY_VIBRATION_DEVICE_ID;
        std::fill(std::begin(port.actuator_values), std::end(port.actuator_values), 0);
        port.actuators_enabled = static_cast<uint8_t>(enable_actuators);
        port.small_motor_command = 0;
        port.actuator_control.set_large_motor_command(0);
        port.actuator_count = 0;
        port.small_motor_current = 0;
        port.large_motor_current = 0;
        port.port_id = i == 0 ? 0 : CONTROLLER_SECOND_PORT_FLAG;
        // Clears the set-up field, the disconnected flag and the centre flag, so both ports start
        // from set-up step 0 and neither counts as settled.
        port.actuator_control.change(CONTROLLER_ACTUATOR_RUNTIME_FLAGS_MASK, 0);
    }
    state.fast_button_repeat = 0;
    state.actuator_cycle = 0;
    state.published_sample_count = 0;
    state.pending_sample_count = 0;
    state.sample_unavailable = 0;
    kesh_native_PadStartCom();
    // Blocks until both ports settle. A pad that must change mode needs several passes: one to
    // request the mode and a later one, when it is stable again, to register its actuators.
    do {
        kesh_time_wait(0);
        poll_both_ports();
    } while (!port_settled(state.ports[0]) || !port_settled(state.ports[1]));
    state.vsync_accumulation_count = 0;
    state.vsync_accumulation_interval = 0;
}

// Relies on previous_vsync_callback as saved by initialize_controllers, so it must not run before
// that.
void shutdown_controllers() {
    ControllerState &state = controller_state();
    kesh_time_wait(0);
    kesh_native_PadStopCom();
    kesh_native_VSyncCallback(state.previous_vsync_callback);
    state.sample_unavailable = 0;
}

void initialize_controller_vsync() {
    ControllerState &state = controller_state();
    kesh_time_wait(0);
    kesh_native_VSyncCallback(controller_vsync_callback);
    state.pending_sample_count = 0;
    // The installed callback stays idle until the first update_controllers call sets this to 1.
    state.vsync_accumulation_count = 0;
}

void reset_controller_vsync_state() {
    ControllerState &state = controller_state();
    // Stops the callback's work but leaves it installed. accumulated_sample keeps its old values;
    // with no pending samples, the next update_controllers clears it, unless the callback has
    // started a new accumulation by then.
    state.vsync_accumulation_count = 0;
    state.published_sample_count = 0;
    state.pending_sample_count = 0;
    state.sample_unavailable = 0;
}
