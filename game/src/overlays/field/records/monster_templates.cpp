// The monsters of a battle: their templates in the scene's battle resource, the base level of the battle
// from the current land, the difficulty and the scripts' limits, each monster's level from the land's
// element levels, and its status record and hit points at that level.
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/growth.h"
#include "game/src/overlays/field/records/lands.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <iterator>

namespace {

// Turns the actors of one trigger group into battle status records.
// field_build_group_monster_records walks the runtime's actors and hands each match to
// init_monster_record, which finds the template, settles the level, then scales power, armor,
// stats and hit points from it. The level is the base level multiplied by an element weight, and
// the base level is a table lookup by rank. All of it reads the shared g_field_battle, so that
// context must be set up first; without it no record is filled. The difficulty acts twice, once on
// the rank and once on the finished hit points.
constexpr int32_t kHardest = 2;
constexpr int32_t kHarder = 1;
constexpr int32_t kHarderRanks = 20;
// Also the last index of g_field_monster_level_by_rank, so no rank may reach the table above it.
constexpr int32_t kLastRank = 63;
constexpr int32_t kLevelByLandsBit = 0x80;  // of variable 0x52F0
constexpr int32_t kMostLevel = 99;
// The weight is in eighths: 8 leaves the base level as it is, 4 halves it and 10 gives five
// quarters of it.
constexpr int32_t kNeutralWeight = 8;
constexpr int32_t kLeastWeight = 4;  // a weight below 5 counts as 4
constexpr int32_t kMostWeight = 10;
// Products up to 15 give level 1; without this, products 0 to 7 would shift down to level 0.
constexpr uint32_t kLevelOneProduct = 15;
// 99 * 8, the first product whose shift by 3 reaches the top level.
constexpr uint32_t kTopLevelProduct = 792;
// As a template's hit-point growth this is a marker, not a rate: it selects the step-by-step sum
// in maximum_hit_points.
constexpr uint16_t kSteppedGrowth = 0xFFFF;
constexpr int32_t kHitPointStat = 4;
constexpr int32_t kFootprintStat = 3;
constexpr uint32_t kIncreaseMask = 0x3FFFFFFF;  // an increase is kept to 30 bits
constexpr int32_t kHalvesBeyondFive = 1;  // field_add_stat_increase's flags
constexpr uint8_t kMonsterMetaFlags = 0x15;  // active, not an ally, kind 5
constexpr uint8_t kNeutralElement = 5;
constexpr uint16_t kMostFootprint = 255;
constexpr int32_t kRuntimeActorRecords = FieldRuntimeContext::kActorRecords;
constexpr int32_t kMonsterRecords = FieldBattleContext::kRecords - FieldBattleContext::kFirstMonsterRecord;

int32_t var(uint32_t reference) { return field_get_script_var(0, reference); }

// (growth × level) >> shift + base, as the console's 32-bit words give it.
uint32_t grown(uint32_t base, uint32_t growth, int32_t level, int shift) {
    // The product wraps at 32 bits and is shifted as a signed number, so one with bit 31 set
    // lowers the base. Base 10, growth 24, level 5 and shift 4 give 120 >> 4 = 7, then 17. Callers
    // narrow the result to 16 or 8 bits themselves.
    return static_cast<uint32_t>(static_cast<int32_t>(growth * static_cast<uint32_t>(level)) >> shift) + base;
}

// The template's maximum hit points at `level`, before the difficulty.
uint32_t maximum_hit_points(const FieldActorTemplate &monster, int32_t level) {
    if (monster.hp_growth() != kSteppedGrowth) {
        return static_cast<uint32_t>(level) * monster.hp_growth() + monster.hp_base();
    }
    // Each level adds the hit-point stat's step, which grows with the level; large steps count half.
    const FieldGrowthPair step = monster.stats[kHitPointStat];
    int32_t hp = monster.hp_base();
    int32_t i = 1;
    // The body runs for levels 1 to `level`, and once even for a level below 1. With step growth 6
    // and base 3, level 1 passes 1 + 3 = 4 and level 2 passes 3 + 3 = 6.
    do {
        const uint32_t increase = ((static_cast<uint32_t>(i) * step.growth >> 2) + step.base) & kIncreaseMask;
        hp = field_add_stat_increase(hp, static_cast<int32_t>(increase), kHalvesBeyondFive);
    } while (++i <= level);
    return static_cast<uint32_t>(hp);
}

// Fills the record; false when the object state or its template is missing, which leaves it as it was.
bool init_monster_record(int32_t key, FieldStatusRecord &record, FieldObjectState *state) {
    // Both refusals come before the first write, which is what keeps a refused record unchanged.
    const FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr || state == nullptr || field_is_no_actor(state)) {
        return false;
    }
    const FieldActorTemplate *monster =
        field_find_actor_template(battle->templates, static_cast<int32_t>(state->group.template_index()));
    if (monster == nullptr) {
        return false;
    }
    record.meta.set_id(static_cast<uint32_t>(key));
    record.side = FieldStatusRecord::kSideMonster;
    record.state = state;
    record.meta.bytes.flags = kMonsterMetaFlags;
    record.meta.set_guard_flags(0);
    // The record keeps a pointer into the scene's data, not a copy, so it is good only while that
    // data stays in place.
    record.template_ = monster;
    record.race = monster->race;
    record.counter = static_cast<int8_t>(monster->counter_reset);
    record.counter_reset = monster->counter_reset;
    record.status_flags = 0;
    record.modifier_flags = 0;

    // A forced level comes from a script; the game's levels stop at 99.
    const int32_t forced = var(FIELD_BATTLE_VAR_FORCED_LEVEL);
    // Zero means no forced level. A forced -5 becomes 1 and 150 becomes 99; either way the element
    // weight, the base level and the level limits are skipped, while the hit points below still
    // follow the difficulty.
    const int32_t level = forced != 0 ? std::clamp(forced, 1, kMostLevel) : field_compute_monster_level(monster);
    record.power = static_cast<uint16_t>(grown(monster->power_base(), monster->power_growth(), level, 4));
    record.evasion = monster->evasion;
    for (int t = 0; t < FieldStatusRecord::kDamageTypes; ++t) {
        const FieldGrowthPair armour = monster->equipment_stats[t];
        record.equipment_stats[t] = static_cast<uint16_t>(grown(armour.base, armour.growth, level, 4));
        record.equipment_attributes[t] = 0;
    }
    for (int s = 0; s < FieldStatusRecord::kStats; ++s) {
        const FieldGrowthPair stat = monster->stats[s];
        // Stats gain a quarter of their growth per level, where power and armor gain a sixteenth.
        // Growth 5, base 20 at level 10 gives 50 >> 2 = 12, then 32; only the low 8 bits are kept.
        // Both arrays start equal.
        record.stats[s] = record.base_stats[s] = static_cast<uint8_t>(grown(stat.base, stat.growth, level, 2));
        record.element_attack[s] = record.element_defense[s] = kNeutralElement;
    }
    record.immunity_flags = monster->immunity_flags;
    record.weak_elements = monster->weak_elements;
    record.resist_elements = monster->resist_elements;

    state->hud.set_level(static_cast<uint32_t>(level));
    state->label.template_ = (monster->flags & FieldActorTemplate::kNoLabelBit) ? nullptr : monster;
    uint32_t maximum = maximum_hit_points(*monster, level);
    const int32_t difficulty = var(FIELD_BATTLE_VAR_DIFFICULTY);
    maximum *= difficulty == kHardest ? 3 : difficulty == kHarder ? 2 : 1;
    // Tested after the multiplier so that the one-hit-point variable wins over the difficulty. A
    // maximum of 0 is raised to 1 as well.
    if (var(FIELD_BATTLE_VAR_MONSTERS_ONE_HP) != 0 || maximum == 0) {
        maximum = 1;
    }
    state->maximum_hp = maximum;
    // The current and displayed values are cut to the value mask because their words carry other
    // bits too, such as the boss bit in the displayed one; maximum_hp keeps the whole number.
    state->current_hp.word = maximum & FieldValueWord::kValueMask;
    state->hp_display.word = (maximum & FieldValueWord::kValueMask) |
                             ((monster->flags & FieldActorTemplate::kBossBit) ? FieldValueWord::kBossBit : 0);
    const uint8_t footprint = record.base_stats[kFootprintStat];
    // Twice the stat, held to 255: 127 gives 254, and 128 would already give 256.
    state->effect_footprint_strength = footprint >= 128 ? kMostFootprint : static_cast<uint16_t>(2 * footprint);
    return true;
}

}  // namespace

// The table is a 32-bit count followed by that many 32-bit offsets, each counted from the table's
// own start. The first template with the id wins. When none is found, `index` is left unwritten
// and the miss is recorded.
const FieldActorTemplate *field_find_actor_template(const FieldActorTemplateTable *table, int32_t id, int32_t *index) {
    // The table and the templates it leads to must lie in the scene's data.
    const std::span<const uint8_t> data = field_scene_data_from(table);
    // An unreadable count leaves this empty, so the loop does not run and the search ends as a
    // miss.
    const std::optional<uint32_t> count = kesh::le::read_u32(data, 0);
    // Only the low byte of the id is compared: 0x105 finds template 5.
    const auto wanted = static_cast<uint8_t>(id);
    for (uint32_t t = 0; count && t < *count; ++t) {
        // Entry 3, for example, is read at byte 4 + 4 * 3 = 16.
        const std::optional<uint32_t> at = kesh::le::read_u32(data, 4 + size_t{4} * t);
        if (!at) {
            break;  // the rest of the table lies past the scene's data
        }
        // One offset that leads outside the data rules out only its own entry, so the search goes
        // on, unlike a table that itself ends early.
        if (!kesh::le::fits(data, *at, sizeof(FieldActorTemplate))) {
            continue;
        }
        const auto *candidate = reinterpret_cast<const FieldActorTemplate *>(data.data() + *at);
        if (candidate->id == wanted) {
            if (index != nullptr) {
                *index = static_cast<int32_t>(t);
            }
            return candidate;
        }
    }
    record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_NO_TEMPLATE, id, -1);
    return nullptr;
}

// The rank comes from the number of placed lands when the caller or the variable's bit asks for
// it, otherwise from the current land's distance. Hardest ignores both and takes the last rank.
int32_t field_compute_base_monster_level(int32_t use_land_count) {
    const int32_t difficulty = var(FIELD_BATTLE_VAR_DIFFICULTY);
    int64_t rank = 0;
    if (use_land_count != 0 || (var(FIELD_BATTLE_VAR_LEVEL_BY_LANDS) & kLevelByLandsBit)) {
        if (difficulty == kHardest) {
            rank = kLastRank;
        } else {
            rank = g_field_game_state->control.placed_land_count() + (difficulty == kHarder ? kHarderRanks : 0);
        }
        // Half as much again: 10 lands on the harder setting give 30, then 45. Hardest goes past
        // the table here and is brought back to 63 at the lookup.
        rank += rank / 2;
    } else {
        rank = field_get_land_distance(g_current_land);
        if (difficulty == kHardest) {
            rank = kLastRank;
        } else if (difficulty == kHarder) {
            rank += kHarderRanks;
        }
    }
    // The table holds ranks 0 to 63; a distance below 0 takes the first.
    const int32_t table_level = g_field_monster_level_by_rank[std::clamp<int64_t>(rank, 0, kLastRank)];
    const int32_t least = var(FIELD_BATTLE_VAR_LEVEL_MIN);
    const int32_t most = var(FIELD_BATTLE_VAR_LEVEL_MAX);
    // The lower limit is tested first and wins when the two conflict: with least 30, most 20 and a
    // table level of 25 the result is 30.
    const int32_t level = least > table_level ? least : std::min(most, table_level);
    return std::clamp(level, 0, kMostLevel);
}

// Elements in raise_mask add their land level to the weight and those in lower_mask subtract it,
// so an element in both cancels out. Raising by 3 and lowering by 1 gives 8 + 3 - 1 = 10, and with
// base 40 the level is 400 >> 3 = 50. Without a battle the weight stays neutral.
int32_t field_compute_monster_level(const FieldActorTemplate *monster) {
    const FieldBattleContext *battle = g_field_battle;
    int32_t weight = kNeutralWeight;
    for (int e = 0; e < FieldStatusRecord::kElements && battle != nullptr; ++e) {
        const uint8_t bit = static_cast<uint8_t>(1u << e);
        if (monster->raise_mask & bit) {
            weight += battle->element_levels[e];
        }
        if (monster->lower_mask & bit) {
            weight -= battle->element_levels[e];
        }
    }
    weight = weight < kLeastWeight + 1 ? kLeastWeight : std::min(weight, kMostWeight);
    const int32_t base = field_compute_base_monster_level((monster->flags & FieldActorTemplate::kLevelByLandsBit) ? 1 : 0);
    const uint32_t product = static_cast<uint32_t>(weight) * static_cast<uint32_t>(base);
    if (product <= kLevelOneProduct) {
        return 1;
    }
    // The result always lies in 1 to 99: 16 gives 2, 791 gives 98, and the largest product, 10 *
    // 99 = 990, is held to 99.
    return product < kTopLevelProduct ? static_cast<int32_t>(product >> 3) : kMostLevel;
}

void field_init_monster_record(int32_t key, FieldStatusRecord *record, FieldObjectState *state) {
    if (record != nullptr) {
        init_monster_record(key, *record, state);
    }
}

int32_t field_build_group_monster_records(int32_t group) {
    FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr) {
        return 0;
    }
    const FieldRuntimeContext &runtime = g_field_runtime_context;
    // The runtime keeps 16 actor records and the context eight monsters, whatever the count says.
    const auto actors = static_cast<int32_t>(runtime.actor_count());
    if (actors > kRuntimeActorRecords) {
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_GROUP_OVERFLOW, group, actors);
    }
    int32_t built = 0;
    // Starting here passes over the runtime's first actors, whose places in the battle records are
    // not for monsters.
    for (int32_t i = FieldBattleContext::kFirstMonsterRecord; i < std::min(actors, kRuntimeActorRecords); ++i) {
        const FieldActorRecord &member = runtime.actors[i];
        if (static_cast<int32_t>(member.trigger_group()) != group) {
            continue;
        }
        FieldObjectState *state = field_find_object_state(member.id);
        if (field_is_no_actor(state)) {
            record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_NO_GROUP_OBJECT, group, member.id);
            continue;
        }
        // Checked before the record is addressed, so a monster too many is reported and never
        // written past the context's records.
        if (built == kMonsterRecords) {
            record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_GROUP_OVERFLOW, group, member.id);
            break;
        }
        // Indexed by the monsters built, not by the actor's place, so the records stay contiguous.
        // A monster that could not be filled does not advance the count, and the next one takes
        // its record.
        FieldStatusRecord &record = battle->records[FieldBattleContext::kFirstMonsterRecord + built];
        if (init_monster_record(member.id, record, state)) {
            ++built;
        }
    }
    return built;
}
