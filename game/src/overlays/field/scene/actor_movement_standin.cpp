// Stand-in for the actors' movement through the scene until it is built: each movement call names itself and stops
// the field.
#include "game/src/overlays/field/scene/actor_movement.h"

#include "src/field/field_run.h"

int32_t field_resolve_actor_movement(FieldActor *, Vec3i *, int32_t) {
    kesh_native_field_fail("The actors' movement (field_resolve_actor_movement) isn't built yet, so the field stops here.");
}

void field_probe_actor_interaction(FieldActor *) {
    kesh_native_field_fail("The actors' movement (field_probe_actor_interaction) isn't built yet, so the field stops here.");
}

// Entering the field goes on without sequence data: no actor plays a sequence until the movement is built.
void field_load_actor_sequence_data() {}

// Until the movement is built no actor stands in another's way and nobody starts a contact talk.
int32_t field_find_actor_overlap(FieldActor *, const FieldOverlapProbe *, int32_t) { return 0; }

void field_start_actor_contact_interaction(FieldActor *, int32_t) {}
