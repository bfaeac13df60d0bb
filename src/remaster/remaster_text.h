#pragma once
// The remaster's translations: the archive of the text language, its strings converted from UTF-8 with the
// remastered edition's markup into the game's text encoding, and the glyphs converted strings need beyond
// the game's font (62 extra letters, codes 256 to 317; wide glyphs from the language's remaster font, codes
// 4096 and up). Main thread only.
#include <cstddef>
#include <cstdint>

#include "src/remaster/psb.h"

// Loads the translation archive of language 1 to 8; 1 when it is loaded. Asking again for the language
// last asked for answers from the state (a failed load is not retried); any other number closes everything.
int remaster_text_open(int language);
// The language last asked for (0 before the first request).
int remaster_text_language();
// 1 while a translation archive is loaded.
int remaster_text_active();
// The loaded archive, or null.
const KeshPsb *remaster_text_archive();

// `text` itself when it holds no platform tag, else its PS4 variants alone written into `out` (room bytes
// with the terminator); null when they do not fit.
const char *remaster_text_one_platform(const char *text, char *out, size_t room);
// Converts a translated string into the game's encoding in `out` (at most `room` bytes): the bytes written,
// ending with a 0 byte or the finish code; -1 when the text cannot be converted or does not fit.
int remaster_text_convert(const char *text, uint8_t *out, size_t room);
// The length of a disc string up to and including its end code (0 or 6), never past `limit`.
size_t remaster_text_ps1_length(const uint8_t *text, size_t limit);

// The wide glyph code (4096 and up) of a code point, rendered from the remaster font on first use; -1.
int remaster_text_wide_code(uint32_t code_point);
// The code point of wide glyph `index`, 0 outside the glyphs made.
uint32_t remaster_text_wide_char(int index);
// The code point of extra letter 0 to 61, else 0; the extra letter of a code point, else -1.
uint32_t remaster_text_letter_code(int index);
int remaster_text_letter_index(uint32_t code_point);
// A code point's line-break class: 0 not CJK, 1 an opening mark (no break after it), 2 a closing mark (no
// break before it), 3 any other CJK character.
int remaster_text_char_breaks(uint32_t code_point);
// Closes the remaster font and forgets its language.
void remaster_text_close_font();
