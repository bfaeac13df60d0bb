// Stand-in for the timed panel and the ring choice that the scripts call, until they are built: each call
// names itself and stops the field.
#include "game/src/overlays/field/records/field_services.h"

#include "src/field/field_run.h"

void field_start_timed_panel(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_start_timed_panel) aren't built yet, so the field stops here.");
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
