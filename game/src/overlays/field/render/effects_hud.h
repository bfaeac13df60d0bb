#pragma once
// What the field's set-up and frame driver call of the effects and the HUD: the party's panels, the field's
// fading primitives and image uploads.

#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldRenderHalf;

void field_draw_actor_hud(FieldRenderHalf *render);
void field_draw_fade_prims(FieldRenderHalf *render);
// Marks all 256 fade primitives free.
void field_clear_fade_prims();
// Reads an image resource and uploads its palette and pixels to `rect`.
void field_load_vram_resource(int32_t resource, RECT *rect, int32_t mode);
