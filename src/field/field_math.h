#pragma once
// The field's native replacements of routines its overlay carried on the console.

#include "psrt/gpu_types.h"

// The field's immediate video-memory copy: the same as the graphics library's MoveImage.
int MoveImage2(const RECT *rect, int x, int y);
