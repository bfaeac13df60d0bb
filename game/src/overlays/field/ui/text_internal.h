#pragma once
// What the text windows' files share: the stream of bands, the window's number for the high-definition
// text renderer, and the one place each call of the graphics library and of the text hooks goes through.

#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

namespace kesh::field_text {

inline constexpr int kBandWidth = 256;
inline constexpr int kPixelsPerWord = 4;
inline constexpr int kLinePixels = 16;    // a window's text line on screen, and its height's unit
inline constexpr int kTexturePageV = 128;  // the text texture's first row in its texture page

// A place in the stream of 256-pixel bands.
struct StreamPlace {
    int32_t u;
    int32_t v;
};

// The place `n` pixels further along a stream whose bands are `line_height` rows tall.
StreamPlace advance(StreamPlace from, int32_t n, int32_t line_height);
// Where the window's next glyph goes: its line's start plus what the line holds.
StreamPlace typing_place(const FieldTextState &window);

// A pixel of the text texture (4 bits, the left pixel of a byte in its low nibble); rows past the texture
// are not there: reads give 0 and writes are dropped.
uint8_t texture_pixel(int u, int v);
void set_texture_pixel(int u, int v, uint8_t index);

// The bytes left after the cursor in the frame half's primitive area that holds it (the workspace's
// `primitive_buffers` and `top` bound the two halves); 0 when it lies in neither.
size_t primitive_room(const uint8_t *cursor);
// Whether `bytes` more fit after the cursor. Window sizes come from the disc: a window whose packets or
// uploads would run past the area is left out of the frame.
bool fits(const uint8_t *cursor, size_t bytes);

int window_slot(const FieldTextState &window);
// 0..3, or -1 for frameless windows and the immediate scratch, which the renderer does not redraw.
int hd_window_number(const FieldTextState &window);

// Copies width × height 16-bit words into video memory.
void upload_texels(const RECT &area, const void *pixels);
void fill_video(RECT area);
void copy_video(RECT area, int x, int y);
void wait_video();

// The high-definition text renderer's hooks, through the host's draw hooks (they decline while no renderer
// takes them, and the game draws).
void hd_glyph(int window, int line, int x, uint32_t glyph, int colour);
void hd_clear(int window);
void hd_scroll(int window);
void hd_frame(uint32_t *code, int words, int stride, int count, int x, int y, int w, int h, int full_w, int full_h);
void hd_line(uint32_t *code, int words, int stride, int count, int window, int line, int clut, const RECT &area,
             int span, int clip_top);
void hd_prompt(uint32_t *code, int frame);

// Frees the window's portrait slot, when it has a portrait.
void free_portrait_slot(FieldTextState &window);
// Closes the window as a close request does: frameless ones at once, the others through the closing frames.
void close_window(FieldTextState &window);
// The end of the text: no text left, and the window closes when it was asked to.
void end_text(FieldTextState &window);
// Begins the next line; false when the area is full (a scroll is due and the cursor stays).
bool break_line(FieldTextState &window);
// Copies the area's lines up by one and clears the last, once a scroll's frames have passed.
void scroll_lines(FieldTextState &window);

}  // namespace kesh::field_text
