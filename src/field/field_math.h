#pragma once
// Geometry routines the field's code calls, computed on the geometry coprocessor with the resident
// program's tables, an immediate video-memory copy, and two services the field never uses.

#include <cstdint>

#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

// The matrix's rotation part times a 32-bit vector, in full precision: ⌊M·v / 4096⌋ per component.
VECTOR *ApplyMatrixLV(const MATRIX *m, const VECTOR *v, VECTOR *r);
// `v` scaled to length 4096 into `r`; returns the squared length (0 and (0, 0, 0) for a zero vector).
int32_t kesh_native_vector_normal(const VECTOR *v, VECTOR *r);
// The rotation part of `m` from the three angles (4096 to the turn); its translation is kept.
MATRIX *RotMatrix_gte(const SVECTOR *angles, MATRIX *m);
// The console's MoveImage.
int MoveImage2(const RECT *rect, int x, int y);

// No PocketStation clock card is ever reported: 0 for every port. In a file of its own (clock_card.cpp), so
// that a test program can bring a card of another type.
int32_t kesh_native_field_clock_card_type(int32_t port);
// Takes a script service handler and does nothing with it.
void kesh_native_field_script_handler(void (*handler)());
