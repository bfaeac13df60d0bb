// Stand-in for the field's wide-screen layers until they are built: every field frame is the console's
// 320 pixels wide, and the actors are not drawn.
#include "src/field/widescreen_layers.h"

void kesh_native_field_widescreen_begin_frame() {}
void kesh_native_field_widescreen_end() {}
void kesh_native_field_widescreen_draw_actors(FieldRenderHalf *, int32_t) {}
