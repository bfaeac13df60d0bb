// The sound boundary's volume connection; its calls are generated from sound_calls.table.
#include "src/audio/sound_boundary.h"

#include "psrt/spu.h"
#include "src/audio/volume.h"

void kesh_native_sound_started() { kesh_native_audio_set_category_sink(kesh_sound_set_player_volumes); }

void kesh_sound_set_player_volumes(int music, int effects) { kesh_native_spu_set_category_volumes(music, effects); }
