// Stand-in for the map actors' key-addressed operations until the actors are built: each says so and stops
// the field.
#include "game/src/overlays/field/actors/map_actors.h"

#include "src/field/field_run.h"

FieldActor *field_lookup_actor(int32_t) {
    kesh_native_field_fail("The map actors (field_lookup_actor) aren't built yet, so the field stops here.");
}

FieldObjectState *field_find_object_state(int32_t) {
    kesh_native_field_fail("The map actors (field_find_object_state) aren't built yet, so the field stops here.");
}

int32_t field_set_actor_position(int32_t, int32_t, int32_t, int32_t) {
    kesh_native_field_fail("The map actors (field_set_actor_position) aren't built yet, so the field stops here.");
}

int32_t field_actor_faces_actor(int32_t, int32_t) {
    kesh_native_field_fail("The map actors (field_actor_faces_actor) aren't built yet, so the field stops here.");
}

int32_t field_stop_actor(int32_t) {
    kesh_native_field_fail("The map actors (field_stop_actor) aren't built yet, so the field stops here.");
}
