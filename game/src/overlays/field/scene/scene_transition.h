#pragma once
// Changing the field's scene, and resetting what a scene leaves behind.

#include <cstdint>

// Clears the scene state's map and object numbers, the colour-lookup selector and the field's fade mode, and
// re-initialises the text windows.
void field_scene_reset();

// Stores the parameters of the scene change the next scene update carries out.
void field_set_scene_parameters(int32_t scene, int32_t object, int32_t spawn, int32_t music, int32_t sound_bank,
                                int32_t secondary_music);
// The scene's work of a frame: a pending scene change, then the scene's per-frame work.
void field_update_scene();
// Gives resource entries 0 and 1 the party palette of the current palette index (at most 5), or 0 for a
// member who is not a human character.
void field_set_party_palettes();
