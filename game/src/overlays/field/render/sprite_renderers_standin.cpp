// Stand-in for the sprite-frame renderers until they are built: drawing a frame names itself and stops the
// field.
#include "game/src/overlays/field/render/sprite_renderers.h"

#include "src/field/field_run.h"

uint8_t *field_render_effect_frame8(FieldActor *, uint8_t *, OT_TYPE *, const uint8_t *, int32_t, FieldObjectPart *) {
    kesh_native_field_fail(
        "The sprite renderers (field_render_effect_frame8) aren't built yet, so the field stops here.");
}

uint8_t *field_render_effect_frame16(FieldActor *, uint8_t *, OT_TYPE *, const uint8_t *, int32_t, FieldObjectPart *) {
    kesh_native_field_fail(
        "The sprite renderers (field_render_effect_frame16) aren't built yet, so the field stops here.");
}
