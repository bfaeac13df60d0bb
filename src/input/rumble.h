#pragma once
// The DualShock's two vibration motors for each console port, answered as if a DualShock were there
// whenever the port's host gamepad can rumble: its modes and actuators, the game's actuator alignment and
// buffer, and host rumble from that buffer at every pad sample the game takes. The pad library forwards
// its mode and actuator calls here. Port index 0 or 1; any other index answers 0 (-1 for the state).
// Game thread only.

#include <cstdint>

// Stops the rumble on both ports and forgets both ports' gamepads, alignments and buffers.
void kesh_native_controller_rumble_reset();
// Stops the rumble on both ports and keeps the rest.
void kesh_native_controller_rumble_stop();
// One step after a pad sample: notices a changed gamepad, then rumbles from the actuator buffer.
void kesh_native_controller_rumble_sample();
// 1 once after the port's gamepad changed; 6 for a pad reply of kind 0x73 or 0x41 on a port whose gamepad
// can rumble; else -1, and the pad library answers by the reply's kind.
int kesh_native_controller_rumble_state(int index, int reply_kind);
// The pad's mode information (terms 1 to 4 as the console's pad library numbers them); 0 on a port that
// cannot rumble.
int kesh_native_controller_rumble_info_mode(int index, int term, int offset);
// The actuators' information: actuator -1 answers their count; 0 on a port that cannot rumble.
int kesh_native_controller_rumble_info_act(int index, int actuator, int term);
// Mode 0 (digital) or 1 (analog), unlocked, on a port whose gamepad can rumble: 1 when the mode was set.
int kesh_native_controller_rumble_set_mode(int index, int mode, int lock);
// Which of the actuator buffer's six bytes drives which motor; 1 when the alignment was taken.
int kesh_native_controller_rumble_align(int index, const uint8_t *alignment);
// The game's actuator buffer of 1 to 6 bytes, read at every sample while it stays registered; any other
// length forgets the buffer.
void kesh_native_controller_rumble_register(int index, const uint8_t *data, int length);
