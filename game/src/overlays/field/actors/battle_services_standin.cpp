// Stand-in for the battle, the companions' logic, the status records and the screen hand-overs that the
// scripts call, until they are built: each call names itself and stops the field.
#include "game/src/overlays/field/actors/battle_services.h"

#include "src/field/field_run.h"

void field_battle_suspend() {
    kesh_native_field_fail(
        "The battle and actor services (field_battle_suspend) aren't built yet, so the field stops here.");
}

void field_battle_defeat_record(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_battle_defeat_record) aren't built yet, so the field stops here.");
}

void field_queue_battle_entry_change(int32_t, int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_queue_battle_entry_change) aren't built yet, so the field stops here.");
}

FieldStatusRecord *field_find_free_status_record() {
    kesh_native_field_fail(
        "The battle and actor services (field_find_free_status_record) aren't built yet, so the field stops here.");
}

FieldStatusRecord *field_find_status_record(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_find_status_record) aren't built yet, so the field stops here.");
}

void field_init_monster_record(int32_t, FieldStatusRecord *, void *) {
    kesh_native_field_fail(
        "The battle and actor services (field_init_monster_record) aren't built yet, so the field stops here.");
}

void field_request_return_to_title(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_request_return_to_title) aren't built yet, so the field stops here.");
}

void field_begin_gover_transition(int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_begin_gover_transition) aren't built yet, so the field stops here.");
}

void field_golem_select_logic_cell(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_golem_select_logic_cell) aren't built yet, so the field stops here.");
}

void field_golem_publish_logic_cell(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_golem_publish_logic_cell) aren't built yet, so the field stops here.");
}

void field_raise_companion_intensity(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_raise_companion_intensity) aren't built yet, so the field stops here.");
}
