#pragma once
// The card screens' glyph cache: Shift-JIS text (other games' save titles, which the game's own font does not
// cover) drawn with the console's Kanji font. Each distinct character drawn in a frame is rasterised once into
// a 16 × 16 cell of a 256-cell texture area in video memory (texture page 5) and drawn as a sprite; a cell not
// drawn during a frame is free again at the frame's end. The same cache draws signed numbers and hexadecimal
// bytes from the screen's digit tables, and this module turns the game's encoded text into Shift-JIS for save
// titles.
//
// Drawing functions take the primitive cursor (where the next primitive is built) and the ordering-table entry
// to link into, and return the cursor after what they built: one SPRT_16 a character and, for a text, one
// DR_TPAGE.

#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

enum GlyphAlignment : int32_t {
    GLYPH_ALIGN_LEFT = 0,    // the text starts at x
    GLYPH_ALIGN_RIGHT = 1,   // it ends at x
    GLYPH_ALIGN_CENTRE = 2,  // it is centred on x
};

// The cache's texture page in video memory, which a card screen clears as it opens: its 256 cells and
// nothing beside them, since the field's own textures lie next to it while the screen runs over the field.
inline constexpr RECT kGlyphCachePage{320, 0, 64, 256};

// Empties the cache and the raster buffer (a screen's entry).
void reset_glyph_cache();
// Before a frame's drawing: the raster buffer is free again and no cell counts as drawn.
void begin_glyph_cache_frame();
// After it: the frame's new characters go up to their cells in video memory, and every cell not drawn
// during the frame is freed.
void evict_unused_glyphs();

// Draws one character at the text cursor and moves the cursor on; a new one is rasterised into a free cell,
// which goes up to video memory when the frame's drawing ends. A character the font lacks, or one that finds
// no free cell, draws nothing and leaves the cursor.
uint8_t *render_cached_glyph(uint8_t *cursor, OT_TYPE *ot, uint32_t code, int32_t palette);
// The sprite of cell `cell` at the text cursor, and the cursor's move.
uint8_t *emit_glyph_sprite(uint8_t *cursor, OT_TYPE *ot, size_t cell, int32_t palette);

// Draws a text of Shift-JIS and single-byte characters up to its first byte below 0x20.
uint8_t *draw_cached_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t x, int32_t y, int32_t palette,
                          int32_t alignment);
// A signed number from the decimal digit table; magnitudes above 119,999 show as 119,999.
uint8_t *draw_signed_decimal(uint8_t *cursor, OT_TYPE *ot, int32_t value, int32_t x, int32_t y, int32_t palette,
                             int32_t alignment);
// The low byte of the value as two characters of the hexadecimal digit table, with palette 0.
uint8_t *draw_hex_byte(uint8_t *cursor, OT_TYPE *ot, int32_t value, int32_t x, int32_t y, int32_t alignment);

// The game's encoded text in Shift-JIS, two bytes a character, through the screen's character charts: reads
// the source up to its terminator or its `source_bytes`, and writes characters while they fit in `room`
// bytes with the terminator, which is always written when there is room. The bytes written before the
// terminator.
size_t expand_text_glyph_codes(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes);
