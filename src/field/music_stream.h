#pragma once
// The streamed field music: a field song arrives sector by sector from the disc while the field runs, its
// bank goes to the sound driver as it comes, and the song starts from the resident song buffer once all of it
// is there. A broken container or transport stops the field with the reason.

#include <cstddef>
#include <cstdint>

#include "src/cd/cdrom.h"

// Streams song `index` (disc resource 23 + index, 0 to 256) unless a stream runs already; a stream queued
// before a reset of the disc layer is dropped first.
void kesh_sound_start_music_stream(int32_t index);
// Queues the callback read of the streamed resource and owns it; the read's handle.
int32_t kesh_native_field_music_queue(int32_t resource, CdCommandCallback callback);
// Takes what the disc delivered for the stream before another disc call runs: pumps the disc layer until the
// stream is done.
void kesh_native_field_music_drain();
// Ends any stream and forgets its state (each field entry).
void kesh_sound_reset_music_stream();
// The stream's step of a field frame.
void kesh_sound_update_music_stream();
// Every song copy of the field: `count` bytes from `source` to `destination`. While a stream gathers its song,
// copies aimed at the resident song buffer land in its staging buffer; otherwise a copy over channels that
// still play from the resident buffer says so (at most 32 times a run) and copies all the same.
void kesh_sound_copy_song_data(const void *source, void *destination, size_t count);
