#pragma once
// The sound-processor register shadow: the driver writes the registers into the plain 512-byte register
// block of the console-address arena (kesh_native_spu_registers), and only what changed reaches the
// emulated sound processor, each register at most once a commit and in register order, with key-off and
// key-on last and as pulses. Open only inside the driver's data lock or its tick.

#include <cstdint>

// Reads the 256 emulated registers into the block and into the values the commit compares with; the four
// key registers open as 0.
void kesh_native_spu_shadow_begin(uint8_t *registers);
// Writes every register that differs from its opening value; then key off (low, high) and key on (low,
// high), each written with its value and again with 0, and left 0 in the block.
void kesh_native_spu_shadow_commit(uint8_t *registers);
// Test hook: the commit's writes go to `write` (null: the emulated sound processor again).
void kesh_native_spu_shadow_set_writer_for_test(void (*write)(unsigned offset, uint16_t value));

// The driver's register operations on the shadow block.
// Voice 0 to 23's current envelope level, also stored in *level when given; 0 for another voice.
uint16_t kesh_native_tesk_get_voice_envelope(int voice, uint16_t *level);
void kesh_native_tesk_set_reverb_depth(int16_t left, int16_t right);
// The noise clock, clamped to 0..63, into the control register's noise bits; its other bits are kept.
void kesh_native_tesk_set_noise_clock(int clock);
