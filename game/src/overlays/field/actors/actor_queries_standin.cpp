// Stand-in for the actor queries until they are built: a scene actor's behaviour update names itself and
// stops the field.
#include "game/src/overlays/field/actors/actor_queries.h"

#include "src/field/field_run.h"

int32_t field_update_spawned_actor(FieldActor *) {
    kesh_native_field_fail(
        "The actor queries (field_update_spawned_actor) aren't built yet, so the field stops here.");
}
