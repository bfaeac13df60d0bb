// The battle's set-up: the context rebuilt from scratch for a trigger group, the party's records from their
// saved characters (weapon, armour, stats, abilities), the land's element levels, and the scene's battle
// resource with the template and reward tables the monsters' records come from.
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Non-zero while the battle is a duel between the first two party slots (a field-unit word).
extern int32_t g_field_duel_mode;

namespace {

constexpr int32_t kBattleResource = 1;
constexpr size_t kTemplatesOffsetAt = 4;  // of the battle resource: two s32 offsets from its start
constexpr size_t kRewardsOffsetAt = 8;
constexpr size_t kTableHeaderBytes = 4;
constexpr int32_t kResourceNotFound = 107;
constexpr int32_t kNoTemplates = 1;  // the diagnostic's second value: which table lies outside the scene's data
constexpr int32_t kNoRewards = 2;
constexpr int32_t kNoWatchedRecord = -1;
constexpr int8_t kPartyCounter = 5;
constexpr uint8_t kPartyEvasion = 25;
constexpr uint32_t kPetType = 3;
constexpr uint32_t kPetCompanionVar = 0xF020;  // with owner 2: the joined pet's companion flags
constexpr int32_t kDuelHitPointFactor = 3;
constexpr uint32_t kStaffType = FIELD_WEAPON_STAFF;  // a staff lends the footprint strength
constexpr int32_t kStaffFootprint = 128;
constexpr int32_t kMostFootprint = 255;
constexpr uint32_t kLastLandLevel = 7;
constexpr uint32_t kKindMask = 0x3F;

// A table the battle resource leads to, or null when its header does not lie in the scene's data.
template <typename Table>
const Table *resource_table(const uint8_t *resource, size_t offset_at, int32_t which) {
    const std::optional<uint32_t> offset = kesh::le::read_u32(field_scene_data_from(resource), offset_at);
    if (offset) {
        const std::span<const uint8_t> table = field_scene_data_at(resource, static_cast<int32_t>(*offset));
        if (table.size() >= kTableHeaderBytes) {
            return reinterpret_cast<const Table *>(table.data());
        }
    }
    record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, kResourceNotFound, kBattleResource, which);
    return nullptr;
}

// The eight element levels of the current land; a land the saved game cannot hold has level 0 everywhere.
void set_element_levels(FieldBattleContext &battle) {
    const uint16_t land = g_current_land;
    for (int e = 0; e < FieldStatusRecord::kElements; ++e) {
        uint32_t level = 0;
        if (land < SavedGameLayout::kLands) {
            level = std::min<uint32_t>(g_field_game_state->lands[land].levels[e], kLastLandLevel);
        }
        battle.element_levels[e] = g_field_element_level_by_land_level[level];
    }
}

void set_hit_points(FieldObjectState &state, const FieldCharacterRecord &member, bool duel) {
    if (!duel) {
        state.maximum_hp = member.hp;  // the current hit points carry over
        return;
    }
    const uint32_t hp = kDuelHitPointFactor * uint32_t{member.hp};
    state.maximum_hp = hp;
    state.current_hp.word = hp;
    state.hp_display.word = (state.hp_display.word & FieldValueWord::kBossBit) | (hp & FieldValueWord::kValueMask);
}

void fill_party_record(FieldBattleContext &battle, int32_t slot, bool duel) {
    FieldStatusRecord &record = battle.records[slot];
    const FieldCharacterRecord &member = g_field_game_state->characters[slot];
    const FieldItemRecord &weapon = member.equipment[0];
    record.side = duel && slot == 0 ? FieldStatusRecord::kSideMonster : FieldStatusRecord::kSideParty;
    record.race = FieldStatusRecord::kRaceParty;
    record.meta.set_id(static_cast<uint32_t>(slot));
    record.meta.set_active(true);
    record.meta.set_ally(duel ? slot == 0 : true);
    record.meta.set_kind(member.info.type() & kKindMask);
    record.meta.set_guard_flags(0);
    record.counter = kPartyCounter;
    record.counter_reset = kPartyCounter;
    record.status_flags = 0;
    record.modifier_flags = 0;
    FieldObjectState *state = field_find_object_state(slot);
    record.state = field_is_no_actor(state) ? nullptr : state;
    record.power = weapon.derived.weapon.power;
    record.evasion = kPartyEvasion;
    for (int t = 0; t < FieldStatusRecord::kDamageTypes; ++t) {
        record.equipment_stats[t] = 0;
        record.equipment_attributes[t] = weapon.attributes[t];
    }
    field_rebuild_equipment_status_flags(&record);
    for (int s = 0; s < FieldStatusRecord::kStats; ++s) {
        record.base_stats[s] = record.stats[s] = static_cast<uint8_t>(field_get_equipped_stat(&member, s));
        record.element_attack[s] =
            static_cast<uint8_t>(weapon.bonus_nibbles.nibble(static_cast<uint32_t>(s)) + battle.element_levels[s]);
    }
    record.companion_ability = 0;
    record.immunity_flags = 0;
    record.weak_elements = 0;
    record.resist_elements = 0;
    for (int a = 1; a <= 3; ++a) {
        const FieldItemRecord &armour = member.equipment[a];
        if (!armour.present()) {
            continue;
        }
        for (int t = 0; t < FieldStatusRecord::kDamageTypes; ++t) {
            record.equipment_stats[t] = static_cast<uint16_t>(record.equipment_stats[t] + armour.derived.values[t]);
            record.equipment_attributes[t] = static_cast<uint8_t>(record.equipment_attributes[t] + armour.attributes[t]);
        }
        for (int e = 0; e < FieldStatusRecord::kElements; ++e) {
            record.element_defense[e] =
                static_cast<uint8_t>(record.element_defense[e] + armour.bonus_nibbles.nibble(static_cast<uint32_t>(e)));
        }
        record.immunity_flags |= armour.status_flags;
        record.resist_elements |= armour.element_flags;
    }
    record.template_ = nullptr;
    record.companion_ability = member.companion_ability;
    if (state = record.state; state != nullptr) {
        set_hit_points(*state, member, duel);
        const int32_t footprint =
            2 * record.stats[3] + (weapon.info.item_type() == kStaffType ? kStaffFootprint : 0);
        state->effect_footprint_strength = static_cast<uint16_t>(std::min(footprint, kMostFootprint));
    }
    if (member.info.type() == kPetType) {
        const int32_t pet = g_field_game_state->joined_pet;
        if (pet >= 0 && pet < static_cast<int32_t>(SavedGameLayout::kPets)) {
            field_set_script_var(FIELD_BATTLE_COMPANION_KEY, kPetCompanionVar, g_field_game_state->pets[pet].companion_flags);
        } else {
            record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_PET_INDEX, pet, 0);
        }
    }
}

}  // namespace

void field_battle_setup(int32_t group) {
    if (group == 0) {
        return;
    }
    g_field_action_bank = g_field_default_action_bank;
    g_field_battle = &g_field_battle_context;
    FieldBattleContext &battle = g_field_battle_context;
    std::memset(static_cast<void *>(&battle), 0, sizeof battle);
    battle.action = nullptr;
    battle.state.level = static_cast<uint8_t>(field_compute_base_monster_level(0));
    set_element_levels(battle);
    // Without the battle resource there are no templates and no rewards: the group's monsters get no records.
    if (const auto *resource = static_cast<const uint8_t *>(field_find_resource(kBattleResource))) {
        battle.templates = resource_table<FieldActorTemplateTable>(resource, kTemplatesOffsetAt, kNoTemplates);
        battle.rewards = resource_table<FieldRewardTable>(resource, kRewardsOffsetAt, kNoRewards);
    }
    field_set_script_var(0, FIELD_BATTLE_VAR_WATCHED_RECORD, kNoWatchedRecord);
    const bool duel = g_field_duel_mode != 0;
    int32_t members = 0;
    for (int32_t slot = 0; slot < FieldBattleContext::kPartyRecords; ++slot) {
        if (g_field_game_state->characters[slot].occupied()) {
            fill_party_record(battle, slot, duel);
            ++members;
        }
    }
    field_set_script_var(0, FIELD_BATTLE_VAR_PARTY_STANDING, duel ? 1 : members);
    const int32_t monsters = battle.templates != nullptr ? field_build_group_monster_records(group) : 0;
    field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, duel ? 1 : monsters);
}
