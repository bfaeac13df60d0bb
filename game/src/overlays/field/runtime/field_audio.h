#pragma once
// The field's layer over the sound boundary: its songs, sound-effect sets and effect tables.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kFieldSoundTablesBytes = 13312;
// The field's sound tables; the 32-bit word at offset 4 is the offset of its default sound bank.
extern uint8_t g_field_sound_tables[kFieldSoundTablesBytes];

// After a screen that left the field's effect bank (the world map, the title, a movie, a fresh start), reads
// the field's common effect set again and hands it to the sound driver.
void field_restore_entry_music();
// Stops the field's song.
void field_stop_song();
// Forgets the ring menu's remembered selections.
void field_reset_ring_selections();

// The music volume the field's songs fade in to, 0..127.
extern int32_t g_tesk_music_volume;
// Sound effects at a pan of 0..255 (128 the centre).
void field_play_sound(int32_t sound_id, int32_t pan);
// A party member's weapon sound table for the weapon type (-1 clears it, -2 does nothing).
void field_load_weapon_sfx_table(int32_t member, int32_t weapon_type);
// An entry of party member `member`'s weapon sound table.
void field_play_weapon_sfx(int32_t sound_index, int32_t pan, int32_t member);
// An effect of the scene's effect set on the owner's channel group.
void field_play_set_sfx(int32_t index, int32_t pan, int32_t variant, int32_t group);
// A sound buffer (a bank with its TeskHeader) on the owner's channels.
void field_play_sfx_buffer(const void *buffer, int32_t pan, int32_t owner);
// Stops the sounds on the owner's channels.
void field_release_sfx_group(int32_t owner);
// Starts the field song in the first song buffer at its volume.
void field_play_song();
// Fades field song 0 or 1 to `volume` (0..127) over `ticks`.
void field_fade_song(int32_t song, int32_t ticks, int32_t volume);
