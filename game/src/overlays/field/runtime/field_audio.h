#pragma once
// The field's layer over the sound boundary: its songs, sound-effect sets and effect tables, and the effect
// players that keep at most three effects of one channel group sounding at once.
//
// An effect table (of a set or of a weapon): word 0 = c, words 1 to c - 1 the byte offsets of effects 0 to
// c - 2 from the table's start, word c the table's length in bytes; the samples follow the table on the
// disc. Tables and songs come from the user's disc: a load checks them against the file and the area they go
// to, and refuses (nothing copied or uploaded) with a line on the error stream.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kFieldWeaponTableBytes = 6656;
inline constexpr size_t kFieldWeaponTables = 2;
inline constexpr size_t kFieldSoundTablesBytes = kFieldWeaponTables * kFieldWeaponTableBytes;
// The two weapon effect tables, one a slot; the 32-bit word at offset 4 is the offset of slot 0's first effect.
extern uint8_t g_field_sound_tables[kFieldSoundTablesBytes];

// The scene's effect set: a 12-byte head whose first word is the offset, within the area, of the current
// effect table (0: no set), then the set's tables, each at a 4-aligned offset.
inline constexpr size_t kFieldSfxTablesBytes = 8192;
inline constexpr size_t kFieldSfxTablesHeadBytes = 12;
extern uint8_t g_field_sfx_tables[kFieldSfxTablesBytes];
// Per effect set: 0 when the set is one bank uploaded whole, else its sub-banks go to the upper bank slots.
inline constexpr int32_t kFieldSfxSets = 44;
extern uint8_t g_field_sfx_set_uses_slots[kFieldSfxSets];

// The second song, and the handles of the main song [0] and the second one [1].
inline constexpr size_t kFieldSecondSongBytes = 8192;
extern uint8_t g_field_second_song[kFieldSecondSongBytes];
extern int32_t g_field_song_handles[2];
// The effect bank buffer, console 0x8013C000, up to the field's disc buffer.
inline constexpr uint32_t kFieldEffectBankAddress = 0x8013C000;
inline constexpr size_t kFieldEffectBankBytes = 0x4000;
extern uint8_t *g_field_instrument_bank;
// The effect bank buffer, placed on first use.
uint8_t *field_effect_bank();
// The length of the effect table at the start of `bytes` (of disc resource `resource`), or 0 with a line when
// the table does not lie in `bytes`, an effect's offset lies outside it, or it is longer than `room`.
size_t field_effect_table_length(int32_t resource, std::span<const uint8_t> bytes, size_t room);

// The music volume the field's songs play and fade in at, 0..127; the scene and the world map set it.
extern int32_t g_tesk_music_volume;

// After a screen that left the field's effect bank (the world map, the title, a movie, a fresh start), reads
// the field's common effect set again and hands it to the sound driver.
void field_restore_entry_music();
// Releases every effect and makes instrument bank `index` (disc resource 142 + index) the effect bank.
void field_load_instrument_bank(int32_t index);
// Uploads disc resource 22 whole as samples.
void field_upload_resource_22_bank();
// Song `index` (disc resource 23 + index, at most 256) into the resident song buffer, or into the second
// song's buffer when `second_song` is not 0, with its bank uploaded.
void field_load_song(int32_t index, int32_t second_song);
// The fixed song (disc resource 146) into the resident song buffer, with the bank that follows it.
void field_load_fixed_song();
// Stops song key 0; the song of handle [0]; the song of handle [1].
void field_stop_song();
void field_stop_field_song();
void field_stop_second_song();
// Starts the resident song at the music volume (handle [0]).
void field_play_song();
// Starts the masked channels of the resident song at section `section` (handle [0]).
void field_play_song_section(int32_t section, int32_t channel_mask);
// Switches to the second song at the music volume (handle [1]).
void field_play_second_song();
// Fades song 0 or 1 to `volume` (0..127) over `ticks`.
void field_fade_song(int32_t song, int32_t ticks, int32_t volume);

// A system effect at a pan of 0..255 (128 the centre); the second doubles the pan.
void field_play_sound(int32_t sound_id, int32_t pan);
void field_play_sound_half_pan(int32_t sound_id, int32_t pan);
// Effect `index` of the scene's current effect table on the first free tag of channel group `group`
// (capped at 7); group 0 for the second.
void field_play_set_sfx(int32_t index, int32_t pan, int32_t spare, int32_t group);
void field_play_set_sfx_group0(int32_t index, int32_t pan, int32_t spare);
// Effect `index` of weapon table `table` (0 or 1) on group `table`.
void field_play_weapon_sfx(int32_t index, int32_t pan, int32_t table);
// Effect data held in memory on the group's first free tag.
void field_play_sfx_buffer(const void *effect, int32_t pan, int32_t group);
// Stops the effects on the group's three tags.
void field_release_sfx_group(int32_t group);
// Effect set `set` (disc resource 81 + set): -2 keeps the current set, -1 and ids outside the table load none.
void field_load_sfx_tables(int32_t set);
// The weapon table of `weapon_type` (disc resource 131 + type) into slot 0 or 1: -2 keeps it, -1 empties it.
void field_load_weapon_sfx_table(int32_t slot, int32_t weapon_type);
// Forgets the ring menu's remembered selections.
void field_reset_ring_selections();
