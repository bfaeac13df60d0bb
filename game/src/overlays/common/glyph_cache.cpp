// The glyph cache's cells, sprites, texts and numbers, and the conversion of encoded text to Shift-JIS.
#include "game/src/overlays/common/glyph_cache.h"

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "psrt/gpu.h"
#include "src/card/card.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace {

// Cell k is 16 × 15 texels of 4 bits inside texture page 5 (x 320 in 16-bit units, y 0): 16 cells a row.
constexpr size_t kCellsPerRow = 16;
constexpr int32_t kCellPixels = 16;
constexpr int16_t kPageX = kGlyphCachePage.x;
constexpr int16_t kCellWords = 4;  // 16 texels of 4 bits
constexpr int16_t kGlyphRows = 15;
constexpr int kTexturePage = 5;
// Every glyph sprite takes the palette at (304, 511).
constexpr uint16_t kGlyphClut = 0x7FD3;
constexpr uint8_t kSpriteShade = 128;
constexpr int32_t kLineEnd = 640;

// A font glyph: 15 rows of 16 pixels, two bytes a row, the most significant bit leftmost. A raster row: 8
// bytes, two texels a byte, the left texel in the low nibble.
constexpr size_t kFontRowBytes = 2;
constexpr size_t kRasterRowBytes = 8;

// Single-byte characters drawn in full width: signs from 0x8540, digits and capitals from 0x824F, small
// letters from 0x8281 (the full-width 'a'), the rest after the capitals as the signs before them.
struct FullWidthRun {
    uint8_t first;
    uint8_t last;
    uint32_t code;
};
constexpr FullWidthRun kFullWidthRuns[] = {
    {0x21, 0x2F, 0x8540}, {0x30, 0x60, 0x824F}, {0x61, 0x7A, 0x8281}, {0x7B, 0x7F, 0x829A}};

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kFirstMultibyteLead = 0x80;
constexpr uint8_t kLongDash[] = {0x81, 0x5B};
constexpr uint8_t kFullWidthZero[] = {0x82, 0x4F};
constexpr int64_t kLargestShownMagnitude = 119'999;
constexpr int32_t kDecimalPlaces[] = {10'000, 1'000, 100, 10, 1};
// The dash, five digits and a terminator.
constexpr size_t kNumberTextBytes = 2 + 2 * std::size(kDecimalPlaces) + 1;

// Left, right, centred: how far the text starts before x, per character.
constexpr int32_t kAlignmentShift[] = {0, kCellPixels, kCellPixels / 2};

// The character charts: rows of 33 bytes (16 two-byte characters and an unused byte). The single-byte codes
// 0x20 to 0xFF come first; from byte 464 on, one chart of 16 rows for each page byte 25 to 31.
constexpr size_t kChartRowBytes = 33;
constexpr size_t kChartColumns = 16;
constexpr size_t kPageChartsStart = 464;
constexpr size_t kPageChartBytes = 528;
constexpr uint8_t kFirstChartedByte = 0x21;
constexpr uint32_t kLastOneByteGlyph = 0xFF;

// One character of a card text: a space, or the code to draw.
struct TextCharacter {
    bool space;
    uint32_t code;
    size_t bytes;
};

// The character at `text`; nothing at the text's end: a byte below 0x20, or a lead byte whose second byte is
// one (no Shift-JIS second byte is), so the walk never passes a terminator.
std::optional<TextCharacter> character_at(const uint8_t *text) {
    const uint8_t first = text[0];
    if (first < kSpace) {
        return std::nullopt;
    }
    if (first == kSpace) {
        return TextCharacter{true, 0, 1};
    }
    if (first >= kFirstMultibyteLead) {
        if (text[1] < kSpace) {
            return std::nullopt;
        }
        return TextCharacter{false, static_cast<uint32_t>(first) << 8 | text[1], 2};
    }
    const FullWidthRun *run = std::find_if(std::begin(kFullWidthRuns), std::end(kFullWidthRuns),
                                           [&](const FullWidthRun &r) { return first >= r.first && first <= r.last; });
    return TextCharacter{false, run->code + (first - run->first), 1};
}

size_t character_count(const uint8_t *text) {
    size_t count = 0;
    for (std::optional<TextCharacter> c = character_at(text); c; c = character_at(text)) {
        text += c->bytes;
        ++count;
    }
    return count;
}

GlyphCacheEntry *find_cell(uint32_t code) {
    GlyphCacheEntry *cache = card_library().glyph_cache;
    GlyphCacheEntry *end = cache + kGlyphCells;
    GlyphCacheEntry *found = std::find_if(cache, end, [&](const GlyphCacheEntry &e) { return !e.is_free() && e.code() == code; });
    return found == end ? nullptr : found;
}

GlyphCacheEntry *free_cell() {
    GlyphCacheEntry *cache = card_library().glyph_cache;
    GlyphCacheEntry *end = cache + kGlyphCells;
    GlyphCacheEntry *found = std::find_if(cache, end, [](const GlyphCacheEntry &e) { return e.is_free(); });
    return found == end ? nullptr : found;
}

// The raster block for a new character, or null when the cursor (whose first value comes from the screen's
// image) is not on a whole block of the buffer.
uint8_t *raster_block() {
    uint8_t *buffer = card_library().raster_buffer;
    uint8_t *block = *card_library().raster_cursor;
    const bool inside = block >= buffer && block <= buffer + kGlyphRasterBytes - kGlyphRasterBlockBytes &&
                        (block - buffer) % static_cast<ptrdiff_t>(kGlyphRasterBlockBytes) == 0;
    return inside ? block : nullptr;
}

void rasterise(const uint8_t *glyph, uint8_t *block, int32_t palette) {
    const uint8_t ink = static_cast<uint8_t>((2 * palette + 2) & 0xF);
    std::memset(block, 0, kGlyphRasterBlockBytes);
    for (size_t row = 0; row < kGlyphRows; ++row) {
        const uint32_t bits = static_cast<uint32_t>(glyph[kFontRowBytes * row]) << 8 | glyph[kFontRowBytes * row + 1];
        uint8_t *out = block + kRasterRowBytes * row;
        for (size_t texel = 0; texel < 16; ++texel) {
            if ((bits >> (15 - texel) & 1) != 0) {
                out[texel / 2] |= static_cast<uint8_t>(texel % 2 == 0 ? ink : ink << 4);
            }
        }
    }
}

// The new cells of the frame and their raster blocks, uploaded together when the frame's drawing ends.
// Uploading and waiting cell by cell cost the renderer far more than the frame has: consecutive cells of a
// row go up as one rectangle, and the queue is waited for once. The primitives are drawn after the frame's
// drawing ends, so they find every cell in place.
std::array<const uint8_t *, kGlyphCells> s_pending_blocks{};
size_t s_pending_count = 0;
size_t s_last_new_cell = 0;

void defer_upload(const uint8_t *block, size_t cell) {
    if (s_pending_blocks[cell] == nullptr) {
        ++s_pending_count;
    }
    s_pending_blocks[cell] = block;
    s_last_new_cell = cell;
}

// Cells first to first + count - 1 of a row, side by side: their rows of texels, one after the other.
void upload_run(size_t row, size_t first, size_t count) {
    std::array<uint8_t, kGlyphRows * kRasterRowBytes * kCellsPerRow> texels{};
    const size_t stride = kRasterRowBytes * count;
    for (size_t c = 0; c < count; ++c) {
        const uint8_t *block = s_pending_blocks[kCellsPerRow * row + first + c];
        for (size_t line = 0; line < kGlyphRows; ++line) {
            std::memcpy(texels.data() + stride * line + kRasterRowBytes * c, block + kRasterRowBytes * line,
                        kRasterRowBytes);
        }
    }
    const RECT area{static_cast<int16_t>(kPageX + kCellWords * first), static_cast<int16_t>(kCellPixels * row),
                    static_cast<int16_t>(kCellWords * count), kGlyphRows};
    LoadImage(&area, texels.data());
}

void upload_pending_cells() {
    if (s_pending_count == 0) {
        return;
    }
    for (size_t row = 0; row < kGlyphCells / kCellsPerRow; ++row) {
        for (size_t column = 0; column < kCellsPerRow;) {
            size_t count = 0;
            while (column + count < kCellsPerRow && s_pending_blocks[kCellsPerRow * row + column + count] != nullptr) {
                ++count;
            }
            if (count > 0) {
                upload_run(row, column, count);
            }
            column += std::max<size_t>(count, 1);
        }
    }
    DrawSync(0);
    *card_library().upload_x = kCellWords * static_cast<int32_t>(s_last_new_cell % kCellsPerRow);
    *card_library().upload_y = kCellPixels * static_cast<int32_t>(s_last_new_cell / kCellsPerRow);
    s_pending_blocks.fill(nullptr);
    s_pending_count = 0;
}

}  // namespace

void reset_glyph_cache() {
    s_pending_blocks.fill(nullptr);
    s_pending_count = 0;
    std::fill_n(card_library().glyph_cache, kGlyphCells, GlyphCacheEntry{0});
    std::memset(card_library().raster_buffer, 0, kGlyphRasterBytes);
}

void begin_glyph_cache_frame() {
    // A frame whose drawing did not end with the eviction still gets its characters.
    upload_pending_cells();
    *card_library().raster_cursor = card_library().raster_buffer;
    for (size_t k = 0; k < kGlyphCells; ++k) {
        card_library().glyph_cache[k].raw &= GlyphCacheEntry::kCodeMask;
    }
}

void evict_unused_glyphs() {
    upload_pending_cells();
    for (size_t k = 0; k < kGlyphCells; ++k) {
        GlyphCacheEntry &entry = card_library().glyph_cache[k];
        if (!entry.is_drawn()) {
            entry.raw = 0;
        }
    }
}

uint8_t *emit_glyph_sprite(uint8_t *cursor, OT_TYPE *ot, size_t cell, [[maybe_unused]] int32_t palette) {
    const CardLibraryGlobals &library = card_library();
    auto *sprite = new (cursor) SPRT_16{};
    SetSprt16(sprite);
    sprite->r0 = sprite->g0 = sprite->b0 = kSpriteShade;
    sprite->x0 = static_cast<int16_t>(*library.cursor_x);
    sprite->y0 = static_cast<int16_t>(*library.cursor_y);
    sprite->u0 = static_cast<uint8_t>(kCellPixels * (cell % kCellsPerRow));
    sprite->v0 = static_cast<uint8_t>(kCellPixels * (cell / kCellsPerRow));
    sprite->clut = kGlyphClut;
    AddPrim(ot, sprite);
    const int32_t x = *library.cursor_x;
    *library.cursor_x = x + kCellPixels;
    if (x + 2 * kCellPixels >= kLineEnd) {
        *library.cursor_x = *library.line_start_x;
        *library.cursor_y += kCellPixels;
    }
    return cursor + sizeof(SPRT_16);
}

uint8_t *render_cached_glyph(uint8_t *cursor, OT_TYPE *ot, uint32_t code, int32_t palette) {
    if (GlyphCacheEntry *hit = find_cell(code)) {
        hit->raw |= GlyphCacheEntry::kDrawnBit;
        return emit_glyph_sprite(cursor, ot, static_cast<size_t>(hit - card_library().glyph_cache), palette);
    }
    const intptr_t glyph = kesh_native_card_krom(code);
    if (glyph == -1) {
        return cursor;
    }
    // The cell is found before anything is rasterised: with every cell in use, the raster buffer (one block
    // a cell) would have no room either.
    GlyphCacheEntry *cell = free_cell();
    uint8_t *block = cell != nullptr ? raster_block() : nullptr;
    if (block == nullptr) {
        return cursor;
    }
    rasterise(reinterpret_cast<const uint8_t *>(glyph), block, palette);
    cell->raw = (code & GlyphCacheEntry::kCodeMask) | GlyphCacheEntry::kDrawnBit;
    const auto k = static_cast<size_t>(cell - card_library().glyph_cache);
    cursor = emit_glyph_sprite(cursor, ot, k, palette);
    defer_upload(block, k);
    *card_library().raster_cursor = block + kGlyphRasterBlockBytes;
    return cursor;
}

uint8_t *draw_cached_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t x, int32_t y, int32_t palette,
                          int32_t alignment) {
    const CardLibraryGlobals &library = card_library();
    const bool known = alignment >= 0 && static_cast<size_t>(alignment) < std::size(kAlignmentShift);
    const int32_t shift = known ? kAlignmentShift[alignment] : 0;
    const int32_t start = x - shift * static_cast<int32_t>(character_count(text));
    *library.line_start_x = start;
    *library.cursor_x = start;
    *library.cursor_y = y;
    for (std::optional<TextCharacter> c = character_at(text); c; c = character_at(text)) {
        if (c->space) {
            *library.cursor_x += kCellPixels;
        } else {
            cursor = render_cached_glyph(cursor, ot, c->code, palette);
        }
        text += c->bytes;
    }
    // Linked after the sprites, so that it is drawn before them.
    auto *page = new (cursor) DR_TPAGE{};
    SetDrawTPage(page, 0, 0, kTexturePage);
    AddPrim(ot, page);
    return cursor + sizeof(DR_TPAGE);
}

uint8_t *draw_signed_decimal(uint8_t *cursor, OT_TYPE *ot, int32_t value, int32_t x, int32_t y, int32_t palette,
                             int32_t alignment) {
    // The ten-thousands digit indexes the 12-entry table directly, so larger magnitudes are held at 119,999.
    const int64_t magnitude = std::min(std::abs(static_cast<int64_t>(value)), kLargestShownMagnitude);
    uint8_t text[kNumberTextBytes] = {};
    uint8_t *out = text;
    if (value < 0) {
        out = std::copy(std::begin(kLongDash), std::end(kLongDash), out);
    }
    bool started = false;
    for (int32_t place : kDecimalPlaces) {
        // The first place takes the whole quotient: 10 and 11 have entries of their own.
        const int64_t digit = place == kDecimalPlaces[0] ? magnitude / place : magnitude / place % 10;
        const uint8_t *character = card_library().decimal_digits + 2 * digit;
        started = started || place == 1 || !std::equal(character, character + 2, kFullWidthZero);
        if (started) {
            out = std::copy(character, character + 2, out);
        }
    }
    return draw_cached_text(cursor, ot, text, x, y, palette, alignment);
}

uint8_t *draw_hex_byte(uint8_t *cursor, OT_TYPE *ot, int32_t value, int32_t x, int32_t y, int32_t alignment) {
    const uint32_t byte = static_cast<uint32_t>(value) & 0xFF;
    const uint8_t *digits = card_library().hex_digits;
    const uint8_t text[] = {digits[2 * (byte >> 4)], digits[2 * (byte >> 4) + 1], digits[2 * (byte & 0xF)],
                            digits[2 * (byte & 0xF) + 1], 0};
    return draw_cached_text(cursor, ot, text, x, y, 0, alignment);
}

size_t expand_text_glyph_codes(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes) {
    if (room == 0) {
        return 0;
    }
    const uint8_t *chart = card_library().character_chart;
    size_t at = 0;
    size_t out = 0;
    while (at < source_bytes && source[at] != 0) {
        const FieldTextUnit unit = field_text_decode(source + at, source_bytes - at);
        // A character not whole inside the source, or one that leaves no room for the terminator, ends it.
        if (unit.bytes > source_bytes - at || out + 2 > room - 1) {
            break;
        }
        // Codes, the space and glyphs outside the charts take the chart's first character.
        size_t entry = 0;
        if (unit.kind == FieldTextUnitKind::Glyph && unit.glyph > kLastOneByteGlyph && unit.glyph <= kFieldFontLastGlyph) {
            const uint32_t page = (unit.glyph >> 8) - 1;
            const uint32_t second = unit.glyph & 0xFF;
            entry = kPageChartsStart + kPageChartBytes * page + kChartRowBytes * (second / kChartColumns) +
                    2 * (second % kChartColumns);
        } else if (unit.kind == FieldTextUnitKind::Glyph && unit.glyph >= kFirstChartedByte &&
                   unit.glyph <= kLastOneByteGlyph) {
            entry = kChartRowBytes * ((unit.glyph - kSpace) / kChartColumns) + 2 * (unit.glyph % kChartColumns);
        }
        destination[out] = chart[entry];
        destination[out + 1] = chart[entry + 1];
        out += 2;
        at += unit.bytes;
    }
    destination[out] = 0;
    return out;
}
