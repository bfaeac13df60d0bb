#pragma once
// The partner-save reader, a card screen on top of the field.

#include <cstdint>

struct FieldRenderHalf;

void niki_init(void *work, int32_t mode);
// One frame into the field's frame half: 0 while the screen runs, nonzero on the frame it ends.
int32_t niki_update_frame(FieldRenderHalf *render);
