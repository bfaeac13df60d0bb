#pragma once
// Wide-screen fields: the field's frame decides whether it is wide, and the scene and actor drawing ask it
// for the adjustments a wide room needs.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldRenderHalf;
struct FieldObj;
struct FieldPart;

// Why a room is drawn wide or not; the names are the report's.
enum KeshFieldWidescreenStatus : int32_t {
    KESH_FIELD_WIDESCREEN_WIDE = 0,               // "wide"
    KESH_FIELD_WIDESCREEN_DISABLED = 1,           // "off"
    KESH_FIELD_WIDESCREEN_NO_SCENE = 2,           // "no scene"
    KESH_FIELD_WIDESCREEN_NARROW = 3,             // "narrow map"
    KESH_FIELD_WIDESCREEN_MOVIE = 4,              // "movie map"
    KESH_FIELD_WIDESCREEN_DUEL = 5,               // "duel"
    KESH_FIELD_WIDESCREEN_UNSUPPORTED_LAYER = 6,  // "unsupported layer"
    KESH_FIELD_WIDESCREEN_HIDDEN_EDGE = 7,        // "hidden edge"
    KESH_FIELD_WIDESCREEN_STATUS_COUNT = 8,
};

// Classifies the current room; the index of the layer that keeps it narrow, or -1, in `rejected_object`.
KeshFieldWidescreenStatus kesh_native_field_widescreen_status(int32_t *rejected_object);
const char *kesh_native_field_widescreen_status_name(KeshFieldWidescreenStatus status);
// The frame's wide-screen set-up, before its primitives are built.
void kesh_native_field_widescreen_begin_frame();
// The field leaves wide-screen: the normal draw area is back.
void kesh_native_field_widescreen_end();
// Draws the map actors into the half, widened when the frame is wide; `alternate` is the half's number.
void kesh_native_field_widescreen_draw_actors(FieldRenderHalf *render, int32_t alternate);
// The camera position (256ths of a pixel, negative to the right) allowed in this frame.
int32_t kesh_native_field_widescreen_camera_x(int32_t camera_x);
// The screen x at which a part of a layer is drawn; `scaled` when the layer scrolls with its scale.
int32_t kesh_native_field_widescreen_layer_x(const FieldObj *object, const FieldPart *part, int32_t x,
                                             int32_t scaled);
// Adds edge sprites after a sprite of the fixed sky, linked before `next`; the primitive after which the
// drawing goes on (the sprite itself when nothing was added).
void *kesh_native_field_widescreen_extend_background(const FieldPart *part, void *last_primitive, void *next,
                                                     int32_t origin_y);
// Lends room for an extra copy of a wrapping layer of `cells` tiles (128 bytes each), or null.
uint8_t *kesh_native_field_widescreen_wrap_cursor(uint32_t cells);
// Takes the loan back with the bytes the copy wrote.
void kesh_native_field_widescreen_wrap_done(size_t bytes_written);
// Adds `shift` to the x of every vertex of the table's packets labelled as field actors, effects or tints.
void kesh_native_field_widescreen_shift_actors(OT_TYPE *table, int32_t shift);
// Test hook: the state of a new run (nothing reported, nothing lent).
void kesh_native_field_widescreen_reset_for_test();
