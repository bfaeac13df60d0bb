#pragma once
// The host's graphics operations (start-up with a defined first picture, the quit query, shutdown) and the
// graphics boundary: the game's calls of the console graphics library, each reported to the boundary observer
// before the library runs it.

#include "psrt/gpu_types.h"

// 0, or -1 when graphics cannot start (said on the error stream and in the system report).
int kesh_native_gpu_init();
// 1 once the user asked to quit.
int kesh_native_gpu_quit_requested();
void kesh_native_gpu_shutdown();

// The kind of a graphics boundary event: which call it is.
enum KeshGraphicsCall : uint32_t {
    KESH_GRAPHICS_COPY = 3,
    KESH_GRAPHICS_FILL = 4,
    KESH_GRAPHICS_SHOW = 7,
};

// The graphics boundary (MoveImage, ClearImage with the low 8 bits of each colour, DrawSync, SetDispMask,
// SetDefDispEnv, SetDefDrawEnv).
int kesh_graphics_copy(RECT *area, int x, int y);
int kesh_graphics_fill(RECT *area, int r, int g, int b);
int kesh_graphics_wait(int mode);
void kesh_graphics_show(int on);
DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h);
DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h);
