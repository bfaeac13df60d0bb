/*
 * Logs two calls through record_field_call and changes no field state;
 * tests/support/field_run_fakes.cpp also defines the second, so link only one of them.
 */
#include "tests/support/field_runtime_fakes.h"

#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "tests/support/field_fakes.h"

using kesh::test::record_field_call;

void field_get_up_without_healing(FieldObjectState *object) {
    // The difference gives the object's index, so the pointer must lie inside
    // g_field_object_states.
    record_field_call("field_get_up_without_healing", object - g_field_object_states);
}
void field_set_scene_parameters(int32_t scene, int32_t object, int32_t spawn, int32_t music, int32_t sound_bank,
                                int32_t secondary_music) {
    record_field_call("field_set_scene_parameters", scene, object, spawn, music, sound_bank, secondary_music);
}
