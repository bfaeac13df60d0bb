#pragma once
// The resident program's controller records in game memory, as far as the host's pad library reads them:
// each port's published sample, which the screens read and the host reports after every publication.

#include <cstddef>
#include <cstdint>

// The controller state, whose first member is the two ports' states, port 0 then port 1.
inline constexpr uint32_t CONTROLLER_STATE_ADDRESS = 0x801ED600;

// One pad's sample. The button words keep the console pad's bit order, 1 = down.
struct ControllerSample {
    uint8_t device_type;
    uint8_t analog_direction_bits;
    uint16_t held_buttons;
    uint16_t pressed_buttons;
    uint16_t repeat_buttons;
    int16_t stick_values[4];
};
static_assert(sizeof(ControllerSample) == 16);
static_assert(offsetof(ControllerSample, held_buttons) == 2);
static_assert(offsetof(ControllerSample, pressed_buttons) == 4);
static_assert(offsetof(ControllerSample, repeat_buttons) == 6);

struct ControllerPortState {
    ControllerSample published_sample;
    uint8_t controller_fields[158];  // the controller handling's own samples, motors and repeat timers
};
static_assert(sizeof(ControllerPortState) == 174);
