// Stand-in for the streamed field music until it is built: no song is ever streamed, so there is nothing
// to drain, reset or step.
#include "src/field/music_stream.h"

void kesh_native_field_music_drain() {}
void kesh_sound_reset_music_stream() {}
void kesh_sound_update_music_stream() {}
