// Link-time fakes of the running scene's control operations and files for the script machine's tests,
// which run without the scene: each records its call in the fakes' call log and answers what the test set in
// `g_script_service_answers` (0 otherwise). A program that links them goes without the scene's library.
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_script_services.h"

using kesh::test::record_field_call;
using kesh::test::script_service_answer;

void field_control_animation(int32_t list, int32_t index, int32_t keyframe, int32_t operation) {
    record_field_call("field_control_animation", list, index, keyframe, operation);
}

int32_t field_get_animation_state(int32_t list, int32_t index) {
    record_field_call("field_get_animation_state", list, index);
    return script_service_answer("field_get_animation_state");
}

void field_get_object_position(int32_t object, int32_t part, FieldPos *position) {
    record_field_call("field_get_object_position", object, part);
    const int32_t at = script_service_answer("field_get_object_position");
    *position = {static_cast<int16_t>(at), static_cast<int16_t>(at + 1), static_cast<int16_t>(at + 2)};
}

void field_play_effect_animation(int32_t index, int32_t forward) {
    record_field_call("field_play_effect_animation", index, forward);
}

void field_seek_scene_resource(int32_t selector) { record_field_call("field_seek_scene_resource", selector); }

void field_set_node_enabled(int32_t node, int32_t enabled) { record_field_call("field_set_node_enabled", node, enabled); }

void field_set_object_visible(int32_t object, int32_t part, int32_t visible) {
    record_field_call("field_set_object_visible", object, part, visible);
}

void field_set_pixel_lookup(uint32_t selector) { record_field_call("field_set_pixel_lookup", selector); }
