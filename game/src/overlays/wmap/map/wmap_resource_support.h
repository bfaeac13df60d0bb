#pragma once
// The map's resources: images uploaded from the load buffer, and the texture-page primitive.

#include <cstddef>
#include <cstdint>

// Uploads the TIM image at `image` (`bytes` long): its palette block first when it has one, then its pixel
// block unless the block's x is -1; then waits and lets artifact shadows draw again. A block that does not
// fit the bytes read or video memory is skipped with one line.
void wmap_upload_image(const uint8_t *image, size_t bytes);
void wmap_queue_texture_page(int32_t tpage, int32_t ot_index);
