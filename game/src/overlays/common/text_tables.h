#pragma once
// The overlays' text tables: entry k is the little-endian 16-bit offset at bytes 2k and 2k + 1, counted from
// the table's start, of an encoded text inside the table. Every screen reads its texts through this one
// bounded lookup, since the tables come from the disc.

#include <cstdint>
#include <span>

// The entry's text; an empty text when the entry or its offset lies outside the table, or when the text does
// not end inside it.
const uint8_t *overlay_text(std::span<const uint8_t> table, int32_t entry);
