// Stand-in for the draw labels until they are built here: there are no labels to turn over.
#include "src/gpu/draw_labels.h"

void kesh_native_draw_labels_next_frame() {}
