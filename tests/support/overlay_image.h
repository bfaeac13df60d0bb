#pragma once
// An overlay's console image for fixtures, shaped by its unit's description: the unit's load address and
// image size, and the overlay's id word in its first 4 bytes.

#include <cstdint>

#include "src/core/unit.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

// With a seed other than 0, every copied global that lies in the image also gets bytes of its own (from
// the seed and its row), so that what the loader decodes can be told from the image. Expected-zero buffers
// that keep their console size natively look like copied globals here: a caller clears them with
// UnitImage::fill. The id word is written last.
UnitImage overlay_image(const KeshUnit &unit, uint32_t id_word, uint64_t seed = 0);

}  // namespace kesh::test
