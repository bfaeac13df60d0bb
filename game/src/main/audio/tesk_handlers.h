#pragma once
// The command handlers: what each command does to the driver's state (tesk_command_binding.inc binds them
// to their values), and the internal operations the sequencer, the streams and the fade tick call. They run
// under the data lock inside an open register shadow and only set state, masks and update flags; the tick
// turns those into register writes. The stream's handlers (tesk_xa_cmd_*) belong to the stream's part.

#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

using TeskCommandHandler = void (*)(TeskCommandParam *params);

#define TESK_COMMAND(value, name, handler) void handler(TeskCommandParam *params);
#define TESK_COMPOSITE(value, name)
#include "game/src/main/audio/tesk_command_binding.inc"
#undef TESK_COMMAND
#undef TESK_COMPOSITE
// Plays the two raw sequences of slots 0 and 1 as an untagged effect; no command is bound to it.
void tesk_sfx_play_default(TeskCommandParam *params);

// The native handler table: one handler a command value, tesk_ignore_command where no command is bound.
const TeskCommandHandler *tesk_command_handlers();

// Mode flags (g_tesk_driver_mode_flags).
inline constexpr int32_t kTeskSongPaused = 0x1;
inline constexpr int32_t kTeskSfxPaused = 0x2;
// The mode of tesk_sfx_stop_channels that frees the oldest untagged effects.
inline constexpr int32_t kTeskStopOldest = 0x40000000;
// An effect id's bits; the program table has 384 entries.
inline constexpr uint32_t kTeskSfxIdMask = 0x3FF;

void tesk_seq_start_song(const TeskSongDescriptor *song, uint32_t start_mask);
void tesk_seq_resume_song(const TeskSongDescriptor *song);
void tesk_seq_stop_song(TeskSongState *song, TeskChannelState *channels, int32_t key);
void tesk_channel_init_state(TeskChannelState *channel, const uint8_t *sequence);
void tesk_sfx_start_channel(TeskChannelState *channel, TeskCommandParam *params, uint32_t channel_bit,
                            const uint8_t *sequence);
void tesk_sfx_stop_channels(int32_t id_or_channel, int32_t mode);
void tesk_unassign_voice(TeskChannelState *channels, uint32_t voice);
// The program's two sequences (null for none); an id past the program table has none.
void tesk_resolve_program_data(const uint8_t **first, const uint8_t **second, uint32_t program);
int32_t tesk_bank_find_slot(int32_t key);
void tesk_sfx_flag_volume_update();
uint32_t tesk_collect_voice_mask(const TeskChannelState *channels, uint32_t channel_mask);
