// Random scene resources (guests 3, item templates 5, pet templates 7, yields 11, pet weapons 13 and armor
// 14, class thresholds 16, prices 17, pet effects 18), random saved characters, items, slot groups and pets,
// random level tables and gosub choices, then a run of random party, growth, inventory and slot-group
// operations: whatever the data says, nothing is read or written outside the saved game, the field's objects
// and the scene's data. A neighbour's fake may stop the field; that stop ends the one operation.
#include "fuzz/field_records/fuzz_input.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/field/field_failure.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

using fuzz::Input;

std::jmp_buf s_stopped;

constexpr uint16_t kResourceIds[] = {3, 5, 7, 11, 13, 14, 16, 17, 18, 99};
// Room for two guests in resource 3, and for every table's regions in the others; all fit in the scene data.
constexpr size_t kMostGuestBytes = 5000;
constexpr size_t kMostResourceBytes = 1300;
constexpr size_t kNameTableBytes = 640;
constexpr size_t kStepBytes = 4;

// The scene's record table at the end of the scene data, each resource of a size the input gives (its head
// included), its id written over the body; the last one (99) holds a reward table. Its place.
const uint8_t *place_resources(Input &in) {
    size_t sizes[std::size(kResourceIds)];
    size_t total = 4 * std::size(kResourceIds);
    for (size_t i = 0; i < std::size(kResourceIds); ++i) {
        sizes[i] = 2 + in.half() % (kResourceIds[i] == 3 ? kMostGuestBytes : kMostResourceBytes);
        total += sizes[i];
    }
    static_assert(4 * std::size(kResourceIds) + kMostGuestBytes + 2 + 9 * (kMostResourceBytes + 2) <= kFieldSceneDataBytes);
    uint8_t *table = g_field_scene_data_buffer + kFieldSceneDataBytes - total;
    uint32_t at = 4 * static_cast<uint32_t>(std::size(kResourceIds));
    const uint8_t *rewards = nullptr;
    for (size_t i = 0; i < std::size(kResourceIds); ++i) {
        std::memcpy(table + 4 * i, &at, 4);
        in.take(table + at, sizes[i]);
        table[at] = static_cast<uint8_t>(kResourceIds[i]);
        table[at + 1] = 0;
        rewards = table + at + 4;
        at += static_cast<uint32_t>(sizes[i]);
    }
    g_field_scene_record_table = table;
    return rewards;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The operations first, so that short inputs run some; then the state they work on.
    Input in{data, size};
    const size_t steps = std::min<size_t>(in.byte(), in.size / kStepBytes);
    Input run{in.data, steps * kStepBytes};
    in.data += run.size;
    in.size -= run.size;
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    std::memset(g_field_scene_data_buffer, 0, sizeof g_field_scene_data_buffer);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
    field_bind_saved_game_context();
    SavedGameLayout &game = *g_field_game_state;
    in.take(g_field_script_var_widths, sizeof g_field_script_var_widths);
    in.take(g_field_level_experience, sizeof g_field_level_experience);
    in.take(g_field_item_type_stat_growth, sizeof g_field_item_type_stat_growth);
    std::memset(g_field_item_name_table, 0, sizeof g_field_item_name_table);
    in.take(g_field_item_name_table, kNameTableBytes);
    in.take(game.characters, sizeof game.characters);
    in.take(game.items, 16 * sizeof(FieldItemRecord));
    in.take(game.item_counts, sizeof game.item_counts);
    in.take(game.menu_slots, sizeof game.menu_slots);
    in.take(game.pets, sizeof game.pets);
    in.take(&game.joined_pet, sizeof game.joined_pet);
    in.take(&game.joined_golem, sizeof game.joined_golem);
    in.take(&game.golem_count, sizeof game.golem_count);
    in.take(&game.identity, sizeof game.identity);
    in.take(&game.control, sizeof game.control);
    in.take(game.words, sizeof game.words);
    g_gosub_result_count = static_cast<int8_t>(in.byte());
    in.take(g_gosub_result_values, sizeof g_gosub_result_values);
    for (int object = 0; object < kFieldActors; ++object) {
        g_field_object_states[object].key = in.byte() % 16;
        g_field_object_states[object].current_hp.word = in.half();
    }
    for (FieldStatusRecord &record : g_field_battle_context.records) {
        record.meta.set_id(in.byte() % 8);
        record.status_flags = in.half();
    }
    for (FieldActorRecord &record : g_field_runtime_context.actors) {
        record.id = in.byte();
        record.pickup = in.half();
        record.flags = in.byte() & 1 ? FieldActorRecord::kActiveBit : 0;
    }
    const uint8_t *rewards = place_resources(in);
    const bool in_battle = in.byte() & 1;
    g_field_battle_context.rewards = reinterpret_cast<const FieldRewardTable *>(rewards);
    g_field_battle = in_battle ? &g_field_battle_context : nullptr;

    kesh_native_field_set_failure_unwind([] { std::longjmp(s_stopped, 1); });
    while (run.size >= kStepBytes) {
        uint8_t s[kStepBytes];
        run.take(s, sizeof s);
        const auto a = static_cast<int8_t>(s[1]);  // small values and a few negative ones
        const int32_t wide = static_cast<int16_t>(s[2] | s[3] << 8);
        if (setjmp(s_stopped) != 0) {
            continue;
        }
        switch (s[0] % 26) {
        case 0: field_join_guest(a); break;
        case 1: field_join_companion(); break;
        case 2: field_rejoin_companion(); break;
        case 3: field_join_golem(a); break;
        case 4: field_leave_party(a); break;
        case 5: field_add_stored_companion(a); break;
        case 6: field_release_stored_companion(); break;
        case 7: field_get_stored_companion_status(a); break;
        case 8: field_rename_stored_companion_unchecked(a); break;
        case 9: field_get_next_level_experience(a); break;
        case 10: field_apply_character_level_ups(a, s[2] & 1); break;
        case 11: field_award_experience(a, wide); break;
        case 12: field_apply_pet_level_ups(a); break;
        case 13: field_reset_party_to_level(a); break;
        case 14: field_add_stat_increase(wide, a, s[3]); break;
        case 15: field_get_item_count(a); break;
        case 16: field_receive_item(static_cast<uint8_t>(a)); break;
        case 17: field_consume_item(static_cast<uint8_t>(a)); break;
        case 18: field_cache_inventory_values(); break;
        case 19: field_add_template_item(a); break;
        case 20: field_discard_item(wide % 128); break;
        case 21: field_grant_actor_pickup(0, s[2]); break;
        case 22: field_roll_menu_slot_effect(a % 6, s[2] % 10); break;
        case 23: field_classify_menu_slots(a % 6); break;
        case 24: field_apply_pending_region_effects(); break;
        default:
            g_gosub_result_count = s[1] % 3;
            g_gosub_result_values[0] = static_cast<int8_t>(s[2]);
            break;
        }
    }
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_battle = nullptr;
    return 0;
}
