#pragma once
// The encyclopedia, a screen the field runs to its end.

#include <cstdint>

struct RenderContext;

// Runs the encyclopedia on the category's entries over the two render records until it is left.
void zukan_run(RenderContext *render_buffers, int32_t category);
