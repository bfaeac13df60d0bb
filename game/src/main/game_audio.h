#pragma once
// The resident program's song services: a land's song read from the disc and started, and the fade of the
// song started last.

#include <cstdint>
#include <optional>
#include <span>

// Fades the song started last to silence over 300 driver ticks.
void fade_out_current_song();

// Reads song `song_index` (disc resource 147 + the index), copies its sequence into the resident song area,
// uploads its sample bank and starts it at full volume. 255 is no song: nothing is read. A container whose
// sections do not lie in the file, or whose sequence does not fit the song area, is refused with a line on
// the error stream; then nothing is copied, uploaded or started. A failed read is left for the caller's check
// of the disc layer's error.
void load_and_play_song(int32_t song_index);

// Reads disc resource `resource` whole into the disc staging buffer (console 0x80180000) and waits for it;
// its bytes there, or nothing when the read failed (the disc layer keeps the error for the caller's check).
std::optional<std::span<const uint8_t>> read_into_staging(int32_t resource);

// Reads the song container at disc resource `resource` whole into the disc staging buffer, copies its
// sequence into `song_area` and uploads its sample bank; true when both were done. A container whose sections
// do not lie in the file, or whose sequence does not fit `song_area`, is refused with a line on the error
// stream naming song `song_index`; a failed read is left for the caller's check of the disc layer's error.
bool load_song_container(int32_t song_index, int32_t resource, std::span<uint8_t> song_area);

// The song of a land (g_land_songs), 255 for a land the table does not hold.
int32_t land_song(uint32_t land);
