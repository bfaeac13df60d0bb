// Stand-in for the field's native math and video-memory routines until they are built: only the immediate
// copy exists, and it is the graphics library's copy.
#include "src/field/field_math.h"

#include "psrt/gpu.h"

int MoveImage2(const RECT *rect, int x, int y) { return MoveImage(rect, x, y); }
