// The actor queries.
#include "game/src/overlays/field/actors/actor_queries.h"

#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"

int32_t field_update_spawned_actor(FieldActor *actor) {
    g_field_updating_actor = actor;
    const FieldObjectState *object = field_actor_object_state(*actor);
    // The record's frame gives no result of its own, so the update always answers 0.
    if (object != nullptr) {
        field_update_actor_record(object->key);
    }
    return 0;
}

void *field_get_scene_record_table() { return g_field_scene_record_table; }

int32_t field_is_actor_idle(int32_t key) {
    const FieldActor *actor = field_lookup_actor(key);
    if (field_is_no_actor(actor) || actor == nullptr) {
        return -1;
    }
    return actor->script_busy == 0 && actor->command == 0 ? 1 : 0;
}
