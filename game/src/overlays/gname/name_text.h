#pragma once
// A name in the game's encoding as the name entry edits it: a zero-terminated string of glyphs, where a byte
// from 25 to 31 starts a two-byte glyph and any other non-zero byte is a glyph of its own. The limits count
// glyphs; every operation stays inside `kNameBufferBytes`,
// or the `room` it is given (the clipboard holds one glyph more than a name).

#include <cstddef>
#include <cstdint>

inline constexpr size_t kNameMaxGlyphs = 10;
// Ten two-byte glyphs and the terminator.
inline constexpr size_t kNameBufferBytes = 2 * kNameMaxGlyphs + 1;
inline constexpr uint8_t kNameSpace = 0x20;

// The bytes of the glyph at `at` (0 at the terminator).
size_t name_glyph_bytes(const uint8_t *at);
// Glyphs before the terminator, or before `kNameBufferBytes` bytes when there is none.
int32_t name_glyph_count(const uint8_t *name, size_t room = kNameBufferBytes);
// Appends the first glyph of `glyph` when the name has room for it; false when it does not.
bool name_append(uint8_t *name, const uint8_t *glyph);
// Takes the last glyph off into `taken` (kNameBufferBytes bytes, terminated); false on an empty name.
bool name_pop_last_glyph(uint8_t *name, uint8_t *taken, size_t room = kNameBufferBytes);
bool name_pop_first_glyph(uint8_t *name, uint8_t *taken, size_t room = kNameBufferBytes);
// Puts a glyph in front of the name; false when the buffer has no room.
bool name_prepend_glyph(uint8_t *name, const uint8_t *glyph, size_t room = kNameBufferBytes);
// Empty or only spaces.
bool name_is_blank(const uint8_t *name);
// The name strip's width for the name: 24 + 12 per glyph.
int32_t recalc_name_width(const uint8_t *name);
// Copies at most ten whole glyphs of `source` (read within `available` bytes) and a terminator into `name`.
void name_copy_bounded(uint8_t *name, const uint8_t *source, size_t available);
