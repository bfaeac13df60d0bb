#pragma once
// The HD pictures: each named by a remaster archive file and a label, loaded once, packed into the picture
// atlas (four layers of 2048 x 2048, src/remaster/hd_layers.h) and found again by its key. Labels:
//   "@fade<n>"                     a 4 x 4 black square of alpha n / 32 (n 0 to 32); the file is not read
//   "%<colours>|<text>"            a line of HD text in the font `file`: 1 to 10 groups of 12 hex digits
//                                  (fill, then shadow colour), then the text, where byte 1 and a digit
//                                  chooses a colour pair and byte 2, a number and ";" sets the pen's x
//   "<text>|<box w>|<box h>|<size>" the text centred in a box, from a font archive's own glyphs
//   "<name>@x,y,w,h[/s]"           a part of the picture `name`, shrunk s times by averaging
//   "<name>", or none              the picture of that name, or the archive's first
// Pixels are 4 bytes in the remastered edition's byte order (blue, green, red, alpha), premultiplied, with a
// transparent border of 8 pixels on every side. Main thread only.
#include <cstdint>

#include "src/remaster/psb.h"

// 1 when the picture is (or could be made) resident; w and h, when both given, receive its size.
int kesh_remaster_picture_ready(const char *file, const char *label, int *w, int *h);
// The advance of the glyph for a code point (up to U+FFFF) in a font file, with the US and JP fonts to fall
// back on; 0 for no file, code point 0, no glyph or no positive advance.
int kesh_remaster_font_width(const char *file, uint32_t code_point);

namespace kesh::remaster {

inline constexpr int kPictureBorder = 8;
inline constexpr int kAtlasSize = 2048;
inline constexpr int kKeyBytes = 400;

struct Image {
    char key[kKeyBytes];  // file "#" label
    int layer;            // 0-3, or -1 while not resident
    int x, y;             // the picture's top-left in its layer, past the border
    int w, h;             // without the border
    unsigned stamp;       // the use counter at its last use
    int missing;          // loading failed: never tried again
};

// The resident entry of a picture, loaded and placed when needed; null when it cannot be had.
const Image *picture(const char *file, const char *label);
// One picture as the label says: (w + 16) x (h + 16) pixels (malloc; the caller frees them), or null.
uint8_t *load_picture(const char *file, const char *label, int *w, int *h);

struct FontGlyph {
    const KeshPsb *psb;     // the font archive
    uint64_t letter;        // its letter object
    int rect[4];            // x, y, w, h in the source image
    const uint8_t *atlas;   // the source image's coverage bytes
    int stride;             // the source image's width
};

// The glyph of one UTF-8 character `key` in the font file, else in the US font, else in the JP font:
// 0 found, -1 not. The glyph stays valid until another font is opened.
int line_glyph(const char *file, const char *key, FontGlyph *glyph);

}  // namespace kesh::remaster
