#pragma once
// What the field's set-up and frame driver call of the effects and the HUD: the party's panels, the field's
// fading primitives (fade_prims.h) and image uploads.

#include <cstdint>

#include "game/src/overlays/field/render/fade_prims.h"
#include "psrt/gpu_types.h"

struct FieldRenderHalf;

void field_draw_actor_hud(FieldRenderHalf *render);
// Reads an image resource and uploads its palette and pixels to `rect`.
void field_load_vram_resource(int32_t resource, RECT *rect, int32_t mode);
