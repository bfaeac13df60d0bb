// Stand-in for the streamed field music until it is built: no song is ever streamed, so there is nothing
// to drain, reset or step, and no streamed song can be overwritten by a song copy, which is a plain copy.
#include "src/field/music_stream.h"

#include <cstring>

void kesh_native_field_music_drain() {}
void kesh_sound_reset_music_stream() {}
void kesh_sound_update_music_stream() {}
void kesh_sound_copy_song_data(const void *source, void *destination, size_t count) {
    std::memcpy(destination, source, count);
}
