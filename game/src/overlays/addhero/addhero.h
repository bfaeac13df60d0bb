#pragma once
// The guest-hero import, a card screen on top of the field.

#include <cstdint>

struct FieldRenderHalf;

void kesh_native_addhero_init(void *work, int32_t mode);
// One frame into the field's frame half: 0 while the screen runs; 1 (a guest imported), 2 (the guest left)
// or 3 (nothing changed) on the frame it ends.
int32_t addhero_state_step(FieldRenderHalf *render);
