// What a bound action does to its target: attack, armour and defense, elements, the damage formula with the
// abilities' multipliers, on-hit statuses and the eight handlers; and the technique gauge, the stagger
// counters and evasion that go with a hit.
//
// The console computes the damage in 32-bit words; so does this, with every product formed wide and wrapped
// back, so that no intermediate overflows as a signed value while the results stay the console's.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kStatBase = 20;  // attack and defense count a stat from 20
constexpr int32_t kGuardingAnimations[] = {10, 11};
constexpr int32_t kNoArmourAnimation = 49;
constexpr uint32_t kNoArmourFlag = 0x2;  // of the target object's flags
constexpr uint32_t kNoGaugeFlag = 0x200;  // of the attacker object's flags
constexpr uint8_t kDrainDamageKind = 2;  // the kind whose side effects need a weak target
constexpr int32_t kResistedStrongly = 9;  // a resisting defense sum from which the attack falls to a quarter
constexpr int32_t kGolemBonusFactor = 4;
constexpr int32_t kDamageTraceStatus = 0x8002;
constexpr int32_t kConditionStatus = 0x8003;
constexpr int32_t kLastGaugeKey = 1;
constexpr int32_t kGaugeFull = 255;
constexpr int32_t kGaugeGain = 4;
constexpr int32_t kStaggerSelfFrames = 60;
constexpr int32_t kStaggerTargetFrames = 180;
constexpr int32_t kSelfApplyFlags = FIELD_STATUS_APPLY_IGNORE_IMMUNITY | FIELD_STATUS_APPLY_ALLOW_ACTIVE;
constexpr int32_t kLastPartyKey = 2;
constexpr int32_t kEvasionAlways = 99;  // an evasion above this always evades
constexpr int32_t kSpeedStat = 0;
constexpr int32_t kEvasionStat = 4;

// The console's 32-bit result of a wider value.
int32_t wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// These helpers dereference without a test, so whatever uses them needs g_field_battle set and an
// action bound to it first. field_battle_roll_evasion, which may run without a battle, checks the
// pointers itself instead.
FieldBattleContext &battle() { return *g_field_battle; }
FieldStatusRecord &attacker() { return *battle().attacker; }
FieldStatusRecord &target() { return *battle().target; }
const FieldActionDescriptor &descriptor() { return *battle().descriptor; }
uint32_t kind() { return descriptor().kind(); }
int32_t key_of(const FieldStatusRecord &record) { return static_cast<int32_t>(record.meta.id()); }

// Gives the number of slots, not just a yes or no: field_apply_status_multipliers repeats its
// factor once per slot, while the other callers here only compare it with zero.
int32_t slots_holding(const FieldStatusRecord &record, uint32_t code) {
    return field_count_status_slots(&record, static_cast<int32_t>(code));
}

bool weak(uint32_t element_mask) { return (element_mask & target().weak_elements) != 0; }

// The roll view's value: a number from `base` to `base` + `spread` - 1.
int32_t rolled() {
    const FieldActionParams &p = descriptor().params;
    // A spread of 0 counts as 1, which keeps the modulo from dividing by zero and makes the result
    // the base itself. Base 8 with spread 4 gives 8 to 11.
    return kesh_native_rand() % static_cast<int32_t>(std::max<uint32_t>(1, p.roll_spread())) +
           static_cast<int32_t>(p.roll_base());
}

// The product is wrapped before it is halved, and the half is cut toward zero: 5 becomes 15 / 2 =
// 7.
int32_t three_halves(int32_t damage) { return wrap32(int64_t{damage} * 3) / 2; }

void heal_attacker(int32_t amount) {
    // A negative amount must stop here, because the cast below would turn it into a huge unsigned
    // heal.
    if (amount > 0) {
        field_heal_status(attacker().state, static_cast<uint32_t>(amount));
    }
}

// The standard attack against the standard defense, with the element mask's modifiers.
int32_t standard_damage(uint32_t element_mask, bool double_attack = false) {
    const FieldActionParams &p = descriptor().params;
    int32_t attack = 0;
    int32_t defense = 0;
    field_compute_attack(static_cast<int32_t>(p.attack_stat()), &attack);
    // Doubling comes before the element modifiers, so a weakness or resistance scales the doubled
    // attack.
    if (double_attack) {
        attack = wrap32(int64_t{attack} * 2);
    }
    // Must run before field_apply_damage: besides the defense it may mark the blow as guarded, and
    // that flag decides which formula is used there.
    field_compute_defense(static_cast<int32_t>(p.defense_stat()), &defense);
    field_apply_element_modifiers(static_cast<int32_t>(element_mask), &attack);
    // This call also takes the HP from the target, so a handler must reach it only once per blow.
    return field_apply_damage(attack, defense);
}

// The descriptor's own status effect on the target.
void descriptor_status() {
    const FieldActionParams &p = descriptor().params;
    // The packed chance and duration are widened to steps of 16. A chance of 0 still passes 16 and
    // a chance of 3 passes 64, while a duration of 3 passes 48.
    field_apply_status_effect(&attacker(), &target(), 0, static_cast<int32_t>(p.effect()),
                              static_cast<int32_t>(p.chance() * 16 + 16), static_cast<int32_t>(p.duration() * 16));
}

void on_hit_unless_drain_kind() {
    if (kind() != kDrainDamageKind) {
        field_apply_on_hit_statuses();
    }
}

}  // namespace

// Stat 0 leaves the bound power as it is and each 20 points add it once more: power 30 with stat
// 10 gives 30 * 30 / 20 = 45.
void field_compute_attack(int32_t stat, int32_t *attack) {
    *attack = (field_get_status_stat(&attacker(), stat) + kStatBase) * battle().power / kStatBase;
}

void field_compute_defense(int32_t stat, int32_t *defense) {
    FieldStatusRecord &t = target();
    const uint32_t type = descriptor().damage_type();
    const int32_t animation = field_get_actor_animation(key_of(t));
    int32_t armour = t.equipment_stats[type];
    // Tested before the guarding animations, so a target without armour gets neither the guard's
    // extra defense nor the guarded mark, and its defense comes out as 0 whatever its stat.
    if ((t.state->flags & kNoArmourFlag) || animation == kNoArmourAnimation) {
        armour = 0;
    } else if (std::ranges::find(kGuardingAnimations, animation) != std::end(kGuardingAnimations)) {
        // field_apply_damage reads this mark: it forces the subtracting formula and lifts the
        // minimum of 1 damage.
        battle().action_flags.set_guarded(true);
        armour += t.equipment_attributes[type];
    }
    *defense = (field_get_status_stat(&t, stat) + kStatBase) * armour / kStatBase;
}

// Changes the attack in place, weakness first and resistance second, and both can apply to one
// blow. The bound power flags join the mask, so even a call with mask 0 can meet a weakness.
void field_apply_element_modifiers(int32_t element_mask, int32_t *attack) {
    FieldStatusRecord &a = attacker();
    FieldStatusRecord &t = target();
    const uint32_t mask = static_cast<uint32_t>(element_mask) | battle().power_flags;
    if (const uint32_t weak_bits = t.weak_elements & mask; weak_bits != 0) {
        // The attacker's levels add up over the weak elements that were hit, in quarters on top of
        // the full attack: attack 100 with a level sum of 2 gives 6 * 100 >> 2 = 150, and a sum of
        // 0 changes nothing.
        int32_t levels = 0;
        for (int e = 0; e < FieldStatusRecord::kElements; ++e) {
            levels += (weak_bits >> e & 1) ? a.element_attack[e] : 0;
        }
        *attack = wrap32(int64_t{levels + 4} * *attack) >> 2;
    }
    // The resist-all ability widens which elements count as resisted, but how strongly still
    // depends on the defense entries summed below. With an empty mask it does nothing.
    const uint32_t resisted = slots_holding(t, FIELD_ABILITY_RESIST_ALL) != 0 ? mask : t.resist_elements & mask;
    if (resisted != 0) {
        int32_t defense = 0;
        for (int e = 0; e < FieldStatusRecord::kElements; ++e) {
            // A slot past the eight defense entries resists with nothing.
            const uint8_t slot = g_field_element_resist_slots[e];
            if ((resisted >> e & 1) && slot < FieldStatusRecord::kElements) {
                defense += t.element_defense[slot];
            }
        }
        *attack >>= defense >= kResistedStrongly ? 2 : 1;
    }
    // The joined mask is published whether or not it met a weakness or resistance, but a target
    // with key 0 is skipped.
    if (const int32_t key = key_of(t); key != 0) {
        field_set_script_var(key, FIELD_BATTLE_VAR_HIT_ELEMENTS, static_cast<int32_t>(mask));
    }
}

// Turns attack and defense into damage, takes it from the target's HP and returns the amount. The
// abilities, the attacker's healing and the waking of a sleeper all happen in here, so the order
// of the steps matters.
int32_t field_apply_damage(int32_t attack, int32_t defense) {
    FieldBattleContext &b = battle();
    FieldStatusRecord &a = attacker();
    FieldStatusRecord &t = target();
    const int32_t power = descriptor().power;
    // Leaves before any side effect: no healing, no trace, and a sleeping target sleeps on.
    if (slots_holding(t, FIELD_ABILITY_UNHURT) != 0 || power == 0) {
        return 0;
    }
    const bool guarded = b.action_flags.guarded();
    int32_t base = 0;
    // Against a stronger defense the damage shrinks gradually instead of reaching zero: attack 40
    // against defense 60 gives 20 * 20 / 30 = 13. At equal values both formulas agree, as 40
    // against 40 gives 20 either way, so there is no jump between them.
    if (defense >= attack && !guarded) {
        // The square of half the attack needs all 32 bits: formed unsigned.
        const uint64_t half = static_cast<uint32_t>(attack >> 1) & 0xFFFF;
        base = wrap32(static_cast<int64_t>(half * half / static_cast<uint64_t>(std::max(1, defense >> 1))));
    } else {
        // A guarded blow comes here even when the defense is higher, so the difference can be
        // negative and is held at 0: attack 40 against 100 gives 0.
        base = std::max(0, wrap32(int64_t{attack} - (defense >> 1)));
    }
    int32_t bonus = 0;
    // The bonus is added to the action's power, not to the finished damage, so it grows with the
    // base: a variable of 5 adds 20 power.
    if (a.meta.kind() == FieldStatusRecordMeta::kKindGolem) {
        bonus = wrap32(int64_t{kGolemBonusFactor} *
                       field_get_script_var(FIELD_BATTLE_COMPANION_KEY, FIELD_BATTLE_VAR_CELL_DETAIL));
    }
    // Power counts in sixteenths of the base: power 16 keeps it, and power 24 turns a base of 20
    // into 30. The action's own scale multiplies the result afterwards.
    int32_t damage = wrap32(int64_t{wrap32(int64_t{power} + bonus)} * base) >> 4;
    damage = wrap32(int64_t{damage} * b.action->damage_scale);
    damage = field_apply_status_multipliers(damage);
    // The quarter is taken before the attacker's doubling and before the minimum of 1, so 40
    // damage heals 10 even if the blow ends at 80. It is also paid when the target's side is set
    // to be unhurt below.
    if (slots_holding(a, FIELD_ABILITY_DRAIN_BLOWS) != 0 && kind() <= 1) {
        heal_attacker(damage / 4);
    }
    damage = field_apply_attacker_double(damage);
    // Only a guarded blow may end at 0.
    const int32_t final_damage = guarded ? damage : std::max(damage, 1);
    const int32_t attacker_key = key_of(a);
    const int32_t target_key = key_of(t);
    if (field_get_script_var(0, FIELD_BATTLE_VAR_TRACE_DAMAGE) != 0) {
        record_game_diagnostic(kDamageTraceStatus, attacker_key, target_key, final_damage);
    }
    // An exempt side keeps its HP and its sleep, yet the caller still gets the full number.
    if ((field_get_script_var(0, FIELD_BATTLE_VAR_MONSTERS_UNHURT) != 0 && target_key > kLastPartyKey) ||
        (field_get_script_var(0, FIELD_BATTLE_VAR_PARTY_UNHURT) != 0 && target_key <= kLastPartyKey)) {
        return final_damage;
    }
    field_clear_status_effect(&t, FIELD_STATUS_SLEEP);
    field_damage_status(t.state, final_damage);
    return final_damage;
}

int32_t field_apply_status_multipliers(int32_t damage) {
    const FieldStatusRecord &a = attacker();
    const FieldStatusRecord &t = target();
    const uint32_t k = kind();
    struct Step {
        const FieldStatusRecord &holder;
        uint32_t code;
        bool raises;
    };
    // The rows run in this order and each one truncates, so moving them can change results: 7
    // raised and then halved goes 10, 5, but halved and then raised goes 3, 4.
    const Step steps[] = {
        {a, FIELD_ABILITY_TYPE_MIGHT + descriptor().damage_type(), true},
        {a, FIELD_ABILITY_KIND_MIGHT + k, true},
        {t, FIELD_ABILITY_KIND_WARD + k, false},
        {a, FIELD_ABILITY_RACE_BANE + uint32_t{t.race}, true},
        {t, FIELD_ABILITY_RACE_WARD + uint32_t{a.race}, false},
    };
    for (const Step &step : steps) {
        // Slots with the same ability stack: two raising ones take 8 to 12 and then to 18.
        for (int32_t n = slots_holding(step.holder, step.code); n > 0; --n) {
            damage = step.raises ? three_halves(damage) : damage / 2;
        }
    }
    return damage;
}

int32_t field_apply_attacker_double(int32_t damage) {
    const bool doubles = attacker().modifier_flags & FieldStatusRecord::kDoublesDamage;
    return doubles ? wrap32(int64_t{damage} * 2) : damage;
}

void field_apply_on_hit_statuses() {
    if (kind() == kDrainDamageKind) {
        return;
    }
    for (int32_t effect = 0; effect < 16; ++effect) {
        // Unlike the multipliers, several slots with the same effect still give a single try. The
        // table holds two entries per effect, so effect 3 uses entries 6 and 7.
        if (slots_holding(attacker(), FIELD_ABILITY_ON_HIT_EFFECT + static_cast<uint32_t>(effect)) != 0) {
            field_apply_status_effect(&attacker(), &target(), 0, effect, g_field_on_hit_statuses[2 * effect],
                                      g_field_on_hit_statuses[2 * effect + 1] * 16);
        }
    }
}

int32_t field_action_damage_status() {
    const uint32_t mask = descriptor().params.element_mask();
    const int32_t damage = standard_damage(mask);
    // The drain kind passes only against a weak target, other kinds pass regardless. The weakness
    // is judged by the descriptor's mask alone, without the power flags that the damage used.
    if (weak(mask) || kind() != kDrainDamageKind) {
        descriptor_status();
    }
    on_hit_unless_drain_kind();
    return damage;
}

int32_t field_action_damage_drain() {
    // The formula gets mask 0 here; the descriptor's own mask only decides about the side effects
    // below.
    const int32_t damage = standard_damage(0);
    if (attacker().state->current_hp.value() == 0) {
        return 0;
    }
    if (weak(descriptor().params.element_mask()) || kind() != kDrainDamageKind) {
        // The roll counts in 128ths of the damage: a roll of 32 on 100 damage heals 25.
        heal_attacker(wrap32(int64_t{rolled()} * damage) >> 7);
        on_hit_unless_drain_kind();
    }
    return damage;
}

int32_t field_action_damage_stat_change() {
    const FieldActionParams &p = descriptor().params;
    const uint32_t mask = p.element_mask();
    const int32_t damage = standard_damage(mask);
    // The stats change after the damage is done, so this blow is still computed with the old ones.
    if (weak(mask) || kind() != kDrainDamageKind) {
        field_scale_status_stat(&attacker(), static_cast<int32_t>(p.attacker_stat()), static_cast<int32_t>(p.attacker_scale()), 1);
        field_scale_status_stat(&target(), static_cast<int32_t>(p.target_stat()), static_cast<int32_t>(p.target_scale()), 1);
    }
    on_hit_unless_drain_kind();
    return damage;
}

int32_t field_action_damage_from_hp() {
    // The attack is a rolled number of sixteenths of the attacker's current HP, so 200 HP and a
    // roll of 8 give 100. Neither the attack stat nor the target's armour enters, as
    // field_compute_attack and field_compute_defense are not called.
    int32_t attack = wrap32(int64_t{rolled()} * static_cast<int32_t>(attacker().state->current_hp.value())) >> 4;
    field_apply_element_modifiers(0, &attack);
    const int32_t damage = field_apply_damage(attack, 0);
    on_hit_unless_drain_kind();
    return damage;
}

int32_t field_action_damage_conditional() {
    const FieldActionParams &p = descriptor().params;
    const int32_t race = target().race;
    const bool match = static_cast<int32_t>(p.match()) == race;
    if (match) {
        record_game_diagnostic(kConditionStatus, race, race, 1);
    } else {
        record_game_diagnostic(kConditionStatus, static_cast<int32_t>(p.match()), race, 0);
    }
    // Doubling needs both the race match and a doubled value of exactly 1; the status below needs
    // only the match.
    const int32_t damage = standard_damage(0, match && p.doubled() == 1);
    if (match) {
        descriptor_status();
    }
    on_hit_unless_drain_kind();
    return damage;
}

int32_t field_action_damage_modify() {
    const FieldActionParams &p = descriptor().params;
    const int32_t damage = standard_damage(0);
    on_hit_unless_drain_kind();
    FieldStatusRecord &t = target();
    // These changes come after the damage and so cannot affect this blow. Cases 1 and 2 share one
    // flag word, upper and lower half, and only add bits; an unknown operation leaves just the
    // damage.
    switch (p.operation()) {
    case 0:
        t.state->technique_gauge = 0;
        break;
    case 1:
        t.modifier_flags |= p.value() << 16;
        break;
    case 2:
        t.modifier_flags |= p.value();
        break;
    case 3:
        t.weak_elements |= static_cast<uint8_t>(p.value());
        break;
    default:
        break;
    }
    return damage;
}

int32_t field_action_scale_target_hp() {
    FieldObjectState &state = *target().state;
    const int32_t scaled = wrap32(int64_t{rolled()} * static_cast<int32_t>(state.current_hp.value())) >> 4;
    // Writes the HP directly, without field_apply_damage, and only the value bits of the word
    // change. A roll of 8 turns 100 HP into 50, and the floor of 1 means this action cannot defeat
    // its target.
    state.current_hp.word = with_word_field(state.current_hp.word, FieldValueWord::kValueMask,
                                            static_cast<uint32_t>(std::max(scaled, 1)));
    return 1;  // no damage, but a hit
}

int32_t field_action_none() { return 0; }

void field_battle_raise_attacker_intensity() {
    FieldStatusRecord &a = attacker();
    if (key_of(a) > kLastGaugeKey || (a.state->flags & kNoGaugeFlag)) {
        return;
    }
    // The shift multiplies the ability's doubled gain too: with a shift of 2 the gain is 16, or 32
    // with the ability. The sum is capped at 255 below.
    const int32_t gain = (slots_holding(a, FIELD_ABILITY_FAST_GAUGE) != 0 ? 2 * kGaugeGain : kGaugeGain)
                         << descriptor().gauge_shift();
    const int32_t gauge = a.state->technique_gauge + gain;
    a.state->technique_gauge = static_cast<uint16_t>(std::min(gauge, kGaugeFull));
}

void field_battle_run_down_counters(int32_t hit) {
    FieldStatusRecord &a = attacker();
    FieldStatusRecord &t = target();
    // The attacker's counter is only checked here, not lowered; a counter goes down when its owner
    // is the target.
    if (a.counter <= 0) {
        a.counter = static_cast<int8_t>(a.counter_reset);
        field_apply_status_effect(&a, &a, kSelfApplyFlags, FIELD_STATUS_STAGGER, FIELD_STATUS_ALWAYS, kStaggerSelfFrames);
    }
    // An action with param 0 leaves the target's counter alone. Any overshoot is dropped at the
    // reset: a counter of 3 hit for 4 starts again from its reset value, not one below it.
    if (battle().action->param != 0) {
        t.counter = static_cast<int8_t>(t.counter - hit);
        if (t.counter <= 0) {
            t.counter = static_cast<int8_t>(t.counter_reset);
            field_apply_status_effect(&t, &t, kSelfApplyFlags, FIELD_STATUS_STAGGER, FIELD_STATUS_ALWAYS,
                                      kStaggerTargetFrames);
        }
    }
}

int32_t field_battle_roll_evasion(const FieldBattleAction *action) {
    FieldBattleContext *b = g_field_battle;
    if (b == nullptr) {
        return 0;
    }
    // Binding comes before the tests because the attacker and target they look at are read from
    // the context.
    field_battle_bind_action(action, 0);
    if (action == nullptr || b->attacker == nullptr || b->target == nullptr) {
        return 0;
    }
    const int32_t evasion = b->target->evasion;
    // Settled before the roll, so a certain evasion uses up no random number.
    if (evasion > kEvasionAlways) {
        return -1;
    }
    const int32_t roll = (kesh_native_rand() & 0xFFFF) % 100;
    const int32_t value =
        field_get_status_stat(b->attacker, kSpeedStat) * evasion / field_get_status_stat(b->target, kEvasionStat);
    // A value of 15 evades on rolls 0 to 14, which is 15 in 100, and a value of 0 never does.
    return value > roll ? -1 : 0;
}
