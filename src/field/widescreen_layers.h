#pragma once
// Wide-screen fields: the field's frame decides whether it is wide and widens its actors' drawing.

#include <cstdint>

struct FieldRenderHalf;

// The frame's wide-screen set-up, before its primitives are built.
void kesh_native_field_widescreen_begin_frame();
// The field leaves wide-screen: the normal draw area is back.
void kesh_native_field_widescreen_end();
// Draws the map actors into the half, widened when the frame is wide; `alternate` is the half's number.
void kesh_native_field_widescreen_draw_actors(FieldRenderHalf *render, int32_t alternate);
