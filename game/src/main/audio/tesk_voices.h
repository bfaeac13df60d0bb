#pragma once
// The voice flushes the tick runs before its sequencer pass: the key-offs, then the voice flush that gives
// song channels voices, writes every changed voice register, the reverb depth, the noise clock and the
// effect voice masks, and keys on the new notes last. Their parts are functions of their own.

#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

void tesk_flush_voice_key_offs();
void tesk_flush_voice_updates();

// The channels of `channel_mask` (of the song g_tesk_seq_channel0 points to): their voice parameters, their
// voices for waiting key-ons (a channel of `static_voice_mask` plays on the voice of its own number), their
// registers; the voices keyed on are added to *key_on_voices.
void tesk_process_sequence_voice_updates(TeskChannelState *channels, uint32_t channel_mask, uint32_t static_voice_mask,
                                         uint32_t *key_on_voices);
// The allocation table from the voices' envelope levels; `reserved_voices` count as taken. A voice that has
// fallen silent is taken from the channels of both songs that held it.
void tesk_refresh_voice_allocation_state(uint32_t reserved_voices);
// The first voice from the current song's dynamic range (from voice 0 when `ignore_reserve`) whose envelope
// is silent; the quietest voice of that range that is not taken, which its channels lose. 24 for none.
uint32_t tesk_find_free_voice(int32_t ignore_reserve);
uint32_t tesk_steal_quietest_voice(int32_t ignore_reserve);
// Every channel of the array that plays on `voice` plays on none.
void tesk_clear_voice_assignment(TeskChannelState *channels, uint32_t voice);
// The voices of the songs' channels in m2 (second song) and m1 (current song) that are not the effects' or
// the stream's, with the effects' own mask me added.
void tesk_build_effect_voice_mask(uint32_t *out, uint32_t m2, uint32_t m1, uint32_t me);
// Adds to *out the voices (below 24) of the channels in `channel_mask`, kept to `keep_mask`.
void tesk_collect_channel_voice_mask(const TeskChannelState *channels, uint32_t *out, uint32_t channel_mask,
                                     uint32_t keep_mask);
