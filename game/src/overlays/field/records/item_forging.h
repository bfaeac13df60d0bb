#pragma once
// Forging and tempering in the workshops. An item's parameters are loaded into the staging record, a chain
// of the scene's item scripts adjusts them on the field's script machine, the point pool is spent on levels
// and flags, and the result is written back into the item record with its derived values.
//
// The staging record lies in the field runtime's script words, where the item scripts read and write its
// bytes, so its layout is the console's and is pinned below.

#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldStagingLevel {
    uint8_t cost;  // charged as at least 1, refunded as it stands
    uint8_t level;
};

// One stat's byte: its stat modifier code and the bounds class that limits the code.
struct FieldStagingStat {
    static constexpr uint8_t kModifierMask = 0x0F;
    static constexpr uint8_t kBoundsMask = 0xF0;

    uint8_t byte;

    uint32_t modifier() const { return word_field(byte, kModifierMask); }
    uint32_t bounds() const { return word_field(byte, kBoundsMask); }
    void set_modifier(uint32_t v) { byte = with_word_field(byte, kModifierMask, v); }
};

// The slot class and the two rules of slot 4's chain; bits 4..29 are reserved.
struct FieldStagingFlags {
    static constexpr uint32_t kSlotClassMask = 0x0000000F;
    static constexpr uint32_t kKeepLowSlotBit = 0x40000000;
    static constexpr uint32_t kReleaseHighSlotBit = 0x80000000;

    uint32_t word;

    uint32_t slot_class() const { return word_field(word, kSlotClassMask); }
    bool keep_low_slot() const { return word & kKeepLowSlotBit; }
    bool release_high_slot() const { return word & kReleaseHighSlotBit; }
    void set_slot_class(uint32_t v) { word = with_word_field(word, kSlotClassMask, v); }
};

struct FieldItemStaging {
    static constexpr int32_t kLevels = 8;
    static constexpr int32_t kStats = 8;
    static constexpr int32_t kSlots = 6;
    static constexpr uint8_t kNoSecondary = 255;
    static constexpr uint8_t kEmptySlot = 255;

    uint32_t record_word;  // console address of the record being made; 0: no record
    uint8_t category;
    uint8_t item_type;
    uint8_t material;
    uint8_t secondary_item;  // 255: none
    int32_t pool;
    FieldStagingLevel levels[kLevels];
    uint8_t effect_index;
    uint8_t pad1D[3];
    FieldStagingStat stats[kStats];
    uint8_t slots[kSlots];  // special ids, a shifting chain; 255: empty
    uint8_t properties[6];  // weapon stat bytes, or the instrument's working values
    uint8_t power_flags;
    uint8_t element_flags;
    uint8_t immunity_flags;
    uint8_t pad37[3];
    uint16_t divisor;
    uint8_t weights[4];
    uint8_t multipliers[4];
    uint8_t pending_levels[kLevels];
    uint8_t power_flag_mask;
    uint8_t element_flag_mask;
    uint8_t pad4E[2];
    uint8_t base_stats[kStats];
    FieldStagingFlags flags;
    uint8_t pad5C[4];
};

static_assert(offsetof(FieldItemStaging, category) == 4 && offsetof(FieldItemStaging, secondary_item) == 7 &&
              offsetof(FieldItemStaging, pool) == 8 && offsetof(FieldItemStaging, levels) == 12 &&
              offsetof(FieldItemStaging, effect_index) == 28 && offsetof(FieldItemStaging, stats) == 32 &&
              offsetof(FieldItemStaging, slots) == 40 && offsetof(FieldItemStaging, properties) == 46 &&
              offsetof(FieldItemStaging, power_flags) == 52 && offsetof(FieldItemStaging, immunity_flags) == 54 &&
              offsetof(FieldItemStaging, divisor) == 58 && offsetof(FieldItemStaging, weights) == 60 &&
              offsetof(FieldItemStaging, multipliers) == 64 && offsetof(FieldItemStaging, pending_levels) == 68 &&
              offsetof(FieldItemStaging, power_flag_mask) == 76 && offsetof(FieldItemStaging, base_stats) == 80 &&
              offsetof(FieldItemStaging, flags) == 88 && sizeof(FieldItemStaging) == 96);
static_assert(sizeof(FieldStagingLevel) == 2 && sizeof(FieldStagingStat) == 1 && sizeof(FieldStagingFlags) == 4);

// Where the staging record lies in the runtime's script words (words 65..88), and where the workshop's
// level commands find staged level `i`.
inline constexpr size_t kFieldItemStagingWord = 65;
inline constexpr size_t field_staged_level_offset(int32_t i) {
    return offsetof(FieldItemStaging, levels) + sizeof(FieldStagingLevel) * static_cast<size_t>(i) +
           offsetof(FieldStagingLevel, level);
}

// The scene resources the pipeline reads.
inline constexpr int32_t kFieldItemTableResource = 4;
inline constexpr int32_t kFieldItemNameResource = 8;
inline constexpr int32_t kFieldInstrumentTableResource = 15;

// The workshop's staging: the staging record in the field runtime and the scene table in use (resource 4 or
// 15), whose pointers the field unit's bindings define, and the record being made.
extern FieldItemStaging *g_field_item_staging;
extern uint8_t *g_field_item_tables;
extern FieldItemRecord *g_field_item_staging_record;
// Eight (low, high) pairs of the stat modifier codes allowed, by bounds class.
extern uint8_t g_field_stat_modifier_limits[16];

// The staging record of the field runtime, zeroed, and `g_field_item_staging` pointed at it.
FieldItemStaging *field_reset_item_staging();
// The staging record of the field runtime, with `g_field_item_staging` pointed at it.
FieldItemStaging *field_item_staging();

void field_create_equipment_item(FieldItemRecord *record, int32_t category, int32_t item_type, int32_t material);
void field_temper_item(FieldItemRecord *record, int32_t secondary_item);
void field_create_item_from_gosub_unchecked(int32_t kind);

// The pipeline and its steps.
void field_generate_staged_item();
void field_run_item_script(int32_t offset);
void field_run_slot_scripts();
// -1 when slot `slot` may take the value of the slot before it, else 0.
int32_t field_shift_slot_chain(int32_t slot);
void field_apply_pending_levels();
void field_finish_staged_item();

// What the item scripts and the workshop command do to the staging.
void field_raise_staged_level(int32_t level);
void field_lower_staged_level(int32_t level);
int32_t field_can_pay_staged_cost(int32_t cost);  // -1 when the pool covers it, else 0
int32_t field_replace_slot_value(int32_t cost, int32_t value, int32_t replacement);  // the slot, or 255

void field_write_staged_item();
void field_derive_weapon_values(FieldItemRecord *record);
void field_derive_armor_values(FieldItemRecord *record);
// A key distinct from every present inventory item's and hero item's, drawn two random numbers a try.
void field_generate_item_key(uint32_t seed, FieldItemKey *key);
