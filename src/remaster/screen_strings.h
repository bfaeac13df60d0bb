#pragma once
// The screens' string tables passed through the translation: a disc table (16-bit offsets of its strings
// from its start, their count the first offset / 2, then the strings) or a resource of several (a 32-bit
// count, 32-bit offsets of the tables from its start, then the tables) answered as a translated copy of the
// same shape, built once per language and disc table. The six entries are in src/remaster/translations.h.
#include <cstddef>
#include <cstdint>

// Builds at `position` of `out` (`out_size` bytes, zeroed) the table whose disc form is at `disc` (`disc_room`
// readable bytes), each string replaced by the translation archive's string of the same rank under `member`
// (null: none) when it converts. The end position, or 0 when the disc table leaves its room or the built
// one would not fit. `translated` and `total` count the strings.
size_t build_table(uint8_t *out, size_t out_size, size_t position, const uint8_t *disc, size_t disc_room,
                   const char *member, int *translated, int *total);
