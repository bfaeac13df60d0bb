// Stand-in for the draw labels until they are built here: there are no labels to turn over, and a label
// given is not kept.
#include "src/gpu/draw_labels.h"

void kesh_native_draw_labels_next_frame() {}

void kesh_native_draw_label(int, int, int, const void *, const void *) {}
