#pragma once
// The layout rules of the presentation as plain functions of their inputs: the canvas and draw area for a
// requested output resolution, the plain fit of the game picture into the window, and where a canvas lands
// in the window. Nothing here touches the GPU or the platform.

#include <SDL3/SDL_rect.h>

#include "psrt/video_layout.h"
#include "video/platform_state.h"

namespace psrt::video {

// The largest canvas, in console pixels: video memory's size.
inline constexpr PsrtSize kMaxCanvas{1024, 512};

struct VideoLayoutIn {
    PsrtSize display{0, 0};  // the simulated display, else the window's pixel size, else (0, 0)
    PsrtSize fb{0, 0};       // the console's display size from the display mode
    PsrtSize request{0, 0};  // the requested output resolution; (0, 0): none
    PsrtAnchor anchor = PSRT_ANCHOR_CENTER;
    PsrtAspectMode aspect = PSRT_ASPECT_DISPLAY;
    int range_w = 256;  // the horizontal display range / 10; the standard 2,560 clocks give 256
    PsrtSize max_canvas = kMaxCanvas;
};

struct VideoLayout {
    int native = 0;           // an output resolution is requested: frames are drawn into a display canvas
    PsrtSize fb{1, 1};        // each side at least 1
    PsrtSize canvas{1, 1};    // in console pixels
    PsrtRect screen{0, 0, 1, 1};  // the canvas in the console display's coordinates: the draw area
    PsrtRect present{0, 0, 1, 1};  // where the canvas lands on the display

    bool operator==(const VideoLayout &) const = default;
};

VideoLayout ResolveVideoLayout(const VideoLayoutIn &in);

// The width of a console display of `fb` shown at its aspect: `range_w` / 256 x 4/3 of its height for the
// display aspect, square pixels otherwise.
float GameAspect(PsrtSize fb, PsrtAspectMode aspect, int range_w);

// A rectangle of `aspect` (width / height) as large as fits, centred; the whole window for a window with a
// side below 1 or an aspect of 0 or less.
SDL_Rect FitGameToWindow(WndSize window, float aspect);

// The layout's `present` in a window of w x h: as it stands without a simulated display, else mapped from
// the simulated display into the largest area of its shape that the window holds.
SDL_Rect GetCanvasPresentRect(const VideoLayout &layout, int w, int h, PsrtSize simulated);

// The window's first size and place, in the desktop's coordinates: kWindowWidth x kWindowHeight pixels
// (each side over the pixel density, one for a density of 0 or less), placed by the desktop (`placed`
// false); where that does not fit the display's usable bounds, the largest 4:3 size that does, centred in
// them. Usable bounds with a side below 1 (unknown) keep the first size.
struct WindowPlace {
    SDL_Rect rect{0, 0, 0, 0};
    bool placed = false;
};
WindowPlace FirstWindowPlace(SDL_Rect usable, float density);

}  // namespace psrt::video
