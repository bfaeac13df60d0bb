// The workshop lists' drawing: the window panel with its frame and corners, the list's scroll markers and
// bar, its three kinds of rows with their cursor and pick bars, the pet and golem portraits, the logic-block
// icons, what the title, description, header and dialog windows say, and the two uploads. A frame's packets
// go into the workshop's own buffer for the half being built; the portraits, glyphs and shapes are the
// image's and the saved game's, so every index into them is checked first.
#include <algorithm>
#include <span>

#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/common/screen_fade_kit.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/gosub/gosub_state.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/core/little_endian.h"
#include "src/gpu/graphics_boundary.h"

// Builds one frame of the workshop windows as GPU packets, written through a cursor and linked
// into a single ordering-table entry. Drawing functions take the cursor and hand it back, advanced
// past what they wrote or unchanged when nothing fitted or the input was refused. AddPrim puts a
// packet at the head of its entry, so the GPU runs packets in the reverse of the order they are
// linked here: texture pages, clip areas and backgrounds are linked after the things that need
// them. gosub_begin_packets must run before a frame's first packet, because it chooses the buffer
// half that later bounds checks use and restarts the portrait slots.
uint8_t g_gosub_item_colors[kGosubItemKinds];

namespace {

// The GPU multiplies a texel by its packet colour with 128 meaning unchanged, so sprites drawn
// with this keep the texture's own brightness.
constexpr uint8_t kNeutral = 128;
constexpr uint8_t kOpaqueSprite = 0x64;
// A palette word holds the VRAM row in its upper bits and x / 16 in its low six: 0x7C80 is row
// 498, x 0, the place where kUiImage and the portraits put their palettes.
constexpr uint16_t kPaletteRow = 0x7C80;
constexpr uint16_t kPaletteMask = 63;
constexpr uint16_t kFontPalette = 0x3FD5;  // the font block's palette at (336, 255)
constexpr int kGlyphPage = 0x05;
// The same texture page as kGlyphPage, x 320 and y 0, with blend mode 2: the packet's colour is
// subtracted from the background.
constexpr int kSubtractivePage = 0x45;
constexpr int32_t kCornerSize = 8;
constexpr int32_t kPlateMetrics = 19;  // the plate of block id n is metric 19 + n
constexpr int32_t kPlatePalette = 9;
// Five portraits of 48 texels take 240 of a texture page's 256 columns, so a sixth would not fit
// beside them.
constexpr int32_t kPortraitSlots = 5;
constexpr int32_t kPortraitSide = 48;
constexpr size_t kPortraitPaletteBytes = 32;
// 48 by 48 texels at four bits each: 48 * 48 / 2 = 1152.
constexpr size_t kPortraitPixelBytes = 1152;
// The palette's 32 bytes run from offset - 4 up to the pixels. With an offset of 1000, the palette
// is bytes 996 to 1027 and the pixels start at 1028.
constexpr int32_t kPortraitPixelsAfter = 28;  // the pixels' start after a portrait's offset
constexpr int32_t kPortraitPaletteBefore = 4;
constexpr int32_t kLowerHalfTop = 240;
// Two lines below the 8 where the upper half's drawing area starts; the lower half uses 240 + 2 in
// the same way.
constexpr int32_t kInteriorTop = 10;
constexpr int32_t kUiWeaponLabel = 21;
constexpr int32_t kUiArmorLabel = 22;
constexpr int32_t kUiInstrumentLabel = 23;
constexpr int32_t kBarFrameGap = 3;
constexpr int32_t kBarFrameWidth = 10;
constexpr int32_t kMarkerInset = 16;
constexpr int32_t kHatchMessages = GOSUB_MSG_HATCH_ANY_TIME;
constexpr TimUploadDestination kUiImage = {320, 0, 0, 498};

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};

// One buffer for each half of the double-buffered display, so that filling one leaves the other
// half's packets untouched.
alignas(8) uint8_t s_packets[2][kGosubPacketBytes];
uint8_t *s_begin = s_packets[0];
uint8_t *s_cursor = s_packets[0];
// The most bytes used in one half so far. It is kept across frames and not lowered by
// gosub_begin_packets.
size_t s_high_water = 0;
// Counts the companion rows drawn this frame; the count before each row is its portrait's slot in
// VRAM.
int32_t s_portraits_drawn = 0;

const uint8_t *packets_end() { return s_begin + kGosubPacketBytes; }

// Reserves room for one packet and moves the cursor past it. A null cursor, or one outside the
// current half, gives null, and so does a full buffer; callers then skip the packet and carry on,
// so a crowded frame loses shapes instead of writing past the end.
template <typename Packet>
Packet *take(uint8_t *&cursor) {
    if (cursor == nullptr || cursor < s_begin || cursor > packets_end()) {
        return nullptr;
    }
    Packet *p = screen_take_packet<Packet>(cursor, packets_end());
    s_high_water = std::max(s_high_water, static_cast<size_t>(cursor - s_begin));
    return p;
}

// The mask keeps a palette number from spilling into the row bits. Palette 9 gives 0x7C89, which
// is x 144 on row 498.
uint16_t palette_word(int32_t palette) { return static_cast<uint16_t>(kPaletteRow | (palette & kPaletteMask)); }

// Links a packet that selects the texture page and blend mode. It must be linked after the
// primitives that depend on it, since it then runs before them.
uint8_t *link_mode(uint8_t *cursor, OT_TYPE *entry, int page) {
    if (DR_TPAGE *mode = take<DR_TPAGE>(cursor)) {
        SetDrawTPage(mode, 0, 0, page);
        AddPrim(entry, mode);
    }
    return cursor;
}

// A SPRT carries its palette but no texture page, so the caller has to follow its sprites with
// link_mode or gosub_finish_glyph_run.
uint8_t *sprite(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t u, uint32_t v,
                uint16_t clut) {
    if (SPRT *s = take<SPRT>(cursor)) {
        SetSprt(s);
        s->code = kOpaqueSprite;
        s->r0 = s->g0 = s->b0 = kNeutral;
        s->x0 = static_cast<int16_t>(x);
        s->y0 = static_cast<int16_t>(y);
        s->w = static_cast<int16_t>(w);
        s->h = static_cast<int16_t>(h);
        s->u0 = static_cast<uint8_t>(u);
        s->v0 = static_cast<uint8_t>(v);
        s->clut = clut;
        AddPrim(entry, s);
    }
    return cursor;
}

uint8_t *line(uint8_t *cursor, OT_TYPE *entry, Rgb c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (LINE_F2 *l = take<LINE_F2>(cursor)) {
        SetLineF2(l);
        l->r0 = c.r;
        l->g0 = c.g;
        l->b0 = c.b;
        l->x0 = static_cast<int16_t>(x0);
        l->y0 = static_cast<int16_t>(y0);
        l->x1 = static_cast<int16_t>(x1);
        l->y1 = static_cast<int16_t>(y1);
        AddPrim(entry, l);
    }
    return cursor;
}

// A semi-transparent tile names no blend mode of its own; it uses whichever one is in force when
// the GPU reaches it.
uint8_t *tile(uint8_t *cursor, OT_TYPE *entry, Rgb c, bool semi, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (TILE *t = take<TILE>(cursor)) {
        SetTile(t);
        SetSemiTrans(t, semi ? 1 : 0);
        t->r0 = c.r;
        t->g0 = c.g;
        t->b0 = c.b;
        t->x0 = static_cast<int16_t>(x);
        t->y0 = static_cast<int16_t>(y);
        t->w = static_cast<int16_t>(w);
        t->h = static_cast<int16_t>(h);
        AddPrim(entry, t);
    }
    return cursor;
}

// Null for a glyph outside the table, which callers take as nothing to draw. Glyph and block
// numbers come from shape tables and rows, so they are tested here before they index anything.
const GolemGlyphMetric *metric(int32_t glyph) {
    if (glyph < 0 || glyph >= static_cast<int32_t>(kGolemGlyphMetrics)) {
        return nullptr;
    }
    return &g_gosub_glyph_metrics[glyph];
}

// The field's text drawing writes a text's packets without looking for the end of a screen's own buffer:
// a text is drawn only while its most bytes fit.
bool text_fits(const uint8_t *cursor) {
    return cursor != nullptr && cursor >= s_begin && cursor <= packets_end() &&
           static_cast<size_t>(packets_end() - cursor) >= kFieldMostTextBytes;
}

// Text drawing moves the cursor without going through take, so the high-water mark is brought up
// to date here.
uint8_t *after_text(uint8_t *cursor) {
    s_high_water = std::max(s_high_water, static_cast<size_t>(cursor - s_begin));
    return cursor;
}

uint8_t *number(uint8_t *cursor, OT_TYPE *entry, int32_t value, int32_t colour, int32_t x, int32_t y, int32_t flags) {
    if (!text_fits(cursor)) {
        return cursor;
    }
    return after_text(hd_text_number(entry, cursor, packets_end(), value, colour, x, y, flags));
}

// The row under the cursor, or null when the list is empty or the cursor lies outside the filled
// rows. The count is capped at the array's size as well.
const GosubListRow *cursor_row() {
    if (g_gosub_cursor_row < 0 || g_gosub_cursor_row >= std::min(g_gosub_row_count, kGosubRows)) {
        return nullptr;
    }
    return &g_gosub_rows[g_gosub_cursor_row];
}

// Subtracting xo and yo cancels the shift of a window that is still opening or closing, so the
// text stays in place on the screen while the frame grows around it. The other row kinds do the
// same.
uint8_t *plain_row(uint8_t *cursor, OT_TYPE *entry, const GosubListRow &row, int32_t i, int32_t xo, int32_t yo) {
    const int32_t y = i * g_gosub_row_height - (g_gosub_scroll_y + yo) + 2;
    // Rows wholly above or below the window are skipped to save packets; a row showing in part is
    // drawn and the window's clip area cuts it.
    if (y <= -g_gosub_row_height || y >= g_gosub_window_height) {
        return cursor;
    }
    cursor = gosub_draw_text(cursor, entry, row.name, row.text_color, 12 - xo, y, kFieldTextLeft);
    // A negative value means the row has no number to show.
    if (row.value >= 0) {
        cursor = number(cursor, entry, row.value, row.text_color, g_gosub_window_width - xo - 12, y, kFieldTextRight);
    }
    return cursor;
}

uint8_t *block_row(uint8_t *cursor, OT_TYPE *entry, const GosubListRow &row, int32_t i, int32_t xo, int32_t yo) {
    // These rows are always 32 lines apart, while the cursor bar and the scrolling go by
    // g_gosub_row_height, so a list of blocks needs that set to 32 for the bars to line up.
    const int32_t y = 32 * i - yo - g_gosub_scroll_y;
    if (y < -31 || y >= g_gosub_window_height) {
        return cursor;
    }
    cursor = gosub_draw_composite_icon(cursor, entry, 12 - xo, y, row.detail_group, row.detail_variant);
    cursor = gosub_draw_text(cursor, entry, row.name, row.text_color, 76 - xo, y + 8, kFieldTextLeft);
    if (row.flags & kGosubRowInUse) {
        cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_IN_USE), row.text_color, 272 - xo, y + 8,
                                 kFieldTextRight);
    }
    return cursor;
}

uint8_t *companion_row(uint8_t *cursor, OT_TYPE *entry, const GosubListRow &row, int32_t i, int32_t xo, int32_t yo) {
    // The pitch is fixed at 48, the portrait's height, and g_gosub_row_height has to match it as
    // with the block rows.
    const int32_t y = 48 * i - yo - g_gosub_scroll_y;
    if (y < -47 || y >= g_gosub_window_height) {
        return cursor;
    }
    const int32_t c = row.text_color;
    // The slot is counted after the visibility test, so rows scrolled out of sight use none of the
    // five. A portrait that cannot be drawn still uses up its slot.
    cursor = gosub_draw_portrait(cursor, entry, row, -xo, y, s_portraits_drawn++);
    cursor = gosub_draw_text(cursor, entry, row.name, c, 48 - xo, y, kFieldTextLeft);
    const bool pet = (row.flags & kGosubRowPet) != 0;
    const bool egg = (row.flags & kGosubRowEgg) != 0;
    // detail_variant has two meanings: for an egg it is added to the first hatching message's
    // number, and for a hatched pet it is the level, read as a signed byte.
    if (pet && egg) {
        cursor = gosub_draw_text(cursor, entry, gosub_message(kHatchMessages + row.detail_variant), c, 48 - xo, y + 16,
                                 kFieldTextLeft);
    } else if (pet) {
        cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_LEVEL), c, 48 - xo, y + 16, kFieldTextLeft);
        cursor = number(cursor, entry, static_cast<int8_t>(row.detail_variant), c, 84 - xo, y + 16, kFieldTextLeft);
        cursor = gosub_draw_text(cursor, entry, gosub_text(GOSUB_TEXT_PET_SPECIES, row.detail_id), c, 132 - xo, y + 16,
                                 kFieldTextLeft);
    } else {
        cursor = gosub_draw_text(cursor, entry, gosub_text(GOSUB_TEXT_GOLEM_TYPES, row.detail_id), c, 48 - xo, y + 16,
                                 kFieldTextLeft);
    }
    cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_HP), c, 48 - xo, y + 32, kFieldTextLeft);
    cursor = number(cursor, entry, row.secondary_value, c, 84 - xo, y + 32, kFieldTextLeft);
    cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_ATTACK_POWER), c, 120 - xo, y + 32, kFieldTextLeft);
    cursor = number(cursor, entry, row.primary_value, c, 156 - xo, y + 32, kFieldTextLeft);
    int32_t status = -1;
    // One status at most is shown, the first that applies: being on the field comes before being
    // an egg, and that before grazing.
    if (row.detail_group != 0) {
        status = GOSUB_MSG_ON_FIELD;
    } else if (egg) {
        status = GOSUB_MSG_MONSTER_EGG;
    } else if (row.flags & kGosubRowGrazing) {
        status = GOSUB_MSG_GRAZING;
    }
    if (status >= 0) {
        cursor = gosub_draw_text(cursor, entry, gosub_message(status), c, g_gosub_window_width - 12 - xo, y + 32,
                                 kFieldTextRight);
    }
    return cursor;
}

uint8_t *choice(uint8_t *cursor, OT_TYPE *entry, int32_t message, bool chosen, int32_t x, int32_t y, int32_t flags) {
    return gosub_draw_text(cursor, entry, gosub_message(message), chosen ? kGosubColourNormal : kGosubColourDim, x, y,
                           flags);
}

}  // namespace

// Starts a frame's packets over at the beginning of the chosen half, overwriting what was there.
// The GPU must therefore have finished with that half's previous list.
void gosub_begin_packets(int32_t half) {
    s_begin = s_packets[half != 0 ? 1 : 0];
    s_cursor = s_begin;
    s_portraits_drawn = 0;
}

uint8_t *gosub_packet_cursor() { return s_cursor; }

void gosub_set_packet_cursor(uint8_t *cursor) { s_cursor = cursor; }

size_t gosub_packet_high_water() { return s_high_water; }

// Text that might not fit in the rest of the half is left out whole, and the cursor comes back
// unchanged.
uint8_t *gosub_draw_text(uint8_t *cursor, OT_TYPE *entry, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                         int32_t flags) {
    if (!text_fits(cursor)) {
        return cursor;
    }
    return after_text(hd_text_draw(cursor, packets_end(), entry, text, colour, x, y, flags));
}

// Links a change of drawing area and offset. It takes effect for the packets linked before it, up
// to the next environment the GPU meets.
uint8_t *gosub_link_environment(uint8_t *cursor, OT_TYPE *entry, const DRAWENV &environment) {
    if (DR_ENV *e = take<DR_ENV>(cursor)) {
        SetDrawEnv(e, &environment);
        AddPrim(entry, e);
    }
    return cursor;
}

// Call this after the window's contents have been linked. The GPU then runs it from the bottom up:
// the subtractive mode, the darkening tile, the edges, the corners, and last the interior's
// environment, which clips the contents and makes their coordinates relative to the window.
uint8_t *gosub_emit_panel(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t half) {
    DRAWENV interior{};
    const int32_t top = half != 0 ? kLowerHalfTop + 2 : kInteriorTop;
    // The interior is inset by two on each side. In the first steps of a transition a window can
    // be narrower than four, so the size is held at zero or more.
    kesh_graphics_default_drawing(&interior, x + 2, y + top, std::max(width - 4, 0), std::max(height - 4, 0));
    cursor = gosub_link_environment(cursor, entry, interior);
    cursor = gosub_emit_panel_corners(cursor, entry, x, y, width, height);
    const int32_t r = x + width;
    const int32_t b = y + height;
    // The edges stop four short of each end to leave room for the corner sprites. White is the
    // edge itself; the black lines run one pixel inside and one pixel outside it.
    cursor = line(cursor, entry, kWhite, x + 4, y, r - 4, y);
    cursor = line(cursor, entry, kWhite, r, y + 4, r, b - 4);
    cursor = line(cursor, entry, kWhite, r - 4, b, x + 4, b);
    cursor = line(cursor, entry, kWhite, x, y + 4, x, b - 4);
    cursor = line(cursor, entry, kBlack, x + 5, y + 1, r - 5, y + 1);
    cursor = line(cursor, entry, kBlack, r - 1, y + 5, r - 1, b - 5);
    cursor = line(cursor, entry, kBlack, r - 5, b - 1, x + 5, b - 1);
    cursor = line(cursor, entry, kBlack, x + 1, y + 5, x + 1, b - 5);
    cursor = line(cursor, entry, kBlack, x + 3, y - 1, r - 3, y - 1);
    cursor = line(cursor, entry, kBlack, r + 1, y + 3, r + 1, b - 3);
    cursor = line(cursor, entry, kBlack, r - 3, b + 1, x + 3, b + 1);
    cursor = line(cursor, entry, kBlack, x - 1, y + 3, x - 1, b - 3);
    // Subtracting 192 from each channel darkens what lies behind the window: a channel at 200
    // drops to about 8, and anything under 192 goes to black.
    cursor = tile(cursor, entry, {192, 192, 192}, true, x, y, width, height);
    return link_mode(cursor, entry, kSubtractivePage);
}

uint8_t *gosub_emit_panel_corners(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t width,
                                  int32_t height) {
    struct Corner {
        int32_t x, y;
        uint32_t u, v;
    };
    // The corners are 8 by 8 pieces at v 240 and 248 of the glyph page, which is where
    // gosub_upload_font_texture puts its pixels. They reach two pixels outside the edge.
    const Corner corners[] = {{x - 2, y - 2, 0, 240},
                              {x + width - 5, y - 2, 8, 240},
                              {x - 2, y + height - 5, 0, 248},
                              {x + width - 5, y + height - 5, 8, 248}};
    for (const Corner &c : corners) {
        cursor = sprite(cursor, entry, c.x, c.y, kCornerSize, kCornerSize, c.u, c.v, kFontPalette);
    }
    return link_mode(cursor, entry, kGlyphPage);
}

uint8_t *gosub_emit_panel_outline(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t width,
                                  int32_t height, uint32_t colour) {
    // The colour is packed with red in the low byte, so 0x0000FF is pure red.
    const Rgb c = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)};
    const int32_t r = x + width;
    const int32_t b = y + height;
    cursor = line(cursor, entry, c, x + 4, y, r - 4, y);
    cursor = line(cursor, entry, c, r, y + 4, r, b - 4);
    cursor = line(cursor, entry, c, r - 4, b, x + 4, b);
    return line(cursor, entry, c, x, y + 4, x, b - 4);
}

// Draws a small arrowhead with a pulsing outline. Direction 0 points down, with the tip at y + 8
// and the base at y - 4; other values mirror it upwards.
uint8_t *gosub_emit_scroll_marker(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t direction) {
    const bool down = direction == 0;
    const int32_t t = down ? y + 8 : y - 8;
    const int32_t b = down ? y - 4 : y + 4;
    const uint32_t counter = static_cast<uint32_t>(g_frame_counter);
    // Inverting the counter on alternate runs of 16 frames makes the grey rise and fall without a
    // jump. It climbs from 112 at counter 16 to 172 at 31, holds 172 at 32 and is back at 112 by
    // 47.
    const uint32_t c = (counter & 0x10) != 0 ? counter : ~counter;
    const auto grey = static_cast<uint8_t>(112 + 4 * (c & 15));
    if (LINE_F4 *l = take<LINE_F4>(cursor)) {
        SetLineF4(l);
        l->r0 = l->g0 = l->b0 = grey;
        l->x0 = static_cast<int16_t>(x);
        l->y0 = static_cast<int16_t>(t);
        l->x1 = static_cast<int16_t>(x - 6);
        l->y1 = static_cast<int16_t>(b);
        l->x2 = static_cast<int16_t>(x + 6);
        l->y2 = static_cast<int16_t>(b);
        l->x3 = static_cast<int16_t>(x);
        l->y3 = static_cast<int16_t>(t);
        AddPrim(entry, l);
    }
    // The black filling is linked after the outline, so it is drawn first and the outline stays
    // visible on top.
    if (POLY_F3 *p = take<POLY_F3>(cursor)) {
        SetPolyF3(p);
        p->r0 = p->g0 = p->b0 = 0;
        p->x0 = static_cast<int16_t>(x);
        p->y0 = static_cast<int16_t>(t);
        p->x1 = static_cast<int16_t>(x - 6);
        p->y1 = static_cast<int16_t>(b);
        p->x2 = static_cast<int16_t>(x + 6);
        p->y2 = static_cast<int16_t>(b);
        AddPrim(entry, p);
    }
    return cursor;
}

uint8_t *gosub_draw_list_decorations(uint8_t *cursor, OT_TYPE *entry, const GosubElement &list, int32_t half) {
    const int32_t h = list.height;
    const int32_t rows = g_gosub_row_count;
    // The lower marker shows while rows remain below the window, the upper one as soon as the list
    // has moved from its top.
    if (g_gosub_scroll_y + h < g_gosub_row_height * rows) {
        cursor = gosub_emit_scroll_marker(cursor, entry, list.x + list.width - kMarkerInset, list.y + h, 0);
    }
    if (g_gosub_scroll_y != 0) {
        cursor = gosub_emit_scroll_marker(cursor, entry, list.x + list.width - kMarkerInset, list.y, 1);
    }
    // Both values are divisors below, so an empty list or an unset row height gets no bar.
    if (rows <= 0 || g_gosub_row_height <= 0) {
        return cursor;
    }
    // The bar's share of the track is the share of rows that fit the window. With a height of 160,
    // rows of 16 and 40 rows, 10 fit and the bar is 10 * 160 / 40 = 40 long; at a scroll of 160
    // its top is also at 40.
    int32_t bar = (h / g_gosub_row_height) * h / rows;
    // A list that fits the window would give a bar longer than the track, and one almost as long
    // as the track is rounded up to fill it.
    if (bar >= h - 2) {
        bar = h;
    }
    const int32_t top = (g_gosub_scroll_y / g_gosub_row_height) * h / rows;
    // The bar's position is relative to the inside of its own frame, because the panel linked next
    // sets the drawing offset.
    cursor = tile(cursor, entry, {0, 255, 255}, false, 1, top, 6, bar);
    return gosub_emit_panel(cursor, entry, list.x + list.width + kBarFrameGap, list.y, kBarFrameWidth, h, half);
}

// The row's value doubles as its kind: two special values select the block and companion layouts,
// and the rest are plain rows.
uint8_t *gosub_draw_item_list(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    const int32_t n = std::min(g_gosub_row_count, kGosubRows);
    for (int32_t i = 0; i < n; ++i) {
        const GosubListRow &row = g_gosub_rows[i];
        if (row.value == kGosubRowLogicBlock) {
            cursor = block_row(cursor, entry, row, i, x_offset, y_offset);
        } else if (row.value == kGosubRowCompanion) {
            cursor = companion_row(cursor, entry, row, i, x_offset, y_offset);
        } else {
            cursor = plain_row(cursor, entry, row, i, x_offset, y_offset);
        }
    }
    const auto bar_at = [&](int32_t row) { return row * g_gosub_row_height - (g_gosub_scroll_y + y_offset); };
    // The bars are linked after the rows and so are drawn beneath the text. They are one line
    // shorter than a row, which leaves a gap between neighbours.
    cursor = tile(cursor, entry, {240, 128, 240}, true, 1, bar_at(g_gosub_cursor_row), g_gosub_window_width,
                  g_gosub_row_height - 1);
    const int32_t picked = std::min<int32_t>(g_gosub_selection_count, kGosubMostPicks);
    for (int32_t i = 0; i < picked; ++i) {
        cursor = tile(cursor, entry, {128, 128, 128}, true, 1, bar_at(g_gosub_selected_rows[i]), g_gosub_window_width,
                      g_gosub_row_height - 1);
    }
    return cursor;
}

uint8_t *gosub_draw_title(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    if (g_gosub_title_text == nullptr) {
        return cursor;
    }
    return gosub_draw_text(cursor, entry, g_gosub_title_text, kGosubColourNormal, 132 - x_offset, 2 - y_offset,
                           kFieldTextCentred);
}

// The description goes on the first line; the equipment figures, when switched on, go on the
// second.
uint8_t *gosub_draw_row_description(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    const GosubListRow *row = cursor_row();
    if (row == nullptr) {
        return cursor;
    }
    cursor = gosub_draw_text(cursor, entry, row->desc, kGosubColourNormal, 132 - x_offset, 2 - y_offset,
                             kFieldTextCentred);
    if (g_gosub_show_row_details != 0) {
        cursor = gosub_draw_equipment_details(cursor, entry, x_offset, y_offset);
    }
    return cursor;
}

uint8_t *gosub_draw_golem_parts_header(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_SELECT_GOLEM_PARTS), kGosubColourNormal,
                             132 - x_offset, 2 - y_offset, kFieldTextCentred);
    return gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_PRESS_START_TO_SELECT), kGosubColourNormal,
                           132 - x_offset, 18 - y_offset, kFieldTextCentred);
}

uint8_t *gosub_draw_block_components_header(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_CHOOSE_BLOCK_COMPONENTS), kGosubColourNormal,
                             132 - x_offset, 2 - y_offset, kFieldTextCentred);
    if (g_gosub_show_row_details != 0) {
        cursor = gosub_draw_equipment_details(cursor, entry, x_offset, y_offset);
    }
    return cursor;
}

// Draws the second line for the row under the cursor, laid out by its equipment kind. Kinds other
// than 0 and 1 are shown as instruments.
uint8_t *gosub_draw_equipment_details(uint8_t *cursor, OT_TYPE *entry, int32_t x_offset, int32_t y_offset) {
    const GosubListRow *row = cursor_row();
    if (row == nullptr) {
        return cursor;
    }
    const int32_t y = 18 - y_offset;
    const int32_t c = kGosubColourNormal;
    switch (row->equipment_kind) {
    case 0:
        cursor = gosub_draw_text(cursor, entry, gosub_field_ui_text(kUiWeaponLabel), c, 16 - x_offset, y, kFieldTextLeft);
        return number(cursor, entry, row->primary_value, c, 64 - x_offset, y, kFieldTextLeft);
    case 1: {
        // Armour shows one figure, the sum of its stats: 3, 5 and 2 would show as 10.
        int32_t sum = 0;
        for (uint16_t v : row->stats) {
            sum += v;
        }
        cursor = gosub_draw_text(cursor, entry, gosub_field_ui_text(kUiArmorLabel), c, 16 - x_offset, y, kFieldTextLeft);
        return number(cursor, entry, sum, c, 96 - x_offset, y, kFieldTextLeft);
    }
    default:
        cursor = gosub_draw_text(cursor, entry, gosub_field_ui_text(kUiInstrumentLabel), c, 16 - x_offset, y,
                                 kFieldTextLeft);
        cursor = number(cursor, entry, row->primary_value, c, 48 - x_offset, y, kFieldTextLeft);
        // For an instrument the first stat is not an amount but the number of its spell's text.
        return gosub_draw_text(cursor, entry, gosub_text(GOSUB_TEXT_INSTRUMENT_SPELLS, row->stats[0]), c, 96 - x_offset, y,
                               kFieldTextLeft);
    }
}

uint8_t *gosub_draw_message_dialog(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    if (g_gosub_dialog_text == nullptr) {
        return cursor;
    }
    return gosub_draw_text(cursor, entry, g_gosub_dialog_text, kGosubColourNormal, 128 - x_offset, 2 - y_offset,
                           kFieldTextCentred);
}

uint8_t *gosub_draw_confirmation_prompt(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    // The choice is a running counter, not 0 or 1, so its remainder picks the answer: even is yes,
    // odd is no.
    const bool yes = g_gosub_dialog_choice % 2 == 0;
    cursor = gosub_draw_text(cursor, entry, gosub_message(GOSUB_MSG_IS_THIS_OKAY), kGosubColourNormal, 128 - x_offset,
                             2 - y_offset, kFieldTextCentred);
    cursor = choice(cursor, entry, GOSUB_MSG_YES, yes, 120 - x_offset, 18 - y_offset, kFieldTextRight);
    return choice(cursor, entry, GOSUB_MSG_NO, !yes, 136 - x_offset, 18 - y_offset, kFieldTextLeft);
}

uint8_t *gosub_draw_block_action_dialog(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    const bool sort = g_gosub_dialog_choice % 2 == 0;
    cursor = choice(cursor, entry, GOSUB_MSG_SORT, sort, 64 - x_offset, 2 - y_offset, kFieldTextCentred);
    return choice(cursor, entry, GOSUB_MSG_DISCARD, !sort, 64 - x_offset, 18 - y_offset, kFieldTextCentred);
}

uint8_t *gosub_draw_sort_dialog(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    for (int32_t i = 0; i < 3; ++i) {
        // The three sort messages have to be consecutive, since the line's number is added to the
        // first one.
        cursor = choice(cursor, entry, GOSUB_MSG_SORT_BY_TYPE + i, i == g_gosub_dialog_choice % 3, 64 - x_offset,
                        16 * i + 2 - y_offset, kFieldTextCentred);
    }
    return cursor;
}

// Uploads a companion's portrait to VRAM and links a sprite that shows it. The picture is loaded
// again each frame it is visible, because slots belong to positions on the screen and not to
// companions.
uint8_t *gosub_draw_portrait(uint8_t *cursor, OT_TYPE *entry, const GosubListRow &row, int32_t x, int32_t y,
                             int32_t slot) {
    if (slot < 0 || slot >= kPortraitSlots) {
        return cursor;
    }
    // Pets use the archive's entries from 0 on, and golems start at entry 65.
    const int32_t portrait = (row.flags & kGosubRowPet) != 0 ? row.detail_id : row.detail_id + 65;
    // The portrait's number comes from the saved game: its offset, palette and pixels must lie in the archive.
    const size_t entry_at = 4 * static_cast<size_t>(portrait);
    if (entry_at + 4 > kGosubPortraitArchiveBytes) {
        return cursor;
    }
    // The offset is read as signed and widened to 64 bits, so that a negative or huge one fails
    // the range test below instead of wrapping round.
    const auto offset = static_cast<int64_t>(static_cast<int32_t>(kesh::le::read_u32(g_gosub_portrait_archive + entry_at)));
    const int64_t palette_at = offset - kPortraitPaletteBefore;
    const int64_t pixels_at = offset + kPortraitPixelsAfter;
    const auto size = static_cast<int64_t>(kGosubPortraitArchiveBytes);
    if (palette_at < 0 || palette_at + static_cast<int64_t>(kPortraitPaletteBytes) > size ||
        pixels_at + static_cast<int64_t>(kPortraitPixelBytes) > size) {
        return cursor;
    }
    // Frames alternate between two sets of slots, so an upload leaves the texels and palettes of
    // the frame before alone. Slot 2 at parity 1 goes to x 344, y 48, with its palette at x 112;
    // the sprite finds it at u 96, v 48 and palette 7.
    const int32_t parity = g_gosub_frame_parity & 1;
    // At four bits a texel, the 48 columns take up 12 VRAM units.
    const RECT pixels = {static_cast<int16_t>(320 + 12 * slot), static_cast<int16_t>(kPortraitSide * parity), 12, 48};
    LoadImage(&pixels, g_gosub_portrait_archive + pixels_at);
    const RECT palette = {static_cast<int16_t>(80 * parity + 16 * slot), 498, 16, 1};
    LoadImage(&palette, g_gosub_portrait_archive + palette_at);
    cursor = sprite(cursor, entry, x, y, kPortraitSide, kPortraitSide, static_cast<uint32_t>(kPortraitSide * slot),
                    static_cast<uint32_t>(kPortraitSide * parity), palette_word(5 * parity + slot));
    return gosub_finish_glyph_run(cursor, entry);
}

// Puts a block's icon together from its shape's cells in their first rotation and a plate carrying
// the block's own mark. Origins count in steps of 8 pixels and cells in steps of 16: at x 12, with
// a shape origin of 1, a cell at 1 lands on 12 + 8 + 16 = 36.
uint8_t *gosub_draw_composite_icon(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t block_id,
                                   int32_t shape) {
    if (shape < 0 || shape >= GolemShapeTable::kShapes || block_id < 0) {
        return cursor;
    }
    const GolemShape &s = g_golem_shape_table.shapes[shape];
    const GolemShapeRotation &turn = s.rotations[0];
    const int32_t ox = x + 8 * s.origin_x;
    const int32_t oy = y + 8 * s.origin_y;
    // A block id past the image's metrics has no plate.
    if (const GolemGlyphMetric *plate = metric(kPlateMetrics + block_id)) {
        cursor = sprite(cursor, entry, ox + 8 * turn.origin.x, oy + 8 * turn.origin.y, plate->width, plate->height,
                        plate->u0, plate->v0, palette_word(kPlatePalette));
    }
    int32_t palette = 0;
    const size_t icon_at = 4 * static_cast<size_t>(block_id);
    // The icon table has four bytes for each block, and the low six bits give the cells' palette.
    // A block past its end keeps palette 0.
    if (icon_at + 4 <= sizeof g_golem_logic_block_icons) {
        palette = static_cast<int32_t>(kesh::le::read_u32(g_golem_logic_block_icons + icon_at)) & kPaletteMask;
    }
    // The count comes from the table, so it is held to the number of cells a rotation has room
    // for.
    const int32_t parts = std::min<int32_t>(s.count, GolemShape::kMostCells);
    for (int32_t p = 0; p < parts; ++p) {
        const GolemShapePoint &part = turn.parts[p];
        cursor = gosub_emit_glyph(cursor, entry, part.glyph_id, ox + 16 * part.x, oy + 16 * part.y, palette);
    }
    return gosub_finish_glyph_run(cursor, entry);
}

uint8_t *gosub_emit_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph, int32_t x, int32_t y, int32_t palette) {
    const GolemGlyphMetric *m = metric(glyph);
    if (m == nullptr) {
        return cursor;
    }
    return sprite(cursor, entry, x, y, m->width, m->height, m->u0, m->v0, palette_word(palette));
}

// Called once after a run of glyphs or sprites; linked last, the page is set before the GPU draws
// any of them.
uint8_t *gosub_finish_glyph_run(uint8_t *cursor, OT_TYPE *entry) { return link_mode(cursor, entry, kGlyphPage); }

void gosub_upload_ui_image() { upload_tim_to_vram(kUiImage, std::span<const uint8_t>(g_gosub_image_archive)); }

void gosub_upload_font_texture() {
    constexpr RECT kPalette = {336, 255, 16, 1};
    constexpr RECT kPixels = {320, 240, 16, 16};
    constexpr size_t kPixelsAt = 44;
    // The block starts with its palette of 16 colours, and the pixels begin 44 bytes in. They
    // share the glyph page with the UI image, which is why panel corners and glyphs can use one
    // page setting.
    LoadImage(&kPalette, g_gosub_font_texture);
    LoadImage(&kPixels, g_gosub_font_texture + kPixelsAt);
    // Waits until both transfers are finished before returning.
    DrawSync(0);
}
