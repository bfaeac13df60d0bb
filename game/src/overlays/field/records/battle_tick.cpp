// The battle's per-frame tick: partners in a pair lend each other their abilities, the party's ability
// codes act, the party heals by itself, status effects wear off, poisons drain every 16 frames and raised
// or lowered stats drift back; with the equipment status flags of a party record and the count kept when a
// combatant gets back up.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/mods/switches.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kLastPartyKey = 2;
constexpr uint8_t kEndOfPairs = 0xFF;
constexpr int32_t kPairListPairs = 4;  // the list's 8 bytes: three pairs and the end, or a fourth pair
constexpr int32_t kPartnerAbilityEvent = 6;  // event 12's argument while a partner lends an ability
constexpr uint16_t kFullGauge = 255;
constexpr int32_t kStatGrowthScale = 10;
constexpr int32_t kStatSelectors = 16;
constexpr int32_t kHealingStat = 4;
constexpr int32_t kHealingBase = 100;
constexpr uint32_t kNoHealingFlags = 0x391;  // of the object's flags
constexpr uint32_t kMonsterDrainFlags = 0x191;
constexpr uint32_t kPartyDrainFlags = 0x190;
constexpr uint32_t kDrainPeriodMask = 0x0F;  // every 16 frames
constexpr int32_t kStandingAnimations[] = {0, 1};
constexpr int32_t kRestingAnimation = 49;

int32_t key_of(const FieldStatusRecord &record) { return static_cast<int32_t>(record.meta.id()); }

bool holds(const FieldStatusRecord &record, int32_t code) { return field_count_status_slots(&record, code) != 0; }

// Step 2 of the tick: each pair's partners lend each other their abilities, pair i into status slot i.
// The list holds three pairs; a fourth (the list's room ends there) is reported and lends nothing.
void lend_partner_abilities(FieldBattleContext &battle) {
    const uint8_t *list = field_pair_indicators_get_list();
    int32_t pairs = 0;
    while (list != nullptr && pairs < kPairListPairs && list[2 * pairs] != kEndOfPairs) {
        const uint8_t a = list[2 * pairs];
        const uint8_t b = list[2 * pairs + 1];
        if (pairs < FieldStatusRecord::kStatusSlots && a < FieldBattleContext::kRecords && b < FieldBattleContext::kRecords) {
            battle.records[a].status_slots[pairs] = battle.records[b].companion_ability;
            battle.records[b].status_slots[pairs] = battle.records[a].companion_ability;
        }
        ++pairs;
    }
    for (int32_t slot = 1; slot < FieldBattleContext::kPartyRecords; ++slot) {
        const FieldStatusRecord &record = battle.records[slot];
        if (std::ranges::any_of(record.status_slots, [](uint8_t code) { return code != 0; })) {
            field_run_actor_event(slot, FIELD_EVENT_HIT, kPartnerAbilityEvent);
        }
    }
    if (pairs > FieldStatusRecord::kStatusSlots) {
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_PAIRS, pairs, 0);
    }
}

void apply_ability_codes(FieldStatusRecord &record) {
    if (holds(record, FIELD_ABILITY_CLEANSE)) {
        field_clear_status_effect(&record, FIELD_STATUS_CLEAR_ALL);
    }
    for (int32_t effect = 0; effect < FieldStatusRecord::kTimedEffects; ++effect) {
        if (holds(record, FIELD_ABILITY_IMMUNITY + effect)) {
            field_clear_status_effect(&record, effect);
        }
    }
    if (holds(record, FIELD_ABILITY_FULL_GAUGE) && key_of(record) == 0) {
        record.state->technique_gauge = kFullGauge;
    }
    for (int32_t selector = 0; selector < kStatSelectors; ++selector) {
        if (holds(record, FIELD_ABILITY_STAT_GROWTH + selector)) {
            field_scale_status_stat(&record, selector, kStatGrowthScale, 0);
        }
    }
}

// The healing multiplier: 8 when healing is fast, else by the actor's pose (standing 4, resting 2); 0 when
// the pose heals nothing.
int32_t healing_multiplier(const FieldStatusRecord &record) {
    if ((record.status_flags & FieldStatusRecord::kFastHealing) || holds(record, FIELD_ABILITY_FAST_HEALING)) {
        return 8;
    }
    const int32_t animation = field_get_actor_animation(key_of(record));
    if (std::ranges::find(kStandingAnimations, animation) != std::end(kStandingAnimations)) {
        return 4;
    }
    return animation == kRestingAnimation ? 2 : 0;
}

void heal_naturally(FieldStatusRecord &record, uint32_t frame) {
    const int32_t key = key_of(record);
    if ((key <= kLastPartyKey && kesh_native_switch(KESH_SWITCH_NO_NATURAL_HEALING)) ||
        (record.status_flags & FieldStatusRecord::kNoNaturalHealing) || (record.state->flags & kNoHealingFlags)) {
        return;
    }
    const int32_t multiplier = healing_multiplier(record);
    if (multiplier == 0) {
        return;
    }
    const int32_t period = std::max((kHealingBase - field_get_status_stat(&record, kHealingStat)) * multiplier / 16, 1);
    if (frame % static_cast<uint32_t>(period) != 0) {
        return;
    }
    const int32_t extra = key <= kLastPartyKey ? field_count_status_slots(&record, FIELD_ABILITY_EXTRA_HEALING) : 0;
    field_heal_status(record.state, static_cast<uint32_t>(1 + extra));
}

void run_down_timers(FieldStatusRecord &record) {
    for (int32_t effect = 0; effect < FieldStatusRecord::kTimedEffects; ++effect) {
        uint16_t &timer = record.status_timers[effect];
        if (timer == 0) {
            continue;
        }
        --timer;
        if (static_cast<int16_t>(timer) <= 0) {
            field_clear_status_effect(&record, effect);
        }
    }
}

// A drain takes a 32nd of the maximum (a boss a 256th), at least 1, and leaves at least 1 hit point. A
// combatant already down has nothing left to drain.
void drain(FieldStatusRecord &record) {
    FieldObjectState &state = *record.state;
    const bool party = key_of(record) <= kLastPartyKey;
    if (!(state.flags & (party ? kPartyDrainFlags : kMonsterDrainFlags)) || state.current_hp.value() == 0) {
        return;
    }
    const bool boss = !party && record.template_ != nullptr && (record.template_->flags & FieldActorTemplate::kBossBit);
    const uint32_t loss = std::max<uint32_t>(state.maximum_hp >> (boss ? 8 : 5), 1);
    const int64_t left = int64_t{state.current_hp.value()} - loss;
    state.current_hp.word =
        with_word_field(state.current_hp.word, FieldValueWord::kValueMask, static_cast<uint32_t>(std::max<int64_t>(left, 1)));
}

void drift_stats(FieldStatusRecord &record) {
    for (int s = 0; s < FieldStatusRecord::kStats; ++s) {
        uint8_t &stat = record.stats[s];
        if (stat > record.base_stats[s]) {
            --stat;
        } else if (stat < record.base_stats[s]) {
            ++stat;
        }
    }
}

}  // namespace

void field_tick_battle_status() {
    FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr || battle->state.over()) {
        return;
    }
    for (int32_t slot = 0; slot < FieldBattleContext::kPartyRecords; ++slot) {
        std::ranges::fill(battle->records[slot].status_slots, 0);
    }
    lend_partner_abilities(*battle);
    const auto frame = static_cast<uint32_t>(g_field_runtime_context.frame_count());
    const bool gauges_full = field_get_script_var(0, FIELD_BATTLE_VAR_GAUGES_FULL) != 0;
    for (int32_t i = 0; i < FieldBattleContext::kRecords; ++i) {
        FieldStatusRecord &record = battle->records[i];
        if (!record.meta.active()) {
            continue;
        }
        // A party slot without its object on the map has nothing to heal or gauge; its timers still run.
        if (record.state != nullptr) {
            if (gauges_full && key_of(record) <= 1) {
                record.state->technique_gauge = kFullGauge;
            }
            if (i < FieldBattleContext::kPartyRecords) {
                apply_ability_codes(record);
                heal_naturally(record, frame);
            }
        }
        run_down_timers(record);
    }
    if ((frame & kDrainPeriodMask) != 0) {
        return;
    }
    for (FieldStatusRecord &record : battle->records) {
        if (!record.meta.active()) {
            continue;
        }
        if (record.state != nullptr) {
            drain(record);
        }
        drift_stats(record);
    }
}

void field_rebuild_equipment_status_flags(FieldStatusRecord *record) {
    const int32_t key = key_of(*record);
    uint16_t flags = 0;
    if (key >= 0 && key < static_cast<int32_t>(SavedGameLayout::kCharacters) && g_field_game_state != nullptr) {
        for (const FieldItemRecord &item : g_field_game_state->characters[key].equipment) {
            // The table holds 32 effect indexes; a larger one lends no flags.
            if (item.present() && item.effect_index < std::size(g_field_equipment_status_flags)) {
                flags |= g_field_equipment_status_flags[item.effect_index];
            }
        }
    }
    record->status_flags = flags;
}

void field_count_revived_record(int32_t key) {
    const FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr || battle->state.over()) {
        return;
    }
    if (const FieldStatusRecord *record = field_find_status_record(key)) {
        const uint32_t counter = record->meta.ally() ? FIELD_BATTLE_VAR_PARTY_STANDING : FIELD_BATTLE_VAR_MONSTERS_STANDING;
        field_set_script_var(0, counter, field_get_script_var(0, counter) + 1);
    }
}
