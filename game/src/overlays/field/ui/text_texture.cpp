// The text texture: glyphs drawn from the font with their shadow or outline, the windows' areas cleared and
// uploaded, and the immediate texts of the scratch line.
#include "game/src/overlays/field/ui/text_texture.h"

#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/render/fade_prims.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/ui/text_internal.h"
#include "psrt/gpu.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics.h"
#include "src/gpu/graphics_boundary.h"
#include "src/remaster/scene_strings.h"
#include "src/remaster/translations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace kesh::field_text {

// A place in the text stream: u runs along a band, and each full band moves v down one line
// height. The sum of u and n must not be negative, since division and remainder round toward zero
// and would give a negative u.
StreamPlace advance(StreamPlace from, int32_t n, int32_t line_height) {
    const int32_t along = from.u + n;
    return {along % kBandWidth, from.v + line_height * (along / kBandWidth)};
}

// Where the next glyph goes: the line's start moved on by the pixels already used, which is the
// width less what remains.
StreamPlace typing_place(const FieldTextState &window) {
    return advance({window.cursor_u, window.cursor_v}, window.width - window.remaining_width, window.line_height);
}

// Two pixels share a byte, the even u in the low half. Rows outside the texture read as 0; u is
// not checked.
uint8_t texture_pixel(int u, int v) {
    if (v < 0 || v >= kFieldTextTextureRows) {
        return 0;
    }
    const uint8_t byte = field_text_texture()[kFieldTextTextureRowBytes * v + u / 2];
    return u % 2 == 0 ? byte & 0xF : byte >> 4;
}

// The index must be 0 to 15: on an even u a larger one would spill into the neighbouring pixel's
// half. Rows outside the texture are left alone.
void set_texture_pixel(int u, int v, uint8_t index) {
    if (v < 0 || v >= kFieldTextTextureRows) {
        return;
    }
    uint8_t &byte = field_text_texture()[kFieldTextTextureRowBytes * v + u / 2];
    byte = u % 2 == 0 ? static_cast<uint8_t>((byte & 0xF0) | index) : static_cast<uint8_t>((byte & 0x0F) | index << 4);
}

size_t primitive_room(const uint8_t *cursor) { return field_primitive_room(cursor); }

bool fits(const uint8_t *cursor, size_t bytes) { return bytes <= primitive_room(cursor); }

// Holds only for a window inside the workspace's array, since the slot is a difference of
// addresses.
int window_slot(const FieldTextState &window) {
    return static_cast<int>(&window - field_workspace().windows);
}

// Immediate and frameless windows get -1 in place of a slot number, and the glyph and clear hooks
// are called with it all the same.
int hd_window_number(const FieldTextState &window) {
    const bool redrawn = window.flags.style() == 0 && window.flags.state() != FIELD_TEXT_IMMEDIATE;
    return redrawn ? window_slot(window) : -1;
}

void upload_texels(const RECT &area, const void *pixels) { kesh_graphics_upload(&area, pixels); }

void fill_video(RECT area) { kesh_graphics_fill(&area, 0, 0, 0); }

void copy_video(RECT area, int x, int y) { kesh_graphics_copy(&area, x, y); }

void wait_video() { kesh_graphics_wait(0); }

void hd_glyph(int window, int line, int x, uint32_t glyph, int colour) {
    kesh_draw_text_window_glyph(window, line, x, static_cast<int>(glyph), colour);
}
void hd_clear(int window) { kesh_draw_text_window_clear(window); }
void hd_scroll(int window) { kesh_draw_text_window_scroll(window); }
void hd_frame(uint32_t *code, int words, int stride, int count, int x, int y, int w, int h, int full_w, int full_h) {
    kesh_draw_text_window_frame(code, words, stride, count, x, y, w, h, full_w, full_h);
}
void hd_line(uint32_t *code, int words, int stride, int count, int window, int line, int clut, const RECT &area,
             int span, int clip_top) {
    kesh_draw_text_window_line(code, words, stride, count, window, line, clut, &area, span, clip_top);
}
void hd_prompt(uint32_t *code, int frame) { kesh_draw_text_window_prompt(code, frame); }

}  // namespace kesh::field_text

namespace {

using namespace kesh::field_text;

constexpr int kStagingWords = 5;
// The scratch window's line is this many pixels long and runs on from band to band, so several
// texts can follow one another on it.
constexpr int kImmediateLine = 4080;
constexpr int kImmediateLineHeight = 12;
constexpr int kImmediateWindow = 1;
constexpr int kTextureWords = kFieldTextTextureWidth / kPixelsPerWord;
constexpr int16_t kTextureVideoX = 960;
constexpr int16_t kTextureVideoY = 384;
constexpr int kImmediateBands = kFieldTextTextureRows / kImmediateLineHeight;
// The sprite builder writes at most one sprite a band, so the number of bands is also the room an
// output array needs.
static_assert(kImmediateBands == kFieldTextImmediateSprites);
constexpr int kOutlineExtraWidth = 4;

// Palette indices: ink and shadow of each text colour; frameless windows draw ink 6 with outline 7.
constexpr std::array<uint8_t, 8> kInk = {2, 4, 6, 8, 10, 12, 14, 14};
// Paired with the ink table by colour: colour 2 draws ink 6 with shadow 7. Colours 6 and 7 share
// one pair.
constexpr std::array<uint8_t, 8> kShadow = {3, 5, 7, 9, 11, 13, 15, 15};
constexpr uint8_t kOutlinedInk = 6;
constexpr uint8_t kOutline = 7;

// The duel panels' copy of a text: texture page 5 at (320, 0), one 16-row strip a scratch row.
constexpr int16_t kDuelVideoX = 320;
constexpr int kDuelRowHeight = 16;
// Sixteen strips of 16 rows fill 256 rows. The last starts at 240, so a 12-row text there ends at
// 251 and its v still fits in a byte.
constexpr int kDuelRows = 16;
constexpr uint16_t kDuelTexturePage = 37;
constexpr uint8_t kQuadCode = 0x2C;
constexpr uint8_t kShade = 0x80;
// The low seven bits are compared as one number: 1 puts the text's right end at x, 2 its middle,
// and other values its left end.
constexpr uint32_t kAlignMask = 0x7F;
constexpr uint32_t kOutlineFlag = 0x80;
// Scales are in 256ths, so this is sixteen times the size.
constexpr int32_t kLargestScale = 4096;
constexpr int kQuadRoom = 56;
// Five times the room of one quad: the text and its four outline copies.
constexpr int kOutlinedQuadRoom = 280;

uint8_t *texture_row(int v) { return field_text_texture() + kFieldTextTextureRowBytes * v; }

// Clears pixels [u0, u1) of `rows` rows from v, inside the texture.
void clear_span(int v, int rows, int u0, int u1) {
    // Rows past the texture's end stop the loop, and rows above its start are dropped by the pixel
    // writer.
    for (int r = v; r < v + rows && r < kFieldTextTextureRows; ++r) {
        for (int u = u0; u < u1; ++u) {
            set_texture_pixel(u, r, 0);
        }
    }
}

// A glyph's rows as 32-bit masks, the leftmost pixel in bit 31: the remaster's bitmap for codes above 255
// when it gives one, else the font's; codes past the font draw as blanks.
std::array<uint32_t, kFieldGlyphRows> glyph_rows(uint32_t glyph) {
    std::array<uint32_t, kFieldGlyphRows> rows{};
    const uint8_t *bitmap = glyph > 255 ? kesh_native_text_glyph(glyph) : nullptr;
    // A code above 255 for which the remaster gave nothing still reaches the font here if the font
    // goes that far.
    if (bitmap == nullptr && glyph >= kFieldTextSpaceGlyph && glyph <= kFieldFontLastGlyph) {
        bitmap = kesh_native_arena_place(kFieldFontAddress) + kFieldGlyphBytes * (glyph - kFieldTextSpaceGlyph);
    }
    if (bitmap != nullptr) {
        for (int r = 0; r < kFieldGlyphRows; ++r) {
            // Two bytes, the left one first, go to the upper half: 0x80 and 0x01 give 0x80010000,
            // pixels 0 and 15.
            rows[r] = (static_cast<uint32_t>(bitmap[2 * r]) << 8 | bitmap[2 * r + 1]) << 16;
        }
    }
    return rows;
}

// Shadows and outlines look one row above or below the glyph, so rows outside it have to read as
// empty.
uint32_t row_or_zero(const std::array<uint32_t, kFieldGlyphRows> &rows, int r) {
    return r >= 0 && r < kFieldGlyphRows ? rows[r] : 0;
}

// A staging row: 20 pixels of 4 bits from the word that holds the glyph's first pixel, pixel i in bits 4i
// to 4i + 3, so that its 16-bit words are the texture's words as they are stored.
using StagingRow = unsigned __int128;

// Each bit of a byte, the leftmost pixel first, made a whole pixel.
constexpr std::array<uint32_t, 256> kSpread = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        for (uint32_t c = 0; c < 8; ++c) {
            // The order turns round: the byte's top bit is the leftmost pixel but fills the lowest
            // four bits. So 0x80 gives 0x0000000F and 0x01 gives 0xF0000000.
            table[b] |= (b >> (7 - c) & 1) != 0 ? 0xFu << (4 * c) : 0;
        }
    }
    return table;
}();
constexpr int kMaskColumns = 16;

// The mask's first `columns` columns (its leftmost pixel in bit 31) as pixels from pixel `first` on.
StagingRow spread(uint32_t mask, int columns, int first) {
    // Just the mask's upper 16 bits are read, so a shadow or outline pixel pushed past column 15
    // is not drawn.
    uint64_t pixels = kSpread[mask >> 24] | static_cast<uint64_t>(kSpread[mask >> 16 & 0xFF]) << 32;
    // Sixteen columns or more need no cut, and the shift below would be undefined for them, being
    // 64 bits or wider.
    if (columns < kMaskColumns) {
        pixels &= (uint64_t{1} << (4 * columns)) - 1;
    }
    // With first at most 3, the 16 columns end at pixel 18, inside the 20 of a staging row.
    return static_cast<StagingRow>(pixels) << (4 * first);
}

void paint(StagingRow &row, StagingRow pixels, uint8_t index) {
    // The multiplication repeats the index in each four bits, 6 giving 0x6666 and so on; an index
    // above 15 would carry into the next pixel.
    const StagingRow filled = static_cast<StagingRow>(0x1111111111111111ull * index) << 64 | 0x1111111111111111ull * index;
    // Pixels outside the mask keep what they had, so a later paint covers an earlier one and the
    // carried pixels of the previous glyph survive.
    row = (row & ~pixels) | (pixels & filled);
}

struct Staging {
    std::array<StagingRow, FieldTextState::kCarriedRows> rows{};
};

void stage_glyph(const FieldTextState &window, Staging &staging, uint32_t glyph, int width, int first) {
    const std::array<uint32_t, kFieldGlyphRows> g = glyph_rows(glyph);
    // Both the staging rows and the window's carry hold kCarriedRows rows, so a taller line has
    // its glyph pixels cut there.
    const int rows = std::min<int>(window.line_height, FieldTextState::kCarriedRows);
    if (window.flags.style() == 0) {
        const uint8_t colour = std::min<uint8_t>(window.text_color, kInk.size() - 1);
        for (int r = 0; r < rows; ++r) {
            const uint32_t ink = row_or_zero(g, r);
            const uint32_t above = row_or_zero(g, r - 1);
            // The shadow is the ink moved right, down and both: a single ink pixel at (0, 0)
            // shades (1, 0), (0, 1) and (1, 1). It is painted before the ink, which would
            // otherwise be covered, and takes one column more than the glyph's width.
            paint(staging.rows[r], spread(ink >> 1 | above | above >> 1, width + 1, first), kShadow[colour]);
            paint(staging.rows[r], spread(ink, width + 1, first), kInk[colour]);
        }
        return;
    }
    // Frameless: the ink one pixel right and one row down, ringed by its outline.
    const auto ink = [&](int r) { return row_or_zero(g, r - 1) >> 1; };
    // The outline gathers the 3 by 3 surroundings of each ink pixel. A glyph pixel at (0, 0)
    // becomes ink at (1, 1) with outline over columns and rows 0 to 2, hence the two extra
    // columns.
    for (int r = 0; r < rows; ++r) {
        uint32_t outline = 0;
        for (int d = r - 1; d <= r + 1; ++d) {
            outline |= ink(d) | ink(d) << 1 | ink(d) >> 1;
        }
        paint(staging.rows[r], spread(outline, width + 2, first), kOutline);
        paint(staging.rows[r], spread(ink(r), width + 2, first), kOutlinedInk);
    }
}

uint16_t staging_word(StagingRow row, int word) { return static_cast<uint16_t>(row >> (16 * word)); }

// The low byte goes first, so the word's lowest four bits become its leftmost pixel, as
// texture_pixel reads them. Callers pass a u on a whole word; rows outside the texture are
// dropped.
void write_texture_word(int v, int u, uint16_t word) {
    if (v < 0 || v >= kFieldTextTextureRows) {
        return;
    }
    uint8_t *at = texture_row(v) + u / 2;
    at[0] = static_cast<uint8_t>(word);
    at[1] = static_cast<uint8_t>(word >> 8);
}

// Immediate texts borrow this window of the workspace, so whatever it held is overwritten.
FieldTextState &scratch() { return field_workspace().windows[kImmediateWindow]; }

// Adds an upload of `words` × `rows` at video (960 + u / 4, 384 + v) to the packet area: straight from
// the texture when the request covers whole texture rows, else from a copy after the request.
void queue_band(uint8_t *&cursor, int u, int v, int words, int rows) {
    // Clips at the texture's bottom; a band starting past the last row ends with no rows and is
    // skipped below.
    rows = std::min(rows, kFieldTextTextureRows - v);
    const bool straight = words == kTextureWords;
    // The copy needs its pixels plus up to 8 bytes of alignment. Without room the upload is
    // dropped and the cursor stays where it was.
    if (words <= 0 || rows <= 0 || !fits(cursor, sizeof(FieldImageReq) + (straight ? 0 : 2 * words * rows + 8))) {
        return;
    }
    auto *request = new (cursor) FieldImageReq{};
    cursor += sizeof(FieldImageReq);
    request->rect = {static_cast<int16_t>(kTextureVideoX + u / kPixelsPerWord), static_cast<int16_t>(kTextureVideoY + v),
                     static_cast<int16_t>(words), static_cast<int16_t>(rows)};
    if (straight) {
        // This points at the live texture, not at a snapshot, and starts at the row's beginning,
        // so a full-width request must have u at 0.
        request->data = texture_row(v);
    } else {
        request->data = cursor;
        for (int r = 0; r < rows; ++r) {
            std::memcpy(cursor, texture_row(v + r) + u / 2, 2 * words);
            cursor += 2 * words;
        }
        // The cursor stays on whole 8-byte steps, as every primitive needs it.
        cursor += (8 - reinterpret_cast<uintptr_t>(cursor) % 8) % 8;
    }
    field_queue_vram_upload(request);
}

}  // namespace

// Draws one glyph at the typing place and takes its width off the line. The texture is written in
// whole words, so the pixels a word shares with the previous glyph come from row_carry. The width
// must not exceed what remains, which is kept in 16 unsigned bits.
int32_t field_text_blit_glyph(FieldTextState *window, uint32_t glyph, int32_t width) {
    FieldTextState &w = *window;
    const int32_t x = w.width - w.remaining_width;
    int32_t line = 0;
    if (w.line_advance != 0 && w.line_height != 0) {
        line = ((w.cursor_v - w.region_start_v) / w.line_height * kBandWidth + w.cursor_u - w.region_start_u) /
               w.line_advance;
    }
    hd_glyph(hd_window_number(w), line, x, glyph, w.text_color);

    const StreamPlace at = typing_place(w);
    const int first = at.u % kPixelsPerWord;
    const int rows = std::min<int>(w.line_height, FieldTextState::kCarriedRows);
    Staging staging;
    // At the start of a line there is no previous glyph, and the carry still holds another line's
    // pixels.
    if (w.remaining_width != w.width) {
        for (int r = 0; r < rows; ++r) {
            staging.rows[r] = w.row_carry[r];
        }
    }
    stage_glyph(w, staging, glyph, width, first);

    const bool frameless = w.flags.style() != 0;
    const int room = w.remaining_width + (frameless ? kOutlineExtraWidth : 0);
    // The shadow or outline may reach past the glyph's width, but not past the line's room. In
    // style 0 with first 1 and width 6, 7 pixels are drawn in 2 words, and the next glyph begins
    // in the second, the one carried.
    const int drawn = std::min(room, width + (frameless ? 2 : 1));
    const int words = std::min((drawn + first + kPixelsPerWord - 1) / kPixelsPerWord, kStagingWords);
    StreamPlace place{at.u - first, at.v};
    // Goes word by word across, with all rows of each, because the band may end inside the glyph;
    // the rest then continues at u 0 one line height lower.
    for (int k = 0; k < words; ++k) {
        for (int r = 0; r < rows; ++r) {
            write_texture_word(place.v + r, place.u, staging_word(staging.rows[r], k));
        }
        place = advance(place, kPixelsPerWord, w.line_height);
    }
    // The end lies just past the last word written. When that word closes a band, this is u 0 of
    // the next one.
    w.dirty_end_u = static_cast<uint16_t>(place.u);
    w.dirty_end_v = static_cast<uint16_t>(place.v);
    for (int r = 0; r < rows && words > 0; ++r) {
        w.row_carry[r] = staging_word(staging.rows[r], words - 1);
    }
    w.remaining_width = static_cast<uint16_t>(w.remaining_width - width);
    return width;
}

void field_text_clear_window(FieldTextState *window) {
    FieldTextState &w = *window;
    w.line_count = 0;
    w.cursor_u = w.region_start_u;
    w.cursor_v = w.region_start_v;
    // A full remaining width also tells the next glyph to ignore row_carry, which is not cleared
    // here.
    w.remaining_width = w.width;
    if (w.line_height != 0) {
        // The region is one run of the stream: the first band is cleared from its start u, the
        // last up to its end u, and those between in full. A line height of zero would never end
        // this loop.
        for (int v = w.region_start_v; v <= w.region_end_v; v += w.line_height) {
            const int u0 = v == w.region_start_v ? w.region_start_u : 0;
            const int u1 = v == w.region_end_v ? w.region_end_u : kBandWidth;
            clear_span(v, w.line_height, u0, u1);
        }
    }
    // The whole region becomes dirty, so that the next upload also removes the old text from video
    // memory.
    w.dirty_start_u = w.region_start_u;
    w.dirty_start_v = w.region_start_v;
    w.dirty_end_u = w.region_end_u;
    w.dirty_end_v = w.region_end_v;
    hd_clear(hd_window_number(w));
}

// Sends the dirty run in up to three requests: the first band, the whole bands between as one, and
// the last band. From (10, 0) to (6, 24) with height 12 the first starts at u 8, the middle has 12
// rows and the last is 2 words wide. The dirty marks are left as they are.
void field_text_queue_uploads(FieldTextState *window, uint8_t **packet_cursor) {
    const FieldTextState &w = *window;
    if (w.line_height == 0 || w.dirty_end_v < w.dirty_start_v) {
        return;
    }
    uint8_t *cursor = *packet_cursor;
    const int bands = (w.dirty_end_v - w.dirty_start_v) / w.line_height + 1;
    const int start_u = w.dirty_start_u & ~(kPixelsPerWord - 1);
    const int first_end = bands == 1 ? w.dirty_end_u : kBandWidth;
    queue_band(cursor, start_u, w.dirty_start_v, (first_end - start_u + kPixelsPerWord - 1) / kPixelsPerWord,
               w.line_height);
    if (bands > 2) {
        queue_band(cursor, 0, w.dirty_start_v + w.line_height, kTextureWords, (bands - 2) * w.line_height);
    }
    // An end at u 0 means the run stopped exactly at the previous band's edge, so the last band
    // has nothing to send.
    if (bands > 1 && w.dirty_end_u != 0) {
        queue_band(cursor, 0, w.dirty_end_v, (w.dirty_end_u + kPixelsPerWord - 1) / kPixelsPerWord, w.line_height);
    }
    *packet_cursor = cursor;
}

void field_text_reset_scratch() {
    FieldTextState &window0 = field_workspace().windows[0];
    // A timed window 0 gives back its portrait and closes before the scratch line takes the whole
    // texture; in other states it is left alone.
    if (window0.flags.state() == FIELD_TEXT_TIMED) {
        free_portrait_slot(window0);
        window0.flags.set_state(FIELD_TEXT_CLOSED);
    }
    FieldTextState &w = scratch();
    // The advance equals the full width, so the texture is a single line, and texts built after
    // this are placed one behind another until the next reset.
    w.width = w.line_advance = w.remaining_width = kImmediateLine;
    w.line_height = kImmediateLineHeight;
    w.cursor_u = w.cursor_v = w.region_start_u = w.region_start_v = 0;
    w.region_end_u = kBandWidth;
    w.region_end_v = kFieldTextTextureRows;
    w.dirty_start_u = w.dirty_start_v = 0;
    w.dirty_end_u = w.region_end_u;
    w.dirty_end_v = w.region_end_v;
    w.portrait = nullptr;
    w.text_cursor = w.macro_cursor = nullptr;
    w.flow_code = w.line_count = w.choice_count = w.pending_spaces = w.text_color = w.scroll_timer = w.needs_init = 0;
    // The state, style and close-at-end bits are replaced, giving an instant, framed-style
    // immediate window; the remaining flag bits survive.
    const uint32_t dropped = FieldTextFlags::kStateMask | FieldTextFlags::kStyleMask | FieldTextFlags::kInstantBit |
                             FieldTextFlags::kCloseAtEndBit;
    w.flags.word = (w.flags.word & ~dropped) | FIELD_TEXT_IMMEDIATE | FieldTextFlags::kInstantBit;
}

// Typesets a text behind the earlier ones on the scratch line and describes it as one sprite for
// each band it touches. Texture place, size and palette are filled in; position, colour and
// primitive code are the caller's. A text that takes no width gives no sprites.
int32_t field_text_build_measured_sprites(SPRT *sprites, const uint8_t *text, int32_t style, int32_t *width) {
    FieldTextState &w = scratch();
    // Style holds the colour in its low three bits, and 8 or more selects the other palette below:
    // 10 is colour 2 with text_clut, 2 is colour 2 with text_alt_clut.
    w.text_color = static_cast<uint8_t>(style & 7);
    w.macro_cursor = nullptr;
    w.pending_spaces = 0;
    w.flow_code = 0;
    w.text_cursor = kesh_native_text_item_name(text);
    // The text usually starts in mid-line, where the glyph writer loads the carry, so the previous
    // text's last pixels must be gone.
    std::fill_n(w.row_carry, std::min<int>(w.line_height, FieldTextState::kCarriedRows), 0);
    const int32_t start = w.width - w.remaining_width;
    const int32_t before = w.remaining_width;
    field_text_typeset(&w, 0);
    // Measured before the rounding below, so the caller gets the exact width and not the sprites'
    // width.
    if (width != nullptr) {
        *width = before - w.remaining_width;
    }
    // Rounding down makes the next text start on a whole word. A 50-pixel text on an empty line
    // leaves 4030, rounded to 4028, so its sprite is 13 words or 52 pixels wide.
    w.remaining_width = static_cast<uint16_t>(w.remaining_width & ~(kPixelsPerWord - 1));
    int words = (before - w.remaining_width + kPixelsPerWord - 1) / kPixelsPerWord;
    int u = start % kBandWidth;
    int band = start / kBandWidth;
    const uint16_t clut = style >= 8 ? field_workspace().text_clut : field_workspace().text_alt_clut;
    int32_t count = 0;
    // Bands past the texture's last row were never written, so they are not drawn either.
    while (words > 0 && band < kImmediateBands) {
        // A sprite cannot run past its band, so the rest goes to another one from u 0 of the next
        // band.
        const int taken = std::min(words, kTextureWords - u / kPixelsPerWord);
        SPRT &sprite = sprites[count++];
        sprite.u0 = static_cast<uint8_t>(u);
        sprite.v0 = static_cast<uint8_t>(kTexturePageV + kImmediateLineHeight * band);
        sprite.w = static_cast<int16_t>(kPixelsPerWord * taken);
        sprite.h = kImmediateLineHeight;
        sprite.clut = clut;
        words -= taken;
        u = 0;
        ++band;
    }
    return count;
}

int32_t field_text_build_sprites(SPRT *sprites, const uint8_t *text, int32_t style) {
    return field_text_build_measured_sprites(sprites, text, style, nullptr);
}

// Sends the used part of the scratch line at once, full bands first and then the partly filled
// one. It belongs after the last text is built, since packing that band breaks its layout in the
// texture.
void field_text_upload_immediate_cache() {
    const int used = kImmediateLine - scratch().remaining_width;
    // Leaves a margin past the text: 52 used pixels give 14 words, and an empty line still gives
    // 1.
    int n = (used + used % kPixelsPerWord + 5) / kPixelsPerWord;
    const int full = n / kTextureWords;
    if (full > 0) {
        const int rows = std::min(kImmediateLineHeight * full, kFieldTextTextureRows);
        upload_texels({kTextureVideoX, kTextureVideoY, kTextureWords, static_cast<int16_t>(rows)}, texture_row(0));
        n %= kTextureWords;
    }
    if (n > 0 && full < kImmediateBands) {
        // The band's rows are packed in place, row k's first n words right after row k - 1's.
        uint8_t *band = texture_row(kImmediateLineHeight * full);
        // Rows go from the top down because each moves to a lower address, over rows already
        // packed: with 14 words, row 1 goes to byte 28 and row 11 to byte 308. Source and target
        // can overlap, hence memmove.
        for (int k = 1; k < kImmediateLineHeight; ++k) {
            std::memmove(band + 2 * n * k, band + kFieldTextTextureRowBytes * k, 2 * n);
        }
        upload_texels({kTextureVideoX, static_cast<int16_t>(kTextureVideoY + kImmediateLineHeight * full),
                       static_cast<int16_t>(n), kImmediateLineHeight},
                      band);
    }
}

// Builds the text alone on a fresh scratch line, copies it to its strip in video memory and draws
// it as a scaled, slanted quad. Returns the place after the last quad written.
POLY_FT4 *field_text_draw_scaled_quad_unchecked(POLY_FT4 *quad, OT_TYPE *entry, const uint8_t *text, int32_t style,
                                                int32_t x, int32_t y, int32_t flags, int32_t scratch_row,
                                                int32_t x_scale, int32_t y_scale, int32_t slant,
                                                int32_t add_fade_copy) {
    field_text_reset_scratch();
    SPRT sprites[kImmediateBands + 1]{};
    const int32_t count = field_text_build_sprites(sprites, text, style);
    field_text_upload_immediate_cache();
    // A text that is empty or needs a second band is not drawn, and the cursor comes back unmoved.
    if (count != 1) {
        return quad;
    }
    const SPRT &sprite = sprites[0];
    const int16_t strip_y = static_cast<int16_t>(kDuelRowHeight * scratch_row);
    // The strip is emptied first, or the end of a longer earlier text would show beside a shorter
    // one.
    fill_video({kDuelVideoX, strip_y, kTextureWords, kDuelRowHeight});
    wait_video();
    copy_video({static_cast<int16_t>(kTextureVideoX + sprite.u0 / kPixelsPerWord),
                static_cast<int16_t>(kTextureVideoY - kTexturePageV + sprite.v0),
                static_cast<int16_t>(sprite.w / kPixelsPerWord), sprite.h},
               kDuelVideoX, strip_y);
    const int32_t w = sprite.w;
    const int32_t h = sprite.h;
    // For a 52-pixel text at scale 512, right alignment moves x by 104 and centring by 52.
    if ((flags & kAlignMask) == 1) {
        x -= x_scale * w / 256;
    } else if ((flags & kAlignMask) == 2) {
        x -= x_scale * (w / 2) / 256;
    }
    const auto place = [&](POLY_FT4 *p, int32_t dx, int32_t dy, uint8_t shade) {
        SetPolyFT4(p);
        p->code = kQuadCode;
        p->r0 = p->g0 = p->b0 = shade;
        const int32_t left = x + dx;
        const int32_t top = y + dy;
        // The slant moves just the lower edge sideways, and it grows with the horizontal scale.
        const int32_t lower_left = left + x_scale * slant / 256;
        const int32_t bottom = top + y_scale * (h - 1) / 256;
        p->x0 = static_cast<int16_t>(left);
        p->y0 = static_cast<int16_t>(top);
        p->x1 = static_cast<int16_t>(left + x_scale * w / 256);
        p->y1 = static_cast<int16_t>(top);
        p->x2 = static_cast<int16_t>(lower_left);
        p->y2 = static_cast<int16_t>(bottom);
        p->x3 = static_cast<int16_t>(lower_left + x_scale * w / 256);
        p->y3 = static_cast<int16_t>(bottom);
        p->u0 = p->u2 = 0;
        p->u1 = p->u3 = static_cast<uint8_t>(w + 1);
        p->v0 = p->v1 = static_cast<uint8_t>(strip_y);
        p->v2 = p->v3 = static_cast<uint8_t>(strip_y + h - 1);
        p->clut = sprite.clut;
        p->tpage = kDuelTexturePage;
        AddPrim(entry, p);
    };
    // AddPrim puts each primitive in front of those already in the entry, so the black copies
    // added later are drawn first and lie behind the text.
    place(quad, 0, 0, kShade);
    // The text's own quad gets the fade copy, the outline copies do not; this has to come before
    // the cursor moves on.
    if (add_fade_copy != 0) {
        field_add_fade_prim(quad, 0);
    }
    ++quad;
    if ((flags & kOutlineFlag) != 0) {
        constexpr int32_t kOffsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &offset : kOffsets) {
            place(quad++, offset[0], offset[1], 0);
        }
    }
    return quad;
}

// Checks the arguments and the room before handing over to the unchecked version, which reads the
// text and writes the quads without tests of its own.
POLY_FT4 *field_text_draw_scaled_quad(POLY_FT4 *quad, OT_TYPE *entry, const uint8_t *text, int32_t style, int32_t x,
                                      int32_t y, int32_t flags, int32_t scratch_row, int32_t x_scale,
                                      int32_t y_scale, int32_t slant, int32_t add_fade_copy) {
    const auto fits16 = [](int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
    const auto scale_ok = [](int32_t s) { return s >= -kLargestScale && s <= kLargestScale; };
    if (!fits16(slant) || !fits16(x) || !fits16(y) || text == nullptr || scratch_row < 0 || scratch_row >= kDuelRows ||
        !scale_ok(x_scale) || !scale_ok(y_scale)) {
        kesh_native_field_fail("invalid duel text geometry/string");
    }
    // The quads go into one frame half's primitive area, which the workspace names.
    const size_t room = primitive_room(reinterpret_cast<const uint8_t *>(quad));
    // No room at all is reported as a cursor outside the render half, apart from the case below
    // where some room is left but too little.
    if (room == 0 || entry == nullptr) {
        kesh_native_field_fail("duel text cursor/tag outside render half");
    }
    const size_t needed = (flags & kOutlineFlag) != 0 ? kOutlinedQuadRoom : kQuadRoom;
    if (room < needed) {
        kesh_native_field_fail("duel text primitive arena exhausted");
    }
    return field_text_draw_scaled_quad_unchecked(quad, entry, text, style, x, y, flags, scratch_row, x_scale, y_scale,
                                                 slant, add_fade_copy);
}
