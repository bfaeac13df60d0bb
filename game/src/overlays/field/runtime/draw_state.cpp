// The field's draw state: what a scene's entry and the end of a battle set back.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/runtime/frame_commands.h"

void field_reset_draw_state() {
    g_field_camera_offset_z = 0;
    g_field_camera_offset_y = 0;
    g_field_camera_offset_x = 0;
    field_reset_effect_pool();
    field_reset_global_color_scale();
}
