// Stand-in for the sub-screens that the scripts call, and the rename of a stored pet that goes through one,
// until they are built: each call names itself and stops the field.
#include "game/src/overlays/field/records/field_services.h"

#include "src/field/field_run.h"

void field_rename_stored_companion(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_rename_stored_companion) aren't built yet, so the field stops here.");
}

void field_start_timed_panel(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_start_timed_panel) aren't built yet, so the field stops here.");
}

void field_run_zukan(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_run_zukan) aren't built yet, so the field stops here.");
}

void field_run_menu_op(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_run_menu_op) aren't built yet, so the field stops here.");
}

void field_open_gosub_screen_sequence(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_open_gosub_screen_sequence) aren't built yet, so the field stops here.");
}

void field_open_carda(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_open_carda) aren't built yet, so the field stops here.");
}

void field_open_shop_mode_0(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_open_shop_mode_0) aren't built yet, so the field stops here.");
}

void field_open_shop_mode_1(int32_t, const FieldShopEntry *, FieldItemRecord *, int32_t, int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_open_shop_mode_1) aren't built yet, so the field stops here.");
}

void field_open_ring_menu(int32_t, int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_open_ring_menu) aren't built yet, so the field stops here.");
}

int32_t field_get_ring_result() {
    kesh_native_field_fail(
        "The field's records and screens (field_get_ring_result) aren't built yet, so the field stops here.");
}

int32_t field_get_ring_cursor_entry() {
    kesh_native_field_fail(
        "The field's records and screens (field_get_ring_cursor_entry) aren't built yet, so the field stops here.");
}

void field_run_name_entry(uint8_t *, uint8_t *, int32_t, int32_t, const uint8_t *) {
    kesh_native_field_fail(
        "The field's records and screens (field_run_name_entry) aren't built yet, so the field stops here.");
}
