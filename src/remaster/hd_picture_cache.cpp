// The HD picture cache: keys, shelf packing over the atlas layers with eviction of the least recently used
// layer, the label forms and their loaders, and the HD fonts.
#include "src/remaster/hd_picture_cache.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "src/remaster/hd_layers.h"
#include "src/remaster/remaster.h"

namespace kesh::remaster {
namespace {

// Turns a file name and a label into a picture in the HD atlas. A table remembers what was asked
// for; an entry with no place in the atlas goes through load_picture, which picks a loader by the
// form of the label, and the pixels are then packed into a layer, uploaded and freed. When no
// layer has room, the least recently used one is emptied, and its entries load again on request.
// Loaders return premultiplied pixels inside a transparent border. Archives stay open between
// calls, and what is read from them lasts only as long as they do.
constexpr int kImageSlots = 1024;
constexpr int kAtlasLayers = 4;
constexpr int kShelfRounding = 16;
constexpr size_t kFileBytes = 4096;
constexpr int kFontSlots = 4;
constexpr int kWidthCodes = 592;
constexpr uint32_t kLastCodePoint = 0xFFFF;
// The largest picture item read at all: a cut may come from a picture larger than the atlas, but none that
// large exists, and refusing it first keeps a hostile size from being allocated.
constexpr int64_t kLargestItem = 8192;
// With its border on both sides, a picture of this side exactly fills a layer.
constexpr int kLargestSide = kAtlasSize - 2 * kPictureBorder;

constexpr char kUsFont[] = "system/font/font_us.psb.m";
constexpr char kJpFont[] = "system/font/font_jp.psb.m";

// Fade squares.
constexpr char kFadeLabel[] = "@fade";
constexpr int kFadeSide = 4;
constexpr int kFadeSteps = 32;

// Text boxes.
constexpr int kBoxTextChars = 15;
constexpr int kLargestBox = 2032;
constexpr uint8_t kBoxGrey = 216;

// HD text lines.
constexpr int kMostPairs = 10;
constexpr int kPairDigits = 12;
constexpr int kLineHeight = 55;
constexpr int kLineExtraWidth = 3;
constexpr int kLineSlack = 19;  // extent + 3 and the border of 16 within the atlas
constexpr int kShadowOffset = 3;
constexpr int kShadowBaseline = 45;
constexpr int kFillBaseline = 42;
// 160 / 255 in 23-bit fixed point.
constexpr int64_t kShadowScale = 5263520;
constexpr int kShadowShift = 23;
constexpr uint8_t kPairCode = 1;
constexpr uint8_t kPenCode = 2;
constexpr int kLastPen = 2047;

using Path = char[kFileBytes];

// The open row of a layer: shelf_y is its top, cursor_x the next free column and shelf_h the
// tallest slot in it so far. Rows above it take no more slots. All zeros means an empty layer.
struct Shelf {
    int shelf_y;
    int shelf_h;
    int cursor_x;
};

// An entry is in one of three states: resident (layer 0 or more), known to be missing, or waiting
// to be loaded (layer -1 and missing 0). Only the first s_image_count entries count.
Image s_images[kImageSlots];
int s_image_count = 0;
// Raised at each use of a picture; the larger an entry's stamp, the more recent its use.
// evict_layer compares these.
unsigned s_stamp = 0;
int s_texture = 0;  // 0 not made yet, 1 made, -1 cannot be made
Shelf s_shelves[kAtlasLayers];
// Where each key is in s_images: the same answers as a search of the table in order, since keys are unique.
std::unordered_map<std::string_view, int> s_index;

// One archive is held at a time. `psb` works on the bytes in `data`, so it is closed before they
// are freed, and a null `data` means that nothing is open.
struct PictureArchive {
    Path file;
    uint8_t *data;
    KeshPsb psb;
};
PictureArchive s_archive;

// `used` is 0 for an empty slot and at least 1 for an open one, so the search for the oldest slot
// takes empty ones first.
struct FontSlot {
    Path file;
    uint8_t *data;
    KeshPsb psb;
    unsigned used;
};
FontSlot s_fonts[kFontSlots];
unsigned s_used = 0;

// Widths of one font file at a time; asking for another file clears the table.
struct WidthCache {
    Path file;
    int16_t widths[kWidthCodes];  // 0 not known yet, -1 none
};
WidthCache s_width_cache;

// ---- Archive values ----

bool member_of(const KeshPsb &psb, uint64_t object, const char *name, uint64_t *value) {
    return kesh_psb_member(&psb, object, name, value) == 0;
}

bool int_member(const KeshPsb &psb, uint64_t object, const char *name, int64_t *out) {
    uint64_t value = 0;
    if (!member_of(psb, object, name, &value) || kesh_psb_kind(&psb, value) != KESH_PSB_INT) {
        return false;
    }
    *out = kesh_psb_int(&psb, value);
    return true;
}

// An absent member and one that is not an integer both read as 0. Callers rely on this: a missing
// x or y means the edge, while a missing w or h fails their size check.
int64_t int_or_zero(const KeshPsb &psb, uint64_t object, const char *name) {
    int64_t v = 0;
    return int_member(psb, object, name, &v) ? v : 0;
}

const char *string_member(const KeshPsb &psb, uint64_t object, const char *name) {
    uint64_t value = 0;
    return member_of(psb, object, name, &value) ? kesh_psb_string(&psb, value) : nullptr;
}

// The bytes belong to the archive: they are not freed here and must not be used after it is
// closed.
bool chunk_member(const KeshPsb &psb, uint64_t object, const char *name, const uint8_t **bytes, uint64_t *length) {
    uint64_t value = 0;
    return member_of(psb, object, name, &value) && kesh_psb_chunk(&psb, value, bytes, length) == 0;
}

// The remaster file's path below its data folder; false when it does not fit.
bool remaster_path(Path &path, const char *file) {
    const int n = std::snprintf(path, kFileBytes, "%s/%s", kesh_native_remaster_root(), file);
    return n >= 0 && static_cast<size_t>(n) < kFileBytes;
}

// Names are kept in buffers of kFileBytes, and one cut short there would not match its own file
// again.
bool fits_name(const char *file) { return std::strlen(file) < kFileBytes; }

// ---- Pixel buffers ----

size_t padded_bytes(int w, int h) {
    return static_cast<size_t>(w + 2 * kPictureBorder) * static_cast<size_t>(h + 2 * kPictureBorder) * 4;
}

// calloc makes everything transparent black, so the border needs no drawing and keeps a picture
// apart from its neighbours in the atlas. The caller frees the buffer; null when memory runs out.
uint8_t *padded_buffer(int w, int h) { return static_cast<uint8_t *>(std::calloc(padded_bytes(w, h), 1)); }

// The pixel (x, y) of the picture proper.
uint8_t *pixel_at(uint8_t *buffer, int w, int x, int y) {
    const size_t stride = static_cast<size_t>(w + 2 * kPictureBorder);
    return buffer + (static_cast<size_t>(y + kPictureBorder) * stride + static_cast<size_t>(x + kPictureBorder)) * 4;
}

// Runs once, after all drawing on straight colours is done; a second run would darken the picture.
// A colour of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
void premultiply(uint8_t *buffer, int w, int h) {
    const size_t bytes = padded_bytes(w, h);
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned alpha = buffer[i + 3];
        if (alpha != 255) {
            for (int c = 0; c < 3; ++c) {
                buffer[i + c] = static_cast<uint8_t>(buffer[i + c] * alpha / 255);
            }
        }
    }
}

// ---- Fade squares ----

uint8_t *fade_square(const char *number, int *w, int *h) {
    // Text without digits gives 0, and the level is held within 0 to 32. Level 16 gives alpha 16 *
    // 255 / 32 = 127. The colour stays black, so there is nothing to premultiply.
    const long n = std::strtol(number, nullptr, 10);
    const int level = n < 1 ? 0 : n > kFadeSteps ? kFadeSteps : static_cast<int>(n);
    uint8_t *buffer = padded_buffer(kFadeSide, kFadeSide);
    if (buffer == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < kFadeSide; ++y) {
        for (int x = 0; x < kFadeSide; ++x) {
            pixel_at(buffer, kFadeSide, x, y)[3] = static_cast<uint8_t>(level * 255 / kFadeSteps);
        }
    }
    *w = kFadeSide;
    *h = kFadeSide;
    return buffer;
}

// ---- Label numbers ----

// A decimal int as sscanf's "%d" reads one (blanks, a sign, digits); false without digits or beyond an int.
bool read_int(const char *&p, int *value) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        // Stops before the 64-bit value can overflow. One more than INT_MAX is let through here
        // because it is valid after a minus sign; the check after the sign is applied refuses it
        // otherwise.
        if (v > int64_t{INT_MAX} + 1) return false;
    }
    v = negative ? -v : v;
    if (v > INT_MAX || v < INT_MIN) return false;
    *value = static_cast<int>(v);
    return true;
}

// Moves on only when the character matches, so it can also test for an optional one.
bool read_char(const char *&p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

// ---- Fonts ----

// The font file's archive, opened into the least recently used slot when no slot holds it.
const KeshPsb *open_font(const char *file) {
    if (!fits_name(file)) {
        return nullptr;
    }
    // A hit renews the slot's age, so a font in steady use is not the one closed. The archive
    // returned is good only until its slot is reused by a later call.
    for (FontSlot &slot : s_fonts) {
        if (slot.data != nullptr && std::strcmp(slot.file, file) == 0) {
            slot.used = ++s_used;
            return &slot.psb;
        }
    }
    FontSlot *victim = &s_fonts[0];
    for (FontSlot &slot : s_fonts) {
        if (slot.used < victim->used) victim = &slot;
    }
    if (victim->data != nullptr) {
        kesh_psb_close(&victim->psb);
        std::free(victim->data);
        victim->data = nullptr;
    }
    // The slot is marked empty before the load, so a file that cannot be read or opened leaves it
    // free and first in line for the next font.
    victim->file[0] = '\0';
    victim->used = 0;
    Path path;
    uint64_t size = 0;
    uint8_t *data = remaster_path(path, file) ? kesh_remaster_load(path, &size) : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    victim->psb = {};
    // `data` is put in the slot only after the archive opens; until then it has to be freed here.
    if (kesh_psb_open(&victim->psb, data, size) != 0) {
        std::free(data);
        return nullptr;
    }
    victim->data = data;
    std::snprintf(victim->file, kFileBytes, "%s", file);
    victim->used = ++s_used;
    return &victim->psb;
}

// The letter `key` of a font's "code" over its "source" images, with its rectangle inside the coverage bytes.
bool font_letter(const KeshPsb &psb, uint64_t code, uint64_t source, const char *key, FontGlyph *glyph) {
    uint64_t letter = 0;
    uint64_t image = 0;
    if (!member_of(psb, code, key, &letter)) {
        return false;
    }
    const int64_t id = int_or_zero(psb, letter, "id");
    // The letter's id is the number of the image that holds it. A negative id is refused before
    // the cast would turn it into a huge index.
    if (id < 0 || kesh_psb_item(&psb, source, static_cast<uint64_t>(id), &image) != 0) {
        return false;
    }
    const char *type = string_member(psb, image, "type");
    const uint8_t *pixels = nullptr;
    uint64_t length = 0;
    if (type == nullptr || std::strcmp(type, "A8") != 0 || !chunk_member(psb, image, "pixel", &pixels, &length)) {
        return false;
    }
    const int64_t x = int_or_zero(psb, letter, "x");
    const int64_t y = int_or_zero(psb, letter, "y");
    const int64_t w = int_or_zero(psb, letter, "w");
    const int64_t h = int_or_zero(psb, letter, "h");
    const int64_t stride = int_or_zero(psb, image, "width");
    // Compared by division, so that no product of the archive's numbers can overflow.
    const auto bytes = static_cast<int64_t>(std::min<uint64_t>(length, INT_MAX));
    // Ensures that the whole rectangle lies inside the bytes, so the drawing loops need no check
    // of their own. With 1000 bytes and a stride of 100 there are 10 rows: y 6 with h 4 passes, y
    // 7 with h 4 does not.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || stride <= 0 || stride > bytes || x > stride - w || y > bytes ||
        h > bytes || y + h > bytes / stride) {
        return false;
    }
    // The glyph borrows the archive and its pixels and copies neither, so it must be used before
    // the font can be closed.
    glyph->psb = &psb;
    glyph->letter = letter;
    glyph->rect[0] = static_cast<int>(x);
    glyph->rect[1] = static_cast<int>(y);
    glyph->rect[2] = static_cast<int>(w);
    glyph->rect[3] = static_cast<int>(h);
    glyph->atlas = pixels;
    glyph->stride = static_cast<int>(stride);
    return true;
}

bool font_tables(const KeshPsb &psb, uint64_t *code, uint64_t *source) {
    return member_of(psb, psb.root, "code", code) && member_of(psb, psb.root, "source", source);
}

bool glyph_in(const char *file, const char *key, FontGlyph *glyph) {
    const KeshPsb *psb = open_font(file);
    uint64_t code = 0;
    uint64_t source = 0;
    return psb != nullptr && font_tables(*psb, &code, &source) && font_letter(*psb, code, source, key, glyph);
}

// Clamped to the range of an int, so that sums in 64 bits cannot overflow and the cast in
// kesh_remaster_font_width keeps the value.
int64_t letter_int(const FontGlyph &glyph, const char *name) {
    const int64_t v = int_or_zero(*glyph.psb, glyph.letter, name);
    return std::clamp<int64_t>(v, INT_MIN, INT_MAX);
}

// The UTF-8 form of a code point up to U+FFFF.
void utf8_key(uint32_t c, char key[4]) {
    // U+00E9 becomes the bytes C3 A9, and U+3042 becomes E3 81 82. Three bytes and the closing
    // zero fill the key, which is why code points stop at U+FFFF.
    if (c < 0x80) {
        key[0] = static_cast<char>(c);
        key[1] = '\0';
    } else if (c < 0x800) {
        key[0] = static_cast<char>(0xC0 | c >> 6);
        key[1] = static_cast<char>(0x80 | (c & 0x3F));
        key[2] = '\0';
    } else {
        key[0] = static_cast<char>(0xE0 | c >> 12);
        key[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        key[2] = static_cast<char>(0x80 | (c & 0x3F));
        key[3] = '\0';
    }
}

// ---- Text boxes ----

struct BoxForm {
    char text[kBoxTextChars + 1];
    int box_w, box_h, size;
};

// "%15[^|]|%d|%d|%d" with its limits.
bool read_box_form(const char *label, BoxForm *form) {
    // The label must contain a bar; load_picture checks that first. "OK|200|40|24" is the text OK
    // in a box of 200 x 40 at size 24.
    const char *bar = std::strchr(label, '|');
    const auto length = static_cast<size_t>(bar - label);
    if (length == 0 || length > kBoxTextChars) {
        return false;
    }
    std::memcpy(form->text, label, length);
    form->text[length] = '\0';
    const char *p = bar + 1;
    return read_int(p, &form->box_w) && read_char(p, '|') && read_int(p, &form->box_h) && read_char(p, '|') &&
           read_int(p, &form->size) && form->box_w >= 1 && form->box_w <= kLargestBox && form->box_h >= 1 &&
           form->box_h <= kLargestBox && form->size >= 1;
}

// Scales the text so that its tallest letter is `size` pixels high and centres it in the box. One
// letter that the font lacks fails the whole box.
uint8_t *text_box(const KeshPsb &psb, uint64_t code, uint64_t source, const BoxForm &form, int *w, int *h) {
    const size_t count = std::strlen(form.text);
    FontGlyph glyphs[kBoxTextChars];
    int64_t tallest = 0;
    for (size_t i = 0; i < count; ++i) {
        const char key[2] = {form.text[i], '\0'};
        if (!font_letter(psb, code, source, key, &glyphs[i])) {
            return nullptr;
        }
        tallest = std::max<int64_t>(tallest, glyphs[i].rect[3]);
    }
    if (tallest == 0) {
        return nullptr;
    }
    const int64_t half = tallest / 2;
    const int64_t gap = (int64_t{form.size} + 4) / 8;
    int64_t drawn_w[kBoxTextChars];
    int64_t drawn_h[kBoxTextChars];
    int64_t text_width = 0;
    for (size_t i = 0; i < count; ++i) {
        // Rounded to the nearest pixel: at size 24 with a tallest letter of 40, a letter 30 wide
        // becomes (24 * 30 + 20) / 40 = 18. Size 24 also puts (24 + 4) / 8 = 3 pixels between
        // letters.
        drawn_w[i] = (form.size * int64_t{glyphs[i].rect[2]} + half) / tallest;
        drawn_h[i] = (form.size * int64_t{glyphs[i].rect[3]} + half) / tallest;
        text_width += drawn_w[i] + (i > 0 ? gap : 0);
    }
    uint8_t *buffer = padded_buffer(form.box_w, form.box_h);
    if (buffer == nullptr) {
        return nullptr;
    }
    // The last row of the text, shared by all letters. With size 24 in a box 40 high it is 31, so
    // the tallest letter covers rows 8 to 31 with 8 free rows above and below. Shorter letters
    // stand on the same row.
    const int64_t bottom = (int64_t{form.size} + form.box_h) / 2 - 1;
    // Negative when the text is wider than the box; both ends are then cut off alike.
    int64_t x = (form.box_w - text_width) / 2;
    for (size_t i = 0; i < count; ++i) {
        const FontGlyph &g = glyphs[i];
        const int64_t top = bottom - drawn_h[i] + 1;
        // Only the part of the glyph inside the box is visited.
        for (int64_t dy = std::max<int64_t>(0, -top); dy < drawn_h[i] && top + dy < form.box_h; ++dy) {
            // Takes the nearest source row without smoothing. As dy stays below drawn_h, the
            // result stays inside the letter's rectangle; the columns work the same way.
            const int64_t row = g.rect[1] + dy * g.rect[3] / drawn_h[i];
            for (int64_t dx = std::max<int64_t>(0, -x); dx < drawn_w[i] && x + dx < form.box_w; ++dx) {
                const int64_t column = g.rect[0] + dx * g.rect[2] / drawn_w[i];
                uint8_t *p = pixel_at(buffer, form.box_w, static_cast<int>(x + dx), static_cast<int>(top + dy));
                p[0] = p[1] = p[2] = kBoxGrey;
                p[3] = g.atlas[row * g.stride + column];
            }
        }
        x += drawn_w[i] + gap;
    }
    premultiply(buffer, form.box_w, form.box_h);
    *w = form.box_w;
    *h = form.box_h;
    return buffer;
}

// ---- HD text lines ----

struct ColourPair {
    uint8_t fill[3];
    uint8_t shadow[3];
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six hex digits; bits 0-7 go to a pixel's first byte.
bool read_colour(const char *p, uint8_t out[3]) {
    uint32_t v = 0;
    for (int i = 0; i < 6; ++i) {
        // The end of the string is no hex digit, so a short label stops here before anything
        // beyond it is read.
        const int d = hex_digit(p[i]);
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    // "FF8040" gives the bytes 40, 80, FF: the last two digits fill the first byte.
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    return true;
}

// The colour pairs after "%" up to "|"; the text after it, or null when the label fails.
const char *read_pairs(const char *label, ColourPair pairs[kMostPairs], int *count) {
    const char *p = label + 1;
    int n = 0;
    while (*p != '|') {
        // The fill is read first, and only if its six digits are there is the shadow read from p +
        // 6. An eleventh pair fails the label, and so does a label that ends before its bar.
        if (n == kMostPairs || !read_colour(p, pairs[n].fill) || !read_colour(p + 6, pairs[n].shadow)) {
            return nullptr;
        }
        p += kPairDigits;
        ++n;
    }
    if (n == 0 || p[1] == '\0') {
        return nullptr;
    }
    *count = n;
    return p + 1;
}

// One pass over a line: what it does with each glyph at the pen.
struct LinePass {
    uint8_t *buffer;  // null: measure only
    int width;
    int offset;
    int baseline;
    bool shadow;
    const ColourPair *pairs;
};

void blend(uint8_t *p, int a, const uint8_t colour[3]) {
    // `o` is what the old pixel still contributes, scaled by 255. With a = 128 over an opaque
    // pixel, o = 127 * 255 and out = 128 + 127 = 255, so the colours mix 128 to 127. Over an empty
    // pixel the new colour is taken unchanged.
    const int o = (255 - a) * p[3];
    const int out = a + o / 255;
    // Both alphas can be 0, since the shadow scale turns a coverage of 1 into 0; the division
    // below needs `out` above 0.
    if (out <= 0) {
        return;
    }
    for (int c = 0; c < 3; ++c) {
        // Over a nearly transparent pixel the sum can pass 255: it is the brightest colour there is.
        p[c] = static_cast<uint8_t>(std::min(255, (a * colour[c] + o * p[c] / 255) / out));
    }
    p[3] = static_cast<uint8_t>(out);
}

void draw_glyph(const LinePass &pass, const FontGlyph &g, int64_t pen, const uint8_t colour[3]) {
    const int64_t left = pen + pass.offset;
    // "b" is how far the glyph's top row lies above the baseline. Whatever falls outside the
    // line's height or width is skipped by the loop bounds, so glyphs may reach over the edges.
    const int64_t top = pass.baseline - letter_int(g, "b");
    const int w = g.rect[2];
    const int h = g.rect[3];
    for (int64_t row = std::max<int64_t>(0, -top); row < h && top + row < kLineHeight; ++row) {
        const uint8_t *coverage = g.atlas + (g.rect[1] + row) * g.stride + g.rect[0];
        for (int64_t col = std::max<int64_t>(0, -left); col < w && left + col < pass.width; ++col) {
            int a = coverage[col];
            if (a == 0) continue;
            // Shadows have at most 160 / 255 of the coverage: 255 becomes 160 and 128 becomes 80.
            if (pass.shadow) a = static_cast<int>(a * kShadowScale >> kShadowShift);
            blend(pixel_at(pass.buffer, pass.width, static_cast<int>(left + col), static_cast<int>(top + row)), a,
                  colour);
        }
    }
}

// Runs the text from the pen at 0 with pair 0; false when a glyph cannot be found. `extent` receives the
// largest pen value reached.
bool run_line(const char *font, const char *text, int pairs, const LinePass &pass, int64_t *extent) {
    int64_t pen = 0;
    int64_t largest = 0;
    int pair = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(text);
    while (*p != 0) {
        // Byte 1 switches the colours: one digit after it picks the pair. No digit, or one beyond
        // the pairs given, goes back to pair 0.
        if (*p == kPairCode) {
            ++p;
            if (std::isdigit(*p)) {
                const int d = *p++ - '0';
                pair = d < pairs ? d : 0;
            } else {
                pair = 0;
            }
            continue;
        }
        if (*p == kPenCode) {
            ++p;
            int64_t n = 0;
            while (std::isdigit(*p)) {
                // Capped at 2048 so that a long run of digits cannot overflow; the range check
                // below then sends the pen to 0. Byte 2 followed by "120;" puts the pen at 120,
                // and the semicolon may be left out.
                n = std::min<int64_t>(n * 10 + (*p++ - '0'), kLastPen + 1);
            }
            if (*p == ';') ++p;
            pen = n >= 1 && n <= kLastPen ? n : 0;
            continue;
        }
        char key[8];
        size_t length = 1;
        key[0] = static_cast<char>(*p);
        // Gathers the continuation bytes of a UTF-8 character, three at most. The closing zero is
        // not one, so the loop cannot run past the end of the text.
        while (length < 4 && (p[length] & 0xC0) == 0x80) {
            key[length] = static_cast<char>(p[length]);
            ++length;
        }
        key[length] = '\0';
        p += length;
        FontGlyph glyph{};
        // The glyph is drawn before the next lookup, because that one may close the font this
        // glyph points into.
        if (line_glyph(font, key, &glyph) != 0) {
            return false;
        }
        if (pass.buffer != nullptr) {
            const ColourPair &c = pass.pairs[pair];
            draw_glyph(pass, glyph, pen, pass.shadow ? c.shadow : c.fill);
        }
        pen += letter_int(glyph, "width");
        // The pen can jump back, so the widest point is tracked apart from where the text ends.
        largest = std::max(largest, pen);
    }
    *extent = largest;
    return true;
}

uint8_t *text_line(const char *font, const char *label, int *w, int *h) {
    ColourPair pairs[kMostPairs];
    int count = 0;
    // The text runs three times through the same code: to measure, for the shadow and for the
    // fill. The measured width therefore fits what is drawn.
    const char *text = read_pairs(label, pairs, &count);
    int64_t extent = 0;
    if (font == nullptr || text == nullptr || !run_line(font, text, count, LinePass{}, &extent) || extent <= 0 ||
        extent + kLineSlack > kAtlasSize) {
        return nullptr;
    }
    // The three extra columns hold the last glyph's shadow, which is shifted 3 pixels to the
    // right: an extent of 100 makes a picture 103 wide.
    const int width = static_cast<int>(extent) + kLineExtraWidth;
    uint8_t *buffer = padded_buffer(width, kLineHeight);
    if (buffer == nullptr) {
        return nullptr;
    }
    int64_t ignored = 0;
    const LinePass shadow{buffer, width, kShadowOffset, kShadowBaseline, true, pairs};
    const LinePass fill{buffer, width, 0, kFillBaseline, false, pairs};
    // The whole shadow goes down before any fill, otherwise a glyph's shadow could darken the
    // letter before it.
    if (!run_line(font, text, count, shadow, &ignored) || !run_line(font, text, count, fill, &ignored)) {
        std::free(buffer);
        return nullptr;
    }
    premultiply(buffer, width, kLineHeight);
    *w = width;
    *h = kLineHeight;
    return buffer;
}

// ---- Picture archives ----

const KeshPsb *open_picture_file(const char *file) {
    if (!fits_name(file)) {
        return nullptr;
    }
    // Several pictures from one file in a row need just one load; going back and forth between
    // files loads them again each time.
    if (s_archive.data != nullptr && std::strcmp(s_archive.file, file) == 0) {
        return &s_archive.psb;
    }
    // Closing ends the use of everything read from the old archive, so callers must be done with
    // it before they open another file. If the new file fails, none is open.
    if (s_archive.data != nullptr) {
        kesh_psb_close(&s_archive.psb);
        std::free(s_archive.data);
        s_archive.data = nullptr;
    }
    s_archive.file[0] = '\0';
    Path path;
    uint64_t size = 0;
    uint8_t *data = remaster_path(path, file) ? kesh_remaster_load(path, &size) : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    s_archive.psb = {};
    if (kesh_psb_open(&s_archive.psb, data, size) != 0) {
        std::free(data);
        return nullptr;
    }
    s_archive.data = data;
    std::snprintf(s_archive.file, kFileBytes, "%s", file);
    return &s_archive.psb;
}

// A rectangle of the named picture in its own pixels, and the factor `s` by which it is shrunk.
// "icon@16,0,64,32/2" takes 64 x 32 pixels at (16, 0) and gives a picture of 32 x 16.
struct Cut {
    char name[64];
    int x, y, w, h, s;
};

// "name@x,y,w,h" with an optional "/s"; false for a malformed cut.
bool read_cut(const char *label, const char *at, Cut *cut) {
    const auto length = static_cast<size_t>(at - label);
    if (length >= sizeof cut->name) {
        return false;
    }
    std::memcpy(cut->name, label, length);
    cut->name[length] = '\0';
    const char *p = at + 1;
    if (!read_int(p, &cut->x) || !read_char(p, ',') || !read_int(p, &cut->y) || !read_char(p, ',') ||
        !read_int(p, &cut->w) || !read_char(p, ',') || !read_int(p, &cut->h)) {
        return false;
    }
    cut->s = 1;
    // No slash leaves the factor at 1, but a slash without a number after it fails the cut.
    if (read_char(p, '/') && !read_int(p, &cut->s)) {
        return false;
    }
    return cut->x >= 0 && cut->y >= 0 && cut->w > 0 && cut->h > 0 && cut->s >= 1;
}

// The averaged s x s blocks of the cut, from the whole picture (W wide) into a buffer of their own.
uint8_t *cut_picture(const uint8_t *whole, int whole_w, const Cut &cut) {
    // Columns and rows that do not fill a whole block are dropped: 65 pixels at factor 2 give 32.
    // read_item has checked that the cut lies inside the picture.
    const int w = cut.w / cut.s;
    const int h = cut.h / cut.s;
    uint8_t *out = padded_buffer(w, h);
    if (out == nullptr) {
        return nullptr;
    }
    const size_t stride = static_cast<size_t>(whole_w + 2 * kPictureBorder) * 4;
    const unsigned blocks = static_cast<unsigned>(cut.s) * static_cast<unsigned>(cut.s);
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            unsigned sum[4] = {};
            for (int j = 0; j < cut.s; ++j) {
                const uint8_t *row = whole + static_cast<size_t>(cut.y + oy * cut.s + j + kPictureBorder) * stride +
                                     static_cast<size_t>(cut.x + ox * cut.s + kPictureBorder) * 4;
                for (int i = 0; i < cut.s * 4; ++i) {
                    // Sums the four channels separately. The pixels are premultiplied by now, so
                    // transparent ones add no colour of their own and edges do not pick up hidden
                    // colours.
                    sum[i % 4] += row[i];
                }
            }
            uint8_t *p = pixel_at(out, w, ox, oy);
            for (int c = 0; c < 4; ++c) {
                p[c] = static_cast<uint8_t>(sum[c] / blocks);
            }
        }
    }
    return out;
}

// Copies one RGBA8 tile into the picture (W x H) where it says; a tile out of form is left out.
void copy_tile(const KeshPsb &psb, uint64_t tile, uint8_t *buffer, int64_t W, int64_t H) {
    uint64_t image = 0;
    if (!member_of(psb, tile, "image", &image)) {
        return;
    }
    const char *type = string_member(psb, image, "type");
    const uint8_t *pixels = nullptr;
    uint64_t length = 0;
    int64_t image_w = 0;
    int64_t image_h = 0;
    if (type == nullptr || std::strcmp(type, "RGBA8") != 0 || !chunk_member(psb, image, "pixel", &pixels, &length) ||
        !int_member(psb, image, "width", &image_w) || !int_member(psb, image, "height", &image_h)) {
        return;
    }
    // The chunk must hold image height x image width x 4 bytes, compared by division so that no size the
    // archive gives can overflow into a small one.
    if (image_w <= 0 || image_h <= 0 || static_cast<uint64_t>(image_h) > length / 4 / static_cast<uint64_t>(image_w)) {
        return;
    }
    const int64_t left = int_or_zero(psb, tile, "left");
    const int64_t top = int_or_zero(psb, tile, "top");
    if (left < 0 || top < 0 || left >= W || top >= H) {
        return;
    }
    // The smallest of the tile's stated size, the size of its image and the room left in the
    // picture: a tile at left 512 in a picture 1000 wide copies at most 488 columns. A size of 0
    // or less copies nothing.
    const int64_t rows = std::min({int_or_zero(psb, tile, "height"), image_h, H - top});
    const int64_t cols = std::min({int_or_zero(psb, tile, "width"), image_w, W - left});
    const int picture_w = static_cast<int>(W);
    for (int64_t r = 0; r < rows; ++r) {
        // Source rows are a full image width apart even when fewer columns are copied.
        std::memcpy(pixel_at(buffer, picture_w, static_cast<int>(left), static_cast<int>(top + r)),
                    pixels + static_cast<uint64_t>(r) * static_cast<uint64_t>(image_w) * 4,
                    static_cast<size_t>(std::max<int64_t>(cols, 0)) * 4);
    }
}

// The picture item `name` (the first item when null) of a picture archive, whole or cut.
uint8_t *read_item(const KeshPsb &psb, const char *name, const Cut *cut, int *w, int *h) {
    uint64_t list = 0;
    if (!member_of(psb, psb.root, "imageList", &list)) {
        return nullptr;
    }
    for (uint64_t i = 0, n = kesh_psb_count(&psb, list); i < n; ++i) {
        uint64_t item = 0;
        if (kesh_psb_item(&psb, list, i, &item) != 0) {
            continue;
        }
        if (name != nullptr) {
            const char *label = string_member(psb, item, "label");
            // The first item with the label decides: if it proves unusable below, the search ends
            // with null and later items are not tried.
            if (label == nullptr || std::strcmp(label, name) != 0) continue;
        }
        int64_t W = 0;
        int64_t H = 0;
        uint64_t texture = 0;
        if (!int_member(psb, item, "width", &W) || !int_member(psb, item, "height", &H) || W < 1 || H < 1 ||
            W > kLargestItem || H > kLargestItem) {
            return nullptr;
        }
        const int64_t out_w = cut != nullptr ? cut->w / cut->s : W;
        const int64_t out_h = cut != nullptr ? cut->h / cut->s : H;
        // The atlas limit applies to the result, so a cut may come from a picture too large to be
        // shown whole. The cut is compared by subtraction, because x + w could overflow an int.
        if (out_w > kLargestSide || out_h > kLargestSide ||
            (cut != nullptr && (cut->x > W - cut->w || cut->y > H - cut->h)) ||
            !member_of(psb, item, "texture", &texture)) {
            return nullptr;
        }
        const int picture_w = static_cast<int>(W);
        const int picture_h = static_cast<int>(H);
        uint8_t *buffer = padded_buffer(picture_w, picture_h);
        if (buffer == nullptr) {
            return nullptr;
        }
        // Tiles may meet inside a cut, so the whole picture is put together first. A tile that
        // cannot be read leaves its area transparent and does not fail the picture.
        for (uint64_t t = 0, tiles = kesh_psb_count(&psb, texture); t < tiles; ++t) {
            uint64_t tile = 0;
            if (kesh_psb_item(&psb, texture, t, &tile) == 0) copy_tile(psb, tile, buffer, W, H);
        }
        // Must come before the cut, which averages premultiplied pixels.
        premultiply(buffer, picture_w, picture_h);
        if (cut == nullptr) {
            *w = picture_w;
            *h = picture_h;
            return buffer;
        }
        uint8_t *part = cut_picture(buffer, picture_w, *cut);
        // The whole picture is freed whether or not the cut succeeded; the caller owns only what
        // is returned.
        std::free(buffer);
        if (part != nullptr) {
            *w = static_cast<int>(out_w);
            *h = static_cast<int>(out_h);
        }
        return part;
    }
    return nullptr;
}

// ---- The cache ----

void index_images() {
    // The index holds views of the keys inside s_images and no copies, so it has to be rebuilt
    // whenever entries move.
    s_index.clear();
    for (int i = 0; i < s_image_count; ++i) {
        s_index.emplace(s_images[i].key, i);
    }
}

// Keeps the entries that are resident or missing, in order.
void compact_images() {
    int kept = 0;
    for (int i = 0; i < s_image_count; ++i) {
        // Drops the entries waiting to be loaded, which cost no more than a new entry when asked
        // for again. Missing ones stay, so their files are not read again. Pointers to entries may
        // point to other pictures after this.
        if (s_images[i].layer >= 0 || s_images[i].missing != 0) {
            if (kept != i) s_images[kept] = s_images[i];
            ++kept;
        }
    }
    s_image_count = kept;
    index_images();
}

// A slot of slot_w x slot_h on a layer by the shelf rule; false when the layer is full.
bool shelve(Shelf &shelf, int slot_w, int slot_h, int *x, int *y) {
    // A slot too wide for the rest of the row starts a new one below the tallest slot so far.
    // After slots of 64 x 32 and 48 x 64, placed at (0, 0) and (64, 0), the next row begins at y
    // 64.
    if (shelf.cursor_x + slot_w > kAtlasSize) {
        shelf.shelf_y += shelf.shelf_h;
        shelf.shelf_h = 0;
        shelf.cursor_x = 0;
    }
    if (shelf.shelf_y + slot_h > kAtlasSize) {
        return false;
    }
    *x = shelf.cursor_x;
    *y = shelf.shelf_y;
    shelf.cursor_x += slot_w;
    shelf.shelf_h = std::max(shelf.shelf_h, slot_h);
    return true;
}

// Empties the layer whose newest use is oldest (the lower layer on a tie); its pictures reload on next use.
int evict_layer() {
    // A layer with no resident picture keeps 0 here and is taken first.
    unsigned newest[kAtlasLayers] = {};
    for (int i = 0; i < s_image_count; ++i) {
        const Image &image = s_images[i];
        if (image.layer >= 0) newest[image.layer] = std::max(newest[image.layer], image.stamp);
    }
    int oldest = 0;
    for (int layer = 1; layer < kAtlasLayers; ++layer) {
        if (newest[layer] < newest[oldest]) oldest = layer;
    }
    s_shelves[oldest] = {};
    for (int i = 0; i < s_image_count; ++i) {
        // The entries stay in the table with layer -1, so picture loads them again under the same
        // key.
        if (s_images[i].layer == oldest) s_images[i].layer = -1;
    }
    return oldest;
}

// The side with both borders, rounded up to a multiple of 16: 50 with its borders takes 64.
int slot_side(int side) { return (side + 2 * kPictureBorder + kShelfRounding - 1) / kShelfRounding * kShelfRounding; }

// Loads the entry's picture and uploads it to a slot of the atlas.
bool make_resident(Image &image, const char *file, const char *label) {
    int w = 0;
    int h = 0;
    // Loaded before a slot is looked for, so a picture that does not exist pushes nothing out of
    // the atlas.
    uint8_t *pixels = load_picture(file, label, &w, &h);
    if (pixels == nullptr) {
        image.missing = 1;
        return false;
    }
    const int slot_w = slot_side(w);
    const int slot_h = slot_side(h);
    int layer = 0;
    int x = 0;
    int y = 0;
    // Layers are tried from the lowest up, and the picture goes into the first one with room.
    while (layer < kAtlasLayers && !shelve(s_shelves[layer], slot_w, slot_h, &x, &y)) {
        ++layer;
    }
    if (layer == kAtlasLayers) {
        // The emptied layer takes the slot by the shelf rule, so the next picture goes beside it.
        layer = evict_layer();
        shelve(s_shelves[layer], slot_w, slot_h, &x, &y);
    }
    const int uploaded = kesh_remaster_pictures_upload(layer, x, y, w + 2 * kPictureBorder, h + 2 * kPictureBorder, pixels);
    std::free(pixels);
    // The entry is then neither resident nor missing, so the next request tries again.
    if (uploaded != 0) {
        return false;
    }
    image.layer = layer;
    // The stored position is that of the picture proper, past the border, and so are w and h;
    // drawing needs no correction.
    image.x = x + kPictureBorder;
    image.y = y + kPictureBorder;
    image.w = w;
    image.h = h;
    image.stamp = ++s_stamp;
    return true;
}

}  // namespace

// Null covers a picture that cannot be had now as well as one that does not exist. Otherwise the
// entry is resident, but a later call may evict or move it, so the pointer should not be kept.
const Image *picture(const char *file, const char *label) {
    if (file == nullptr || s_texture == -1 || kesh_native_remaster_hd_ui_supported() == 0) {
        return nullptr;
    }
    char key[kKeyBytes];
    std::snprintf(key, sizeof key, "%s#%s", file, label != nullptr ? label : "");
    Image *image = nullptr;
    if (const auto found = s_index.find(key); found != s_index.end()) {
        image = &s_images[found->second];
        // A failed load is remembered, so asking for it in each frame does not read the file each
        // time.
        if (image->missing != 0) {
            return nullptr;
        }
        // An evicted entry passes by here and is loaded again below, keeping its place in the
        // table.
        if (image->layer >= 0) {
            image->stamp = ++s_stamp;
            return image;
        }
    } else {
        if (s_image_count == kImageSlots) {
            compact_images();
            // Still full after compacting means that all the entries are resident or missing; new
            // pictures are then refused.
            if (s_image_count == kImageSlots) {
                return nullptr;
            }
        }
        image = &s_images[s_image_count];
        *image = {};
        // The key must be in the entry before the index takes it, since the index refers to the
        // entry's own characters.
        std::memcpy(image->key, key, sizeof key);
        image->layer = -1;
        s_index.emplace(image->key, s_image_count);
        ++s_image_count;
    }
    // The atlas is made at the first picture that needs loading. If that fails, -1 makes all later
    // requests return null at once, without another try.
    if (s_texture == 0) {
        if (kesh_remaster_pictures_set(kAtlasLayers, kAtlasSize) != 0) {
            s_texture = -1;
            return nullptr;
        }
        s_texture = 1;
    }
    return make_resident(*image, file, label) ? image : nullptr;
}

uint8_t *load_picture(const char *file, const char *label, int *w, int *h) {
    // The order of the forms matters: "@fade" has to come before the cuts, which also contain "@",
    // and "%" before the boxes, since text lines contain a bar too. Neither of these two opens a
    // picture archive.
    if (label != nullptr && std::strncmp(label, kFadeLabel, sizeof kFadeLabel - 1) == 0) {
        return fade_square(label + sizeof kFadeLabel - 1, w, h);
    }
    if (label != nullptr && label[0] == '%') {
        return text_line(file, label, w, h);
    }
    const KeshPsb *psb = file != nullptr ? open_picture_file(file) : nullptr;
    if (psb == nullptr) {
        return nullptr;
    }
    // A label with a bar that is not a proper box, or a file without font tables, goes on to the
    // forms below. Once both fit, the box decides the result, even when it is null.
    if (label != nullptr && std::strchr(label, '|') != nullptr) {
        BoxForm form{};
        uint64_t code = 0;
        uint64_t source = 0;
        if (read_box_form(label, &form) && font_tables(*psb, &code, &source)) {
            return text_box(*psb, code, source, form, w, h);
        }
    }
    if (label != nullptr) {
        if (const char *at = std::strchr(label, '@'); at != nullptr) {
            Cut cut{};
            return read_cut(label, at, &cut) ? read_item(*psb, cut.name, &cut, w, h) : nullptr;
        }
    }
    return read_item(*psb, label != nullptr && label[0] != '\0' ? label : nullptr, nullptr, w, h);
}

int line_glyph(const char *file, const char *key, FontGlyph *glyph) {
    // The line's own font comes first, then the US and the Japanese one; a fallback that is the
    // same file is not searched twice. So one line can mix glyphs from several fonts.
    if (file != nullptr && glyph_in(file, key, glyph)) {
        return 0;
    }
    for (const char *fallback : {kUsFont, kJpFont}) {
        if ((file == nullptr || std::strcmp(file, fallback) != 0) && glyph_in(fallback, key, glyph)) {
            return 0;
        }
    }
    return -1;
}

}  // namespace kesh::remaster

using kesh::remaster::s_width_cache;

// Loads the picture if needed and counts as a use of it, which keeps its layer from eviction for
// longer. The size is written only when both pointers are given.
int kesh_remaster_picture_ready(const char *file, const char *label, int *w, int *h) {
    const kesh::remaster::Image *image = kesh::remaster::picture(file, label);
    if (image == nullptr) {
        return 0;
    }
    if (w != nullptr && h != nullptr) {
        *w = image->w;
        *h = image->h;
    }
    return 1;
}

int kesh_remaster_font_width(const char *file, uint32_t code_point) {
    using namespace kesh::remaster;
    if (file == nullptr || code_point == 0 || code_point > kLastCodePoint || !fits_name(file)) {
        return 0;
    }
    if (std::strcmp(s_width_cache.file, file) != 0) {
        std::snprintf(s_width_cache.file, kFileBytes, "%s", file);
        std::memset(s_width_cache.widths, 0, sizeof s_width_cache.widths);
    }
    const bool cached = code_point < kWidthCodes;
    if (cached && s_width_cache.widths[code_point] != 0) {
        // Turns the stored -1 back into 0, so a character without a glyph is looked up just once
        // while its font stays in the table.
        return std::max<int>(s_width_cache.widths[code_point], 0);
    }
    char key[4];
    utf8_key(code_point, key);
    FontGlyph glyph{};
    // The same fonts and the same "width" that move the pen in run_line, so widths added up here
    // agree with the drawn line.
    const int64_t width = line_glyph(file, key, &glyph) == 0 ? letter_int(glyph, "width") : 0;
    const int answer = width > 0 ? static_cast<int>(width) : 0;
    // A width too large for 16 bits is returned but not stored, since the cast would change it.
    // Code points from 592 up are looked up anew each time.
    if (cached && answer <= INT16_MAX) {
        s_width_cache.widths[code_point] = static_cast<int16_t>(answer > 0 ? answer : -1);
    }
    return answer;
}
