// Stand-in for the battle's status operations until they are built: healing says so and stops the field.
#include "game/src/overlays/field/records/battle_context.h"

#include "src/field/field_run.h"

void field_heal_status(FieldObjectState *, uint32_t) {
    kesh_native_field_fail(
        "The battle's status records (field_heal_status) aren't built yet, so the field stops here.");
}
