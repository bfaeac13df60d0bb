#pragma once
// The battle context and its 11 status records: one record a combatant (0 to 2 the party slots, 3 to 10 the
// monsters of the group fought), the action being resolved and the small operations every battle rule uses:
// finding records, status effects with their immunities and durations, stats, damage and healing, the
// companion's technique gauge, the golem's logic cells and the boss test. The field unit's bindings convert
// the context between the image's layout (1,188 bytes, records of 104) and this one (1,312, records of 112).

#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldObjectState;
struct FieldActorTemplate;
struct FieldActorTemplateTable;
struct FieldRewardTable;
struct FieldBattleAction;
struct FieldActionDescriptor;

// The record's identity and guards: the actor key, whether the record is in use and on the party's side,
// the combatant kind, and the guards the actors' own logic raises against incoming actions.
union FieldStatusRecordMeta {
    static constexpr uint32_t kIdMask = 0x000000FF;
    static constexpr uint32_t kActiveBit = 0x00000100;
    static constexpr uint32_t kAllyBit = 0x00000200;
    static constexpr uint32_t kKindMask = 0x0000FC00;
    static constexpr uint32_t kGuardFlagsMask = 0xFFFF0000;

    // Guard flags.
    static constexpr uint16_t kGuardKeepsDefeatedBit = 0x0001;  // a defeat sets the object's bit 9
    static constexpr uint16_t kGuardAnswersBlowsBit = 0x2000;   // kind-0 actions stun the attacker
    static constexpr uint16_t kGuardBlocksSpellsBit = 0x1000;   // blocks kind-2 and kind-3 actions
    static constexpr uint16_t kGuardBlocksAllBit = 0x4000;
    static constexpr uint16_t kGuardUnhittableBit = 0x8000;

    // Combatant kinds.
    static constexpr uint32_t kKindPet = 3;
    static constexpr uint32_t kKindGolem = 4;
    static constexpr uint32_t kKindMonster = 5;

    uint32_t packed;
    struct {
        uint8_t id;
        uint8_t flags;
        uint16_t guard_flags;
    } bytes;

    uint32_t id() const { return word_field(packed, kIdMask); }
    bool active() const { return packed & kActiveBit; }
    bool ally() const { return packed & kAllyBit; }
    uint32_t kind() const { return word_field(packed, kKindMask); }
    uint32_t guard_flags() const { return word_field(packed, kGuardFlagsMask); }
    void set_id(uint32_t v) { packed = with_word_field(packed, kIdMask, v); }
    void set_active(bool on) { packed = with_word_flag(packed, kActiveBit, on); }
    void set_ally(bool on) { packed = with_word_flag(packed, kAllyBit, on); }
    void set_kind(uint32_t v) { packed = with_word_field(packed, kKindMask, v); }
    void set_guard_flags(uint32_t v) { packed = with_word_field(packed, kGuardFlagsMask, v); }
};

// One combatant.
struct FieldStatusRecord {
    static constexpr uint8_t kSideParty = 0x80;
    static constexpr uint8_t kSideMonster = 0x40;  // also the first party slot in a duel
    static constexpr uint8_t kRaceParty = 15;
    static constexpr int kStats = 8;
    static constexpr int kDamageTypes = 4;
    static constexpr int kElements = 8;
    static constexpr int kStatusSlots = 3;
    static constexpr int kTimedEffects = 12;  // effects 0 to 11 have a timer

    // Equipment status flags the battle reads.
    static constexpr uint16_t kNoNaturalHealing = 0x0001;
    static constexpr uint16_t kReviveItem = 0x0002;  // a revive item can save the member
    static constexpr uint16_t kFastHealing = 0x0008;
    static constexpr uint16_t kGuardBreakProof = 0x0010;  // blocks stagger-breaking actions while guarding
    static constexpr uint16_t kShortReviveDelay = 0x0020;
    static constexpr uint16_t kNoAutomaticRevive = 0x0040;
    static constexpr uint16_t kDropMarkLow = 0x0080;  // of a defeating attacker: the enemy's drop bit 24
    static constexpr uint16_t kDropMarkHigh = 0x0100;  // its drop bit 28

    // Modifier flags.
    static constexpr uint32_t kDoublesDamage = 0x00000001;
    static constexpr uint32_t kLowModifiers = 0x000000FF;
    static constexpr uint32_t kActionModifiers = 0x0000FF00;
    static constexpr uint32_t kDropModifiers = 0xFF000000;

    uint8_t side;
    uint8_t pad_1[2];
    uint8_t race;
    FieldStatusRecordMeta meta;
    int8_t counter;  // stagger counter, run down by hits
    uint8_t counter_reset;
    uint16_t status_flags;
    uint32_t modifier_flags;
    FieldObjectState *state;
    const FieldActorTemplate *template_;  // the game's `template`: the monster's, null for party members
    uint16_t power;
    uint8_t evasion;
    uint8_t pad_27;
    uint16_t equipment_stats[kDamageTypes];      // armour by damage type
    uint8_t equipment_attributes[kDamageTypes];  // extra armour while guarding
    uint8_t stats[kStats];
    uint8_t base_stats[kStats];  // what the stats drift back to
    uint8_t immunity_flags;
    uint8_t weak_elements;
    uint8_t resist_elements;
    uint8_t pad_59;
    uint8_t element_attack[kElements];
    uint8_t element_defense[kElements];
    uint8_t companion_ability;  // what a paired partner receives in a status slot
    uint8_t status_slots[kStatusSlots];  // ability codes
    uint16_t status_timers[kTimedEffects];  // frames left of effects 0 to 11
};

// The battle's state: bit 31 once the battle is over (finished or suspended), the base monster level in
// the low byte.
union FieldBattleState {
    static constexpr uint32_t kOverBit = 0x80000000;

    int32_t flags;
    uint8_t level;

    bool over() const { return static_cast<uint32_t>(flags) & kOverBit; }
    void set_over() { flags = static_cast<int32_t>(static_cast<uint32_t>(flags) | kOverBit); }
};

// Per-action flags, cleared when an action is bound.
union FieldActionFlags {
    static constexpr uint32_t kGuardedBit = 0x1;   // the target guards: its guard armour counts
    static constexpr uint32_t kSideBit = 0x2;      // the attacker stands where the target faces
    static constexpr uint32_t kFollowUpBit = 0x4;  // a parry answers with a follow-up

    uint32_t word;

    bool guarded() const { return word & kGuardedBit; }
    bool side() const { return word & kSideBit; }
    bool follow_up() const { return word & kFollowUpBit; }
    void set_guarded(bool on) { word = with_word_flag(word, kGuardedBit, on); }
    void set_side(bool on) { word = with_word_flag(word, kSideBit, on); }
    void set_follow_up(bool on) { word = with_word_flag(word, kFollowUpBit, on); }
};

struct FieldBattleContext {
    static constexpr int kRecords = 11;
    static constexpr int kPartyRecords = 3;
    static constexpr int kFirstMonsterRecord = 3;

    FieldBattleState state;
    const FieldActorTemplateTable *templates;
    const FieldRewardTable *rewards;
    uint8_t element_levels[8];  // by element, from the current land
    FieldActionFlags action_flags;
    const FieldBattleAction *action;
    FieldActionDescriptor *descriptor;
    FieldStatusRecord *attacker;
    FieldStatusRecord *target;
    FieldStatusRecord records[kRecords];
    uint16_t power;  // the attacker's power for the current action
    uint8_t power_flags;  // elements added to every damaging action of the current attacker
    uint8_t pad_1187;
};

static_assert(sizeof(FieldStatusRecordMeta) == 4 && offsetof(FieldStatusRecordMeta, bytes.guard_flags) == 2);
static_assert(offsetof(FieldStatusRecord, race) == 3 && offsetof(FieldStatusRecord, meta) == 4 &&
              offsetof(FieldStatusRecord, counter) == 8 && offsetof(FieldStatusRecord, status_flags) == 10 &&
              offsetof(FieldStatusRecord, modifier_flags) == 12 && offsetof(FieldStatusRecord, state) == 16 &&
              offsetof(FieldStatusRecord, template_) == 24 && offsetof(FieldStatusRecord, power) == 32 &&
              offsetof(FieldStatusRecord, equipment_stats) == 36 && offsetof(FieldStatusRecord, stats) == 48 &&
              offsetof(FieldStatusRecord, immunity_flags) == 64 && offsetof(FieldStatusRecord, element_attack) == 68 &&
              offsetof(FieldStatusRecord, companion_ability) == 84 && offsetof(FieldStatusRecord, status_timers) == 88 &&
              sizeof(FieldStatusRecord) == 112);
static_assert(offsetof(FieldBattleContext, templates) == 8 && offsetof(FieldBattleContext, element_levels) == 24 &&
              offsetof(FieldBattleContext, action_flags) == 32 && offsetof(FieldBattleContext, action) == 40 &&
              offsetof(FieldBattleContext, records) == 72 && offsetof(FieldBattleContext, power) == 1304 &&
              offsetof(FieldBattleContext, pad_1187) == 1307 && sizeof(FieldBattleContext) == 1312);

// The context (a field-unit object); g_field_battle points at it while a battle runs.
extern FieldBattleContext g_field_battle_context;

// Tables of the field image: one immunity mask per status effect; per effect the stats that scale its
// duration (bit 7: the source's stat does not; bits 4 to 6 the source's stat; bits 0 to 3 the target's,
// 8 and up none); the signal of a raised (scale − 8) or lowered (8 − scale) stat.
extern uint8_t g_field_status_immunity_masks[16];
extern uint8_t g_field_status_duration_stats[16];
extern uint8_t g_field_stat_change_signals[8];

// The battle's script variables (references of the field script variable encoding).
inline constexpr uint32_t FIELD_BATTLE_VAR_PARTY_STANDING = 0x4280;
inline constexpr uint32_t FIELD_BATTLE_VAR_MONSTERS_STANDING = 0x4284;
inline constexpr uint32_t FIELD_BATTLE_VAR_RESULT = 0x4288;
inline constexpr uint32_t FIELD_BATTLE_VAR_WATCHED_RECORD = 0x428C;  // -1 none
inline constexpr uint32_t FIELD_BATTLE_VAR_HIT_ELEMENTS = 0xD008;    // owner-relative: of the last hit taken
inline constexpr uint32_t FIELD_BATTLE_VAR_GOLEM_CELL = 0xD028;      // these four with owner 2
inline constexpr uint32_t FIELD_BATTLE_VAR_CELL_BLOCK = 0xD030;
inline constexpr uint32_t FIELD_BATTLE_VAR_CELL_DETAIL = 0xD038;
inline constexpr uint32_t FIELD_BATTLE_VAR_CELL_EDGE = 0xD040;
// Debugging switches.
inline constexpr uint32_t FIELD_BATTLE_VAR_MONSTERS_UNHURT = 0x0FFA;
inline constexpr uint32_t FIELD_BATTLE_VAR_PARTY_UNHURT = 0x0FFB;
inline constexpr uint32_t FIELD_BATTLE_VAR_TRACE_DAMAGE = 0x0FFC;
inline constexpr uint32_t FIELD_BATTLE_VAR_GAUGES_FULL = 0x0FFD;
// The owner of the golem's variables: the third party slot's record.
inline constexpr int32_t FIELD_BATTLE_COMPANION_KEY = 2;

// The battle's diagnostics (status 0x8001).
inline constexpr int32_t FIELD_BATTLE_DIAG_STATUS = 0x8001;
inline constexpr int32_t FIELD_BATTLE_DIAG_NO_GROUP_OBJECT = 100;
inline constexpr int32_t FIELD_BATTLE_DIAG_HANDLER = 101;
inline constexpr int32_t FIELD_BATTLE_DIAG_COMMAND_CODE = 102;
inline constexpr int32_t FIELD_BATTLE_DIAG_NO_TEMPLATE = 103;
inline constexpr int32_t FIELD_BATTLE_DIAG_NO_RECORD = 104;
inline constexpr int32_t FIELD_BATTLE_DIAG_MONSTER_SLOT = 105;
inline constexpr int32_t FIELD_BATTLE_DIAG_PET_INDEX = 117;
inline constexpr int32_t FIELD_BATTLE_DIAG_NEGATIVE_DAMAGE = 122;

// Ability codes of the status slots that name a family: code base + a race, kind, damage type, effect or
// stat selector.
inline constexpr uint8_t FIELD_ABILITY_EXTRA_HEALING = 1;
inline constexpr uint8_t FIELD_ABILITY_FAST_HEALING = 2;
inline constexpr uint8_t FIELD_ABILITY_DROP_RARE = 3;  // a defeated monster's drop bit 29
inline constexpr uint8_t FIELD_ABILITY_HEAVY_BLOWS = 4;
inline constexpr uint8_t FIELD_ABILITY_CLEANSE = 5;
inline constexpr uint8_t FIELD_ABILITY_FULL_GAUGE = 6;
inline constexpr uint8_t FIELD_ABILITY_FAST_GAUGE = 7;
inline constexpr uint8_t FIELD_ABILITY_RESIST_ALL = 8;
inline constexpr uint8_t FIELD_ABILITY_DROP_MORE = 9;  // drop bits 26 and 27
inline constexpr uint8_t FIELD_ABILITY_DRAIN_BLOWS = 10;
inline constexpr uint8_t FIELD_ABILITY_UNHURT = 11;
inline constexpr uint8_t FIELD_ABILITY_QUICK_REVIVE = 12;
inline constexpr uint8_t FIELD_ABILITY_DROP_BONUS = 13;  // drop bit 25
inline constexpr uint8_t FIELD_ABILITY_RACE_BANE = 0x10;
inline constexpr uint8_t FIELD_ABILITY_RACE_WARD = 0x20;
inline constexpr uint8_t FIELD_ABILITY_KIND_WARD = 0x30;
inline constexpr uint8_t FIELD_ABILITY_PARRY_KIND_4 = 0x34;
inline constexpr uint8_t FIELD_ABILITY_PARRY_KIND_5 = 0x35;
inline constexpr uint8_t FIELD_ABILITY_KIND_MIGHT = 0x38;
inline constexpr uint8_t FIELD_ABILITY_TYPE_MIGHT = 0x40;
inline constexpr uint8_t FIELD_ABILITY_ON_HIT_EFFECT = 0x50;
inline constexpr uint8_t FIELD_ABILITY_IMMUNITY = 0x60;
inline constexpr uint8_t FIELD_ABILITY_STAT_GROWTH = 0x70;

// Status effects: the object state's `flags` bit of each; 0 to 14 can be applied.
inline constexpr int32_t FIELD_STATUS_EFFECTS = 15;
inline constexpr int32_t FIELD_STATUS_STUN = 4;
inline constexpr int32_t FIELD_STATUS_STAGGER = 5;
inline constexpr int32_t FIELD_STATUS_SLEEP = 6;  // a blow clears it
inline constexpr int32_t FIELD_STATUS_CLEAR_ALL = 255;
inline constexpr int32_t FIELD_STATUS_APPLY_IGNORE_IMMUNITY = 1;
inline constexpr int32_t FIELD_STATUS_APPLY_ALLOW_ACTIVE = 2;
inline constexpr int32_t FIELD_STATUS_ALWAYS = 256;  // a chance threshold that always passes
inline constexpr uint32_t FIELD_STATUS_MAX_DURATION = 240;

// Stat selectors of field_scale_status_stat besides the single stats 0 to 7.
inline constexpr int32_t FIELD_STAT_SELECT_ALL = 9;
inline constexpr int32_t FIELD_STAT_SELECT_GROUP_A = 10;  // stats 0, 1, 2
inline constexpr int32_t FIELD_STAT_SELECT_GROUP_B = 11;  // stats 3, 5, 6

// How many of the record's three status slots hold `code` (0 to 3).
int32_t field_count_status_slots(const FieldStatusRecord *record, int32_t code);
void field_apply_status_effect(FieldStatusRecord *source, FieldStatusRecord *target, int32_t apply_flags,
                               int32_t effect, int32_t chance_threshold, int32_t duration);
// Effect 0 to 11 clears that effect; any other index every effect, keeping the high half of the flags.
void field_clear_status_effect(FieldStatusRecord *record, int32_t effect);
// 1 for a stat index above 7, else the current stat with 0 read as 1.
int32_t field_get_status_stat(const FieldStatusRecord *record, int32_t stat);
// Scales a stat or stat group from its base by scale / 8 (above 8 raises, else lowers), while the record has
// hit points.
void field_scale_status_stat(FieldStatusRecord *record, int32_t selector, int32_t scale, int32_t emit_signal);
// 1 when a roll falls below the record's stat 7, else 0.
int32_t field_roll_last_stat(const FieldStatusRecord *record);
// -1 when the actor stands on the side the observer faces, else 0.
int32_t field_is_actor_in_front(int32_t actor_key, int32_t observer_key);
// Takes `damage` hit points, down to 0; a negative damage is refused with a diagnostic.
void field_damage_status(FieldObjectState *state, int32_t damage);
// Heals the object up to its maximum hit points.
void field_heal_status(FieldObjectState *state, uint32_t amount);
void field_revive_status_record(const FieldStatusRecord *record, int32_t animation, int32_t effect, int32_t sound);
// The companion's record (the first with key 2 and an object state), or null.
FieldStatusRecord *companion_status();
