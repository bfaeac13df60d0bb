// For the field audio's own tests, which bring a sound boundary of their own: song copies without the
// streamed music's guard, as plain copies.
#include <cstring>

#include "src/field/music_stream.h"

void kesh_sound_copy_song_data(const void *source, void *destination, size_t count) {
    std::memmove(destination, source, count);
}
