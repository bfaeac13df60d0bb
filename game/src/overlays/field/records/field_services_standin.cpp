// Stand-in for the records, inventory, workshop, lands, party changes and sub-screens that the scripts call,
// until they are built: each call names itself and stops the field. The ring menu's one question, the next
// level's experience, answers the member's own experience, so the menu shows none still needed.
#include "game/src/overlays/field/records/field_services.h"

#include "src/field/field_run.h"

void field_join_guest(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_join_guest) aren't built yet, so the field stops here.");
}

int32_t field_join_companion() {
    kesh_native_field_fail(
        "The field's records and screens (field_join_companion) aren't built yet, so the field stops here.");
}

int32_t field_rejoin_companion() {
    kesh_native_field_fail(
        "The field's records and screens (field_rejoin_companion) aren't built yet, so the field stops here.");
}

int32_t field_join_golem(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_join_golem) aren't built yet, so the field stops here.");
}

void field_leave_party(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_leave_party) aren't built yet, so the field stops here.");
}

void field_reset_party_to_level(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_reset_party_to_level) aren't built yet, so the field stops here.");
}

void field_apply_pet_level_ups(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_apply_pet_level_ups) aren't built yet, so the field stops here.");
}

int32_t field_get_next_level_experience(int32_t slot) {
    const SavedGameLayout &save = kesh_saved_game_record();
    return slot >= 0 && static_cast<size_t>(slot) < SavedGameLayout::kCharacters
               ? static_cast<int32_t>(save.characters[slot].progress.experience())
               : 0;
}

int32_t field_add_stored_companion(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_add_stored_companion) aren't built yet, so the field stops here.");
}

int32_t field_release_stored_companion() {
    kesh_native_field_fail(
        "The field's records and screens (field_release_stored_companion) aren't built yet, so the field stops here.");
}

int32_t field_get_stored_companion_status(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_get_stored_companion_status) aren't built yet, so the field stops here.");
}

void field_apply_pending_region_effects() {
    kesh_native_field_fail(
        "The field's records and screens (field_apply_pending_region_effects) aren't built yet, so the field stops here.");
}

int32_t field_get_item_count(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_get_item_count) aren't built yet, so the field stops here.");
}

void field_receive_item(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_receive_item) aren't built yet, so the field stops here.");
}

void field_consume_item(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_consume_item) aren't built yet, so the field stops here.");
}

int32_t field_add_template_item(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_add_template_item) aren't built yet, so the field stops here.");
}

void field_discard_item(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_discard_item) aren't built yet, so the field stops here.");
}

void field_cache_inventory_values() {
    kesh_native_field_fail(
        "The field's records and screens (field_cache_inventory_values) aren't built yet, so the field stops here.");
}

int32_t field_get_item_value(FieldItemRecord *) {
    kesh_native_field_fail(
        "The field's records and screens (field_get_item_value) aren't built yet, so the field stops here.");
}

void field_compact_inventory() {
    kesh_native_field_fail(
        "The field's records and screens (field_compact_inventory) aren't built yet, so the field stops here.");
}

void field_rename_stored_companion_unchecked(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_rename_stored_companion_unchecked) aren't built yet, so the field stops here.");
}

FieldItemRecord *field_find_free_inventory_record() {
    kesh_native_field_fail(
        "The field's records and screens (field_find_free_inventory_record) aren't built yet, so the field stops here.");
}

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
