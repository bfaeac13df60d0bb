// Any saved game (and any conflict and modifier tables) run through equipping, the refreshes and the
// equipped stat: equipping writes nothing but the character and the item, and nothing when it refuses; the
// equipped stat stays within 1..99; nothing is read or written outside the game's objects.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/field/records/equipment.h"

namespace {

constexpr size_t kTables = 2 * kFieldConflictTypes + sizeof g_field_stat_modifier_values;
constexpr size_t kChoices = 4;  // character, slot, item, stat

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kTables + kChoices) {
        return 0;
    }
    std::memcpy(g_field_weapon_type_conflicts, data, kFieldConflictTypes);
    std::memcpy(g_field_armor_type_conflicts, data + kFieldConflictTypes, kFieldConflictTypes);
    std::memcpy(g_field_stat_modifier_values, data + 2 * kFieldConflictTypes, sizeof g_field_stat_modifier_values);
    const uint8_t *choice = data + kTables;
    const int32_t member = choice[0] % SavedGameLayout::kCharacters;
    const int32_t slot = static_cast<int8_t>(choice[1]);
    const size_t item_index = choice[2] % SavedGameLayout::kItems;
    const int32_t stat = static_cast<int8_t>(choice[3]);

    std::memset(g_saved_game, 0, sizeof g_saved_game);
    const size_t image = std::min(size - kTables - kChoices, KESH_SAVED_GAME_CARRIED_BYTES);
    std::memcpy(g_saved_game, choice + kChoices, image);
    field_bind_saved_game_context();
    SavedGameLayout &saved = kesh_saved_game_record();
    FieldCharacterRecord &character = saved.characters[member];
    FieldItemRecord &item = saved.items[item_index];

    static SavedGame before;
    std::memcpy(&before, g_saved_game, sizeof before);
    const int32_t result = field_equip_item(&character, slot, &item);
    if (result != -1 && result != 0) std::abort();
    if (result == -1) {
        // What may change, taken over; everything else must be as it was.
        SavedGameLayout &old = before.carried.layout;
        old.characters[member] = character;
        old.items[item_index] = item;
    }
    if (std::memcmp(&before, g_saved_game, sizeof before) != 0) std::abort();
    if (field_refresh_party_member(member) != &g_field_object_states[member]) std::abort();
    field_add_item_stat_modifiers(&item, &character);
    for (const int32_t k : {stat, 0, 7, 8}) {
        const int32_t v = field_get_equipped_stat(&character, k);
        if (v < 1 || v > 99) std::abort();
    }
    return 0;
}
