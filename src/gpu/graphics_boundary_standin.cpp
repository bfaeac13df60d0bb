// Stand-in for the graphics boundary until it is built here: each call is reported as the boundary reports
// it and goes straight to the console graphics library.
#include "src/gpu/graphics.h"

#include "psrt/gpu.h"
#include "src/core/boundary.h"

namespace {

// A rectangle as two words: x and y, then width and height.
void report(KeshGraphicsCall call, const RECT *area) {
    const auto word = [](int16_t low, int16_t high) {
        return static_cast<uint32_t>(static_cast<uint16_t>(low)) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
    };
    kesh_native_boundary_event(KESH_BOUNDARY_GRAPHICS, call, area != nullptr ? word(area->x, area->y) : 0,
                               area != nullptr ? word(area->w, area->h) : 0);
}

}  // namespace

int kesh_graphics_copy(RECT *area, int x, int y) {
    report(KESH_GRAPHICS_COPY, area);
    return MoveImage(area, x, y);
}

int kesh_graphics_fill(RECT *area, int r, int g, int b) {
    report(KESH_GRAPHICS_FILL, area);
    return ClearImage(area, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

int kesh_graphics_wait(int mode) { return DrawSync(mode); }

void kesh_graphics_show(int on) {
    kesh_native_boundary_event(KESH_BOUNDARY_GRAPHICS, KESH_GRAPHICS_SHOW, static_cast<uint32_t>(on), 0);
    SetDispMask(on);
}

DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h) { return SetDefDispEnv(env, x, y, w, h); }

DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h) { return SetDefDrawEnv(env, x, y, w, h); }
