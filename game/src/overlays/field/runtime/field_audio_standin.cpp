// Stand-in for the field's audio until it is built: there is no effect bank to restore and no field song to
// stop, and the game goes on without the field's sound effects.
#include "game/src/overlays/field/runtime/field_audio.h"

void field_restore_entry_music() {}
void field_stop_song() {}
void field_reset_ring_selections() {}
void field_play_sound(int32_t, int32_t) {}
void field_load_weapon_sfx_table(int32_t, int32_t) {}
