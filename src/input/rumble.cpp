// The DualShock's modes and motors over the host gamepads' rumble.
#include "src/input/rumble.h"

#include <SDL3/SDL_joystick.h>

#include <algorithm>
#include <array>

#include "psrt/pad_buffers.h"
#include "psrt/platform_pads.h"
#include "src/input/pad_library.h"

namespace {

constexpr int kPortCount = 2;
constexpr int kAlignmentBytes = 6;
constexpr int kMaxBufferBytes = kAlignmentBytes;
// Every host rumble ends by itself this soon, so the motors stop shortly after the game stops sampling.
constexpr uint32_t EFFECT_MS = 100;
constexpr int EMULATED_ACTUATOR_CURRENT = 10;

// What an alignment byte makes of the buffer byte at its position: the small motor (bit 0 turns it on),
// the large motor (its strength, 0 to 255), or nothing.
constexpr uint8_t kSmallMotor = 0;
constexpr uint8_t kLargeMotor = 1;
constexpr uint8_t kDrivesNothing = 0xFF;
// The large motor's 0 to 255 spread over the host's 0 to 65,535; the small motor is on or off.
constexpr uint32_t kLargeMotorScale = 257;
constexpr uint16_t kSmallMotorOn = 0xFFFF;

// The pad's modes in mode-table order, digital then analog: the kind the pad then answers with, and the
// mode's id.
struct PadMode {
    PsrtControllerKind kind;
    int id;
};
constexpr std::array<PadMode, 2> kModes = {{{PSRT_CTRL_DIGITAL_PAD, 4}, {PSRT_CTRL_ANALOG_PAD, 7}}};
constexpr int kExtendedMode = 1;

// The terms of the mode query, and its offset that asks for the number of modes.
constexpr int kCurrentId = 1;
constexpr int kCurrentExtendedId = 2;
constexpr int kCurrentExtendedOffset = 3;
constexpr int kIdTable = 4;
constexpr int kCountOffset = -1;

// The actuators in actuator order, the small motor (one bit of data) then the large (one byte); the terms
// of the actuator query, and the actuator number that asks for their count.
struct Actuator {
    int function;
    int data_size;
    int current;
};
constexpr std::array<Actuator, 2> kActuators = {{{1, 0, EMULATED_ACTUATOR_CURRENT}, {1, 1, EMULATED_ACTUATOR_CURRENT}}};
constexpr int kFunctionTerm = 1;
constexpr int kDataSizeTerm = 3;
constexpr int kCurrentTerm = 4;
constexpr int kCountActuator = -1;

struct PortRecord {
    SDL_JoystickID device_id = 0;  // the gamepad the record belongs to; 0 for none
    const uint8_t *data = nullptr;
    std::array<uint8_t, kAlignmentBytes> alignment{};
    int length = 0;
    bool changed = false;  // the gamepad changed since the state was last asked
    bool aligned = false;
};

std::array<PortRecord, kPortCount> s_ports;

bool ValidIndex(int index) { return static_cast<unsigned>(index) < kPortCount; }

// The mode a controller kind answers in, or null for a kind without the pad's modes.
const PadMode *ModeOfKind(int kind) {
    const auto found = std::ranges::find(kModes, kind, &PadMode::kind);
    return found == kModes.end() ? nullptr : &*found;
}

PsrtControllerKind PortKind(int index) { return Psrt_PadsSetKind(index, 0, PSRT_CTRL_QUERY_KIND); }

// The port answers as a DualShock: it has a gamepad that can rumble, and the port holds a pad with modes.
bool Capable(int index) {
    return ValidIndex(index) && s_ports[index].device_id != 0 && ModeOfKind(PortKind(index)) != nullptr &&
           kesh_native_psrt_pad_has_rumble(index) != 0;
}

void StopRumble(int index) { kesh_native_psrt_pad_rumble(index, 0, 0, 0); }

// Every byte drives a motor or nothing, and no motor twice.
bool AlignmentValid(const uint8_t *alignment) {
    std::array<bool, 2> driven{};
    for (int i = 0; i < kAlignmentBytes; ++i) {
        const uint8_t motor = alignment[i];
        if (motor == kDrivesNothing) {
            continue;
        }
        if (motor > kLargeMotor || driven[motor]) {
            return false;
        }
        driven[motor] = true;
    }
    return true;
}

void RumbleFromBuffer(int index) {
    const PortRecord &port = s_ports[index];
    bool small_on = false;
    uint8_t large = 0;
    for (int i = 0; i < port.length; ++i) {
        if (port.alignment[i] == kSmallMotor) {
            small_on = (port.data[i] & 1) != 0;
        } else if (port.alignment[i] == kLargeMotor) {
            large = port.data[i];
        }
    }
    kesh_native_psrt_pad_rumble(index, static_cast<uint16_t>(large * kLargeMotorScale), small_on ? kSmallMotorOn : 0,
                                EFFECT_MS);
}

}  // namespace

void kesh_native_controller_rumble_reset() {
    kesh_native_controller_rumble_stop();
    s_ports = {};
}

void kesh_native_controller_rumble_stop() {
    for (int index = 0; index < kPortCount; ++index) {
        StopRumble(index);
    }
}

void kesh_native_controller_rumble_sample() {
    for (int index = 0; index < kPortCount; ++index) {
        PortRecord &port = s_ports[index];
        const SDL_JoystickID id = kesh_native_psrt_pad_device_id(index);
        if (id != port.device_id) {
            // A new gamepad starts without the old one's alignment and buffer, and the game renegotiates.
            StopRumble(index);
            port = PortRecord{.device_id = id, .changed = true};
        }
        if (port.aligned && port.length > 0 && Capable(index)) {
            RumbleFromBuffer(index);
        }
    }
}

int kesh_native_controller_rumble_state(int index, int reply_kind) {
    if (!ValidIndex(index)) {
        return -1;
    }
    if (s_ports[index].changed) {
        s_ports[index].changed = false;
        return KESH_PAD_STATE_FINDING;
    }
    return ModeOfKind(reply_kind) != nullptr && Capable(index) ? KESH_PAD_STATE_STABLE : -1;
}

int kesh_native_controller_rumble_info_mode(int index, int term, int offset) {
    if (!Capable(index)) {
        return 0;
    }
    const int current = static_cast<int>(ModeOfKind(PortKind(index)) - kModes.data());
    switch (term) {
    case kCurrentId:
        return kModes[current].id;
    case kCurrentExtendedId:
        return kModes[kExtendedMode].id;
    case kCurrentExtendedOffset:
        return current;
    case kIdTable:
        if (offset == kCountOffset) {
            return static_cast<int>(kModes.size());
        }
        return static_cast<unsigned>(offset) < kModes.size() ? kModes[offset].id : 0;
    default:
        return 0;
    }
}

int kesh_native_controller_rumble_info_act(int index, int actuator, int term) {
    if (!Capable(index)) {
        return 0;
    }
    if (actuator == kCountActuator) {
        return static_cast<int>(kActuators.size());
    }
    if (static_cast<unsigned>(actuator) >= kActuators.size()) {
        return 0;
    }
    const Actuator &info = kActuators[actuator];
    switch (term) {
    case kFunctionTerm:
        return info.function;
    case kDataSizeTerm:
        return info.data_size;
    case kCurrentTerm:
        return info.current;
    default:
        return 0;
    }
}

int kesh_native_controller_rumble_set_mode(int index, int mode, int lock) {
    if (!Capable(index) || lock != 0 || static_cast<unsigned>(mode) >= kModes.size()) {
        return 0;
    }
    Psrt_PadsSetKind(index, 0, kModes[mode].kind);
    return 1;
}

int kesh_native_controller_rumble_align(int index, const uint8_t *alignment) {
    if (!ValidIndex(index)) {
        return 0;
    }
    PortRecord &port = s_ports[index];
    port.aligned = false;
    StopRumble(index);
    if (!Capable(index) || alignment == nullptr || !AlignmentValid(alignment)) {
        return 0;
    }
    std::copy_n(alignment, kAlignmentBytes, port.alignment.begin());
    port.aligned = true;
    return 1;
}

void kesh_native_controller_rumble_register(int index, const uint8_t *data, int length) {
    if (!ValidIndex(index)) {
        return;
    }
    PortRecord &port = s_ports[index];
    StopRumble(index);
    port.data = nullptr;
    port.length = 0;
    if (data != nullptr && length >= 1 && length <= kMaxBufferBytes) {
        port.data = data;
        port.length = length;
    }
}
