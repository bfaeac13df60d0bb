/*
 * Turns the extent found around a pointer into a remaining byte count.
 */
#include "game/src/main/audio/tesk_image.h"

#include <cstdint>

#include "game/src/main/audio/tesk_sequencer.h"

size_t tesk_image_bytes_left(const void *data) {
    const TeskDataExtent holding = tesk_data_holding(data);
    if (holding.begin == nullptr) {
        return SIZE_MAX;
    }
    // Counts from data, not begin: 16 bytes into 64 leaves 48.
    return static_cast<size_t>(holding.end - static_cast<const uint8_t *>(data));
}
