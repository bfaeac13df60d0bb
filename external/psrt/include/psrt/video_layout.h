#pragma once
// How the game picture is laid out in the window: an output resolution to draw frames for (the wide-screen
// frames ask for one; the frame is then drawn into a display canvas larger than the console's display),
// which edge the console's display keeps to inside it, and the shape of a console pixel. Main thread only.

#include "psrt/platform.h"

enum PsrtAnchor : int {
    PSRT_ANCHOR_CENTER = 0,
    PSRT_ANCHOR_LEFT = 1,  // bit 0: the left edge
    PSRT_ANCHOR_TOP = 2,   // bit 1: the top edge
    PSRT_ANCHOR_TOP_LEFT = 3,
};

enum PsrtAspectMode : int {
    PSRT_ASPECT_DISPLAY = 0,  // the console's 4:3 display, stretched by the horizontal display range
    PSRT_ASPECT_SQUARE = 1,   // square console pixels
};

// (0, 0) clears the request; a size with both sides in 1..8192 is stored; anything else answers -1. It takes
// effect at the next layout.
int Psrt_VideoSetResolution(PsrtSize size);
// The part of the frame the game may draw in, in the console display's coordinates: (0, 0)-(w, h) of the
// display without a request, reaching past it on the sides with one. Starts the platform when there is no
// window.
PsrtRect Psrt_VideoGetDrawArea();

// Above the last value: -1, nothing changed; else 0.
int Psrt_VideoSetAnchor(int anchor);
PsrtAnchor Psrt_VideoGetAnchor();
int Psrt_VideoSetAspectMode(int mode);
PsrtAspectMode Psrt_VideoGetAspectMode();
