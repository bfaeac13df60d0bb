#pragma once
// The controllers: both ports read through the pad library on every vertical blank, what happened between
// two game frames merged into one published sample per port, pressed edges and auto-repeat of the direction
// pad and the left stick, scaled and dead-zoned sticks, and the DualShock's vibration motors. All of it is one
// ControllerState at console 0x801ED600, whose layout the host's input accessors and recordings rely on.

#include <cstddef>
#include <cstdint>

enum ControllerDeviceType : uint8_t {
    CONTROLLER_DEVICE_DIGITAL = 0,
    CONTROLLER_DEVICE_ANALOG_JOYSTICK = 1,
    CONTROLLER_DEVICE_ANALOG = 2,
    CONTROLLER_DEVICE_CONFIGURING = 254,
    CONTROLLER_DEVICE_DISCONNECTED = 255,
};
// Only the types below this carry buttons; of them, all but the digital pad carry sticks.
inline constexpr uint8_t CONTROLLER_SUPPORTED_DEVICE_TYPE_COUNT = 3;

// One sample of a port. Buttons in the console pad's bit order, 1 = down (bits 4-7 the direction pad's up,
// right, down, left); sticks scaled to -8..7.
struct ControllerSample {
    static constexpr uint8_t kHeldDirectionsMask = 0x0F;   // of analog_direction_bits: up, right, down, left
    static constexpr uint8_t kDirectionEventsMask = 0xF0;  // the same directions, newly entered or repeated

    uint8_t device_type;
    uint8_t analog_direction_bits;
    uint16_t held_buttons;
    uint16_t pressed_buttons;  // went down since the previous sample
    uint16_t repeat_buttons;   // pressed, plus direction-pad bits whose repeat fired
    int16_t right_stick_x;
    int16_t right_stick_y;
    int16_t left_stick_x;
    int16_t left_stick_y;
};

// The word of a port's vibration set-up: the large motor's command in the low byte, the state flags above.
inline constexpr uint16_t CONTROLLER_LARGE_MOTOR_COMMAND_MASK = 0x00FF;
inline constexpr uint16_t CONTROLLER_DISCONNECTED_FLAG = 0x100;
inline constexpr uint16_t CONTROLLER_ACTUATOR_SETUP_MASK = 0x600;
inline constexpr uint16_t CONTROLLER_ACTUATOR_SETUP_MODE = 0x200;    // the pad was found: modes to settle
inline constexpr uint16_t CONTROLLER_ACTUATOR_SETUP_ACTIVE = 0x400;  // the actuators are registered
inline constexpr uint16_t CONTROLLER_USE_DEFAULT_ANALOG_CENTER = 0x800;
inline constexpr uint16_t CONTROLLER_ACTUATOR_RUNTIME_FLAGS_MASK = 0xF00;

struct ControllerActuatorControl {
    uint16_t word;

    uint8_t large_motor_command() const { return static_cast<uint8_t>(word & CONTROLLER_LARGE_MOTOR_COMMAND_MASK); }
    void set_large_motor_command(uint8_t v) {
        word = static_cast<uint16_t>((word & ~CONTROLLER_LARGE_MOTOR_COMMAND_MASK) | v);
    }
    uint16_t setup() const { return word & CONTROLLER_ACTUATOR_SETUP_MASK; }
    bool has(uint16_t flags) const { return (word & flags) == flags; }
    // Clears the `clear` bits, then sets the `set` bits.
    void change(uint16_t clear, uint16_t set) { word = static_cast<uint16_t>((word & ~clear) | set); }
};

inline constexpr uint8_t CONTROLLER_SECOND_PORT_FLAG = 0x10;
inline constexpr uint8_t CONTROLLER_MULTITAP_SLOT_MASK = 0x0F;
inline constexpr size_t CONTROLLER_PENDING_SAMPLE_SLOTS = 3;
inline constexpr size_t CONTROLLER_ACTUATOR_VALUE_COUNT = 3;
inline constexpr size_t CONTROLLER_ACTUATOR_ALIGNMENT_COUNT = 6;

struct ControllerPortState {
    ControllerSample published_sample;
    ControllerSample accumulated_sample;  // what the blanks since the last publication saw
    ControllerSample current_sample;
    ControllerSample frame_samples[CONTROLLER_PENDING_SAMPLE_SLOTS];  // the frame's blanks, newest first
    ControllerSample vsync_samples[CONTROLLER_PENDING_SAMPLE_SLOTS];
    uint8_t actuators_enabled;    // the ring menu's vibration option
    uint8_t small_motor_command;  // bit 0 runs the small motor
    ControllerActuatorControl actuator_control;
    // The pad without modes takes its actuator block from here: this byte and the first actuator value.
    uint8_t legacy_vibration_device_id;
    uint8_t actuator_values[CONTROLLER_ACTUATOR_VALUE_COUNT];
    uint8_t actuator_alignment[CONTROLLER_ACTUATOR_ALIGNMENT_COUNT];
    uint8_t face_repeat_timer_up;
    uint8_t face_repeat_timer_right;
    uint8_t face_repeat_timer_down;
    uint8_t face_repeat_timer_left;
    uint8_t direction_repeat_timer_up;
    uint8_t direction_repeat_timer_right;
    uint8_t direction_repeat_timer_down;
    uint8_t direction_repeat_timer_left;
    uint8_t right_stick_center_x;
    uint8_t right_stick_center_y;
    uint8_t left_stick_center_x;
    uint8_t left_stick_center_y;
    uint8_t actuator_count;
    uint8_t small_motor_current;
    uint8_t large_motor_current;
    uint8_t port_id;  // CONTROLLER_SECOND_PORT_FLAG and the multitap slot
};

// A pad's reply as the console delivers it.
inline constexpr uint8_t CONTROLLER_PACKET_DIGITAL = 4;
inline constexpr uint8_t CONTROLLER_PACKET_ANALOG_JOYSTICK = 5;
inline constexpr uint8_t CONTROLLER_PACKET_DUALSHOCK = 7;

struct ControllerPacket {
    static constexpr uint8_t kTypeShift = 4;  // the packet type is the id's high nibble

    uint8_t status;    // 0 = valid
    uint8_t id;
    uint16_t buttons;  // 0 = down
    uint8_t right_stick_x;
    uint8_t right_stick_y;
    uint8_t left_stick_x;
    uint8_t left_stick_y;

    uint8_t type() const { return id >> kTypeShift; }
};

inline constexpr uint16_t CONTROLLER_MULTITAP_PACKET_ID = 0x8000;
inline constexpr size_t CONTROLLER_MULTITAP_HEADER_SIZE = 2;
inline constexpr size_t CONTROLLER_MULTITAP_SLOT_STRIDE = 8;
inline constexpr size_t CONTROLLER_MULTITAP_SLOT_COUNT = 4;

struct ControllerMultitapPacket {
    uint16_t id;
    ControllerPacket slots[CONTROLLER_MULTITAP_SLOT_COUNT];
};

union ControllerReceiveBuffer {
    ControllerPacket packet;
    ControllerMultitapPacket multitap;
    uint8_t bytes[34];
};

using ControllerVsyncCallback = void (*)();

struct ControllerState {
    ControllerPortState ports[2];
    ControllerReceiveBuffer receive_buffers[2];
    uint8_t published_sample_count;
    uint8_t pending_sample_count;
    uint8_t vsync_accumulation_count;
    uint8_t vsync_accumulation_interval;
    ControllerVsyncCallback previous_vsync_callback;
    uint8_t fast_button_repeat;  // the fast repeat timing
    uint8_t actuator_cycle;      // counts new replies, modulo 16
    uint8_t sample_unavailable;  // the last poll found no new reply
};

static_assert(sizeof(ControllerSample) == 16 && offsetof(ControllerSample, held_buttons) == 2 &&
              offsetof(ControllerSample, repeat_buttons) == 6 && offsetof(ControllerSample, right_stick_x) == 8 &&
              offsetof(ControllerSample, left_stick_y) == 14);
static_assert(offsetof(ControllerPortState, frame_samples) == 48 && offsetof(ControllerPortState, vsync_samples) == 96 &&
              offsetof(ControllerPortState, actuators_enabled) == 144 &&
              offsetof(ControllerPortState, actuator_control) == 146 &&
              offsetof(ControllerPortState, legacy_vibration_device_id) == 148 &&
              offsetof(ControllerPortState, actuator_values) == 149 &&
              offsetof(ControllerPortState, actuator_alignment) == 152 &&
              offsetof(ControllerPortState, face_repeat_timer_up) == 158 &&
              offsetof(ControllerPortState, direction_repeat_timer_up) == 162 &&
              offsetof(ControllerPortState, right_stick_center_x) == 166 &&
              offsetof(ControllerPortState, actuator_count) == 170 && offsetof(ControllerPortState, port_id) == 173 &&
              sizeof(ControllerPortState) == 174);
static_assert(sizeof(ControllerPacket) == 8 &&
              offsetof(ControllerMultitapPacket, slots) == CONTROLLER_MULTITAP_HEADER_SIZE &&
              sizeof(ControllerMultitapPacket) == 34 && sizeof(ControllerReceiveBuffer) == 34);
static_assert(offsetof(ControllerState, receive_buffers) == 348 &&
              offsetof(ControllerState, published_sample_count) == 416 &&
              offsetof(ControllerState, previous_vsync_callback) == 424 &&
              offsetof(ControllerState, fast_button_repeat) == 432 && sizeof(ControllerState) == 440);

// The controllers' place in game memory.
inline constexpr uint32_t CONTROLLER_STATE_ADDRESS = 0x801ED600;
ControllerState &controller_state();

// Starts the pad layer and waits until each port is settled: disconnected, or its actuators registered.
void initialize_controllers(int8_t enable_actuators);
// Stops it and puts the previous vertical-blank callback back.
void shutdown_controllers();
// Installs the sampling on every vertical blank.
void initialize_controller_vsync();
// How many vertical blanks the current game frame lasts.
void set_controller_vsync_interval(uint32_t interval);
// Publishes one sample per port; every screen calls it once a frame.
void update_controllers();
// Stops the accumulation between frames (a screen that leaves).
void reset_controller_vsync_state();
// The vertical-blank callback.
void controller_vsync_callback();
// Reads one port into its current sample; adds the motor current it asks for to `motor_current_total`.
void poll_controller_port(ControllerPortState &port, uint32_t *motor_current_total);
