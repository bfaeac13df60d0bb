// HD text: one-line text pictures for the HD screens, the text hooks of the game's drawing (which keep the
// console text), and the record of the dialog windows' glyphs, from which a dialog line is drawn as one HD
// text picture in place of its glyph primitives.
#include "src/remaster/hd_text.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "psrt/gpu_types.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"
#include "src/remaster/text_languages.h"
#include "src/remaster/vram_shadow.h"

namespace {

constexpr int kWindows = 4;
constexpr int kLines = 8;
constexpr int kSlots = 128;
constexpr int kColourPairs = 7;  // colours 6 and 7 share the last pair
constexpr uint32_t kBlank = 32;
constexpr int kLineAscent = 9;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 224;
constexpr int kHdWidth = 1440;
constexpr int kHdHeight = 1008;
constexpr int kLabelBytes = 320;
constexpr int kNeutral = 0x808080;
constexpr uint32_t kClutColumnMask = 0x3F;
constexpr int kClutRowShift = 6;
constexpr uint32_t kClutRowMask = 0x1FF;
// Control bytes inside a dialog label: 1 is followed by a colour pair number, 2 by a pen position
// and a semicolon.
constexpr char kPairMark = 1;
constexpr char kPenMark = 2;

struct DialogGlyph {
    uint32_t c;      // the code point; 32 a blank, 0 the end of the line
    uint8_t colour;  // 0 to 7
    uint16_t x;      // in the window's line, console pixels
    uint16_t hd;     // HD advance after the glyph, in label pixels
};

// The first `count` glyphs are valid and stand in strictly ascending x. One glyph with code point
// 0 makes the whole line unfit for HD.
struct DialogLine {
    DialogGlyph glyphs[kSlots];
    int count;
};

DialogLine s_dialog[kWindows][kLines];

bool in_record(int window, int line) { return window >= 0 && window < kWindows && line >= 0 && line < kLines; }

// A language without a row, or a row without a font, falls back to the "us" font.
void font_file(int language, char (&file)[64]) {
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    std::snprintf(file, sizeof file, "system/font/font_%s.psb.m", row != nullptr && row->font != nullptr ? row->font : "us");
}

// Appends to a label of `size` bytes; false once it would not fit.
struct Label {
    char *text;
    int size;
    // Counts the bytes written so far without the terminator, so the next piece overwrites that
    // terminator.
    int length = 0;

    bool add(const char *format, auto... values) {
        const int room = size - length;
        const int n = std::snprintf(text + length, static_cast<size_t>(room), format, values...);
        // snprintf returns the length it wanted to write, so n == room means the terminator took
        // the last character's place. With room 8, seven characters fit and eight are refused.
        // After a refusal the buffer may hold a cut piece, though length has not moved.
        if (n < 0 || n >= room) {
            return false;
        }
        length += n;
        return true;
    }
    // The array starts zeroed and has one byte more than the longest sequence, so it ends as a
    // string. U+3042 becomes E3 81 82.
    bool add_utf8(uint32_t c) {
        char bytes[5] = {};
        if (c < 0x80) {
            bytes[0] = static_cast<char>(c);
        } else if (c < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | c >> 6);
            bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | c >> 12);
            bytes[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            bytes[0] = static_cast<char>(0xF0 | c >> 18);
            bytes[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            return false;
        }
        return add("%s", bytes);
    }
};

int pair_of(const DialogGlyph &glyph) { return glyph.colour < kColourPairs - 1 ? glyph.colour : kColourPairs - 1; }

}  // namespace

int kesh_remaster_line(int language, const char *text, int fill, int shadow, KeshRemasterLine *line) {
    if (line == nullptr || text == nullptr || text[0] == '\0') {
        return -1;
    }
    // Everything is built in a local copy, so the caller's line stays untouched on each -1 return.
    KeshRemasterLine made{};
    font_file(language, made.file);
    Label label{made.label, static_cast<int>(sizeof made.label)};
    // The label is a percent sign, fill and shadow as six hex digits each, a bar and the text:
    // white on black gives %FFFFFF000000|Yes. The masks drop bits above the 24 colour bits, which
    // would otherwise print more than six digits.
    if (!label.add("%%%06X%06X|%s", static_cast<unsigned>(fill) & 0xFFFFFFu, static_cast<unsigned>(shadow) & 0xFFFFFFu,
                   text)) {
        return -1;
    }
    if (kesh_remaster_picture_ready(made.file, made.label, &made.hd_w, &made.hd_h) == 0) {
        return -1;
    }
    // Converts at 4.5 HD pixels to a console pixel, rounded to nearest: 100 HD columns become
    // 32720 / 1440 = 22. A picture 2 columns wide rounds to 0 and is refused below, while 3
    // columns give 1.
    made.w = (made.hd_w * kScreenWidth + kHdWidth / 2) / kHdWidth;
    made.h = (made.hd_h * kScreenHeight + kHdHeight / 2) / kHdHeight;
    made.ascent = kLineAscent;
    if (made.w < 1 || made.h < 1) {
        return -1;
    }
    *line = made;
    return 0;
}

int kesh_remaster_text_place(uint32_t *, const char *, int, int, int, int, int, int, int *, int *) { return 0; }

int kesh_remaster_text_window_advance(int, int, int, int, int width) { return width; }

void kesh_remaster_text_window_record(int window, int line, int x, uint32_t code_point, int colour) {
    if (!in_record(window, line) || x < 0) {
        return;
    }
    DialogLine &at = s_dialog[window][line];
    // Glyphs at or right of the new one are forgotten, so redrawing a line from its start replaces
    // the old text without a clear. With glyphs at 0, 8 and 16, a new one at 8 leaves 0 and 8.
    // This keeps x ascending.
    while (at.count > 0 && at.glyphs[at.count - 1].x >= x) {
        --at.count;
    }
    // A line with more glyphs than slots is spoiled on purpose: the 0 makes
    // kesh_remaster_dialog_label refuse it, so the line is not drawn in HD with its end missing.
    if (at.count == kSlots) {
        at.glyphs[kSlots - 1].c = 0;
        return;
    }
    at.glyphs[at.count++] = DialogGlyph{code_point, static_cast<uint8_t>(colour & 7), static_cast<uint16_t>(x), 0};
}

// The game's glyph codes have no code point the record could hold, so the line keeps its console glyphs.
void kesh_remaster_text_window_glyph(int window, int line, int x, int, int colour) {
    kesh_remaster_text_window_record(window, line, x, 0, colour);
}

void kesh_remaster_text_window_clear(int window) {
    if (in_record(window, 0)) {
        for (DialogLine &line : s_dialog[window]) {
            // Resetting the count is enough, since readers stop at it; the old glyphs stay in the
            // array.
            line.count = 0;
        }
    }
}

void kesh_remaster_text_window_scroll(int window) {
    if (!in_record(window, 0)) {
        return;
    }
    // Runs from the top down so that each line is copied before it is overwritten. The last line
    // is then emptied, or it would show twice.
    for (int line = 1; line < kLines; ++line) {
        s_dialog[window][line - 1] = s_dialog[window][line];
    }
    s_dialog[window][kLines - 1].count = 0;
}

// Works in two passes. The first refuses unknown glyphs and finds how many colour pairs the header
// needs; the second writes the header, then the glyphs with pen and pair marks. On -1 the buffer
// may already hold part of a label.
int kesh_remaster_dialog_label(int window, int line, int clut_x, int clut_y, char *text, int size) {
    if (!in_record(window, line) || text == nullptr || size <= 0) {
        return -1;
    }
    const DialogLine &at = s_dialog[window][line];
    int pairs = 0;
    for (int i = 0; i < at.count; ++i) {
        const DialogGlyph &glyph = at.glyphs[i];
        if (glyph.c == kBlank) {
            continue;
        }
        if (glyph.c == 0) {
            return -1;
        }
        // The header lists each pair up to the highest one used, gaps included, so that a pair
        // mark can index it directly. A line using colours 0 and 3 gets four pairs.
        if (pair_of(glyph) + 1 > pairs) {
            pairs = pair_of(glyph) + 1;
        }
    }
    if (pairs == 0) {
        return -1;  // no glyphs, or only blanks
    }
    Label label{text, size < kLabelBytes ? size : kLabelBytes};
    if (!label.add("%%")) {
        return -1;
    }
    for (int j = 0; j < pairs; ++j) {
        // clut_x counts steps of 16 pixels in video memory. The pairs lie side by side from entry
        // 2 of the colour table, two entries each: with clut_x 20, pair 1 reads columns 324 and
        // 325.
        const int x = 16 * clut_x + 2 + 2 * (j < kColourPairs - 1 ? j : kColourPairs - 1);
        if (!label.add("%06X%06X", kesh_remaster_vram_colour(x, clut_y), kesh_remaster_vram_colour(x + 1, clut_y))) {
            return -1;
        }
    }
    if (!label.add("|")) {
        return -1;
    }
    int pen = 0;
    int pair = 0;
    bool in_run = false;
    for (int i = 0; i < at.count; ++i) {
        const DialogGlyph &glyph = at.glyphs[i];
        if (glyph.c == kBlank) {
            in_run = false;
            continue;
        }
        // A run of glyphs between blanks gets one pen mark at its start, which keeps words at
        // their console columns whatever the HD glyph widths are. A first glyph at x 0 needs no
        // mark because the pen starts there.
        if (!in_run && !(i == 0 && glyph.x == 0)) {
            // Console columns are scaled by 9/8 into label pixels, so x 16 becomes 18.
            pen = 9 * glyph.x / 8;
            if (!label.add("%c%d;", kPenMark, pen)) {
                return -1;
            }
        }
        in_run = true;
        // The pair carries over from run to run and starts at 0, so a mark is written just where
        // the pair changes.
        if (pair_of(glyph) != pair) {
            pair = pair_of(glyph);
            if (!label.add("%c%d", kPairMark, pair)) {
                return -1;
            }
        }
        if (!label.add_utf8(glyph.c)) {
            return -1;
        }
        pen += glyph.hd;
    }
    // The closing mark is the smallest value of the form 9k - 3 that is not below the pen: 6 stays
    // 6 and 18 becomes 24.
    if (!label.add("%c%d;", kPenMark, (pen + 11) / 9 * 9 - 3)) {
        return -1;
    }
    return label.length;
}

void kesh_remaster_text_window_line(uint32_t *code, int words, int stride, int count, int window, int line, int clut,
                                    const RECT *area, int span, int clip_top) {
    // The sizes are tested before the arithmetic because span and area->h both end up in divisors
    // below.
    if (span < 1 || area == nullptr || code == nullptr || count <= 0 || !in_record(window, line) || area->w <= 0 ||
        area->h <= 0 || kesh_remaster_dialog_ready() == 0) {
        return;
    }
    // The colour table id holds the column in its low 6 bits and the row in the next 9: 0x1234 is
    // column 52, row 72. The cast to unsigned keeps the shift free of sign bits.
    const auto id = static_cast<uint32_t>(clut);
    char label[kLabelBytes];
    if (kesh_remaster_dialog_label(window, line, static_cast<int>(id & kClutColumnMask),
                                   static_cast<int>(id >> kClutRowShift & kClutRowMask), label, sizeof label) < 0) {
        return;
    }
    char file[64];
    font_file(kesh_native_remaster_text_in_use(), file);
    int w = 0;
    int h = 0;
    if (kesh_remaster_picture_ready(file, label, &w, &h) == 0) {
        return;
    }
    // Console width is w / 4.5, squeezed by area->w / span and rounded. With w 450 and span 320,
    // an area 320 wide gives 100 and one 160 wide gives 50. The products are taken in 64 bits
    // because three factors can pass the range of int.
    const int64_t width = (int64_t{w} * area->w * kScreenWidth + int64_t{span} * 720) / (int64_t{span} * 1440);
    // The same for the height, where an area 12 pixels high is full size: h 54 then covers 12
    // console rows.
    const int64_t bottom = area->y + (int64_t{h} * area->h * 224 + 6048) / 12096;
    int64_t top = area->y;
    int64_t cut = 0;
    if (area->y < clip_top) {
        const int64_t scale = int64_t{area->h} * 224;
        // Turns the console rows hidden above clip_top back into picture rows, the inverse of the
        // height scaling. Four hidden rows at area height 12 cut 49728 / 2688 = 18 rows, so the
        // visible rest keeps its scale.
        cut = ((int64_t{clip_top} - area->y) * 12096 + scale / 2) / scale;
        top = clip_top;
    }
    int placement = -1;
    // When clipping leaves nothing to show, no picture is placed, yet the loop below still
    // rewrites the primitives with -1.
    if (cut < h && top < bottom) {
        const int part[4] = {0, static_cast<int>(cut), w, static_cast<int>(h - cut)};
        const int x0 = area->x;
        const auto x1 = static_cast<int>(area->x + width);
        const auto y0 = static_cast<int>(top);
        const auto y1 = static_cast<int>(bottom);
        const int xy[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
        placement = kesh_remaster_picture_place(file, label, part, xy, -1, -1);
        // Unlike the fully clipped case, a failed placement returns before a primitive is changed,
        // so the console glyphs remain.
        if (placement < 0) {
            return;
        }
        kesh_remaster_picture_style(placement, kNeutral, -1);
    }
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    // One picture stands for the whole line, so the first primitive carries the placement and the
    // others get -1. The stride is in bytes, hence the byte pointer.
    for (int i = 0; i < count; ++i) {
        kesh_remaster_picture_command(reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride), words,
                                      i == 0 ? placement : -1);
    }
}
