#pragma once
// The field's fading primitives: primitives of the frame that fade with the screen.

#include <cstdint>

// Adds the primitive to the fading primitives of the frame.
void field_add_fade_prim(void *primitive, int32_t mode);
