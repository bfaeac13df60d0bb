// The encyclopedia's frame: the chrome of UI sprites (or the remaster's HD pictures and words) with the fade,
// then the list of the category with its title, scroll marks, rows and highlight, or the shown page with its
// 12 lines, its picture and the page counter. Every packet comes from the frame's own arena while it fits;
// the archive's texts and the page's sections are read through bounded lookups, since both come from the disc.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/zukan/zukan.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/remaster/translations.h"

namespace {

// Ordering-table entries, the last drawn first.
constexpr size_t kFrontChromeEntry = 10;
// The fade sits between the content and the front chrome: it covers the list, the page and the
// back chrome, while the front sprites are drawn after it.
constexpr size_t kFadeEntry = 11;
constexpr size_t kListEntry = 12;
constexpr size_t kPageEntry = 13;
constexpr size_t kBackChromeEntry = 15;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kNeutral = {0x80, 0x80, 0x80};
constexpr Rgb kDimmed = {0x30, 0x30, 0x30};
constexpr Rgb kLit = {0xFF, 0xE0, 0xE0};
constexpr Rgb kScrollMark = {0x80, 0x80, 0xF0};
constexpr Rgb kHighlight = {0xF0, 0x80, 0xF0};
// The tints are the same colours as the Rgb constants packed with red in the low byte: FF, E0, E0
// becomes 0xE0E0FF.
constexpr uint32_t kNeutralTint = 0x808080;
constexpr uint32_t kDimmedTint = 0x303030;
constexpr uint32_t kLitTint = 0xE0E0FF;

// The chrome: sprites 0-5 in front of the content, 6-20 behind it; the lit arrow of each page turn.
constexpr size_t kFrontSprites = 6;
constexpr size_t kDimmedInList = 4;
constexpr size_t kSpriteLeft = 8;  // a record's x is this far left of where it is drawn
constexpr size_t kToListSprite = 5;
constexpr size_t kPreviousSprite = 0;
constexpr size_t kNextSprite = 3;
// The UI sprites whose place an HD word takes when it cannot be drawn.
constexpr size_t kWordSprites[3] = {1, 2, 5};

// Texture pages: the page image at x 320, the border image at (832, 256), the picture at (896, 256) with its
// depth in bits 7-8.
constexpr int kPageImagePage = 0x05;
constexpr int kBorderImagePage = 0x1D;
constexpr int kPicturePage = 0x1E;
constexpr int kDepthShift = 7;
// A palette id holds the row from bit 6 upwards and the column, in steps of 16 pixels, in the low
// six bits. That is why columns are masked with 63 before they are combined with a row.
constexpr uint16_t kUiPaletteRow = 498 << 6;
constexpr uint16_t kPicturePaletteRow = 494 << 6;
constexpr uint16_t kPaletteColumnMask = 63;
constexpr uint8_t kTexturedSprite = 0x64;

// HD chrome: the background, the arrows and the scroll marks, the highlight bar, and three words.
enum HdPicture { kHdBackground = 0, kHdPreviousArrow, kHdNextArrow, kHdScrollUp, kHdScrollDown, kHdHighlight };
constexpr int kHdArrowY = 213;
constexpr int kHdArrowW = 19;
constexpr int kHdArrowH = 10;
constexpr int kHdWordBaseline = 222;
constexpr int kHdAlignLeft = 0;
constexpr int kHdAlignRight = 1;

// The list: its title, scroll marks and the viewport of its rows.
constexpr int32_t kTitleColour = 10;
constexpr int32_t kTitleX = 160;
constexpr int32_t kTitleY = 34;
constexpr int32_t kTextColour = 0;
constexpr int32_t kViewportTop = 54;
constexpr int32_t kViewportRows = 128;
constexpr int32_t kViewportX = 72;
constexpr int32_t kViewportWidth = 184;
constexpr int32_t kHdViewportX = 16;
constexpr int32_t kHdViewportWidth = 288;
constexpr int32_t kRowPitch = 16;
// A 16-pixel row at -15 still shows its last line and one at 127 its first, so rows between these
// limits touch the 128-pixel viewport and the drawing area cuts them.
constexpr int32_t kFirstShownY = -15;
constexpr int32_t kLastShownY = 127;
constexpr int32_t kNameX = 102;
constexpr int32_t kHdNameX = 144;
constexpr int32_t kHdNumberX = 8;
// One row pitch above the viewport's bottom: 128 - 16 = 112.
constexpr int32_t kLowestHighlightY = 112;
constexpr int32_t kPlaceholderText = 14;  // of the field's UI texts
constexpr int16_t kMarkUp[6] = {153, 53, 160, 46, 167, 53};
constexpr int16_t kMarkDown[6] = {153, 180, 160, 187, 167, 180};
constexpr int kHdMarkX = 153, kHdMarkUpY = 47, kHdMarkDownY = 180, kHdMarkW = 13, kHdMarkH = 6;

// The page: its lines, and the counter.
constexpr int32_t kLineX = 48;
constexpr int32_t kLineIndent = 12;
constexpr int32_t kLineTop = 26;
constexpr int32_t kLinePitch = 13;
constexpr uint8_t kSpace = 32;
constexpr FieldSpritePoint kSlashAt = {262, 189};
constexpr FieldSpritePoint kShownAt = {238, 189};
constexpr FieldSpritePoint kCountAt = {270, 189};
constexpr int32_t kCounterDigits = 3;
constexpr int32_t kHdCounterX = 315;
constexpr int32_t kHdCounterY = 192;
constexpr size_t kCounterText = 16;

// Both are set at the start of each public render call. The helpers below read them, and most use
// the frame without a null check, so none may run before that.
RenderContext *s_frame = nullptr;
bool s_hd = false;

// Takes room for one packet and moves the cursor past it. It gives null when the cursor lies
// outside this frame's arena or the packet does not fit, so callers must test the result before
// they write or link.
template <typename Packet>
Packet *take(uint8_t *&cursor) {
    if (s_frame == nullptr || cursor == nullptr || cursor < s_frame->packets_begin() ||
        cursor > s_frame->packets_end()) {
        return nullptr;
    }
    return screen_take_packet<Packet>(cursor, s_frame->packets_end());
}

// Whether a text drawn by the field's font still has its most room.
bool text_fits(const uint8_t *cursor) {
    // Text is drawn only when the largest possible text would fit, so its real length need not be
    // known beforehand.
    return cursor != nullptr && static_cast<size_t>(s_frame->packets_end() - cursor) >= kFieldMostTextBytes;
}

OT_TYPE *entry(size_t e) { return &s_frame->ot[e]; }

// Skips the link header to reach the packet's first command word, which is the address the draw
// hooks are given.
uint32_t *code_of(void *packet) { return reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(packet) + PSRT_PACKET_HEADER_BYTES); }

// AddPrim puts a packet at the head of its entry, so what is linked later is drawn earlier. A
// texture page must therefore be linked after the sprites that use it.
void link_page(uint8_t *&cursor, OT_TYPE *at, int page) {
    if (DR_TPAGE *mode = take<DR_TPAGE>(cursor)) {
        SetDrawTPage(mode, 0, 0, page);
        AddPrim(at, mode);
    }
}

// Fills a sprite but does not link it. The caller does that, and can first hand the packet to a
// draw hook.
SPRT *sprite_at(uint8_t *&cursor, Rgb colour, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t u, uint32_t v,
                uint16_t clut) {
    SPRT *s = take<SPRT>(cursor);
    if (s == nullptr) {
        return nullptr;
    }
    SetSprt(s);
    s->code = kTexturedSprite;
    s->r0 = colour.r;
    s->g0 = colour.g;
    s->b0 = colour.b;
    s->x0 = static_cast<int16_t>(x);
    s->y0 = static_cast<int16_t>(y);
    s->w = static_cast<int16_t>(w);
    s->h = static_cast<int16_t>(h);
    s->u0 = static_cast<uint8_t>(u);
    s->v0 = static_cast<uint8_t>(v);
    s->clut = clut;
    return s;
}

// The environment this frame's table is drawn with: the other record's.
const DRAWENV &target_environment() {
    const int32_t other = s_frame->frame_parity == 0 ? 1 : 0;
    return g_zukan_render_buffers != nullptr ? g_zukan_render_buffers[other].draw : s_frame->draw;
}

// Sets the drawing offset and clip area for whatever was linked to this entry before the call,
// because these packets end up ahead of it.
void link_area(uint8_t *&cursor, OT_TYPE *at, const RECT &area, int16_t x, int16_t y) {
    const int16_t offset[2] = {x, y};
    if (DR_OFFSET *o = take<DR_OFFSET>(cursor)) {
        SetDrawOffset(o, offset);
        AddPrim(at, o);
    }
    if (DR_AREA *a = take<DR_AREA>(cursor)) {
        SetDrawArea(a, &area);
        AddPrim(at, a);
    }
}

// The archive's head, and a text of one of its name sections; empty where the section or text lies outside.
const uint8_t *archive_text(bool categories, int32_t index) {
    const auto *archive = kesh_native_text_zukan(g_zukan_resource_archive);
    const std::span<const uint8_t> bytes(archive, kZukanArchiveBytes);
    ZukanArchiveHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    const int32_t at = categories ? header.category_names_offset : header.entry_names_offset;
    static constexpr uint8_t kEmpty[1] = {0};
    if (at < 0 || static_cast<size_t>(at) >= bytes.size()) {
        return kEmpty;
    }
    return overlay_text(bytes.subspan(static_cast<size_t>(at)), index);
}

const uint8_t *placeholder_text() {
    const auto *table = static_cast<const uint8_t *>(kesh_native_text_field_ui(g_field_ui_text_table));
    return overlay_text({table, kFieldUiTextTableBytes}, kPlaceholderText);
}

// In the list the page-turn sprites 0-3 are dimmed and the rest stay neutral. On a page, only the
// sprite that belongs to the running transition is lit.
Rgb sprite_colour(size_t sprite) {
    if (g_zukan_view_mode == kZukanListView) {
        return sprite < kDimmedInList ? kDimmed : kNeutral;
    }
    const int32_t t = g_zukan_transition_state;
    const bool lit = (sprite == kToListSprite && t == ZUKAN_TRANSITION_TO_LIST) ||
                     (sprite == kPreviousSprite && t == ZUKAN_TRANSITION_PREVIOUS) ||
                     (sprite == kNextSprite && t == ZUKAN_TRANSITION_NEXT);
    return lit ? kLit : kNeutral;
}

void ui_sprite(uint8_t *&cursor, size_t sprite, OT_TYPE *at) {
    const ZukanUiSpriteRecord &r = g_zukan_ui_sprites[sprite];
    if (SPRT *s = sprite_at(cursor, sprite_colour(sprite), r.x + static_cast<int32_t>(kSpriteLeft), r.y,
                            static_cast<int32_t>(r.width()), static_cast<int32_t>(r.height()), r.u(), r.v(),
                            static_cast<uint16_t>(kUiPaletteRow | (r.clut_column() & kPaletteColumnMask)))) {
        // The sprite goes in first and its texture page second, so the page is set before the
        // sprite is drawn. When the sprite found no room, no page is linked either.
        AddPrim(at, s);
        link_page(cursor, at, r.image() == 0 ? kPageImagePage : kBorderImagePage);
    }
}

void hd_picture(uint8_t *&cursor, OT_TYPE *at, int picture, int x, int y, int w, int h, uint32_t tint) {
    // The sprite has no texture coordinates or palette of its own. It carries the place and size,
    // while the hook receives its command word with the picture number and tint.
    if (SPRT *s = sprite_at(cursor, kNeutral, x, y, w, h, 0, 0, 0)) {
        kesh_draw_zukan_picture(code_of(s), picture, x, y, w, h, static_cast<int>(tint));
        AddPrim(at, s);
    }
}

// An HD word; the UI sprite in its place when it cannot be drawn. Its width, 0 then.
int hd_word(uint8_t *&cursor, OT_TYPE *at, int word, int x, int align, uint32_t tint) {
    SPRT *s = take<SPRT>(cursor);
    int width = 0;
    if (s != nullptr && kesh_draw_zukan_word(code_of(s), word, x, kHdWordBaseline, align, static_cast<int>(tint),
                                             &width) != 0) {
        AddPrim(at, s);
        return width;
    }
    // The unused packet was never linked, so the cursor goes back to its start and the UI sprite
    // can take the same room.
    if (s != nullptr) {
        cursor = reinterpret_cast<uint8_t *>(s);
    }
    ui_sprite(cursor, kWordSprites[word], at);
    return 0;
}

uint32_t hd_tint(bool lit_now) {
    if (g_zukan_view_mode == kZukanListView) {
        return kDimmedTint;
    }
    return lit_now ? kLitTint : kNeutralTint;
}

void render_hd_chrome(uint8_t *&cursor) {
    const int32_t t = g_zukan_transition_state;
    const bool list = g_zukan_view_mode == kZukanListView;
    hd_picture(cursor, entry(kBackChromeEntry), kHdBackground, 0, 0, 320, 240, kNeutralTint);
    OT_TYPE *front = entry(kFrontChromeEntry);
    hd_picture(cursor, front, kHdPreviousArrow, -8, kHdArrowY, kHdArrowW, kHdArrowH,
               hd_tint(t == ZUKAN_TRANSITION_PREVIOUS));
    hd_word(cursor, front, 0, 14, kHdAlignLeft, list ? kDimmedTint : kNeutralTint);
    // The returned width places the next arrow 3 pixels behind this word, which starts at 70: a
    // width of 40 puts the arrow at 113.
    const int width = hd_word(cursor, front, 1, 70, kHdAlignLeft, list ? kDimmedTint : kNeutralTint);
    hd_picture(cursor, front, kHdNextArrow, 73 + width, kHdArrowY, kHdArrowW, kHdArrowH,
               hd_tint(t == ZUKAN_TRANSITION_NEXT));
    // The third word is not dimmed in the list, just as sprite 5, which it replaces, stays neutral
    // there.
    hd_word(cursor, front, 2, 346, kHdAlignRight,
            !list && t == ZUKAN_TRANSITION_TO_LIST ? kLitTint : kNeutralTint);
}

void scroll_mark(uint8_t *&cursor, OT_TYPE *at, const int16_t (&corners)[6]) {
    if (POLY_F3 *p = take<POLY_F3>(cursor)) {
        SetPolyF3(p);
        SetSemiTrans(p, 1);
        p->r0 = kScrollMark.r;
        p->g0 = kScrollMark.g;
        p->b0 = kScrollMark.b;
        p->x0 = corners[0];
        p->y0 = corners[1];
        p->x1 = corners[2];
        p->y1 = corners[3];
        p->x2 = corners[4];
        p->y2 = corners[5];
        AddPrim(at, p);
    }
}

void render_list(uint8_t *&cursor) {
    OT_TYPE *at = entry(kListEntry);
    // The count is clamped to the size of the row array, because the loop below indexes
    // g_zukan_list_entries with it.
    const int32_t rows = std::clamp(g_zukan_entry_count, 0, static_cast<int32_t>(kZukanListRows));
    if (text_fits(cursor)) {
        cursor = hd_text_draw(cursor, s_frame->packets_end(), at, archive_text(true, g_zukan_category), kTitleColour,
                              kTitleX, kTitleY, kFieldTextCentred);
    }
    const bool up = g_zukan_scroll_y > 0;
    // The lower mark shows while rows remain below the viewport. With 10 rows, 160 pixels high, it
    // shows at scroll 0 and is gone at 32.
    const bool down = g_zukan_scroll_y + kViewportRows < rows * kRowPitch;
    if (s_hd) {
        if (up) {
            hd_picture(cursor, at, kHdScrollUp, kHdMarkX, kHdMarkUpY, kHdMarkW, kHdMarkH, kNeutralTint);
        }
        if (down) {
            hd_picture(cursor, at, kHdScrollDown, kHdMarkX, kHdMarkDownY, kHdMarkW, kHdMarkH, kNeutralTint);
        }
    } else {
        if (up) {
            scroll_mark(cursor, at, kMarkUp);
        }
        if (down) {
            scroll_mark(cursor, at, kMarkDown);
        }
    }

    // The rows inside their viewport, drawn first; the frame's whole area is put back after them.
    const DRAWENV &env = target_environment();
    // Linked ahead of the rows, so it takes effect after them. The title and scroll marks were
    // linked earlier still and are thus drawn with the full area, outside the viewport's clip.
    link_area(cursor, at, env.clip, env.ofs[0], env.ofs[1]);
    // The highlight follows the selected row but is held inside the viewport: entry 5 at scroll 16
    // gives 80 - 16 = 64.
    const int32_t highlight_y =
        std::clamp(kRowPitch * g_zukan_selected_entry - g_zukan_scroll_y, 0, kLowestHighlightY);
    if (s_hd) {
        hd_picture(cursor, at, kHdHighlight, 0, highlight_y + 1, kHdViewportWidth, 13, kNeutralTint);
    } else if (TILE *tile = take<TILE>(cursor)) {
        // The semi-transparent bar is linked before the row texts and so is drawn over them. Its x
        // of 0 is the viewport's left edge, since the offset set below moves the origin there.
        SetTile(tile);
        SetSemiTrans(tile, 1);
        tile->r0 = kHighlight.r;
        tile->g0 = kHighlight.g;
        tile->b0 = kHighlight.b;
        tile->x0 = 0;
        tile->y0 = static_cast<int16_t>(highlight_y);
        tile->w = kViewportWidth;
        tile->h = 15;
        AddPrim(at, tile);
    }
    for (int32_t e = 0; e < rows; ++e) {
        const int32_t y = kRowPitch * e - g_zukan_scroll_y;
        if (y < kFirstShownY || y > kLastShownY || !text_fits(cursor)) {
            continue;
        }
        const ZukanListEntry &row = g_zukan_list_entries[e];
        // Without the page bit the row shows the placeholder, but it still gets its number, so
        // numbering does not depend on what is unlocked.
        const uint8_t *name = (row.page_value & ZukanListEntry::kHasPage) != 0 ? archive_text(false, row.name_index)
                                                                                 : placeholder_text();
        cursor = hd_text_draw(cursor, s_frame->packets_end(), at, name, kTextColour, s_hd ? kHdNameX : kNameX, y,
                              kFieldTextCentred);
        // The name has just used some of the arena, so the room is tested again. A row can keep
        // its name and lose its number.
        if (!text_fits(cursor)) {
            continue;
        }
        cursor = s_hd ? hd_text_number(at, cursor, s_frame->packets_end(), e + 1, kTextColour, kHdNumberX, y, 0)
                      : field_draw_number_wide(at, cursor, e + 1, kTextColour, 0, y, 0);
    }
    const int32_t left = s_hd ? kHdViewportX : kViewportX;
    // The clip rectangle is in frame buffer coordinates, so it starts from the target buffer's own
    // clip origin.
    const RECT viewport = {static_cast<int16_t>(env.clip.x + left), static_cast<int16_t>(env.clip.y + kViewportTop),
                           static_cast<int16_t>(s_hd ? kHdViewportWidth : kViewportWidth),
                           static_cast<int16_t>(kViewportRows)};
    // Linked last, so it takes effect before the rows and the highlight. The offset moves with the
    // clip, which is why row positions count from the viewport's corner: the HD name centre 144
    // lands at 16 + 144 = 160 on screen.
    link_area(cursor, at, viewport, static_cast<int16_t>(env.ofs[0] + left),
              static_cast<int16_t>(env.ofs[1] + kViewportTop));
}

void render_page(uint8_t *&cursor) {
    OT_TYPE *at = entry(kPageEntry);
    const ZukanEntryPage *page = zukan_shown_page();
    if (page == nullptr) {
        return;
    }
    // The remaster's translation of the page, when it has one, takes the place of the disc's lines row for row.
    const uint8_t *disc_lines[kZukanPageLines];
    for (int32_t i = 0; i < kZukanPageLines; ++i) {
        disc_lines[i] = page->lines[i].data();
    }
    const uint8_t *translated[kZukanPageLines] = {};
    // A nonzero result switches all 12 lines at once; the two sources are not mixed. Each
    // translated pointer must then be a zero-terminated string, because its length is measured
    // below.
    const bool use_translation = kesh_native_text_encyclopedia(zukan_shown_resource(), disc_lines, translated) != 0;
    for (int32_t i = 0; i < kZukanPageLines && text_fits(cursor); ++i) {
        // Each disc line is followed by its closing zero inside the work buffer; a translated line ends with its own.
        const std::span<const uint8_t> line =
            use_translation ? std::span<const uint8_t>(translated[i], std::strlen(reinterpret_cast<const char *>(translated[i])))
                            : page->lines[i];
        size_t spaces = 0;
        while (spaces < line.size() && line[spaces] == kSpace) {
            ++spaces;
        }
        cursor = hd_text_draw(cursor, s_frame->packets_end(), at, line.data() + spaces, kTextColour,
                              kLineX + kLineIndent * static_cast<int32_t>(spaces), kLineTop + kLinePitch * i, 0);
    }

    // Remembers where the picture's sprites begin. The hook below walks them from here in steps of
    // one SPRT, so no other packet may be taken from the arena inside the loop.
    uint8_t *first = cursor;
    int count = 0;
    // Depth 0 is 4-bit colour, where each sprite picks its own 16-colour palette by column. Other
    // depths use the start of the palette row.
    const bool four_bit = (g_zukan_image_mode & 3) == 0;
    for (uint32_t k = 0; k < page->sprite_count; ++k) {
        ZukanPictureSprite r;
        // The records are copied out one at a time because their place in the page need not be
        // aligned for the struct.
        std::memcpy(&r, page->sprites.data() + k * sizeof r, sizeof r);
        const uint16_t clut = four_bit ? static_cast<uint16_t>(kPicturePaletteRow | (r.palette_column & kPaletteColumnMask))
                                       : kPicturePaletteRow;
        SPRT *s = sprite_at(cursor, kNeutral, r.x, r.y, r.w, r.h, r.u & 0xFF, r.v & 0xFF, clut);
        // When the arena is full the rest of the picture is dropped, and count keeps only the
        // sprites that were really written.
        if (s == nullptr) {
            break;
        }
        AddPrim(at, s);
        ++count;
    }
    // With no sprite taken, first does not point at a packet, so the hook must not be called.
    if (count > 0) {
        kesh_draw_encyclopedia_picture(code_of(first), static_cast<int>(sizeof(SPRT)), count, zukan_shown_resource());
    }
    // The depth goes into bits 7-8 of the page: mode 1 turns 0x1E into 0x9E. Linking it after the
    // sprites sets it before they are drawn.
    link_page(cursor, at, kPicturePage | (g_zukan_image_mode & 3) << kDepthShift);

    if (s_hd) {
        char text[kCounterText];
        // The shown entry counts from 0, so the first of 40 reads 1/40. The output is cut to the
        // buffer if the numbers are too long.
        std::snprintf(text, sizeof text, "%d/%d", g_zukan_displayed_entry + 1, g_zukan_entry_count);
        if (text_fits(cursor)) {
            cursor = hd_text_draw(cursor, s_frame->packets_end(), at, reinterpret_cast<const uint8_t *>(text),
                                  kTextColour, kHdCounterX, kHdCounterY, kFieldTextCentred);
        }
        return;
    }
    // The glyph and number routines are not given the arena's end, so room for 24 sprites is
    // required before the slash and the two three-digit numbers are drawn.
    if (static_cast<size_t>(s_frame->packets_end() - cursor) < 8 * kCounterDigits * sizeof(SPRT)) {
        return;
    }
    cursor = field_draw_sprite_glyph(cursor, at, kFieldSpriteGlyphSlash, &kSlashAt, 0);
    // The number routine takes a pointer to a point that it could change, so it gets a copy and
    // the constant stays as it is.
    FieldSpritePoint shown = kShownAt;
    cursor = field_draw_sprite_number(at, cursor, g_zukan_displayed_entry + 1, kCounterDigits, &shown, 0);
    FieldSpritePoint total = kCountAt;
    cursor = field_draw_sprite_number(at, cursor, g_zukan_entry_count, kCounterDigits, &total, 0);
}

}  // namespace

// Works on a local cursor and stores it back at the end. Without that store, the next user of the
// arena would overwrite the packets linked here.
void zukan_render_ui(RenderContext *frame) {
    s_frame = frame;
    s_hd = kesh_draw_zukan_on() != 0;
    uint8_t *cursor = frame->prim_cursor;
    if (s_hd) {
        render_hd_chrome(cursor);
    } else {
        for (size_t i = 0; i < kZukanUiSprites; ++i) {
            ui_sprite(cursor, i, entry(i < kFrontSprites ? kFrontChromeEntry : kBackChromeEntry));
        }
    }
    cursor = render_screen_fade({&g_zukan_screen_fade_target, &g_zukan_screen_fade_current}, cursor,
                                frame->packets_end(), entry(kFadeEntry));
    frame->prim_cursor = cursor;
}

// Reads the HD switch again and continues from the frame's stored cursor, so it does not depend on
// state left by zukan_render_ui. The view mode alone decides between list and page.
void zukan_render_content(RenderContext *frame) {
    s_frame = frame;
    s_hd = kesh_draw_zukan_on() != 0;
    uint8_t *cursor = frame->prim_cursor;
    if (g_zukan_view_mode == kZukanListView) {
        render_list(cursor);
    } else {
        render_page(cursor);
    }
    frame->prim_cursor = cursor;
}
