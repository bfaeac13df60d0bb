// The layout rules: integer arithmetic throughout, so that a layout is the same on every machine.
#include "video/layout.h"

#include <algorithm>
#include <cstdint>

namespace psrt::video {

namespace {

// The horizontal range at which a console display has its plain 4:3 shape. A range of 320 makes it
// 320 / 256 = 1.25 times as wide.
constexpr int kStandardRange = 256;
constexpr float kDisplayAspect = 4.0f / 3.0f;

bool has_area(PsrtSize s) { return s.w > 0 && s.h > 0; }

// Callers add 7 first, which turns this into rounding up: 270 + 7 = 277 gives 272.
int round_down_to_8(int64_t v) { return static_cast<int>(v / 8 * 8); }

PsrtRect rect_at(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// The size the request is shown at: the canvas at k console pixels to a display pixel vertically, and
// horizontally as many as the aspect gives the console's display.
struct Scaled {
    PsrtSize canvas;
    PsrtSize shown;
};

// Relies on the caller for `fb` sides of at least 1 and a request with an area, since it divides
// by them. A 1920x1080 request for a 320x240 display at range 256 gives k = 4, a canvas of 480x272
// and a shown size of 1920x1088. Rounding to 8 can thus make the shown size exceed the request.
Scaled scale_for_request(const VideoLayoutIn &in, PsrtSize fb) {
    const int64_t range = in.range_w > 0 ? in.range_w : kStandardRange;
    // The console display's width in square pixels: 240 lines at the standard range are 320 wide.
    int64_t shown_w = fb.w;
    if (in.aspect == PSRT_ASPECT_DISPLAY) {
        // Height x 4/3 x range / 256 equals height x range / 192; the 96 rounds to nearest. The
        // result stays at least 1 because it is a divisor below.
        const int64_t numerator = fb.h * range + 96;
        shown_w = numerator < 192 ? 1 : numerator / 192;
    }
    const int64_t rw = in.request.w;
    const int64_t rh = in.request.h;
    // A request smaller than the console display would give k = 0, so 1 is the floor.
    const int64_t k = std::max<int64_t>(1, std::min(rh / fb.h, rw / shown_w));
    Scaled s;
    // The shown size is computed from the canvas after this cap, so a capped canvas shows smaller
    // than the request instead of being stretched to it.
    s.canvas.h = static_cast<int>(std::min<int64_t>(in.max_canvas.h, std::max(1, round_down_to_8(rh / k + 7))));
    s.canvas.w = static_cast<int>(
        std::min<int64_t>(in.max_canvas.w, std::max(1, round_down_to_8(fb.w * rw / (shown_w * k) + 7))));
    s.shown.w = static_cast<int>((shown_w * k * s.canvas.w + fb.w / 2) / fb.w);
    s.shown.h = static_cast<int>(k * s.canvas.h);
    return s;
}

// The shown size on a display: whole multiples when the display holds the area at least once, else
// scaled down to fit; centred.
PsrtRect place_on_display(PsrtSize display, PsrtSize area, PsrtSize shown) {
    // With no display known, the picture is centred in the area's own coordinates.
    if (!has_area(display)) {
        return rect_at((area.w - shown.w) >> 1, (area.h - shown.h) >> 1, shown.w, shown.h);
    }
    const int m = std::min(display.w / area.w, display.h / area.h);
    int64_t w = shown.w;
    int64_t h = shown.h;
    if (m >= 1) {
        w *= m;
        // Compares the two aspects by cross-multiplying, without fractions: a display wider than
        // the area is limited by its height.
        h *= m;
    } else if (int64_t{area.w} * display.h < int64_t{area.h} * display.w) {
        w = w * display.h / area.h;
        h = h * display.h / area.h;
    } else {
        w = w * display.w / area.w;
        h = h * display.w / area.w;
    }
    const int iw = static_cast<int>(w);
    const int ih = static_cast<int>(h);
    // The shift rounds down for negative values too, where a division would round towards zero. A
    // picture 725 high on a 720 display starts at -5 >> 1 = -3.
    return rect_at((display.w - iw) >> 1, (display.h - ih) >> 1, iw, ih);
}

}  // namespace

VideoLayout ResolveVideoLayout(const VideoLayoutIn &in) {
    VideoLayout layout;
    // A zero or negative side becomes 1, which keeps every later division by `fb` valid.
    layout.fb = {in.fb.w < 2 ? 1 : in.fb.w, in.fb.h < 2 ? 1 : in.fb.h};
    const PsrtSize fb = layout.fb;
    PsrtSize area = fb;
    PsrtSize shown = fb;
    layout.canvas = fb;
    if (has_area(in.request)) {
        const Scaled s = scale_for_request(in, fb);
        layout.native = 1;
        layout.canvas = s.canvas;
        area = in.request;
        shown = s.shown;
    }
    // A 480x272 canvas around a centred 320x240 display gives offsets 80 and 16, so `screen` runs
    // from (-80, -16) to (400, 256). An anchored side has offset 0 and all the extra room goes to
    // the opposite side.
    const int ox = (in.anchor & PSRT_ANCHOR_LEFT) ? 0 : (layout.canvas.w - fb.w) / 2;
    const int oy = (in.anchor & PSRT_ANCHOR_TOP) ? 0 : (layout.canvas.h - fb.h) / 2;
    layout.screen = {-ox, -oy, layout.canvas.w - ox, layout.canvas.h - oy};
    layout.present = place_on_display(in.display, area, shown);
    return layout;
}

float GameAspect(PsrtSize fb, PsrtAspectMode aspect, int range_w) {
    if (aspect == PSRT_ASPECT_DISPLAY) {
        return static_cast<float>(range_w) / static_cast<float>(kStandardRange) * kDisplayAspect;
    }
    return fb.h < 1 ? kDisplayAspect : static_cast<float>(fb.w) / static_cast<float>(fb.h);
}

SDL_Rect FitGameToWindow(WndSize window, float aspect) {
    const int w = window.w;
    const int h = window.h;
    if (w < 1 || h < 1 || aspect <= 0.0f) {
        return {0, 0, w, h};
    }
    int width = w;
    int height = h;
    // In a 1920x1080 window an aspect of 4/3 is the narrower one: the height stays, the width
    // becomes 1440 and x is 240.
    if (aspect < static_cast<float>(w) / static_cast<float>(h)) {
        width = static_cast<int>(static_cast<float>(h) * aspect + 0.5f);
    } else {
        height = static_cast<int>(static_cast<float>(w) / aspect + 0.5f);
    }
    return {(w - width) / 2, (h - height) / 2, width, height};
}

SDL_Rect GetCanvasPresentRect(const VideoLayout &layout, int w, int h, PsrtSize simulated) {
    const PsrtRect &p = layout.present;
    if (!has_area(simulated)) {
        return {p.sx, p.sy, p.ex - p.sx, p.ey - p.sy};
    }
    const int64_t sw = simulated.w;
    const int64_t sh = simulated.h;
    const int64_t k = std::min(w / sw, h / sh);
    int64_t aw = 0;
    int64_t ah = 0;
    if (k >= 1) {
        aw = k * sw;
        ah = k * sh;
    } else if (int64_t{h} * sw < int64_t{w} * sh) {
        ah = h;
        aw = ah * sw / sh;
    } else {
        aw = w;
        ah = aw * sh / sw;
    }
    const int64_t ox = (w - aw) >> 1;
    const int64_t oy = (h - ah) >> 1;
    // Both edges are mapped and the size is their difference, so rounding cannot pull a mapped
    // edge away from its neighbour. From 1080 to 720 lines, edges -4 and 1084 become -2 and 722, a
    // height of 724.
    const auto map_x = [&](int x) { return static_cast<int>(ox + x * aw / sw); };
    const auto map_y = [&](int y) { return static_cast<int>(oy + y * ah / sh); };
    return {map_x(p.sx), map_y(p.sy), map_x(p.ex) - map_x(p.sx), map_y(p.ey) - map_y(p.sy)};
}

WindowPlace FirstWindowPlace(SDL_Rect usable, float density) {
    if (density <= 0.0f) {
        density = 1.0f;
    }
    WindowPlace place;
    place.rect.w = static_cast<int>(kWindowWidth / density + 0.5f);
    place.rect.h = static_cast<int>(kWindowHeight / density + 0.5f);
    if (usable.w < 1 || usable.h < 1 || (place.rect.w <= usable.w && place.rect.h <= usable.h)) {
        return place;
    }
    // A usable area no wider than 4:3 limits the width, otherwise the height does. For 1280x700
    // the window becomes 933x700.
    if (int64_t{usable.w} * 3 <= int64_t{usable.h} * 4) {
        place.rect.w = usable.w;
        place.rect.h = static_cast<int>(int64_t{usable.w} * 3 / 4);
    } else {
        place.rect.h = usable.h;
        place.rect.w = static_cast<int>(int64_t{usable.h} * 4 / 3);
    }
    place.rect.x = usable.x + (usable.w - place.rect.w) / 2;
    place.rect.y = usable.y + (usable.h - place.rect.h) / 2;
    place.placed = true;
    return place;
}

}  // namespace psrt::video
