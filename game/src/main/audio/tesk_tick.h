#pragma once
// The driver tick's parts: one song's tempo and sequencer pass, the slow fades, the disc-audio volume and
// the word copy the commands use.

#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

// Root counter 2's period: a tick every 17,640 counter units.
inline constexpr int32_t kTeskTickPeriod = 17640;
// Sequencer steps one tick may run in a fast forward before it is stopped.
inline constexpr uint32_t kTeskFastForwardLimit = 65536;

// The pass over the song g_tesk_seq_channel0 points to; that song's active mask.
uint32_t tesk_seq_tick_channels(TeskChannelState *channels, int32_t is_secondary);
void tesk_tick_fades();
void tesk_apply_cdvol_to_spu();
// The first count / 4 whole words, in ascending order.
void tesk_copy_bytes(const void *source, void *destination, uint32_t count);
