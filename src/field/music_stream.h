#pragma once
// The streamed field music: the field's songs arrive sector by sector from the disc while the field runs.

#include <cstddef>

// Takes what the disc delivered for the stream before another disc call runs.
void kesh_native_field_music_drain();
// Ends any stream and forgets its state (each field entry).
void kesh_sound_reset_music_stream();
// The stream's step of a field frame.
void kesh_sound_update_music_stream();
// Every song copy of the field: `count` bytes from `source` to `destination`.
void kesh_sound_copy_song_data(const void *source, void *destination, size_t count);
