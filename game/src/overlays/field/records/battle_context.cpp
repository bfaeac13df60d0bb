// The status records' small operations: finding records, status effects, stats, damage and healing, the
// companion's gauge and the golem's logic cells, and the boss test of a trigger group.
#include "game/src/overlays/field/records/battle_context.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>

namespace {

// Comes to 6, so a slot code such as 0x65 grants an immunity and its low nibble, 5, names the
// effect it covers.
constexpr uint8_t kImmunitySlotNibble = FIELD_ABILITY_IMMUNITY >> 4;
constexpr uint8_t kDurationSourceFixedBit = 0x80;
constexpr uint8_t kDurationSourceStatMask = 0x70;
constexpr uint8_t kDurationTargetStatMask = 0x0F;
constexpr uint32_t kLowFlagsMask = 0x0000FFFF;  // the object's status-effect bits
constexpr int32_t kLastStat = 7;
// A scale of exactly 8 counts as a lowering: it pulls a raised stat back to its base and leaves
// one below the base alone.
constexpr int32_t kRaiseFrom = 9;
constexpr int32_t kNeutralScale = 8;
// With stats 0 to 7 added, raises use actors 158 to 165 and lowerings 167 to 174, so neither range
// meets the two whole-set actors 157 and 166.
constexpr int32_t kRaiseSignalActor = 158;  // + the stat
constexpr int32_t kLowerSignalActor = 167;
constexpr int32_t kRaiseAllActor = 157;
constexpr int32_t kLowerAllActor = 166;
// Stats 4 and 7 belong to neither group and change only through their own selector or the one for
// all stats.
constexpr int32_t kGroupA[] = {0, 1, 2};
constexpr int32_t kGroupB[] = {3, 5, 6};
constexpr uint32_t kGaugeLimit = 256;
constexpr int32_t kGaugeBand = 64;  // the gain falls by one step each band
constexpr int32_t kBattleResource = 1;
constexpr int32_t kFirstGroupRecord = 3;
constexpr int32_t kRuntimeActorRecords = FieldRuntimeContext::kActorRecords;

// The golem's logic cells.
constexpr uint8_t kFirstLayout = 0x40;  // grid bound 4 to 6
constexpr uint8_t kLastLayout = 0x6F;
// This and 100 lie beyond the last grid cell, 35, so the same script variable can carry a cell or
// a reason for having none.
constexpr int32_t kNoCell = 99;
constexpr int32_t kCellFailed = 100;
constexpr int32_t kGridCells = 36;
constexpr int32_t kCellColumns = 6;
constexpr int32_t kFailedBlock = 129;
constexpr int32_t kRandomSpan = 32768;

bool stat_index(int32_t stat) { return stat >= 0 && stat <= kLastStat; }

uint8_t immunity_mask(int32_t effect) { return g_field_status_immunity_masks[effect & 0x0F]; }

uint32_t hit_points(const FieldObjectState *state) { return state != nullptr ? state->current_hp.value() : 0; }

// Replaces only the value bits of the word; whatever shares the word with the hit points is kept.
void set_hit_points(FieldObjectState &state, uint64_t value) {
    state.current_hp.word = with_word_field(state.current_hp.word, FieldValueWord::kValueMask, static_cast<uint32_t>(value));
}

// The golem companion's layout and failure rate: the first instrument of the third slot's character.
const FieldItemDerived &golem_view() {
    return g_field_game_state->characters[FIELD_BATTLE_COMPANION_KEY].instruments[0].derived;
}

void set_companion_var(uint32_t reference, int32_t value) {
    field_set_script_var(FIELD_BATTLE_COMPANION_KEY, reference, value);
}

// Scales one stat from its base: a raise never lowers it, a lowering never raises it.
void scale_one(FieldStatusRecord *record, int32_t stat, int32_t scale) {
    // Works in eighths of the base: base 100 at scale 12 gives 1200 >> 3 = 150, at scale 4 it
    // gives 50. The product is taken in 64 bits and then cut to 32, so an extreme scale wraps
    // instead of overflowing a signed multiplication.
    const auto v = static_cast<int32_t>(static_cast<uint32_t>(int64_t{record->base_stats[stat]} * scale)) >> 3;
    const int32_t current = record->stats[stat];
    record->stats[stat] = static_cast<uint8_t>(scale >= kRaiseFrom ? std::max(current, v) : std::min(current, v));
}

// The signal of a scaled stat, or none (-1) where the table has no entry: a lowering scale of 0 would read
// one past its eight.
int32_t stat_signal(int32_t scale) {
    // The distance from 8 is the table index, so scales 12 and 4 both read entry 4. It is computed
    // in 64 bits so that extreme scales cannot overflow before the range check.
    const int64_t index = scale >= kRaiseFrom ? int64_t{scale} - kNeutralScale : kNeutralScale - int64_t{scale};
    return index >= 0 && index < static_cast<int64_t>(std::size(g_field_stat_change_signals))
               ? g_field_stat_change_signals[index]
               : -1;
}

}  // namespace

// Matches on the id alone, without looking at the active bit, and the first match wins. Having no
// battle and having no such record end the same way, with a diagnostic and null.
FieldStatusRecord *field_find_status_record(int32_t record_id) {
    if (FieldBattleContext *battle = g_field_battle) {
        for (FieldStatusRecord &record : battle->records) {
            if (static_cast<int32_t>(record.meta.id()) == record_id) {
                return &record;
            }
        }
    }
    record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_NO_RECORD, record_id, -1);
    return nullptr;
}

// Starts at record 3, so a party slot is never handed out even when inactive. The record is not
// marked active here: until the caller does so, a second call returns the same one. A full table
// gives null without a diagnostic.
FieldStatusRecord *field_find_free_status_record() {
    FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr) {
        return nullptr;
    }
    for (int32_t i = FieldBattleContext::kFirstMonsterRecord; i < FieldBattleContext::kRecords; ++i) {
        if (!battle->records[i].meta.active()) {
            return &battle->records[i];
        }
    }
    return nullptr;
}

int32_t field_count_status_slots(const FieldStatusRecord *record, int32_t code) {
    return static_cast<int32_t>(std::ranges::count(record->status_slots, code));
}

// The gates run in a fixed order: target alive, immunity, already active, then the chance roll.
// The roll comes last, so a refused effect draws no random number; moving it would shift the
// random sequence for later callers. A null source is allowed and leaves the duration unscaled.
void field_apply_status_effect(FieldStatusRecord *source, FieldStatusRecord *target, int32_t apply_flags,
                               int32_t effect, int32_t chance_threshold, int32_t duration) {
    // A null state reads as 0 hit points, so this test also guards the dereference below.
    if (target == nullptr || effect < 0 || effect >= FIELD_STATUS_EFFECTS || hit_points(target->state) == 0) {
        return;
    }
    FieldObjectState &state = *target->state;
    if (!(apply_flags & FIELD_STATUS_APPLY_IGNORE_IMMUNITY)) {
        const uint8_t mask = immunity_mask(effect);
        uint8_t granted = 0;
        // Immunities granted by ability slots are gathered as masks, so they are compared with the
        // effect's mask exactly like the record's own immunity flags. Effects that share mask bits
        // therefore share immunity.
        for (const uint8_t slot : target->status_slots) {
            if (slot >> 4 == kImmunitySlotNibble) {
                granted |= immunity_mask(slot);
            }
        }
        if ((mask & target->immunity_flags) != 0 || (mask & granted) != 0) {
            return;
        }
    }
    const uint32_t bit = uint32_t{1} << effect;
    if (!(apply_flags & FIELD_STATUS_APPLY_ALLOW_ACTIVE) && (state.flags & bit)) {
        return;
    }
    // The roll is 0 to 255: a threshold of 256 always passes, 64 passes for one value in four, and
    // 0 or less never passes.
    if ((kesh_native_rand() & 0xFF) >= chance_threshold) {
        return;
    }
    state.flags |= bit;
    const uint8_t stats = g_field_status_duration_stats[effect];
    // Worked example with a table byte of 0x23: a duration of 60, a source stat 2 of 10 and a
    // target stat 3 of 4 give 60 * 10 / 4 = 150 frames. The 64-bit type keeps the product from
    // overflowing before the cap is applied.
    int64_t frames = duration;
    if (!(stats & kDurationSourceFixedBit) && source != nullptr) {
        frames *= field_get_status_stat(source, word_field(stats, kDurationSourceStatMask));
    }
    // The stat getter returns at least 1, so the division cannot be by zero. The explicit range
    // test skips the division when the table names no target stat.
    if (const int32_t divisor = word_field(stats, kDurationTargetStatMask); stat_index(divisor)) {
        frames /= field_get_status_stat(target, divisor);
    }
    // Effects 12 to 14 have no timer: they last until something clears them.
    if (effect < FieldStatusRecord::kTimedEffects) {
        // Overwrites the timer instead of adding to it, so reapplying an active effect can shorten
        // it as well as lengthen it.
        target->status_timers[effect] = static_cast<uint16_t>(std::min<int64_t>(frames, FIELD_STATUS_MAX_DURATION));
    }
}

// The timers are cleared even when the record has no object state. Effects 12 to 14 have no
// single-effect path here: passing one of them takes the clear-everything branch.
void field_clear_status_effect(FieldStatusRecord *record, int32_t effect) {
    if (record == nullptr) {
        return;
    }
    if (effect >= 0 && effect < FieldStatusRecord::kTimedEffects) {
        if (record->state != nullptr) {
            record->state->flags &= ~(uint32_t{1} << effect);
        }
        record->status_timers[effect] = 0;
        return;
    }
    if (record->state != nullptr) {
        record->state->flags &= ~kLowFlagsMask;
    }
    std::ranges::fill(record->status_timers, 0);
}

// The floor of 1 lets callers multiply and divide by the result freely. The record is dereferenced
// for a valid index, so it must not be null then.
int32_t field_get_status_stat(const FieldStatusRecord *record, int32_t stat) {
    if (!stat_index(stat)) {
        return 1;
    }
    return std::max<int32_t>(record->stats[stat], 1);
}

// Each call starts from the base stat, so repeating the same scale does not compound. Only the
// single-stat and all-stats selectors can signal; the two groups ignore emit_signal.
void field_scale_status_stat(FieldStatusRecord *record, int32_t selector, int32_t scale, int32_t emit_signal) {
    if (record == nullptr || hit_points(record->state) == 0) {
        return;
    }
    const bool raise = scale >= kRaiseFrom;
    const int32_t key = static_cast<int32_t>(record->meta.id());
    if (stat_index(selector)) {
        scale_one(record, selector, scale);
        if (emit_signal) {
            const int32_t signal = stat_signal(scale);
            // Three outcomes: -1 leaves the object's signal untouched, 0 stores it but spawns no
            // animation, and a positive entry does both.
            if (signal >= 0) {
                record->state->signal.stat_change = static_cast<uint8_t>(signal);
            }
            if (signal > 0) {
                field_spawn_shared_animation_actor(key, (raise ? kRaiseSignalActor : kLowerSignalActor) + selector);
            }
        }
        return;
    }
    switch (selector) {
    case FIELD_STAT_SELECT_GROUP_A:
        for (const int32_t stat : kGroupA) {
            scale_one(record, stat, scale);
        }
        return;
    case FIELD_STAT_SELECT_GROUP_B:
        for (const int32_t stat : kGroupB) {
            scale_one(record, stat, scale);
        }
        return;
    case FIELD_STAT_SELECT_ALL:
        for (int32_t stat = 0; stat <= kLastStat; ++stat) {
            scale_one(record, stat, scale);
        }
        if (emit_signal) {
            if (const int32_t signal = stat_signal(scale); signal >= 0) {
                record->state->signal.stat_change = static_cast<uint8_t>(signal);
            }
            // Unlike the single-stat case, the animation is spawned whatever the table lookup
            // gave, even for a scale outside the table.
            field_spawn_shared_animation_actor(key, raise ? kRaiseAllActor : kLowerAllActor);
        }
        return;
    default:
        return;
    }
}

// A stat of 0 still succeeds for one roll in 256 because it reads as 1, and the highest stat, 255,
// still fails for one.
int32_t field_roll_last_stat(const FieldStatusRecord *record) {
    return (kesh_native_rand() & 0xFF) < field_get_status_stat(record, kLastStat) ? 1 : 0;
}

// Only the x axis is compared. Facings 64 to 192, both ends included, look towards smaller x and
// the others towards larger x. With equal x the actor counts as in front only for an observer
// facing larger x. A missing actor on either side gives 0.
int32_t field_is_actor_in_front(int32_t actor_key, int32_t observer_key) {
    const FieldActor *actor = field_lookup_actor(actor_key);
    const FieldActor *observer = field_lookup_actor(observer_key);
    if (field_is_no_actor(actor) || field_is_no_actor(observer)) {
        return 0;
    }
    constexpr int32_t kFacingSmallerXFrom = 64;
    constexpr int32_t kFacingSmallerXTo = 192;
    const int32_t facing = field_get_actor_facing(observer_key);
    const bool towards_smaller_x = facing >= kFacingSmallerXFrom && facing <= kFacingSmallerXTo;
    const bool in_front = towards_smaller_x ? actor->x < observer->x : actor->x >= observer->x;
    return in_front ? -1 : 0;
}

void field_damage_status(FieldObjectState *state, int32_t damage) {
    if (state == nullptr) {
        return;
    }
    if (damage < 0) {
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_NEGATIVE_DAMAGE, state->key, damage);
        return;
    }
    const uint32_t current = state->current_hp.value();
    // Compared before subtracting because the values are unsigned: 30 damage on 20 hit points must
    // give 0, not wrap to a huge number.
    set_hit_points(*state, current > static_cast<uint32_t>(damage) ? current - static_cast<uint32_t>(damage) : 0);
}

// There is no check for 0 hit points, so a defeated object is healed too. The maximum also applies
// to what was there before: 120 points with a maximum of 100 become 100, even for an amount of 0.
void field_heal_status(FieldObjectState *state, uint32_t amount) {
    if (state == nullptr) {
        return;
    }
    // Summed wide: a huge amount heals to the maximum rather than wrapping to a few points.
    const uint64_t healed = uint64_t{state->current_hp.value()} + amount;
    set_hit_points(*state, std::min<uint64_t>(state->maximum_hp, healed));
}

void field_revive_status_record(const FieldStatusRecord *record, int32_t animation, int32_t effect, int32_t sound) {
    field_revive_actor(static_cast<int32_t>(record->meta.id()), animation, effect, sound);
}

// Requires an object state and reports nothing when the search fails, unlike the general lookup by
// id. Callers rely on this and use the state after testing only the record for null.
FieldStatusRecord *companion_status() {
    FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr) {
        return nullptr;
    }
    for (FieldStatusRecord &record : battle->records) {
        if (static_cast<int32_t>(record.meta.id()) == FIELD_BATTLE_COMPANION_KEY && record.state != nullptr) {
            return &record;
        }
    }
    return nullptr;
}

// The factor is chosen once from the gauge before the gain, even if the gain crosses into the next
// band. From 60, an amount of 5 adds 20 and gives 80; the next 5 adds only 15.
void field_raise_companion_intensity(int32_t amount) {
    FieldStatusRecord *companion = companion_status();
    if (companion == nullptr) {
        return;
    }
    uint16_t &gauge = companion->state->technique_gauge;
    if (gauge < kGaugeLimit) {
        // Four times the amount while the gauge is low, down to once in its last quarter.
        const int32_t factor = 4 - gauge / kGaugeBand;
        gauge = static_cast<uint16_t>(gauge + int64_t{amount} * factor);
    }
    // Reaching the limit empties the gauge instead of holding it there: 250 plus 10 ends at 0. The
    // row computation of the golem's cell depends on a gauge below 256.
    if (gauge >= kGaugeLimit) {
        gauge = 0;
    }
}

// Turns the target's distance into a column and the companion's gauge into a row, and leaves the
// result in a script variable. Every path writes that variable, so no old cell remains after a
// call.
void field_golem_select_logic_cell(int32_t actor) {
    const FieldStatusRecord *companion = companion_status();
    const FieldItemDerived &golem = golem_view();
    const uint8_t layout = golem.golem.logic_layout.byte;
    if (companion == nullptr || companion->state->technique_gauge >= kGaugeLimit || layout < kFirstLayout ||
        layout > kLastLayout) {
        set_companion_var(FIELD_BATTLE_VAR_GOLEM_CELL, kNoCell);
        return;
    }
    // The rate is a percentage: 0 never fails and 100 always does.
    if (kesh_native_rand() % 100 < golem.golem.failure_rate) {
        set_companion_var(FIELD_BATTLE_VAR_GOLEM_CELL, kCellFailed);
        return;
    }
    const auto bound = static_cast<int32_t>(golem.golem.logic_layout.grid_bound());
    int32_t bucket = field_select_distance_bucket(actor);
    // The unsigned comparison sends a negative bucket to the last column too, along with those
    // past the layout's bound.
    if (static_cast<uint32_t>(bucket) > static_cast<uint32_t>(bound - 1)) {
        bucket = bound - 1;
    }
    // A gauge below 256 keeps the row below the bound: with bound 4 and gauge 200, 800 >> 8 is row
    // 3. Rows are always 6 cells apart, even in a smaller layout, so column 2 of that row is cell
    // 2 + 3 * 6 = 20.
    const int32_t row = (bound * companion->state->technique_gauge) >> 8;
    set_companion_var(FIELD_BATTLE_VAR_GOLEM_CELL, bucket + row * kCellColumns);
}

void field_golem_publish_logic_cell(int32_t cell) {
    // The unsigned conversion folds negative cells and the markers 99 and 100 into index 36, the
    // first one past the grid.
    const uint32_t index = std::min<uint32_t>(static_cast<uint32_t>(cell), kGridCells);
    // Scales a random value below 32768 to 0 to 99; 16384 gives 50. The roll is made before the
    // cell is looked at, so a failure hides whether the cell was valid.
    const int32_t roll = kesh_native_rand() * 100 / kRandomSpan;
    struct Published {
        int32_t block, detail, edge;
    } published{kFailedBlock, 0, kCellFailed};
    // The result starts out as the failure. A missing cell publishes the same block, 129, so only
    // the edge value, 100 or 99, tells the two apart.
    if (roll >= golem_view().golem.failure_rate) {
        if (index < static_cast<uint32_t>(kGridCells)) {
            const GolemGridCell &c = g_field_game_state->golem_grid[index];
            published = {c.block_id, c.detail, c.edge};
        } else {
            published = {kFailedBlock, 0, kNoCell};
        }
    }
    set_companion_var(FIELD_BATTLE_VAR_CELL_BLOCK, published.block);
    set_companion_var(FIELD_BATTLE_VAR_CELL_DETAIL, published.detail);
    set_companion_var(FIELD_BATTLE_VAR_CELL_EDGE, published.edge);
}

// Joins two sources: the live actors of the group give template ids, and the scene's template
// table says which ids are bosses. Unreadable scene data counts as having no boss.
int32_t field_group_has_boss(int32_t group) {
    const auto *resource = static_cast<const uint8_t *>(field_find_resource(kBattleResource));
    const std::span<const uint8_t> from_resource = field_scene_data_from(resource);
    const std::optional<uint32_t> offset = kesh::le::read_u32(from_resource, 4);
    if (!offset) {
        return 0;
    }
    // The table begins with a count, followed by that many 32-bit offsets measured from the start
    // of the table itself, each leading to one template.
    const std::span<const uint8_t> table = field_scene_data_at(resource, static_cast<int32_t>(*offset));
    const std::optional<uint32_t> count = kesh::le::read_u32(table, 0);
    if (!count) {
        return 0;
    }
    const FieldRuntimeContext &runtime = g_field_runtime_context;
    // The runtime keeps 16 actor records whatever its count says.
    const int32_t actors = std::min<int32_t>(static_cast<int32_t>(runtime.actor_count()), kRuntimeActorRecords);
    for (int32_t i = kFirstGroupRecord; i < actors; ++i) {
        const FieldActorRecord &record = runtime.actors[i];
        if (static_cast<int32_t>(record.trigger_group()) != group) {
            continue;
        }
        const FieldObjectState *state = field_find_object_state(record.id);
        // An actor without an object state has no template id to compare, so it cannot make its
        // group a boss group.
        if (field_is_no_actor(state)) {
            continue;
        }
        const uint32_t template_index = state->group.template_index();
        for (uint32_t t = 0; t < *count; ++t) {
            const std::optional<uint32_t> at = kesh::le::read_u32(table, 4 + size_t{4} * t);
            if (!at) {
                break;  // the rest of the table lies past the scene's data
            }
            // Only this entry is skipped: the offsets are independent, so a later one may still
            // lead to a template that lies within the data.
            if (!kesh::le::fits(table, *at, sizeof(FieldActorTemplate))) {
                continue;
            }
            const auto *candidate = reinterpret_cast<const FieldActorTemplate *>(table.data() + *at);
            // An id match without the boss bit does not end the search, so a later template with
            // the same id can still decide it.
            if (candidate->id == template_index && (candidate->flags & FieldActorTemplate::kBossBit)) {
                return 1;
            }
        }
    }
    return 0;
}
