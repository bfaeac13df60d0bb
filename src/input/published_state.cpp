// The published controller state in the console-address arena, and its report.
#include "src/input/published_state.h"

#include "src/core/arena.h"
#include "src/core/boundary.h"

namespace {

// Reaches the two port states directly in the arena, looking the address up on each call and
// keeping no copy, so callers read and change the game's own data.
constexpr int kPortCount = 2;

// Packs two values into one event word: high 1 and low 2 give 65,538. The low half is 16 bits wide
// and cannot spill into the high one.
uint32_t HighLow(uint32_t high, uint16_t low) { return high << 16 | low; }

}  // namespace

ControllerPortState *kesh_input_ports() {
    return reinterpret_cast<ControllerPortState *>(kesh_native_arena_place(CONTROLLER_STATE_ADDRESS));
}

void kesh_input_stop_vibration() {
    for (int port = 0; port < kPortCount; ++port) {
        kesh_input_ports()[port].small_motor_command = 0;
        kesh_input_ports()[port].actuator_control.set_large_motor_command(0);
    }
}

ControllerSample *kesh_input_sample(int player) { return &kesh_input_ports()[player].published_sample; }

void kesh_input_published() {
    for (int port = 0; port < kPortCount; ++port) {
        const ControllerSample &sample = kesh_input_ports()[port].published_sample;
        kesh_native_boundary_event(KESH_BOUNDARY_INPUT, static_cast<uint32_t>(port),
                                   HighLow(sample.device_type, sample.held_buttons),
                                   HighLow(sample.pressed_buttons, sample.repeat_buttons));
    }
}
