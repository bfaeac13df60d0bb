#pragma once
// The console's 1024 x 512 video memory as the renderer keeps it on the GPU: the internal resolution that
// primitives are drawn at, the dithering setting, and a capture of the whole memory. Game thread only.

#include <cstdint>

#include "psrt/gpu_renderer.h"

// The applied internal-resolution multiplier, 1 to 8.
uint32_t Psrt_VideoGetInternalResolution();
// 0 requests automatic, 1 to 8 that multiplier; above 8: -1 with a warning, nothing changed. The request
// applies at once while the platform runs, else before the next presented frame.
int Psrt_VideoSetInternalResolution(uint32_t multiplier);

enum PsrtDitherMode : int {
    PSRT_DITHER_AUTO = 0,  // the game's dither bit decides
    PSRT_DITHER_OFF = 1,   // never dither
};
// -1 above PSRT_DITHER_OFF; a change of the dithering in effect first draws what is batched.
int Psrt_VideoSetDitheringMode(int mode);
PsrtDitherMode Psrt_VideoGetDitheringMode();

// All of video memory as RGB, 3 bytes a pixel, rows top first, in a new buffer the caller releases with
// free(); w and h receive 1024 and 512. Null on failure.
uint8_t *Psrt_VideoAllocVramDump(int *w, int *h);
// The displayed picture likewise, w and h receiving its size: a wide-screen frame's canvas view at the
// canvas's resolution, else the display area at the internal resolution (the 24-bit picture at its own);
// black while the display is off, as the window then shows it.
uint8_t *Psrt_VideoAllocCapturedFrame(int *w, int *h);

// The renderer that draws into video memory on the platform's GPU. The platform installs it when it
// starts unless another renderer is installed, and removes it when it stops.
PsrtRenderer &Psrt_GpuPlatformRenderer();
