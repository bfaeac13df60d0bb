// Stand-in for the field's audio until it is built: there is no effect bank to restore and no field song to
// stop, and the game goes on without the field's sound effects.
#include "game/src/overlays/field/runtime/field_audio.h"

void field_restore_entry_music() {}
void field_stop_song() {}
void field_reset_ring_selections() {}
