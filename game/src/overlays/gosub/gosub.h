#pragma once
// The workshop lists, a sub-screen on top of the field: the lists of a screen sequence, whose choices they
// leave in the field's workshop results.

#include <cstdint>

struct FieldRenderHalf;

// Opens the lists of `sequence` (screen numbers ended by 254); the work area is not used.
void gosub_open_screen_sequence(void *work, const int32_t *sequence);
// One frame into the field's frame half: 0 while the lists run, nonzero once they have finished.
int32_t gosub_update_frame(FieldRenderHalf *render);
