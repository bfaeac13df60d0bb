#pragma once
// Battle actions: every blow, shot or effect that connects in a field battle becomes one action (attacker,
// action slot, target), resolved against the battle context. Its descriptor comes from the action bank, the
// monster's template or the party's script page; the target's guards and parries are tested, one of eight
// handlers deals the damage and its side effects, and the stagger counters, the technique gauge, the hit
// reaction or the defeat follow, ending the battle when a side is wiped out.

#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldBattleAction {
    int32_t attacker_id;   // actor keys
    int32_t action_id;     // the action slot
    int32_t param;         // the weapon table's offset for slot 2; non-zero also runs down the target's counter
    int32_t target_id;
    int32_t damage_scale;  // 1 unless the hit comes from an attack sphere
};

// The descriptor's parameter word, read through the view of its handler. The low 16 bits of the stat-change
// and conditional views are the status view's.
struct FieldActionParams {
    // status
    static constexpr uint32_t kAttackStatMask = 0x0000000F;
    static constexpr uint32_t kDefenseStatMask = 0x000000F0;
    static constexpr uint32_t kElementMaskMask = 0x0000FF00;
    static constexpr uint32_t kChanceMask = 0x000F0000;
    static constexpr uint32_t kEffectMask = 0x00F00000;
    static constexpr uint32_t kDurationMask = 0xFF000000;
    // roll
    static constexpr uint32_t kRollBaseMask = 0x00FF0000;
    static constexpr uint32_t kRollSpreadMask = 0xFF000000;
    // stat_change
    static constexpr uint32_t kAttackerScaleMask = 0x000F0000;
    static constexpr uint32_t kAttackerStatMask = 0x00F00000;
    static constexpr uint32_t kTargetScaleMask = 0x0F000000;
    static constexpr uint32_t kTargetStatMask = 0xF0000000;
    // conditional
    static constexpr uint32_t kMatchMask = 0x00000F00;
    static constexpr uint32_t kDoubledMask = 0x0000F000;
    // modify
    static constexpr uint32_t kOperationMask = 0x0000FF00;
    static constexpr uint32_t kValueMask = 0xFFFF0000;

    uint32_t word;

    uint32_t attack_stat() const { return word_field(word, kAttackStatMask); }
    uint32_t defense_stat() const { return word_field(word, kDefenseStatMask); }
    uint32_t element_mask() const { return word_field(word, kElementMaskMask); }
    uint32_t chance() const { return word_field(word, kChanceMask); }
    uint32_t effect() const { return word_field(word, kEffectMask); }
    uint32_t duration() const { return word_field(word, kDurationMask); }
    uint32_t roll_base() const { return word_field(word, kRollBaseMask); }
    uint32_t roll_spread() const { return word_field(word, kRollSpreadMask); }
    uint32_t attacker_scale() const { return word_field(word, kAttackerScaleMask); }
    uint32_t attacker_stat() const { return word_field(word, kAttackerStatMask); }
    uint32_t target_scale() const { return word_field(word, kTargetScaleMask); }
    uint32_t target_stat() const { return word_field(word, kTargetStatMask); }
    uint32_t match() const { return word_field(word, kMatchMask); }
    uint32_t doubled() const { return word_field(word, kDoubledMask); }
    uint32_t operation() const { return word_field(word, kOperationMask); }
    uint32_t value() const { return word_field(word, kValueMask); }
};

// An action descriptor: 8 bytes of the disc's action data (banks, templates, script pages), which may lie
// anywhere in it; the battle copies the one it resolves.
struct FieldActionDescriptor {
    static constexpr size_t kBytes = 8;
    static constexpr uint8_t kKindMask = 0x0F;
    static constexpr uint8_t kTargetSelectorMask = 0x30;
    static constexpr uint8_t kDamageTypeMask = 0xC0;
    static constexpr uint8_t kIntensityShiftMask = 0x07;
    static constexpr int32_t kHandlers = 8;

    uint8_t flags;
    uint8_t intensity_shift;
    uint8_t power;  // 0: no damage
    uint8_t handler;
    FieldActionParams params;

    uint32_t kind() const { return word_field(flags, kKindMask); }
    uint32_t target_selector() const { return word_field(flags, kTargetSelectorMask); }
    uint32_t damage_type() const { return word_field(flags, kDamageTypeMask); }
    uint32_t gauge_shift() const { return word_field(intensity_shift, kIntensityShiftMask); }
    void set_damage_type(uint32_t v) { flags = with_word_field(flags, kDamageTypeMask, v); }
};

static_assert(offsetof(FieldActionDescriptor, params) == 4 && sizeof(FieldActionDescriptor) == 8);

// The action bank: four s32 byte offsets from its start, one a table of descriptors.
enum FieldActionTable : int32_t {
    ACTION_TABLE_WEAPON = 0,
    ACTION_TABLE_WEAPON_TYPE = 1,  // 24 descriptors a weapon type
    ACTION_TABLE_ITEM = 2,         // 14 an instrument spirit
    ACTION_TABLE_COMMAND = 3,
};
inline constexpr size_t kFieldActionBankBytes = 4648;
extern uint8_t g_field_default_action_bank[kFieldActionBankBytes];

// The party members' action slots.
enum FieldBattleActionSlot : int32_t {
    ACTION_COMMAND_0 = 0,
    ACTION_COMMAND_1 = 1,
    ACTION_WEAPON_2 = 2,
    ACTION_WEAPON_3 = 3,
    ACTION_SKILL_0 = 4,
    ACTION_SKILL_1 = 5,
    ACTION_SKILL_2 = 6,
    ACTION_SKILL_3 = 7,
    ACTION_WEAPON_8 = 8,
    ACTION_WEAPON_9 = 9,
    ACTION_WEAPON_10 = 10,
};

// What a resolution says.
enum FieldGuardResult : int32_t {
    FIELD_GUARD_NONE = 0,     // resolved, hit or miss
    FIELD_GUARD_IGNORED = 1,  // ignored or parried
    FIELD_GUARD_BLOCKED = 2,
};

// The battle event (event 12) arguments sent to the actors.
enum FieldActionEvent : int32_t {
    FIELD_ACTION_EVENT_MISS = 0,
    FIELD_ACTION_EVENT_HURT = 1,
    FIELD_ACTION_EVENT_DEFEATED = 2,
    FIELD_ACTION_EVENT_PARTY = 3,
    FIELD_ACTION_EVENT_HIT = 4,
    FIELD_ACTION_EVENT_KILL = 5,
};
inline constexpr int32_t FIELD_EVENT_HIT = 12;
inline constexpr int32_t FIELD_EVENT_BATTLE = 13;
inline constexpr int32_t FIELD_EVENT_BATTLE_END = 1;  // event 13's argument
inline constexpr int32_t FIELD_FIRST_EVENT_RECORD = 128;

// A handler works on the bound action and returns the damage it dealt; 0 is a miss.
using FieldActionHandler = int32_t (*)();
// The field image's handler table, and per status effect a chance threshold and a duration in 16 frames;
// per element bit the element defense entry that resists it.
extern FieldActionHandler g_field_action_handlers[FieldActionDescriptor::kHandlers];
extern uint8_t g_field_on_hit_statuses[32];
extern uint8_t g_field_element_resist_slots[8];

// The place panel's labels, chosen by the party's guest.
extern int32_t g_field_party_has_guest;
extern const uint8_t *g_field_coordinate_labels[3];

// Resolution.
int32_t field_battle_resolve_action(const FieldBattleAction *action);
void field_battle_bind_action(const FieldBattleAction *action, int32_t select);
FieldActionDescriptor *field_select_action_descriptor();
int32_t field_run_action_handler();
// -1 when the bound action applies to the bound target, else 0.
int32_t field_action_target_applies();

// Damage.
void field_compute_attack(int32_t stat, int32_t *attack);
void field_compute_defense(int32_t stat, int32_t *defense);
void field_apply_element_modifiers(int32_t element_mask, int32_t *attack);
int32_t field_apply_damage(int32_t attack, int32_t defense);
int32_t field_apply_status_multipliers(int32_t damage);
int32_t field_apply_attacker_double(int32_t damage);
void field_apply_on_hit_statuses();

// The eight handlers.
int32_t field_action_damage_status();
int32_t field_action_damage_drain();
int32_t field_action_damage_stat_change();
int32_t field_action_damage_from_hp();
int32_t field_action_damage_conditional();
int32_t field_action_damage_modify();
int32_t field_action_scale_target_hp();
int32_t field_action_none();

// Gauge, stagger and evasion.
void field_battle_raise_attacker_intensity();
void field_battle_run_down_counters(int32_t hit);
// -1 when the target evades the action, else 0.
int32_t field_battle_roll_evasion(const FieldBattleAction *action);

// Defeat and the end of the battle: 0 the battle goes on, 1 the party side is wiped out, 2 the monsters.
int32_t field_battle_handle_defeat(FieldStatusRecord *record);
int32_t field_battle_side_defeated(const FieldStatusRecord *record);
void field_battle_finish(int32_t result);
void field_consume_revive_item(FieldStatusRecord *record);
// 0, or -1 when no actor has the key.
int32_t field_register_actor_hit(int32_t key, int32_t guard);
void field_battle_set_watched_record(int32_t key);
// The party event for party slots 0, 1 and 2 in turn.
void field_battle_run_party_event();
void field_select_coordinate_labels();

// Entry points of the actors and effects (object indexes): one action for each target the object collected,
// and the evasion of the source's action by the target.
void field_resolve_collected_hits(int32_t object_index);
int32_t field_roll_object_evasion(int32_t source_object, int32_t target_object);
