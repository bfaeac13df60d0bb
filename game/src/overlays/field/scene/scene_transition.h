#pragma once
// Changing the field's scene, and resetting what a scene leaves behind.

#include <cstddef>
#include <cstdint>

// The pending scene change: bits 0-14 the scene, bit 15 its mode bit; the map object, the spawn point, the
// song (-1 keep the one playing, -2 the fixed song), the sound bank and the second song (-1 none).
extern int32_t g_field_pending_scene_id;
extern int32_t g_field_pending_object_id;
extern int32_t g_field_pending_spawn_id;
extern int32_t g_field_pending_music_id;
extern int32_t g_field_pending_sound_bank_id;
extern int32_t g_field_pending_secondary_music_id;

// The two 32 × 32 pictures (A, then B) that take turns on screen while a scene changes, and the one that
// shows next.
inline constexpr size_t kFieldTransitionTileSide = 32;
extern uint16_t g_field_transition_tiles[2 * kFieldTransitionTileSide * kFieldTransitionTileSide];
extern int32_t g_field_transition_tile_bank;
// The music volume before the last scene change took its scene's.
extern int32_t g_field_previous_song_volume;

// The party's palettes by palette index, and the index the scene chose.
inline constexpr int32_t kFieldPartyPaletteCount = 6;
extern uint16_t g_field_party_palettes[kFieldPartyPaletteCount];
extern int32_t g_field_party_palette_index;

// Clears the scene state's map and object numbers, the colour-lookup selector and the field's fade mode, and
// re-initialises the text windows.
void field_scene_reset();

// Stores the parameters of the scene change the next scene update carries out; a second call before it
// replaces the first.
void field_set_scene_parameters(int32_t scene, int32_t object, int32_t spawn, int32_t music, int32_t sound_bank,
                                int32_t secondary_music);
// The scene's work of a frame: a pending scene change, then the scene's per-frame work.
void field_update_scene();
// Gives resource entries 0 and 1 the party palette of the current palette index (at most 5), or 0 for a
// member who is not a human character.
void field_set_party_palettes();

// Places the party at spawn point `spawn` of the map (the default spawn on a map without one) and settles
// every actor on the ground.
void field_place_party_at_spawn(int32_t spawn);

// On the console, the plain fields of resource entries 9 to 12 lie over the group bounds, their count, four
// spare bytes and the first effect record. Pull copies those bytes into the entries; push copies entries 9 to
// min(entry_end, 13) - 1 back.
void kesh_native_field_resource_overlap_pull();
void kesh_native_field_resource_overlap_push(int32_t entry_end);
