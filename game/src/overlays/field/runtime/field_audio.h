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
// Plays a field sound effect at full volume; pan 0..255, 128 the centre.
void field_play_sound(int32_t sound, int32_t pan);
// A party member's weapon sound table for the weapon type (-1 clears it, -2 does nothing).
void field_load_weapon_sfx_table(int32_t member, int32_t weapon_type);
