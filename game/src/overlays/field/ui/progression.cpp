// The party's growth after a battle: weapon and ability proficiencies, then the abilities and techniques
// whose rules now hold, listed for the results.
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/ui/battle_results.h"

#include <algorithm>
#include <iterator>

namespace {

// Raises the proficiencies of the player's own characters, then tests the unlock rules against the
// raised values and records what is new. Weapon and ability proficiencies and the unlocked bits
// live in the saved game and are shared by the party, while the new unlocks also go into a list
// for the results windows. Growth has to come first, so that a threshold reached in this battle
// counts at once. Abilities come before techniques, so a technique rule can build on an ability
// set in the same call.
constexpr uint8_t kFullProficiency = 100;
constexpr uint8_t kStep = 1;
constexpr uint8_t kMultiImageStep = 4;
constexpr uint8_t kNoCondition = 255;
constexpr uint32_t kAbilityBits = 32 * std::size(SavedGameLayout{}.ability_bits);
constexpr uint32_t kAbilities = std::size(SavedGameLayout{}.ability_proficiency);
constexpr uint8_t kListedResultBits = 127;

SavedGameLayout &saved() { return *g_field_game_state; }

// A member whose own weapon proficiency grows: present in the party and one of the player's two characters.
bool own_member(int32_t k) {
    return g_field_player_records[k].head.active() && saved().characters[k].info.type() <= 1;
}

uint32_t weapon_type_of(int32_t k) { return saved().characters[k].equipment[0].info.item_type(); }

// Stops at the cap: 98 with a step of 4 gives 100, not 102. A value already at or above 100 stays
// as it is.
void raise(uint8_t &proficiency, uint8_t step) {
    if (proficiency < kFullProficiency) {
        proficiency = static_cast<uint8_t>(std::min<int32_t>(proficiency + step, kFullProficiency));
    }
}

// Bit 37 is bit 5 of word 1. The index is not tested here, so callers compare it with the table
// sizes first.
bool ability_set(uint32_t bit) { return (saved().ability_bits[bit / 32] >> (bit % 32) & 1) != 0; }
void set_ability(uint32_t bit) { saved().ability_bits[bit / 32] |= uint32_t{1} << (bit % 32); }

// A prerequisite naming an ability outside the proficiency table never holds.
bool holds(const FieldAbilityPrerequisite &p) {
    if (p.ability == kNoCondition) {
        return true;
    }
    // The range test comes first because it guards both lookups after it.
    return p.ability < kAbilities && ability_set(p.ability) && saved().ability_proficiency[p.ability] >= p.proficiency;
}

// With the list full the unlock is left out of it, but its bit in the saved game is already set by
// the caller.
void list_unlock(uint16_t unlock) {
    if (g_field_progression_unlock_count < kFieldMostListedUnlocks) {
        g_field_progression_unlocks[g_field_progression_unlock_count++] = unlock;
    }
}

void grow_proficiencies() {
    const uint8_t step = g_field_last_actor_multi_image != 0 ? kMultiImageStep : kStep;
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        if (!own_member(k)) {
            continue;
        }
        // Two members with the same weapon type raise the one shared value twice, from 10 to 12
        // with a step of 1.
        const uint32_t weapon = weapon_type_of(k);
        if (weapon < kFieldWeaponTypes) {
            raise(saved().weapon_proficiency[weapon], step);
        }
        // The command bytes are the save's: one past the table names no ability.
        for (const uint8_t command : saved().characters[k].info.actions.commands) {
            if (command < kAbilities) {
                raise(saved().ability_proficiency[command], step);
            }
        }
    }
}

void apply_ability_rules() {
    // One pass in table order: a rule sees abilities set by rules before it, while those set by
    // later rules count from the next call.
    for (const FieldAbilityUnlockRule &rule : g_field_ability_unlock_rules) {
        if (rule.result >= kAbilityBits || ability_set(rule.result)) {
            continue;
        }
        if (holds(rule.prerequisites[0]) && holds(rule.prerequisites[1])) {
            set_ability(rule.result);
            list_unlock(rule.result);
        }
    }
}

bool qualifies(int32_t k, const FieldTechniqueUnlockRule &rule) {
    const uint32_t weapon = rule.weapon_type();
    return own_member(k) && weapon < kFieldWeaponTypes && weapon_type_of(k) == weapon &&
           saved().weapon_proficiency[weapon] >= rule.weapon_proficiency;
}

void apply_technique_rules() {
    for (const FieldTechniqueUnlockRule &rule : g_field_technique_unlock_rules) {
        const uint32_t word = rule.word();
        if (word >= kFieldWeaponTypes) {
            continue;
        }
        uint32_t &bits = saved().technique_bits[word];
        const uint32_t bit = uint32_t{1} << rule.bit();
        // Unused prerequisites hold the no-condition value and pass. A technique already known is
        // skipped, so it is not listed again.
        if ((bits & bit) != 0 || !std::all_of(std::begin(rule.prerequisites), std::end(rule.prerequisites), holds)) {
            continue;
        }
        for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
            if (qualifies(k, rule)) {
                bits |= bit;
                if (rule.listed()) {
                    list_unlock(static_cast<uint16_t>(kFieldUnlockTechnique + kFieldUnlockTechniqueWordStride * word +
                                                      (static_cast<uint8_t>(rule.result) & kListedResultBits)));
                }
                // One qualifying member is enough, and stopping here keeps a second one from
                // listing the technique twice.
                break;
            }
        }
    }
}

}  // namespace

void field_advance_ability_progression() {
    grow_proficiencies();
    // Emptied before the rules run, so the list holds this call's unlocks alone.
    g_field_progression_unlock_count = 0;
    apply_ability_rules();
    apply_technique_rules();
}
