#pragma once
// The golem editor, a screen the field runs to its end: the saved logic blocks laid onto one golem's grid.

#include <cstdint>

struct RenderContext;

// Runs the editor over the render context until the player leaves; `restore_slot` 1 when the ring menu asked
// for it, 0 from a menu operation.
void golem_run(RenderContext *render_context, int32_t restore_slot);
