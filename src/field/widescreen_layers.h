#pragma once
// Wide-screen fields: the field's frame decides whether it is wide, and the scene and actor drawing ask it
// for the adjustments a wide room needs.

#include <cstddef>
#include <cstdint>

struct FieldRenderHalf;
struct FieldObj;
struct FieldPart;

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
