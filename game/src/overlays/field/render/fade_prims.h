#pragma once
// The field's fading afterimages and the ground shadow under a figure. An afterimage is a copy of a
// textured quad that the text windows, the timed panel and the ring menu leave behind; it darkens by 16
// levels a frame until it is black, is drawn once more and is then free.

#include "game/src/overlays/field/vectors.h"
#include "psrt/gpu_types.h"

#include <cstdint>

struct FieldRenderHalf;
struct FieldActor;

inline constexpr int kFieldFadePrims = 256;

// The afterimages (globals of the field image): a slot is live while its grey level (the red byte) is not 0.
extern POLY_FT4 g_field_fade_prims[kFieldFadePrims];
extern uint16_t g_field_fade_prim_depths[kFieldFadePrims];

// Frees every afterimage.
void field_clear_fade_prims();
// Keeps a copy of the textured quad, to be drawn into ordering-table entry `entry` (limited to the table);
// dropped when all slots are live.
void field_add_fade_prim(void *primitive, int32_t entry);
// Darkens and draws every live afterimage into the half, moved by this frame's screen scroll.
void field_draw_fade_prims(FieldRenderHalf *render);

// The shadow under the record (an actor, or an effect record seen as one) from the x of its footprint's
// points 0 and 1; the cursor after it, or the same cursor when there is none.
uint8_t *field_render_actor_ground_shadow(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                          const Vec2s footprint[4]);
