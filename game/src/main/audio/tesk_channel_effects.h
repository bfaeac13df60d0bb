#pragma once
// What keeps a channel moving between notes: the per-step slides, depth fades and toggles, and the voice
// parameters (LFO steps, volume, pan and pitch images) the voice flush turns into registers.

#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

// One sequencer step's effects of a song channel (is_sfx 0) or an effect channel (is_sfx 1); channel_bit is
// its bit in the song's or the effects' masks.
void tesk_tick_channel_effects(TeskChannelState *channel, uint32_t channel_bit, int32_t is_sfx);
// The register images of a song channel (of the song g_tesk_seq_channel0 points to) and of an effect
// channel, with the update flags of what changed.
void tesk_update_sequence_channel_voice(TeskChannelState *channel);
void tesk_update_sfx_channel_voice(TeskChannelState *channel);

// The pitch LFO's depth in pitch units from its level and the channel's pitch.
void tesk_scale_pitch_lfo_depth(TeskChannelState *channel);

// The sample under an LFO cursor; at an end mark, the sample at its loop target. With `advance` the cursor
// then moves on by one sample (an end mark's jump included). The cursor never leaves the data it lies in:
// where the waveform would lead out of it, the cursor stays and its last sample holds.
int16_t tesk_lfo_sample(const int16_t **cursor, bool advance);
