/*
 * Passes drawing calls on to the console graphics library, first raising an event for those that
 * move pixels, set the display or drawing area, switch the picture on or off, reset the library or
 * send one packet. Rectangles are packed into two words by one helper, and all events leave
 * through one function that tags them as graphics. The wrappers keep no state.
 */
#include "src/gpu/graphics_boundary.h"

#include "psrt/gpu.h"
#include "src/core/boundary.h"
#include "src/field/field_math.h"

namespace {

// A rectangle's two 32-bit words, as the console held it.
void report_area(KeshGraphicsCall call, const RECT *area) {
    // A missing rectangle gives the same event as one whose four fields are zero; the two can't be
    // told apart from the event.
    if (area == nullptr) {
        kesh_native_graphics_event(call, 0, 0);
        return;
    }
    // Going through uint16_t stops a negative coordinate's sign from spreading into the upper
    // half: x = -1, y = 2 packs as 0x0002FFFF, where plain widening would overwrite y.
    const auto word = [](int16_t low, int16_t high) {
        return static_cast<uint32_t>(static_cast<uint16_t>(low)) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
    };
    kesh_native_graphics_event(call, word(area->x, area->y), word(area->w, area->h));
}

// Wraps rather than clamps: 300 becomes 44 and -1 becomes 255.
uint8_t low_byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

void kesh_native_graphics_event(KeshGraphicsCall call, uint32_t a, uint32_t b) {
    kesh_native_boundary_event(KESH_BOUNDARY_GRAPHICS, call, a, b);
}

int kesh_graphics_upload(const RECT *area, const void *pixels) {
    report_area(KESH_GRAPHICS_UPLOAD, area);
    return LoadImage(area, pixels);
}

int kesh_graphics_download(const RECT *area, void *pixels) {
    report_area(KESH_GRAPHICS_DOWNLOAD, area);
    return StoreImage(area, pixels);
}

int kesh_graphics_copy(const RECT *area, int x, int y) {
    // Only the source rectangle is in the event; the destination x and y are not.
    report_area(KESH_GRAPHICS_COPY, area);
    return MoveImage(area, x, y);
}

int kesh_graphics_copy_now(const RECT *area, int x, int y) {
    report_area(KESH_GRAPHICS_COPY, area);
    return MoveImage2(area, x, y);
}

int kesh_graphics_fill(RECT *area, int r, int g, int b) {
    report_area(KESH_GRAPHICS_FILL, area);
    return ClearImage(area, low_byte(r), low_byte(g), low_byte(b));
}

int kesh_graphics_wait(int mode) { return DrawSync(mode); }

DISPENV *kesh_graphics_set_display(DISPENV *env) {
    // The null test guards the member access here; a null env is still handed to the library.
    report_area(KESH_GRAPHICS_SET_DISPLAY, env != nullptr ? &env->disp : nullptr);
    return PutDispEnv(env);
}

DRAWENV *kesh_graphics_set_drawing(DRAWENV *env) {
    report_area(KESH_GRAPHICS_SET_DRAWING, env != nullptr ? &env->clip : nullptr);
    return PutDrawEnv(env);
}

DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h) {
    return SetDefDispEnv(env, x, y, w, h);
}

DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h) {
    return SetDefDrawEnv(env, x, y, w, h);
}

void kesh_graphics_show(int on) {
    kesh_native_graphics_event(KESH_GRAPHICS_SHOW, static_cast<uint32_t>(on), 0);
    SetDispMask(on);
}

int kesh_graphics_reset(int mode) {
    kesh_native_graphics_event(KESH_GRAPHICS_RESET, static_cast<uint32_t>(mode), 0);
    return ResetGraph(mode);
}

OT_TYPE *kesh_graphics_clear_list(OT_TYPE *list, int count) { return ClearOTagR(list, count); }

void kesh_graphics_draw_list(const OT_TYPE *entry) { DrawOTag(entry); }

void kesh_graphics_draw_packet(const void *packet) {
    kesh_native_graphics_event(KESH_GRAPHICS_DRAW_PACKET, 0, 0);
    DrawPrim(packet);
}
