// Stand-in for the field's audio until it is built: there is no effect bank to restore and no field song to
// stop, and the game goes on without the field's sound effects.
#include "game/src/overlays/field/runtime/field_audio.h"

void field_restore_entry_music() {}
void field_stop_song() {}
void field_reset_ring_selections() {}

int32_t g_tesk_music_volume = 127;
void field_play_sound(int32_t, int32_t) {}
void field_load_weapon_sfx_table(int32_t, int32_t) {}
void field_play_weapon_sfx(int32_t, int32_t, int32_t) {}
void field_play_set_sfx(int32_t, int32_t, int32_t, int32_t) {}
void field_play_sfx_buffer(const void *, int32_t, int32_t) {}
void field_release_sfx_group(int32_t) {}
void field_play_song() {}
void field_fade_song(int32_t, int32_t, int32_t) {}
