// Stand-in for the records, inventory, workshop, lands, party changes and sub-screens that the scripts call,
// until they are built: each call names itself and stops the field. The ring menu's one question, the next
// level's experience, answers the member's own experience, so the menu shows none still needed. Battle
// experience goes to the member it is awarded to (at most 9,999,999), with no level-ups, sharing, guests'
// words or grazing pets yet; a stat increase adds as the growth rules do, so monsters' stepped hit points
// are right meanwhile.
#include "game/src/overlays/field/records/field_services.h"

#include "src/field/field_run.h"

#include <algorithm>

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

void field_award_experience(int32_t record, int32_t amount) {
    constexpr int64_t kMostExperience = 9'999'999;
    if (record < 0 || static_cast<size_t>(record) >= SavedGameLayout::kCharacters) {
        return;
    }
    FieldProgress &progress = kesh_saved_game_record().characters[record].progress;
    const int64_t sum = std::clamp<int64_t>(int64_t{progress.experience()} + amount, 0, kMostExperience);
    progress.set_experience(static_cast<uint32_t>(sum));
}

int32_t field_add_stat_increase(int32_t value, int32_t increase, int32_t flags) {
    constexpr uint32_t kFullSteps = 5;
    constexpr uint32_t kMost = 999;
    const auto step = static_cast<uint32_t>(increase);
    uint32_t sum = static_cast<uint32_t>(value) + ((flags & 1) && step > kFullSteps ? kFullSteps + (step - kFullSteps) / 2 : step);
    if (flags & 2) {
        sum = std::min(sum, kMost);
    }
    return static_cast<int32_t>(sum);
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

void field_rename_stored_companion(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_rename_stored_companion) aren't built yet, so the field stops here.");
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

void field_grant_actor_pickup(int32_t, int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_grant_actor_pickup) aren't built yet, so the field stops here.");
}

void field_cache_inventory_values() {
    kesh_native_field_fail(
        "The field's records and screens (field_cache_inventory_values) aren't built yet, so the field stops here.");
}

int32_t field_get_item_value(FieldItemRecord *) {
    kesh_native_field_fail(
        "The field's records and screens (field_get_item_value) aren't built yet, so the field stops here.");
}

FieldItemRecord *field_find_free_inventory_record() {
    kesh_native_field_fail(
        "The field's records and screens (field_find_free_inventory_record) aren't built yet, so the field stops here.");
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
