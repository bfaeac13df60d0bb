// The glyphs of translated texts beyond the game's font: the 62 extra letters (accented letters built from the
// game font's own base letter, and drawn letters and symbols), the wide glyphs rendered once from the text
// language's remaster font and reduced to the game's 12-row cell, and the line-break classes of CJK text.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/text_languages.h"
#include "src/remaster/translations.h"

namespace {

constexpr int kRows = kFieldGlyphRows;
constexpr int kColumns = 16;
using Glyph = std::array<uint16_t, kRows>;  // row 0 on top, bit 15 the leftmost column

enum Accent : uint8_t { NONE = 0, ACUTE = 1, GRAVE = 2, CIRCUMFLEX = 3, DIAERESIS = 4, TILDE = 5, CEDILLA = 6, DRAWN = 7 };

// One extra letter, either a base letter plus an accent or a drawn pattern. In rows, null means a
// blank row, and rows left out at the end are null too.
struct Letter {
    uint32_t code_point;
    char base;  // the game-font letter it is built from; 0 for a drawn one
    Accent accent;
    uint8_t width;                       // drawn letters only
    std::array<const char *, kRows> rows;  // drawn letters only: "#" set, "." clear, from the leftmost column
};

// A letter's code is kFirstLetterCode plus its place in kLetters, giving 256 to 317, so changing
// the order of the table changes the codes.
constexpr int kLetterCount = 62;
constexpr uint32_t kFirstLetterCode = 256;
// Wide codes run in order of first use from 4096 up to at most 12287, that is kWideLimit glyphs.
constexpr uint32_t kFirstWideCode = 4096;

// clang-format off
constexpr Letter kLetters[kLetterCount] = {
    {0xE1, 'a', ACUTE, 0, {}}, {0xE0, 'a', GRAVE, 0, {}}, {0xE2, 'a', CIRCUMFLEX, 0, {}}, {0xE4, 'a', DIAERESIS, 0, {}},
    {0xE3, 'a', TILDE, 0, {}},
    {0xE9, 'e', ACUTE, 0, {}}, {0xE8, 'e', GRAVE, 0, {}}, {0xEA, 'e', CIRCUMFLEX, 0, {}}, {0xEB, 'e', DIAERESIS, 0, {}},
    {0xED, 'i', ACUTE, 0, {}}, {0xEC, 'i', GRAVE, 0, {}}, {0xEE, 'i', CIRCUMFLEX, 0, {}}, {0xEF, 'i', DIAERESIS, 0, {}},
    {0xF3, 'o', ACUTE, 0, {}}, {0xF2, 'o', GRAVE, 0, {}}, {0xF4, 'o', CIRCUMFLEX, 0, {}}, {0xF6, 'o', DIAERESIS, 0, {}},
    {0xF5, 'o', TILDE, 0, {}},
    {0xFA, 'u', ACUTE, 0, {}}, {0xF9, 'u', GRAVE, 0, {}}, {0xFB, 'u', CIRCUMFLEX, 0, {}}, {0xFC, 'u', DIAERESIS, 0, {}},
    {0xF1, 'n', TILDE, 0, {}},
    {0xE7, 'c', CEDILLA, 0, {}},
    {0xFF, 'y', DIAERESIS, 0, {}},
    {0xC1, 'A', ACUTE, 0, {}}, {0xC0, 'A', GRAVE, 0, {}}, {0xC2, 'A', CIRCUMFLEX, 0, {}}, {0xC4, 'A', DIAERESIS, 0, {}},
    {0xC9, 'E', ACUTE, 0, {}}, {0xC8, 'E', GRAVE, 0, {}}, {0xCA, 'E', CIRCUMFLEX, 0, {}}, {0xCB, 'E', DIAERESIS, 0, {}},
    {0xCD, 'I', ACUTE, 0, {}}, {0xCC, 'I', GRAVE, 0, {}}, {0xCE, 'I', CIRCUMFLEX, 0, {}}, {0xCF, 'I', DIAERESIS, 0, {}},
    {0xD3, 'O', ACUTE, 0, {}}, {0xD2, 'O', GRAVE, 0, {}}, {0xD4, 'O', CIRCUMFLEX, 0, {}}, {0xD6, 'O', DIAERESIS, 0, {}},
    {0xDA, 'U', ACUTE, 0, {}}, {0xD9, 'U', GRAVE, 0, {}}, {0xDB, 'U', CIRCUMFLEX, 0, {}}, {0xDC, 'U', DIAERESIS, 0, {}},
    {0xD1, 'N', TILDE, 0, {}},
    {0xC7, 'C', CEDILLA, 0, {}},
    {0xDF, 0, DRAWN, 6, {nullptr, ".##.", "#..#", "#..#", "#.#.", "#..#", "#..#", "#..#", "#..#", "#.#."}},
    {0x153, 0, DRAWN, 9, {nullptr, nullptr, nullptr, nullptr, ".##.##.", "#..#..#", "#..####", "#..#...", "#..#..#", ".##.##."}},
    {0x152, 0, DRAWN, 10, {nullptr, ".#######", "#..#....", "#..#....", "#..#....", "#..#####", "#..#....", "#..#....",
                           "#..#....", ".#######"}},
    {0xE6, 0, DRAWN, 9, {nullptr, nullptr, nullptr, nullptr, ".##.##.", "...#..#", ".######", "#..#...", "#..#..#", ".##.##."}},
    {0xC6, 0, DRAWN, 10, {nullptr, "..######", ".#.#....", "#..#....", "#..#....", "#######.", "#..#....", "#..#....",
                          "#..#....", "#..#####"}},
    {0xA1, 0, DRAWN, 4, {nullptr, nullptr, nullptr, nullptr, "#", nullptr, "#", "#", "#", "#", "#"}},
    {0xBF, 0, DRAWN, 7, {nullptr, nullptr, nullptr, nullptr, "..#", nullptr, "..#", ".#.", "#..", "#...#", ".###."}},
    {0xAA, 0, DRAWN, 5, {nullptr, ".##.", "...#", ".###", "#..#", ".###", nullptr, "####"}},
    {0xBA, 0, DRAWN, 5, {nullptr, ".##.", "#..#", "#..#", ".##.", nullptr, "####"}},
    {0xAB, 0, DRAWN, 6, {nullptr, nullptr, nullptr, nullptr, nullptr, ".#..#", "#..#.", ".#..#"}},
    {0xBB, 0, DRAWN, 6, {nullptr, nullptr, nullptr, nullptr, nullptr, "#..#.", ".#..#", "#..#."}},
    {0xB0, 0, DRAWN, 5, {nullptr, ".#.", "#.#", ".#."}},
    {0x2192, 0, DRAWN, 8, {nullptr, nullptr, nullptr, nullptr, "....#..", ".....#.", "#######", ".....#.", "....#.."}},
    {0x2190, 0, DRAWN, 8, {nullptr, nullptr, nullptr, nullptr, "..#....", ".#.....", "#######", ".#.....", "..#...."}},
    {0x2191, 0, DRAWN, 6, {nullptr, "..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

// The CJK marks no line may start with, and those no line may end with.
constexpr uint32_t kClosingMarks[] = {
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC, 0xFF09, 0x300D, 0x300F, 0x3011,
    0x3015, 0xFF5D, 0x3009, 0x300B, 0x201D, 0x2019, 0x2026, 0x2025, 0xFF5E, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049,
    0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
    0x30EE, 0x30F5, 0x30F6, 0xFE50, 0xFE51, 0xFE52,
};
constexpr uint32_t kOpeningMarks[] = {0xFF08, 0x300C, 0x300E, 0x3010, 0x3014, 0xFF5B, 0x3008, 0x300A, 0x201C, 0x2018};

// Both ends belong to the range.
struct Range {
    uint32_t first, last;
};
// Characters from U+2E80 on that are not CJK for line breaking: Hangul, full-width digits and Latin letters.
constexpr Range kNotCjk[] = {{0xAC00, 0xD7A3}, {0x3130, 0x318F}, {0xFF10, 0xFF19}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}};
constexpr uint32_t kFirstCjk = 0x2E80;
// Punctuation below U+2E80 that breaks as CJK.
constexpr uint32_t kCjkPunctuation[] = {0x2018, 0x2019, 0x201C, 0x201D, 0x2025, 0x2026};
// clang-format on

constexpr int kWideLimit = 8192;
// Must be a power of two, because the slot is taken with a mask. At twice kWideLimit the table is
// at most half full, so a probe reaches an empty slot.
constexpr int kWideSlots = 16384;
// Being odd, the factor sends any 16384 consecutive code points to different slots. Two that lie
// 16384 apart, such as U+4E00 and U+8E00, share one and are told apart by probing.
constexpr uint32_t kWideHashFactor = 14769;
constexpr int kCellRows = 52;  // the remaster font's cell height
constexpr int kKorean = 6;
// A pixel is set when the mean ink level of its source box is above the threshold, so this higher
// value gives thinner strokes for language kKorean than kThreshold gives for the others.
constexpr int64_t kKoreanThreshold = 115;
constexpr int64_t kThreshold = 90;

// ---- State ----

std::array<std::array<uint8_t, kFieldGlyphBytes>, kLetterCount> s_glyphs{};
std::array<int, kLetterCount> s_widths{};
std::array<bool, kLetterCount> s_built{};

// The wide arrays run in parallel: one index gives the character, its bitmap and its width.
// Entries are appended and not removed, so a code once given out keeps its glyph even after the
// font is closed.
std::array<uint32_t, kWideLimit> s_wide_chars{};
std::array<std::array<uint8_t, kFieldGlyphBytes>, kWideLimit> s_wide_glyphs{};
std::array<int, kWideLimit> s_wide_widths{};
int s_wide_count = 0;
std::array<int, kWideSlots> s_wide_hash{};  // 1 + the index of a wide glyph, 0 empty

// Owned here and released with std::free in remaster_text_close_font; null means no font is open.
uint8_t *s_font_data = nullptr;
KeshPsb s_font{};
// The language last tried, set even when loading failed, or -1 for none. With s_font_data null it
// records a failure, which spares another load for each character.
int s_font_language = -1;
// The two nodes belong to s_font and mean something only while it is open.
uint64_t s_font_code = 0;
uint64_t s_font_source = 0;

// Writes the high byte first, the order in which font_letter reads the game's font: a row of
// 0x8001 becomes 0x80, 0x01.
std::array<uint8_t, kFieldGlyphBytes> stored(const Glyph &g) {
    std::array<uint8_t, kFieldGlyphBytes> out{};
    for (int r = 0; r < kRows; ++r) {
        out[2 * r] = static_cast<uint8_t>(g[r] >> 8);
        out[2 * r + 1] = static_cast<uint8_t>(g[r]);
    }
    return out;
}

// Pixels outside the cell are dropped silently. The accent code relies on this, since its rows and
// columns can be -1.
void set_pixel(Glyph &g, int row, int column) {
    if (row >= 0 && row < kRows && column >= 0 && column < kColumns) {
        g[row] = static_cast<uint16_t>(g[row] | 0x8000u >> column);
    }
}

// ---- Extra letters ----

Glyph drawn_letter(const Letter &letter) {
    Glyph g{};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; letter.rows[r] != nullptr && letter.rows[r][c] != '\0'; ++c) {
            if (letter.rows[r][c] == '#') {
                set_pixel(g, r, c);
            }
        }
    }
    return g;
}

// The base letter of the game font, or false while the font holds nothing for it (not loaded yet).
bool font_letter(char base, Glyph *g) {
    // The font's first bitmap belongs to kFieldTextSpaceGlyph, so that code is subtracted before
    // scaling by the glyph size.
    const uint8_t *bitmap =
        kesh_native_arena_place(kFieldFontAddress) + kFieldGlyphBytes * (static_cast<uint8_t>(base) - kFieldTextSpaceGlyph);
    bool any = false;
    for (int r = 0; r < kRows; ++r) {
        (*g)[r] = static_cast<uint16_t>(bitmap[2 * r] << 8 | bitmap[2 * r + 1]);
        any = any || (*g)[r] != 0;
    }
    return any;
}

bool accented_letter(const Letter &letter, Glyph *out, int *width) {
    Glyph g{};
    if (!font_letter(letter.base, &g)) {
        return false;
    }
    int top = 1;  // the accent's top row
    // A small letter gives up rows 0 to 3, whatever the font draws there, and the accent goes into
    // rows 1 and 2.
    if (letter.base >= 'a' && letter.base <= 'z') {
        for (int r = 0; r < 4; ++r) {
            g[r] = 0;
        }
    } else {
        // A capital keeps its shape: the first doubled row from row 2 on gives up one copy, and what is above
        // it moves down a row to free row 1.
        int doubled = -1;
        // Looks for two equal rows that aren't blank. With rows 4 and 5 equal, row 4 takes row 3,
        // row 3 takes row 2, row 2 takes row 1 and row 1 is cleared; row 5 keeps the shape, and
        // the accent gets rows 0 and 1.
        for (int k = 2; k <= 8 && doubled < 0; ++k) {
            if (g[k] != 0 && g[k] == g[k + 1]) {
                doubled = k;
            }
        }
        if (doubled >= 0) {
            for (int r = doubled; r >= 2; --r) {
                g[r] = g[r - 1];
            }
            g[1] = 0;
            top = 0;
        } else {
            // No row can be spared. The accent's upper row falls at -1 and is dropped by
            // set_pixel, so just its lower row shows, in row 0.
            top = -1;
        }
    }
    uint16_t ink = 0;
    for (uint16_t row : g) {
        ink = static_cast<uint16_t>(ink | row);
    }
    int left = 0;
    int right = 0;
    // The bit counts are undefined for zero, so a letter without ink keeps left and right at 0.
    // Otherwise the shift lines bit 15 up with column 0: ink 0x7C00 gives left 1, right 5 and
    // middle 3.
    if (ink != 0) {
        left = __builtin_clz(static_cast<uint32_t>(ink) << 16);
        right = kColumns - 1 - __builtin_ctz(ink);
    }
    const int middle = (left + right) / 2;
    const int t = top;
    switch (letter.accent) {
    case ACUTE:
        set_pixel(g, t, middle + 1), set_pixel(g, t + 1, middle);
        break;
    case GRAVE:
        set_pixel(g, t, middle - 1), set_pixel(g, t + 1, middle);
        break;
    case CIRCUMFLEX:
        set_pixel(g, t, middle), set_pixel(g, t + 1, middle - 1), set_pixel(g, t + 1, middle + 1);
        break;
    case DIAERESIS:
        // On a stem one column wide both dots would land on the same pixel, so they go to either
        // side of it instead.
        if (left == right) {
            set_pixel(g, t + 1, middle - 1), set_pixel(g, t + 1, middle + 1);
        } else {
            set_pixel(g, t + 1, left), set_pixel(g, t + 1, right);
        }
        break;
    case TILDE:
        set_pixel(g, t + 1, middle - 1), set_pixel(g, t, middle), set_pixel(g, t + 1, middle + 1),
            set_pixel(g, t, middle + 2);
        break;
    case CEDILLA:
        // The cedilla hangs at fixed rows below the letter, so top plays no part.
        set_pixel(g, 10, middle), set_pixel(g, 11, middle - 1);
        break;
    default:
        break;
    }
    *width = field_text_glyph_width(static_cast<uint8_t>(letter.base));
    // Ink of one or two columns is narrower than its accent. The width grows to leave room beside
    // it: a stem at column 1 gets at least 4, so an acute's pixel in column 2 still has a blank
    // column after it.
    if (right - left <= 1 && *width < right + 3) {
        *width = right + 3;
    }
    *out = g;
    return true;
}

// The extra letter's glyph, built on first use; false while it cannot be built.
bool extra_letter(int index) {
    if (s_built[index]) {
        return true;
    }
    const Letter &letter = kLetters[index];
    Glyph g{};
    int width = letter.width;
    if (letter.accent == DRAWN) {
        g = drawn_letter(letter);
    } else if (!accented_letter(letter, &g, &width)) {
        // The failure isn't recorded in s_built, so the letter is tried again at the next request,
        // when the game font may have been loaded.
        return false;
    }
    s_glyphs[index] = stored(g);
    s_widths[index] = width;
    s_built[index] = true;
    return true;
}

// ---- Wide glyphs ----

int wide_slot(uint32_t code_point) { return static_cast<int>((code_point * kWideHashFactor) & (kWideSlots - 1)); }

// The slot that holds the code point's glyph, else the empty slot where it would go.
int probe(uint32_t code_point) {
    // Linear probing with wraparound. Stored values are index plus one, hence the - 1. As no entry
    // is removed, an empty slot proves that the character is absent.
    int slot = wide_slot(code_point);
    while (s_wide_hash[slot] != 0 && s_wide_chars[s_wide_hash[slot] - 1] != code_point) {
        slot = (slot + 1) & (kWideSlots - 1);
    }
    return slot;
}

// Makes the key under which the font lists a character. U+3042 gives the bytes E3 81 82; the
// longest form takes four bytes and the terminator.
size_t utf8(uint32_t code_point, char out[5]) {
    size_t n = 0;
    if (code_point < 0x80) {
        out[n++] = static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out[n++] = static_cast<char>(0xC0 | code_point >> 6);
        out[n++] = static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out[n++] = static_cast<char>(0xE0 | code_point >> 12);
        out[n++] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out[n++] = static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out[n++] = static_cast<char>(0xF0 | (code_point >> 18 & 0x07));
        out[n++] = static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
        out[n++] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out[n++] = static_cast<char>(0x80 | (code_point & 0x3F));
    }
    out[n] = '\0';
    return n;
}

// A missing member or one that isn't an integer reads as 0. render_wide refuses a zero advance or
// page width, while a zero position or offset is an ordinary value.
int64_t int_member(uint64_t object, const char *name) {
    uint64_t value = 0;
    return kesh_psb_member(&s_font, object, name, &value) == 0 && kesh_psb_kind(&s_font, value) == KESH_PSB_INT
               ? kesh_psb_int(&s_font, value)
               : 0;
}

// The font of `language` open, loading it when the language changed; false when it cannot be read.
bool font_for(int language, const char *font_code) {
    if (s_font_language == language) {
        return s_font_data != nullptr;
    }
    // Closing comes first because it resets s_font_language to -1, which would wipe the new
    // language if that were set before.
    remaster_text_close_font();
    s_font_language = language;
    char path[4200];
    const int length =
        std::snprintf(path, sizeof path, "%s/system/font/font_%s.psb.m", kesh_native_remaster_root(), font_code);
    // snprintf cuts a path that is too long but returns its full length, so a cut path is
    // recognised here and not opened.
    if (length >= 0 && static_cast<size_t>(length) < sizeof path) {
        uint64_t size = 0;
        uint8_t *data = kesh_remaster_load(path, &size);
        if (data != nullptr && kesh_psb_open(&s_font, data, size) == 0 &&
            kesh_psb_member(&s_font, s_font.root, "code", &s_font_code) == 0 &&
            kesh_psb_member(&s_font, s_font.root, "source", &s_font_source) == 0) {
            s_font_data = data;
            return true;
        }
        // The buffer is still local at this point, as s_font_data is set on success alone, so it
        // must be freed here.
        if (data != nullptr) {
            kesh_psb_close(&s_font);
            std::free(data);
        }
        s_font = {};
    }
    kesh_native_diag("The Remaster's font isn't readable: %s", path);
    return false;
}

// The source columns of output column u (of n) over an advance: [first, last].
void source_columns(int64_t u, int64_t n, int64_t advance, __int128 *first, __int128 *last) {
    // The range runs from the rounded-down start to the rounded-up end, so neighbours may share a
    // column. For an advance of 50 over 12 columns, u = 0 covers 0 to 4 and u = 1 covers 4 to 8.
    // The range holds at least one column.
    const __int128 a = advance;
    *first = u * a / n;
    const __int128 ceil_next = ((u + 1) * a + n - 1) / n;
    *last = (ceil_next > *first + 1 ? ceil_next : *first + 1) - 1;
}

// Renders the character's glyph from the open font into `out`, with its width; false when the font lacks it
// or its numbers do not fit its page.
bool render_wide(uint32_t code_point, int64_t threshold, Glyph *out, int *width) {
    char key[5];
    utf8(code_point, key);
    uint64_t letter = 0;
    uint64_t page = 0;
    uint64_t pixel = 0;
    if (kesh_psb_member(&s_font, s_font_code, key, &letter) != 0) {
        return false;
    }
    const int64_t id = int_member(letter, "id");
    if (id < 0 || kesh_psb_item(&s_font, s_font_source, static_cast<uint64_t>(id), &page) != 0 ||
        kesh_psb_member(&s_font, page, "pixel", &pixel) != 0) {
        return false;
    }
    const uint8_t *pixels = nullptr;
    uint64_t length = 0;
    if (kesh_psb_chunk(&s_font, pixel, &pixels, &length) != 0) {
        return false;
    }
    const int64_t advance = int_member(letter, "width");
    const int64_t page_width = int_member(page, "width");
    const int64_t page_height = int_member(page, "height");
    const int64_t x = int_member(letter, "x");
    const int64_t y = int_member(letter, "y");
    const int64_t w = int_member(letter, "w");
    const int64_t h = int_member(letter, "h");
    const int64_t a = int_member(letter, "a");
    // The archive's numbers are 64-bit: products and sums are formed wide enough not to overflow.
    using Wide = __int128;
    // These checks keep the pixel reads inside the page, at one byte per pixel. A negative w or h
    // can pass them, but then the loops below read nothing and the glyph stays blank.
    if (advance <= 0 || page_width <= 0 || Wide{length} < Wide{page_width} * page_height || x < 0 || y < 0 ||
        Wide{x} + w > page_width || Wide{y} + h > page_height) {
        return false;
    }
    // Scales the advance by 12/52, adding half the divisor to round: 52 gives 12 columns. An
    // advance of 78 gives 18, is clamped to 16, and its whole width is squeezed into those.
    const int64_t n = std::clamp<Wide>((Wide{advance} * kRows + 26) / kCellRows, 1, kColumns);
    Glyph g{};
    for (int v = 0; v < kRows; ++v) {
        // The rows overlap in the same way, as 52 isn't a multiple of 12: output row 0 averages
        // cell rows 0 to 4, row 1 averages 4 to 8.
        const int r0 = kCellRows * v / kRows;
        const int r1 = (kCellRows * (v + 1) + kRows - 1) / kRows - 1;
        for (int64_t u = 0; u < n; ++u) {
            Wide c0 = 0;
            Wide c1 = 0;
            source_columns(u, n, advance, &c0, &c1);
            // Counts the whole box, including parts outside the ink, which add nothing to the sum
            // and so weigh as blank paper.
            const Wide count = Wide{r1 - r0 + 1} * (c1 - c0 + 1);
            Wide sum = 0;
            for (int r = r0; r <= r1; ++r) {
                // The letter's "a" shifts the ink within the cell: at -10, cell rows 0 to 9 are
                // blank and row 10 reads the first ink row.
                const Wide ink_row = Wide{r} + a;
                if (ink_row < 0 || ink_row >= h) {
                    continue;
                }
                const Wide last = c1 < w - 1 ? c1 : Wide{w} - 1;
                const uint8_t *row = pixels + static_cast<size_t>((y + ink_row) * page_width + x);
                for (Wide c = c0; c <= last; ++c) {
                    sum += row[static_cast<size_t>(c)];
                }
            }
            // Compares with the mean without dividing: a box of 5 by 5 at threshold 90 needs a sum
            // above 2250.
            if (sum > count * threshold) {
                set_pixel(g, v, static_cast<int>(u));
            }
        }
    }
    *out = g;
    *width = static_cast<int>(n);
    return true;
}

// The translation's language (the one last opened) and its font code.
int active_language_font(const char **font_code) {
    // The font code is null when the language has no row, and remaster_text_wide_code answers -1
    // for that.
    const int language = remaster_text_language();
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    *font_code = row != nullptr ? row->font : nullptr;
    return language;
}

}  // namespace

const uint8_t *kesh_native_text_glyph(uint32_t code) {
    if (remaster_text_active() == 0) {
        return nullptr;
    }
    // Returned bitmaps lie in static arrays that don't move, so the pointers outlast a closed
    // font. Codes between the last extra letter and 4096 give null.
    if (code >= kFirstWideCode) {
        return code - kFirstWideCode < static_cast<uint32_t>(s_wide_count) ? s_wide_glyphs[code - kFirstWideCode].data()
                                                                            : nullptr;
    }
    if (code >= kFirstLetterCode && code < kFirstLetterCode + kLetterCount) {
        const int index = static_cast<int>(code - kFirstLetterCode);
        return extra_letter(index) ? s_glyphs[index].data() : nullptr;
    }
    return nullptr;
}

int kesh_native_text_glyph_width(uint32_t code) {
    // This call does more than test the code: it builds an extra letter on first use, which fills
    // in its width, and it rules out indexes beyond the arrays.
    if (kesh_native_text_glyph(code) == nullptr) {
        return 0;
    }
    return code >= kFirstWideCode ? s_wide_widths[code - kFirstWideCode] : s_widths[code - kFirstLetterCode];
}

int kesh_native_text_breaks(uint32_t code) {
    return code >= kFirstWideCode && code - kFirstWideCode < static_cast<uint32_t>(s_wide_count)
               ? remaster_text_char_breaks(s_wide_chars[code - kFirstWideCode])
               : 0;
}

int remaster_text_wide_code(uint32_t code_point) {
    // A character that already has a glyph is answered without touching the font. The slot stays
    // right down to the store below, because nothing in between changes the hash.
    const int slot = probe(code_point);
    if (s_wide_hash[slot] != 0) {
        return static_cast<int>(kFirstWideCode) + s_wide_hash[slot] - 1;
    }
    const char *font_code = nullptr;
    const int language = active_language_font(&font_code);
    if (s_wide_count >= kWideLimit || font_code == nullptr || !font_for(language, font_code)) {
        return -1;
    }
    Glyph g{};
    int width = 0;
    // A character the font lacks isn't remembered, so it is looked up again each time; it uses up
    // no index or code.
    if (!render_wide(code_point, language == kKorean ? kKoreanThreshold : kThreshold, &g, &width)) {
        return -1;
    }
    const int index = s_wide_count++;
    s_wide_glyphs[index] = stored(g);
    s_wide_widths[index] = width;
    s_wide_chars[index] = code_point;
    // Stored plus one because 0 marks an empty slot: the first glyph has index 0, hash value 1 and
    // code 4096.
    s_wide_hash[slot] = index + 1;
    return static_cast<int>(kFirstWideCode) + index;
}

// Takes the index, not the code, and gives 0 when it is out of range.
uint32_t remaster_text_wide_char(int index) { return index >= 0 && index < s_wide_count ? s_wide_chars[index] : 0; }

uint32_t remaster_text_letter_code(int index) {
    return index >= 0 && index < kLetterCount ? kLetters[index].code_point : 0;
}

int remaster_text_letter_index(uint32_t code_point) {
    for (int i = 0; i < kLetterCount; ++i) {
        if (kLetters[i].code_point == code_point) {
            return i;
        }
    }
    return -1;
}

int remaster_text_char_breaks(uint32_t code_point) {
    // The order matters: first the range from U+2E80 on, then the exceptions taken out, then the
    // lower punctuation put back in. U+FF11 ends as 0, while U+201C comes through as an opening
    // mark.
    bool cjk = code_point >= kFirstCjk;
    for (const Range &range : kNotCjk) {
        cjk = cjk && (code_point < range.first || code_point > range.last);
    }
    for (uint32_t mark : kCjkPunctuation) {
        cjk = cjk || code_point == mark;
    }
    if (!cjk) {
        return 0;
    }
    // The result tells on which sides a line may break: 2 after the character only, 1 before it
    // only, 3 on both. U+3002 gives 2, U+300C gives 1 and U+3042 gives 3.
    for (uint32_t mark : kClosingMarks) {
        if (mark == code_point) {
            return 2;
        }
    }
    for (uint32_t mark : kOpeningMarks) {
        if (mark == code_point) {
            return 1;
        }
    }
    return 3;
}

// Can be called repeatedly, as a null s_font_data skips the release. Resetting the language makes
// font_for load again, also after a failed attempt; glyphs already rendered are kept.
void remaster_text_close_font() {
    if (s_font_data != nullptr) {
        // The archive is closed before the buffer it was opened on is freed.
        kesh_psb_close(&s_font);
        std::free(s_font_data);
        s_font_data = nullptr;
    }
    s_font = {};
    s_font_language = -1;
}
