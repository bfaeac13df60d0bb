// Stand-in for the effect records until they are built: retiring one names itself and stops the field.
#include "game/src/overlays/field/render/effect_records.h"

#include "src/field/field_run.h"

void field_retire_effect(FieldMotionRecord *) {
    kesh_native_field_fail("The effect records (field_retire_effect) aren't built yet, so the field stops here.");
}

int32_t field_spawn_actor_effect(FieldActorSlot *, int32_t, int32_t) {
    kesh_native_field_fail("The effect records (field_spawn_actor_effect) aren't built yet, so the field stops here.");
}
