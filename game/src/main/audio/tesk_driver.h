#pragma once
// The sound driver's calls that the host uses: its tick and reset, its sound-memory transfer, the bank
// uploads the host's wrappers run under the data lock, its command entry, and the commands the game's sound
// boundary passes on unchanged.

#include <cstdint>

// The driver's command values (tesk_command_binding.inc).
enum TeskCmd : int32_t {
#define TESK_COMMAND(value, name, handler) TESK_CMD_##name = value,
#define TESK_COMPOSITE(value, name) TESK_CMD_##name = value,
#include "game/src/main/audio/tesk_command_binding.inc"
#undef TESK_COMMAND
#undef TESK_COMPOSITE
};

// One driver tick: key-offs, song and effect channel ticks, fades every fourth tick; the tick's own
// duration in root-counter units. The host's tick runs it with the driver's spin lock held, inside an open
// register shadow.
int32_t tesk_irq_handler();
// 0 when the data starts with "TESK", else the first word minus the magic's word (never 0).
int32_t tesk_check_magic(const void *data);
// Switches the reverb to another mode type (clearing its work area); the same type changes nothing.
void tesk_apply_reverb_type(int32_t type);
// Resets all driver state; the host's start runs it inside an open register shadow.
void tesk_driver_init_state();
// The driver's own boot on the console's calls: sound library, primer, reset, the tick counter and its
// event. 0, or -1 with a line when a counter or event call keeps failing. tesk_init returns its result.
int32_t tesk_driver_init();
int32_t tesk_init();
// The driver's own stop: the tick and its event, every voice keyed off, the sound library. 0, or -1 with
// a line when a counter or event call keeps failing (the rest of the stop is done all the same).
int32_t tesk_driver_shutdown();
int32_t tesk_shutdown();
// Dispatches one command, reading its parameters from g_tesk_cmd_params; the command's result.
int32_t tesk_send_command(int32_t command);
// A transfer of `count` bytes to sound memory at the transfer start address, and the wait for its end.
void tesk_spu_write(const void *bytes, uint32_t count);
void tesk_spu_wait();

// Bank uploads, called under the driver's data lock. A whole bank to its own bank id and destination: -1
// for a bad magic, 1 while the transfer unit is busy. A bank's samples at `spu_base` and its articulations
// from `first_slot`.
int32_t kesh_native_tesk_submit_bank_prepared(const void *bank, int32_t wait);
int32_t kesh_native_tesk_upload_bank_prepared(const void *bank, int32_t wait, int32_t first_slot, uint32_t spu_base);
// The next piece of a streamed bank: the sample bytes still missing (0 once done; -1 when a first piece has
// no magic, which drops the stream). Without an armed upload nothing happens.
int32_t kesh_native_tesk_streaming_upload_prepared(const void *source, uint32_t available, int32_t wait);
// Arms a new streamed upload; 0.
int32_t kesh_native_tesk_reset_xfer_state_prepared();
// 1 while a transfer runs.
int32_t kesh_native_tesk_get_xfer_state_prepared();

// What the commands give the sequencer: an effect started from sequence data, and a volume rewrite of a
// song's channels.
union TeskCommandParam;
struct TeskSongState;
struct TeskChannelState;
void tesk_sfx_play(TeskCommandParam *params, const uint8_t *first, const uint8_t *second, int32_t skip_stop);
void tesk_seq_flag_volume_update(TeskSongState *song, TeskChannelState *channels);
// The stream's volume fade step, run by the tick's fade pass.
void tesk_xa_tick_fade();

// Songs.
int32_t tesk_play_song(const void *song);
int32_t tesk_switch_song(const void *song, int32_t volume);
void tesk_stop_song(int32_t key);
int32_t tesk_stop_all_songs();
int32_t tesk_set_song_volume(int32_t handle, int32_t volume);
int32_t tesk_fade_song_volume(int32_t handle, int32_t ticks, int32_t volume);
int32_t tesk_fade_song_volume_from(int32_t handle, int32_t ticks, int32_t start_volume, int32_t volume);

// Effects.
void tesk_play_sfx(int32_t sound_id, int32_t tag, int32_t pan, int32_t volume);
uintptr_t tesk_play_sfx_from_buffer(const void *effects, int32_t tag, int32_t pan, int32_t volume);
void tesk_play_sound(int32_t sound_id);
void tesk_stop_sfx(int32_t sound_id, int32_t tag_mask);
int32_t tesk_is_sfx_playing(int32_t tag);
void tesk_fade_sfx_volume(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t volume);
void tesk_fade_sfx_pan(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t pan);
int32_t tesk_set_all_sfx_volume(int32_t volume);
void tesk_fade_all_sfx_volume(int32_t ticks, int32_t volume);
int32_t tesk_release_all_sfx();

// Banks.
int32_t tesk_register_bank(const void *bank);
void tesk_upload_bank_blocking(const void *bank, int32_t wait);
int32_t tesk_load_bank_slot(const void *bank, int32_t slot, int32_t wait);
int32_t tesk_load_upper_bank_slot(const void *bank, int32_t slot, int32_t wait);

// Streamed samples, volumes and output.
int32_t tesk_start_xa_stream(const void *ring, int32_t bytes);
int32_t tesk_stop_xa();
int32_t tesk_xa_advance_frame();
int32_t tesk_xa_get_position();
int32_t tesk_set_xa_volume(int32_t volume);
int32_t tesk_set_cd_volume(int32_t volume);
int32_t tesk_set_cd_mix(int32_t volume);
int32_t tesk_set_master_volume(int32_t volume);
int32_t tesk_set_master_tempo_modifier(int32_t modifier);
void tesk_set_mono_output(int32_t mono);
void tesk_pause_audio(int32_t target);
void tesk_resume_audio(int32_t target);
