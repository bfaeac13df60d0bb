// Any rule tables, party and saved proficiencies, then any bytes as resource 1503: the progression changes
// nothing in the save but the ability and technique bits and the proficiencies, lists at most 32 unlocks, and
// every listed name lies inside the resource with its terminator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/battle_results.h"

namespace {

// The save's bytes the progression may change: the technique and ability bits and both proficiency tables.
constexpr size_t kFirstChanged = offsetof(SavedGameLayout, technique_bits);
constexpr size_t kPastChanged = offsetof(SavedGameLayout, weapon_proficiency) + kFieldWeaponTypes;

size_t take(const uint8_t *&data, size_t &size, void *into, size_t bytes) {
    const size_t n = bytes < size ? bytes : size;
    std::memcpy(into, data, n);
    data += n;
    size -= n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    field_bind_saved_game_context();
    SavedGameLayout &save = *g_field_game_state;
    take(data, size, g_field_ability_unlock_rules, sizeof g_field_ability_unlock_rules);
    take(data, size, g_field_technique_unlock_rules, sizeof g_field_technique_unlock_rules);
    take(data, size, reinterpret_cast<uint8_t *>(&save) + kFirstChanged, kPastChanged - kFirstChanged);
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        take(data, size, &g_field_player_records[k].head.flags, 1);
        take(data, size, &save.characters[k].info, sizeof save.characters[k].info);
        take(data, size, &save.characters[k].equipment[0].info, sizeof save.characters[k].equipment[0].info);
    }
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t *>(&save), reinterpret_cast<uint8_t *>(&save + 1));
    field_advance_ability_progression();
    const auto *after = reinterpret_cast<const uint8_t *>(&save);
    for (size_t i = 0; i < before.size(); ++i) {
        if ((i < kFirstChanged || i >= kPastChanged) && before[i] != after[i]) {
            std::abort();
        }
    }
    if (g_field_progression_unlock_count > kFieldMostListedUnlocks) {
        std::abort();
    }

    // A copy of exactly the resource's bytes, so that a read past them is caught.
    auto *resource = static_cast<uint8_t *>(std::malloc(size == 0 ? 1 : size));
    std::memcpy(resource, data, size);
    field_set_unlock_names(resource, size);
    for (uint16_t i = 0; i < g_field_progression_unlock_count; ++i) {
        const uint8_t *name = field_unlock_name(g_field_progression_unlocks[i]);
        if (name != nullptr && (name < resource || name >= resource + size ||
                                std::memchr(name, 0, static_cast<size_t>(resource + size - name)) == nullptr)) {
            std::abort();
        }
    }
    field_set_unlock_names(nullptr, 0);
    std::free(resource);
    return 0;
}
