// For programs that leave the resident program (and with it the field) out: the field's song start, which the
// streamed music calls, with no field running. No song starts.
#include "game/src/overlays/field/runtime/field_audio.h"

void field_play_song() {}
