#pragma once
// The driver's sound-processor register writers. Every one writes the register image of the host's shadow
// (kesh_native_spu_registers), which the host commits after the command or tick that wrote it. Voices are
// 0 to 23; a voice of 24 or above is the driver's "no voice" and writes nothing.

#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

void spu_set_key_on(uint32_t mask);
void spu_set_key_off(uint32_t mask);
void spu_set_reverb_enable(uint32_t mask);
void spu_set_noise_enable(uint32_t mask);
void spu_set_pitch_modulation_enable(uint32_t mask);

// Both volumes, each scaled by `scale` / 128 when `scale` is nonzero, kept to 15 bits.
void spu_set_voice_volume(uint32_t voice, int16_t left, int16_t right, uint16_t scale);
void spu_set_voice_pitch(uint32_t voice, uint16_t pitch);
// Sound-memory byte addresses; the registers hold them in units of 8 bytes.
void spu_set_voice_start_addr(uint32_t voice, uint32_t address);
void spu_set_voice_repeat_addr(uint32_t voice, uint32_t address);
void spu_set_voice_adsr_low(uint32_t voice, uint16_t word);
void spu_set_voice_adsr_high(uint32_t voice, uint16_t word);
// The envelope's parts. Attack: the low word's high byte is the rate, plus the exponential bit when
// mode_bits has bit 2. Sustain mode: bits 1-2 of mode_bits become the word's top two bits. Release: the
// exponential bit comes from mode_bit 4.
void spu_set_voice_attack(uint32_t voice, uint32_t rate, uint32_t mode_bits);
void spu_set_voice_decay_shift(uint32_t voice, uint32_t shift);
void spu_set_voice_sustain_level(uint32_t voice, uint32_t level);
void spu_set_voice_sustain_mode(uint32_t voice, uint32_t rate, uint32_t mode_bits);
void spu_set_voice_release_mode(uint32_t voice, uint32_t rate, uint32_t mode_bit);

// Every register of the voice from the images: volumes scaled by `scale`, pitch, start, envelope, repeat.
// Clears the images' update flags.
void spu_write_voice_params(uint32_t voice, SpuVoiceParams *params, uint16_t scale);
// Only the register groups the update flags name, in the order pitch, volumes (scaled by the images' own
// volume scale), start address, repeat address, envelope high word, envelope low word; clears the flags.
void spu_apply_voice_updates(uint32_t voice, SpuVoiceParams *params);
