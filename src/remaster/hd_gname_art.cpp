// The name entry in HD (wide-screen only): its background by art language spread over the margins, the
// typewriter and its animation from the remastered edition's pictures, and the buttons and cursor moved to
// the HD layout's places.
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_opening_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

// A typewriter piece: the picture drawn for a glyph at the sprite's position plus x, y with size w x h.
struct GnameArt {
    int glyph;
    const char *label;
    int x, y, w, h;
};

// Sizes come from the row and not from the sprite: glyph 14 with its sprite at 100, 50 is drawn
// from 101, 53 to 121, 87. A label added here also becomes a condition for the whole layout, since
// every_picture_ready walks this table.
constexpr GnameArt s_gname_art[] = {
    {2, "typewriter_paper", 1, 0, 190, 33},        {3, "typewriter", 0, 0, 64, 56},
    {14, "typewriter_anim_paper1", 1, 3, 20, 34},  {15, "typewriter_anim_paper2", 2, 3, 20, 34},
    {16, "typewriter_anim_paper3", 1, 4, 20, 34},  {17, "typewriter_anim_paper4", -1, 4, 20, 34},
    {24, "typewriter_anim_hand1", 5, 1, 20, 23},   {25, "typewriter_anim_hand2", 6, 4, 20, 23},
};

// The background by art language (1 to 8; 0 stands for the Japanese one).
constexpr const char *s_backgrounds[KESH_REMASTER_TEXT_COUNT] = {"bg_jp", "bg_en", "bg_de", "bg_fr", "bg_es",
                                                                 "bg_jp", "bg_kr", "bg_ch", "bg_tw"};

constexpr const char *kGnameFile = "name_input.psb.m";
constexpr const char *kHand = "downwardhand";
constexpr int kHandUpsideDown = 34;
constexpr int kHandUpright = 35;

struct GlyphRange {
    int first, last;
};
// Glyphs 30 to 33 lose their sprites in the HD layout, except for the first sprite of kKeptGlyph,
// which lies inside this range and is reshaped instead.
constexpr GlyphRange kHidden = {30, 33};
constexpr int kKeptGlyph = 31;
constexpr GlyphRange s_moved[] = {{26, 29}, {36, 38}};
constexpr int kShift = -60;
// Glyph 31's sprite in the HD layout.
constexpr int kKeptX = 54;
constexpr int kKeptY = 116;
constexpr int kKeptW = 21;
constexpr int kKeptH = 9;
constexpr int kKeptDu = 9;
constexpr int kKeptDv = 4;
// The cursor: positions placed on the left column, and positions moved with the buttons.
constexpr GlyphRange kCursorPlaced = {2, 5};
constexpr GlyphRange kCursorMoved = {6, 9};
constexpr int kCursorX = 41;
constexpr int kCursorRow = 16;
constexpr int kCursorTop = 71;

constexpr int kSpriteWords = 4;
constexpr int kWordXY = 1;
constexpr int kWordUV = 2;
constexpr int kWordSize = 3;
constexpr uint32_t kByte = 0xFF;
constexpr int kVShift = 8;

// Set once by kesh_remaster_gname_begin and cleared by kesh_remaster_gname_end, so every draw in
// between follows the same decision even if a setting changes meanwhile.
int s_gname_layout = 0;

bool in(GlyphRange range, int value) { return value >= range.first && value <= range.last; }

// The language indexes the table unchecked, so it has to stay between 0 and
// KESH_REMASTER_TEXT_COUNT - 1.
const char *background() { return s_backgrounds[kesh_remaster_names_language()]; }

bool ready(const char *label) { return kesh_remaster_picture_ready(kGnameFile, label, nullptr, nullptr) != 0; }

// All or nothing: one missing piece keeps the whole screen in its console look, so HD and console
// pieces are not mixed. The hand picture is not part of this test; kesh_remaster_gname_glyph asks
// for it when it draws.
bool every_picture_ready() {
    if (!ready(background())) {
        return false;
    }
    for (const GnameArt &row : s_gname_art) {
        if (!ready(row.label)) {
            return false;
        }
    }
    return true;
}

const GnameArt *art_row(int glyph) {
    for (const GnameArt &row : s_gname_art) {
        if (row.glyph == glyph) {
            return &row;
        }
    }
    return nullptr;
}

// The cast to 16 bits keeps the sign, so a half of 0xFFFF reads as -1 and not 65535.
int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }
// Each value passes through uint16_t first, or a negative x would spread its sign bits over y. For
// x -6 and y 116 the word is 0x0074FFFA.
uint32_t xy_word(int x, int y) {
    return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

// The stride counts bytes, hence the step through a byte pointer before going back to words.
uint32_t *sprite_at(uint32_t *code, int stride, int i) {
    return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(code) + static_cast<ptrdiff_t>(i) * stride);
}

// Glyph 31's first sprite: moved, resized and its texture shifted (each coordinate wrapping in its byte).
void reshape_kept(uint32_t *sprite) {
    const uint32_t uv = sprite[kWordUV];
    // The mask keeps a carry out of the neighbouring v byte: u 250 plus 9 gives 3.
    const uint32_t u = ((uv & kByte) + kKeptDu) & kByte;
    const uint32_t v = (((uv >> kVShift) & kByte) + kKeptDv) & kByte;
    // Only the low two bytes are replaced; the upper half of the word is carried over as it was.
    sprite[kWordUV] = (uv & ~0xFFFFu) | v << kVShift | u;
    sprite[kWordXY] = xy_word(kKeptX, kKeptY);
    sprite[kWordSize] = xy_word(kKeptW, kKeptH);
}

}  // namespace

// Has to run before the screen draws, because the other hooks only read the flag it leaves. It
// returns the flag as well, 1 for the HD layout.
int kesh_remaster_gname_begin() {
    const bool in_use =
        kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_NAME_ENTRY) != 0;
    s_gname_layout = in_use && kesh_native_widescreen_enabled() != 0 && every_picture_ready() ? 1 : 0;
    return s_gname_layout;
}

void kesh_remaster_gname_end() { s_gname_layout = 0; }

int kesh_remaster_gname_layout() { return s_gname_layout; }

// The same distance as the moved glyphs and cursor positions, so that whatever the caller shifts
// by it stays aligned with them.
int kesh_remaster_gname_tab_shift() { return s_gname_layout != 0 ? kShift : 0; }

void kesh_remaster_gname_background(uint32_t *code, int stride, int count) {
    if (s_gname_layout == 0 || code == nullptr || count <= 0) {
        return;
    }
    KeshRemasterPart part;
    const int margin = kesh_native_widescreen_margin();
    const bool made = kesh_remaster_screen_part(kGnameFile, background(), margin, &part) != 0;
    // A failed part gives placement -1, which still goes to the rewrite below: the console
    // background is then not drawn at all.
    const int placement = made ? kesh_remaster_place_chain(&part, 1, -1, -1) : -1;
    kesh_remaster_rewrite(code, kSpriteWords, stride, count, placement);
}

// Works out the geometry only and does not look at the layout flag. On 0 the glyph has no HD piece
// and *part is left unwritten, so the caller must test the result before using it.
int kesh_remaster_gname_part(int glyph, const int rect[4], KeshRemasterPart *part) {
    const int x = rect[0];
    const int y = rect[1];
    // The hand takes its size from the sprite, unlike the table's pieces. Swapping top and bottom
    // flips it: with y 100 and height 20, glyph 34 runs from 120 up to 100.
    if (glyph == kHandUpsideDown || glyph == kHandUpright) {
        // Upside down: the picture's top edge along the sprite's bottom.
        *part = glyph == kHandUpright ? kesh_remaster_piece(kGnameFile, kHand, x, y, x + rect[2], y + rect[3])
                                      : kesh_remaster_piece(kGnameFile, kHand, x, y + rect[3], x + rect[2], y);
        return 1;
    }
    const GnameArt *row = art_row(glyph);
    if (row == nullptr) {
        return 0;
    }
    const int left = x + row->x;
    const int top = y + row->y;
    *part = kesh_remaster_piece(kGnameFile, row->label, left, top, left + row->w, top + row->h);
    return 1;
}

void kesh_remaster_gname_glyph(uint32_t *code, int sprites, int stride, int glyph) {
    if (s_gname_layout == 0 || code == nullptr || sprites <= 0) {
        return;
    }
    // Tested first, as this branch decides for every sprite of the glyph: one may be reshaped, the
    // others get placement -1 and vanish.
    if (in(kHidden, glyph)) {
        for (int i = 0; i < sprites; ++i) {
            if (i == 0 && glyph == kKeptGlyph) {
                reshape_kept(code);
            } else {
                kesh_remaster_rewrite(sprite_at(code, stride, i), kSpriteWords, stride, 1, -1);
            }
        }
        return;
    }
    for (const GlyphRange &range : s_moved) {
        if (in(range, glyph)) {
            for (int i = 0; i < sprites; ++i) {
                uint32_t *sprite = sprite_at(code, stride, i);
                // Only x changes; y is read back and packed again. A sprite at x 100 lands at 40
                // and keeps its console picture, which is why the function returns after the loop.
                sprite[kWordXY] = xy_word(low_half(sprite[kWordXY]) + kShift, high_half(sprite[kWordXY]));
            }
            return;
        }
    }
    // Without the hand's picture the sprite stays untouched, so the player still sees the console
    // cursor.
    if ((glyph == kHandUpsideDown || glyph == kHandUpright) && !ready(kHand)) {
        return;
    }
    // Position and size come from the first sprite, and only that one is rewritten below.
    const int rect[4] = {low_half(code[kWordXY]), high_half(code[kWordXY]), low_half(code[kWordSize]),
                         high_half(code[kWordSize])};
    KeshRemasterPart part;
    if (kesh_remaster_gname_part(glyph, rect, &part) != 0) {
        kesh_remaster_rewrite(code, kSpriteWords, stride, 1, kesh_remaster_place_chain(&part, 1, -1, -1));
    }
}

// Positions 2 to 5 get an absolute place, so what x and y held does not matter: position 2 gives
// 41, 103 and position 5 gives 41, 151. Positions 6 to 9 move the x passed in and keep y, so
// calling twice on the same variables would shift them twice. Other positions return 0 with both
// values unchanged.
int kesh_remaster_gname_cursor_at(int position, int *x, int *y) {
    if (x == nullptr || y == nullptr) {
        return 0;
    }
    if (in(kCursorPlaced, position)) {
        *x = kCursorX;
        *y = position * kCursorRow + kCursorTop;
        return 1;
    }
    if (in(kCursorMoved, position)) {
        *x += kShift;
        return 1;
    }
    return 0;
}

void kesh_remaster_gname_cursor(int position, int *x, int *y) {
    if (s_gname_layout != 0) {
        kesh_remaster_gname_cursor_at(position, x, y);
    }
}
