// Stand-in for the field's wide-screen layers until they are built: every field frame is the console's
// 320 pixels wide, the camera and the layers stay where the scene puts them, no copies are lent, and the
// actors are not drawn.
#include "src/field/widescreen_layers.h"

void kesh_native_field_widescreen_begin_frame() {}
void kesh_native_field_widescreen_end() {}
void kesh_native_field_widescreen_draw_actors(FieldRenderHalf *, int32_t) {}
int32_t kesh_native_field_widescreen_camera_x(int32_t camera_x) { return camera_x; }
int32_t kesh_native_field_widescreen_layer_x(const FieldObj *, const FieldPart *, int32_t x, int32_t) { return x; }
void *kesh_native_field_widescreen_extend_background(const FieldPart *, void *last_primitive, void *, int32_t) {
    return last_primitive;
}
uint8_t *kesh_native_field_widescreen_wrap_cursor(uint32_t) { return nullptr; }
void kesh_native_field_widescreen_wrap_done(size_t) {}
