#pragma once
// The graphics boundary: the game's calls of the console graphics library, each reported as a graphics
// boundary event before the library's call with the same arguments, whose result it returns. A rectangle is
// reported as a = x | y << 16 and b = w | h << 16, and as (0, 0) when it is missing. Game thread only.

#include <cstdint>

#include "psrt/gpu_types.h"

// The `what` of a graphics boundary event.
enum KeshGraphicsCall : uint32_t {
    KESH_GRAPHICS_UPLOAD = 1,
    KESH_GRAPHICS_DOWNLOAD = 2,
    KESH_GRAPHICS_COPY = 3,
    KESH_GRAPHICS_FILL = 4,
    KESH_GRAPHICS_SET_DISPLAY = 5,   // the display rectangle
    KESH_GRAPHICS_SET_DRAWING = 6,   // the clip rectangle
    KESH_GRAPHICS_SHOW = 7,          // a = on
    KESH_GRAPHICS_RESET = 8,         // a = mode
    KESH_GRAPHICS_DRAW_PACKET = 9,   // a = b = 0
    KESH_GRAPHICS_DRAW_FIELD_SPRITE = 10,  // a = resource, b = z << 16 | low 16 bits of x
    KESH_GRAPHICS_DRAW_FIELD_TILES = 11,   // a = shade
};

int kesh_graphics_upload(const RECT *area, const void *pixels);
int kesh_graphics_download(const RECT *area, void *pixels);
int kesh_graphics_copy(const RECT *area, int x, int y);
// The copy the field makes at once; reported as a copy.
int kesh_graphics_copy_now(const RECT *area, int x, int y);
// Each colour's low 8 bits.
int kesh_graphics_fill(RECT *area, int r, int g, int b);
// Not reported.
int kesh_graphics_wait(int mode);
DISPENV *kesh_graphics_set_display(DISPENV *env);
DRAWENV *kesh_graphics_set_drawing(DRAWENV *env);
// Not reported.
DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h);
DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h);
void kesh_graphics_show(int on);
int kesh_graphics_reset(int mode);
// Not reported: clearing an ordering table, and drawing the primitives linked from `entry` to the table's
// end (console DrawOTag).
OT_TYPE *kesh_graphics_clear_list(OT_TYPE *list, int count);
void kesh_graphics_draw_list(const OT_TYPE *entry);
void kesh_graphics_draw_packet(const void *packet);

// Reports a graphics event; for the draw hooks that link primitives themselves.
void kesh_native_graphics_event(KeshGraphicsCall call, uint32_t a, uint32_t b);
