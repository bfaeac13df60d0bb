#pragma once
// The driver's command interface beyond the calls the host uses (tesk_driver.h): each call fills the named
// slots of g_tesk_cmd_params, masked, and sends one command; the calls that read effect or stream state
// send none and take the data lock themselves.

#include <cstdint>

enum TeskAudioTarget : int32_t {
    TESK_AUDIO_ALL = 0,
    TESK_AUDIO_SONG = 1,
    TESK_AUDIO_SFX = 2,
    TESK_AUDIO_XA = 3,
};

// Songs. A song start's result: the song's id, 0 when it already plays, -1 for data without the magic.
int32_t tesk_suspend_song();
int32_t tesk_start_song_channels(const void *song, int32_t channel_mask);
int32_t tesk_play_song_with_ticks(const void *song, int32_t ticks);
int32_t tesk_mute_song_channels(int32_t mask);
int32_t tesk_set_song_condition(int32_t value);

// Effects.
int32_t tesk_set_sfx_volume(int32_t sound_id, int32_t tag_mask, int32_t volume);
int32_t tesk_set_sfx_pan(int32_t sound_id, int32_t tag_mask, int32_t pan);
int32_t tesk_set_sfx_pitch_bend(int32_t sound_id, int32_t tag_mask, int32_t bend);
int32_t tesk_fade_sfx_pitch_bend(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t bend);
int32_t tesk_set_all_sfx_pan(int32_t pan);
int32_t tesk_set_all_sfx_pitch_bend(int32_t bend);
int32_t tesk_fade_all_sfx_pan(int32_t ticks, int32_t pan);
int32_t tesk_fade_all_sfx_pitch_bend(int32_t ticks, int32_t bend);
// The 24-bit or of the active effects' tags.
int32_t tesk_get_active_sfx_tags();

// Disc audio and master values.
int32_t tesk_fade_cd_volume(int32_t ticks, int32_t volume);
int32_t tesk_fade_cd_volume_from(int32_t ticks, int32_t start, int32_t volume);
int32_t tesk_fade_master_tempo_modifier(int32_t ticks, int32_t modifier);
int32_t tesk_fade_master_tempo_modifier_from(int32_t ticks, int32_t start, int32_t modifier);
int32_t tesk_fade_master_volume(int32_t ticks, int32_t volume);
int32_t tesk_fade_master_volume_from(int32_t ticks, int32_t start, int32_t volume);
int32_t tesk_set_master_tempo_modifier_and_volume(int32_t value);
int32_t tesk_fade_master_tempo_modifier_and_volume(int32_t ticks, int32_t value);
int32_t tesk_fade_master_tempo_modifier_and_volume_from(int32_t ticks, int32_t start, int32_t value);

// Streamed samples. A program or buffer without the magic gives the magic test's value and sends nothing.
int32_t tesk_play_xa_buffer(const void *buffer, int32_t pan, int32_t reverb);
int32_t tesk_fade_xa_volume(int32_t ticks, int32_t volume);
int32_t tesk_set_xa_pan(int32_t pan);
int32_t tesk_play_staged_xa(int32_t pan, int32_t reverb);
int32_t tesk_play_xa_one_shot(const void *buffer, int32_t pan, int32_t upper_slot, int32_t reverb);
// Writes a program's samples to the sound memory of bank slot 0 or 3 (or 0x30000 below while a song asks for
// it) and stages its head for TESK_CMD_PLAY_STAGED_XA; 0, the magic test's value, or -1 when its samples
// do not fit its image or sound memory.
int32_t tesk_upload_xa_program(void *program, int32_t upper_slot);
// Where an uploaded program or one-shot buffer goes in sound memory.
uint32_t tesk_xa_program_address(int32_t upper_slot);
// The stream layer's ring refill (owned by the stream's part).
void tesk_xa_start_ring_stream();
