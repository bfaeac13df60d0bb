#pragma once
// The effect records' render dispatch: each live record drawn by the renderer its state names.

struct FieldRenderContext;

// Draws records 0..255 into the context's ordering table and moves its packet cursor past them.
void field_render_effects(FieldRenderContext *context);
