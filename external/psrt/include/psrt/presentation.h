#pragma once
// The presentation's state that the host's scaling filters work on: the platform presentation owns the one
// record and hands it to the host's entries (psrt/platform.h), which choose the filter, request and apply
// the internal resolution and draw the frame's picture into the window. Main thread only.

#include <cstdint>

enum KeshPresentFilter : int {
    KESH_PRESENT_SHARP = 0,
    KESH_PRESENT_INTEGER = 1,
    KESH_PRESENT_SMOOTH = 2,
    KESH_PRESENT_XBR = 3,
    KESH_PRESENT_COUNT = 4,
};

inline constexpr int KESH_PRESENT_RESOLUTION_COUNT = 3;  // 1x, 2x and 4x
inline constexpr int KESH_PRESENT_ERROR_SIZE = 128;

struct KeshPresentation {
    int mode = KESH_PRESENT_SHARP;  // the filter
    int resolution = 0;             // the requested internal resolution: multiplier 1 << index
    uint32_t applied_resolution = 0;  // the multiplier last applied; 0 until the first present
    bool resolution_pending = false;
    char resolution_error[KESH_PRESENT_ERROR_SIZE] = {};  // why the last apply failed; empty when it worked
    bool soften = false;  // the picture is softened behind the open settings menu
};

// The platform presentation's record.
KeshPresentation &Psrt_VideoPresentation();
