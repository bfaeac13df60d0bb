#pragma once
// The saved game as it lives in memory: the whole state of one play-through, which the resident program's
// 24,920-byte block `g_saved_game` begins with. Memory-card saves and the new-game templates hold the record
// byte for byte and the disc's scripts address its words, so the memory layout is the console layout: every
// member sits at its console offset (pinned below), and packed fields are accessors over the stored words.
// Every screen reads and changes the record in place; nothing allocates or frees it.

#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

// Identity of one play-through.
union SaveIdentity {
    struct {
        uint16_t game_id;
        uint16_t save_id;
    } ids;
    uint32_t word;
};

// The spawn point, and the hero's type for the card listing.
struct SavedSpawn {
    static constexpr uint32_t kIdMask = 0x01FFFFFF;
    static constexpr uint32_t kPartyIcon0Mask = 0xFE000000;

    int32_t word;

    uint32_t id() const { return word_field(bits(), kIdMask); }
    uint32_t party_icon_0() const { return word_field(bits(), kPartyIcon0Mask); }
    void set_id(uint32_t v) { set(kIdMask, v); }
    void set_party_icon_0(uint32_t v) { set(kPartyIcon0Mask, v); }

private:
    uint32_t bits() const { return static_cast<uint32_t>(word); }
    void set(uint32_t mask, uint32_t v) { word = static_cast<int32_t>(with_word_field(bits(), mask, v)); }
};

// The current land and the card listing's icons of the second member and the companion (127: empty).
struct SavedLocation {
    static constexpr uint32_t kCurrentLandMask = 0x0003FFFF;
    static constexpr uint32_t kPartyIcon1Mask = 0x01FC0000;
    static constexpr uint32_t kPartyIcon2Mask = 0xFE000000;

    uint32_t word;

    uint32_t current_land() const { return word_field(word, kCurrentLandMask); }
    uint32_t party_icon_1() const { return word_field(word, kPartyIcon1Mask); }
    uint32_t party_icon_2() const { return word_field(word, kPartyIcon2Mask); }
    void set_current_land(uint32_t v) { word = with_word_field(word, kCurrentLandMask, v); }
    void set_party_icon_1(uint32_t v) { word = with_word_field(word, kPartyIcon1Mask, v); }
    void set_party_icon_2(uint32_t v) { word = with_word_field(word, kPartyIcon2Mask, v); }
};

// Bits 4..31 are reserved.
struct SavedOptions {
    static constexpr uint32_t kVibrationBit = 0x1;
    static constexpr uint32_t kStereoBit = 0x2;
    static constexpr uint32_t kGameClearedBit = 0x4;
    static constexpr uint32_t kWorldSelectPendingBit = 0x8;

    uint32_t word;

    bool vibration() const { return word & kVibrationBit; }
    bool stereo() const { return word & kStereoBit; }
    bool game_cleared() const { return word & kGameClearedBit; }
    bool world_select_pending() const { return word & kWorldSelectPendingBit; }
    void set_vibration(bool on) { word = with_word_flag(word, kVibrationBit, on); }
    void set_stereo(bool on) { word = with_word_flag(word, kStereoBit, on); }
    void set_game_cleared(bool on) { word = with_word_flag(word, kGameClearedBit, on); }
    void set_world_select_pending(bool on) { word = with_word_flag(word, kWorldSelectPendingBit, on); }
};

// Artifact and land counters and the weekday; bits 24..31 are reserved. The first two fields are also
// addressed as bytes and the weekday as the half-word above them, so the word also reads as `parts`.
union SavedControl {
    static constexpr uint32_t kArtifactCountMask = 0x000000FF;
    static constexpr uint32_t kPlacedLandCountMask = 0x0000FF00;
    static constexpr uint32_t kWeekdayMask = 0x007F0000;
    static constexpr uint32_t kResetWordsBit = 0x00800000;

    uint32_t word;
    struct {
        uint8_t artifact_count;
        uint8_t placed_land_count;
        uint16_t weekday;
    } parts;

    uint32_t artifact_count() const { return word_field(word, kArtifactCountMask); }
    uint32_t placed_land_count() const { return word_field(word, kPlacedLandCountMask); }
    uint32_t weekday() const { return word_field(word, kWeekdayMask); }
    bool reset_words() const { return word & kResetWordsBit; }
    void set_artifact_count(uint32_t v) { word = with_word_field(word, kArtifactCountMask, v); }
    void set_placed_land_count(uint32_t v) { word = with_word_field(word, kPlacedLandCountMask, v); }
    void set_weekday(uint32_t v) { word = with_word_field(word, kWeekdayMask, v); }
    void set_reset_words(bool on) { word = with_word_flag(word, kResetWordsBit, on); }
};

// Level (1..99) and experience (at most 9,999,999) of a character or a pet.
struct FieldProgress {
    static constexpr uint32_t kLevelMask = 0x000000FF;
    static constexpr uint32_t kExperienceMask = 0xFFFFFF00;

    uint32_t word;

    uint32_t level() const { return word_field(word, kLevelMask); }
    uint32_t experience() const { return word_field(word, kExperienceMask); }
    void set_level(uint32_t v) { word = with_word_field(word, kLevelMask, v); }
    void set_experience(uint32_t v) { word = with_word_field(word, kExperienceMask, v); }
};

// A stat: stat points (0..396; the bare stat is points / 4) and the effective stat with equipment (0..127).
// A golem keeps its stats in `effective` alone.
struct FieldStat {
    static constexpr uint16_t kPointsMask = 0x01FF;
    static constexpr uint16_t kBareMask = 0x01FC;  // points / 4
    static constexpr uint16_t kEffectiveMask = 0xFE00;

    uint16_t word;

    uint32_t points() const { return word_field(word, kPointsMask); }
    uint32_t bare() const { return word_field(word, kBareMask); }
    uint32_t effective() const { return word_field(word, kEffectiveMask); }
    void set_points(uint32_t v) { word = with_word_field(word, kPointsMask, v); }
    void set_effective(uint32_t v) { word = with_word_field(word, kEffectiveMask, v); }
};

// Eight 4-bit values, n0 in bits 0..3 up to n7 in bits 28..31.
struct FieldNibbles {
    static constexpr uint32_t kNibbles = 8;
    static constexpr uint32_t kNibbleMask = 0xF;

    uint32_t word;

    static constexpr uint32_t mask(uint32_t n) { return kNibbleMask << (4 * n); }
    uint32_t nibble(uint32_t n) const { return word_field(word, mask(n)); }
    void set_nibble(uint32_t n, uint32_t v) { word = with_word_field(word, mask(n), v); }
};

// A growth rate and its accumulator.
struct FieldGrowth {
    static constexpr uint8_t kRateMask = 0x0F;
    static constexpr uint8_t kAccumulatorMask = 0xF0;

    uint8_t byte;

    uint32_t rate() const { return word_field(byte, kRateMask); }
    uint32_t accumulator() const { return word_field(byte, kAccumulatorMask); }
    void set_rate(uint32_t v) { byte = with_word_field(byte, kRateMask, v); }
    void set_accumulator(uint32_t v) { byte = with_word_field(byte, kAccumulatorMask, v); }
};

// A golem's logic class and the side of its logic grid (4..6).
struct GolemLogicLayout {
    static constexpr uint8_t kLogicClassMask = 0x0F;
    static constexpr uint8_t kGridBoundMask = 0xF0;

    uint8_t byte;

    uint32_t logic_class() const { return word_field(byte, kLogicClassMask); }
    uint32_t grid_bound() const { return word_field(byte, kGridBoundMask); }
    void set_logic_class(uint32_t v) { byte = with_word_field(byte, kLogicClassMask, v); }
    void set_grid_bound(uint32_t v) { byte = with_word_field(byte, kGridBoundMask, v); }
};

// Item categories; the value 3 falls into none of them.
enum FieldItemCategory : uint32_t {
    FIELD_ITEM_CATEGORY_WEAPON = 0,
    FIELD_ITEM_CATEGORY_ARMOR = 1,
    FIELD_ITEM_CATEGORY_INSTRUMENT = 2,
};

// Weapon types: a weapon's `item_type`, and the index of `technique_bits` and `weapon_proficiency`.
enum FieldWeaponType : uint32_t {
    FIELD_WEAPON_KNIFE = 0,
    FIELD_WEAPON_SWORD = 1,
    FIELD_WEAPON_AXE = 2,
    FIELD_WEAPON_TWO_HANDED_SWORD = 3,
    FIELD_WEAPON_TWO_HANDED_AXE = 4,
    FIELD_WEAPON_HAMMER = 5,
    FIELD_WEAPON_SPEAR = 6,
    FIELD_WEAPON_STAFF = 7,
    FIELD_WEAPON_GLOVE = 8,
    FIELD_WEAPON_FLAIL = 9,
    FIELD_WEAPON_BOW = 10,
};
inline constexpr uint32_t kFieldWeaponTypes = 11;

// Armor types: an armor's `item_type`, shields first and pendants last.
enum FieldArmorType : uint32_t {
    FIELD_ARMOR_SHIELD = 0,
    FIELD_ARMOR_PENDANT = 11,
};

// Category, type and material of an item; bits 0..7 and 22..31 are reserved.
union FieldItemInfo {
    static constexpr uint32_t kCategoryMask = 0x00000300;
    static constexpr uint32_t kItemTypeMask = 0x0000FC00;
    static constexpr uint32_t kMaterialMask = 0x003F0000;

    uint32_t word;
    uint16_t halves[2];

    uint32_t category() const { return word_field(word, kCategoryMask); }
    uint32_t item_type() const { return word_field(word, kItemTypeMask); }
    uint32_t material() const { return word_field(word, kMaterialMask); }
    void set_category(uint32_t v) { word = with_word_field(word, kCategoryMask, v); }
    void set_item_type(uint32_t v) { word = with_word_field(word, kItemTypeMask, v); }
    void set_material(uint32_t v) { word = with_word_field(word, kMaterialMask, v); }
};

// What an item's category derives; armor reads its four values.
union FieldItemDerived {
    struct {
        uint16_t power;
        uint8_t stats[6];
    } weapon;
    struct {
        uint8_t spirit;
        uint8_t spell;
        uint8_t power;
        uint8_t reserved[5];
    } instrument;
    struct {
        GolemLogicLayout logic_layout;
        uint8_t reserved_1;
        uint8_t failure_rate;
        uint8_t reserved_3;
        int32_t palette;
    } golem;
    uint16_t values[4];
    int16_t signed_values[4];
};

// The identity of a unique item; (0, 0) until it has one.
struct FieldItemKey {
    int32_t first;
    int32_t second;
};

// A unique item (equipment, instrument, golem part); present when the first name byte is not 0.
struct FieldItemRecord {
    uint8_t name[20];
    FieldItemInfo info;
    FieldNibbles bonus_nibbles;
    FieldNibbles stat_nibbles;  // one stat modifier code per stat, n0 for stat 0
    uint8_t special_ids[4];     // 255: none
    FieldItemDerived derived;
    uint8_t status_flags;
    uint8_t element_flags;
    uint16_t effect_index;
    uint8_t attributes[4];
    int32_t value;  // price, cached; 0 until computed
    FieldItemKey key;

    bool present() const { return name[0] != 0; }
};

// Type and controller of a character, and its command and skill slots.
union FieldCharacterInfo {
    static constexpr uint32_t kTypeMask = 0x7F;  // 0 or 1 the player's own, 2 a guest, 3 a pet, 4 a golem
    static constexpr uint32_t kPadControlledBit = 0x80;

    uint32_t word;
    uint8_t bytes[8];
    struct {
        uint8_t type;
        uint8_t variant;  // guest id, pet species or golem class
        uint8_t commands[2];
        uint8_t skills[4];
    } actions;

    uint32_t type() const { return word_field(word, kTypeMask); }
    bool pad_controlled() const { return word & kPadControlledBit; }
    void set_type(uint32_t v) { word = with_word_field(word, kTypeMask, v); }
    void set_pad_controlled(bool on) { word = with_word_flag(word, kPadControlledBit, on); }
};

// One of the party's three character slots; occupied when the first name byte is not 0.
struct FieldCharacterRecord {
    static constexpr uint32_t kTypeMask = FieldCharacterInfo::kTypeMask;
    static constexpr uint32_t kTypeGolem = 4;
    static constexpr uint32_t kStats = 8;
    static constexpr uint32_t kItemSlots = 8;  // the four worn items, then the four instruments

    uint8_t name[24];
    FieldCharacterInfo info;
    FieldProgress progress;
    uint16_t hp;     // the maximum
    uint16_t power;  // the worn weapon's
    uint16_t equipment_totals[4];
    FieldStat stats[kStats];
    uint8_t status_immunities;
    uint8_t weapon_flags;
    uint8_t element_resistances;
    uint8_t companion_ability;
    uint16_t duel_wins;
    uint16_t duel_losses;
    uint8_t button_actions[8];
    FieldItemRecord equipment[4];  // [0] the weapon, [1..3] armor
    FieldItemRecord instruments[4];

    bool occupied() const { return name[0] != 0; }
    // Item slot s (0..7) of the eight consecutive records.
    FieldItemRecord &slot(uint32_t s) { return s < 4 ? equipment[s] : instruments[s - 4]; }
    const FieldItemRecord &slot(uint32_t s) const { return s < 4 ? equipment[s] : instruments[s - 4]; }
};

// Land record flags; bits 6..7 are reserved.
struct FieldLandFlags {
    static constexpr uint8_t kArtifactObtainedBit = 0x01;
    static constexpr uint8_t kPlacedBit = 0x02;
    static constexpr uint8_t kClearedBit = 0x04;
    static constexpr uint8_t kArtifactUnlockedBit = 0x08;
    static constexpr uint8_t kEntrySlotMask = 0x30;

    uint8_t byte;

    bool artifact_obtained() const { return byte & kArtifactObtainedBit; }
    bool placed() const { return byte & kPlacedBit; }
    bool cleared() const { return byte & kClearedBit; }
    bool artifact_unlocked() const { return byte & kArtifactUnlockedBit; }
    uint32_t entry_slot() const { return word_field(byte, kEntrySlotMask); }
    void set_artifact_obtained(bool on) { byte = with_word_flag(byte, kArtifactObtainedBit, on); }
    void set_placed(bool on) { byte = with_word_flag(byte, kPlacedBit, on); }
    void set_cleared(bool on) { byte = with_word_flag(byte, kClearedBit, on); }
    void set_artifact_unlocked(bool on) { byte = with_word_flag(byte, kArtifactUnlockedBit, on); }
    void set_entry_slot(uint32_t v) { byte = with_word_field(byte, kEntrySlotMask, v); }
};

// A land's cell on the 6×6 world grid; 255 (x = z = 15) while the land is not placed.
struct FieldLandCell {
    static constexpr uint8_t kXMask = 0x0F;
    static constexpr uint8_t kZMask = 0xF0;
    static constexpr uint8_t kNotPlaced = 0xFF;

    uint8_t byte;

    uint32_t x() const { return word_field(byte, kXMask); }
    uint32_t z() const { return word_field(byte, kZMask); }
    void set_x(uint32_t v) { byte = with_word_field(byte, kXMask, v); }
    void set_z(uint32_t v) { byte = with_word_field(byte, kZMask, v); }
};

// One record per land id.
struct FieldLandRecord {
    FieldLandFlags flags;
    FieldLandCell cell;
    uint8_t placement_order;
    uint8_t artifact_order;  // `artifact_count` when the land's artifact was awarded
    uint8_t levels[8];
};

// The same 12 bytes read as words: the first carries the flags, the cell and the two orders.
union FieldLandWords {
    FieldLandRecord land;
    uint32_t words[3];
};

// A menu slot: its class (0..3) and its entry (255 index: empty).
struct FieldMenuSlot {
    static constexpr uint32_t kIndexMask = 0x000000FF;
    static constexpr uint32_t kResultTypeMask = 0x00000300;
    static constexpr uint32_t kEmpty = 255;

    int32_t handle;
    uint32_t entry;  // bits 10..31 reserved
    uint8_t counters[8];

    uint32_t index() const { return word_field(entry, kIndexMask); }
    uint32_t result_type() const { return word_field(entry, kResultTypeMask); }
    void set_index(uint32_t v) { entry = with_word_field(entry, kIndexMask, v); }
    void set_result_type(uint32_t v) { entry = with_word_field(entry, kResultTypeMask, v); }
};

// A group of eight menu slots; bits 4..7 and 16..31 of `flags` are reserved.
struct FieldMenuSlotGroup {
    static constexpr uint32_t kCapacityMask = 0x0000000F;
    static constexpr uint32_t kItemSlotCountMask = 0x00000F00;
    static constexpr uint32_t kItemCountMask = 0x0000F000;

    uint32_t flags;
    uint8_t pad4[4];
    uint8_t items[4];
    FieldMenuSlot slots[8];

    uint32_t capacity() const { return word_field(flags, kCapacityMask); }
    uint32_t item_slot_count() const { return word_field(flags, kItemSlotCountMask); }
    uint32_t item_count() const { return word_field(flags, kItemCountMask); }
    void set_capacity(uint32_t v) { flags = with_word_field(flags, kCapacityMask, v); }
    void set_item_slot_count(uint32_t v) { flags = with_word_field(flags, kItemSlotCountMask, v); }
    void set_item_count(uint32_t v) { flags = with_word_field(flags, kItemCountMask, v); }
};

// A logic block held for the golems; bits 29..31 are reserved.
struct LogicBlock {
    static constexpr uint32_t kLogicTypeMask = 0x00000003;  // the golem whose grid holds it; 3: none
    static constexpr uint32_t kIdMask = 0x000000FC;
    static constexpr uint32_t kLevelMask = 0x00000F00;
    static constexpr uint32_t kShapeMask = 0x0000F000;
    static constexpr uint32_t kPlacedBit = 0x00010000;
    static constexpr uint32_t kRotationMask = 0x00060000;
    static constexpr uint32_t kGridXMask = 0x00F80000;  // signed
    static constexpr uint32_t kGridYMask = 0x1F000000;  // signed

    uint32_t word;

    uint32_t logic_type() const { return word_field(word, kLogicTypeMask); }
    uint32_t id() const { return word_field(word, kIdMask); }
    uint32_t level() const { return word_field(word, kLevelMask); }
    uint32_t shape() const { return word_field(word, kShapeMask); }
    bool placed() const { return word & kPlacedBit; }
    uint32_t rotation() const { return word_field(word, kRotationMask); }
    int32_t grid_x() const { return signed_word_field(word, kGridXMask); }
    int32_t grid_y() const { return signed_word_field(word, kGridYMask); }
    void set_logic_type(uint32_t v) { word = with_word_field(word, kLogicTypeMask, v); }
    void set_id(uint32_t v) { word = with_word_field(word, kIdMask, v); }
    void set_level(uint32_t v) { word = with_word_field(word, kLevelMask, v); }
    void set_shape(uint32_t v) { word = with_word_field(word, kShapeMask, v); }
    void set_placed(bool on) { word = with_word_flag(word, kPlacedBit, on); }
    void set_rotation(uint32_t v) { word = with_word_field(word, kRotationMask, v); }
    void set_grid_x(int32_t v) { word = with_word_field(word, kGridXMask, static_cast<uint32_t>(v)); }
    void set_grid_y(int32_t v) { word = with_word_field(word, kGridYMask, static_cast<uint32_t>(v)); }
};

// A cell of the 6×6 logic grid.
struct GolemGridCell {
    static constexpr uint8_t kNone = 99;

    uint8_t block_id;  // the covering block's id
    uint8_t detail;    // its level
    uint8_t edge;      // the cell below when another block covers it, else 99
    uint8_t owner;     // the covering logic block (0..39), 99: empty
};

struct GolemRecord {
    uint8_t name[21];
    uint8_t reserved_21;
    uint16_t hp;     // 50..999
    uint16_t power;  // 10..200
    uint16_t equipment_totals[4];
    uint8_t reserved_34[2];
    FieldNibbles weapon_bonus;
    FieldNibbles armor_bonus;
    FieldStat stats[8];
    uint8_t armor_flags;
    uint8_t weapon_flags;
    uint8_t armor_flags2;
    uint8_t companion_ability;
    uint8_t reserved_64[4];
    GolemLogicLayout logic_layout;
    uint8_t reserved_69;
    uint8_t failure_rate;
    uint8_t reserved_71;
    int32_t palette;
    FieldItemRecord source_items[4];
};

// A stored pet's effects and state; bits 27..29 are reserved.
struct PetStatusFlags {
    static constexpr uint32_t kPendingEffectsMask = 0x00FFFFFF;  // three effect bytes, 255: none
    static constexpr uint32_t kAppliedEffectsMask = 0x07000000;  // one bit per pending effect applied
    static constexpr uint32_t kGrazingBit = 0x40000000;
    static constexpr uint32_t kEggBit = 0x80000000;

    uint32_t word;

    uint32_t pending_effects() const { return word_field(word, kPendingEffectsMask); }
    uint32_t applied_effects() const { return word_field(word, kAppliedEffectsMask); }
    bool grazing() const { return word & kGrazingBit; }
    bool egg() const { return word & kEggBit; }
    void set_pending_effects(uint32_t v) { word = with_word_field(word, kPendingEffectsMask, v); }
    void set_applied_effects(uint32_t v) { word = with_word_field(word, kAppliedEffectsMask, v); }
    void set_grazing(bool on) { word = with_word_flag(word, kGrazingBit, on); }
    void set_egg(bool on) { word = with_word_flag(word, kEggBit, on); }
};

// The growth that feeds a pet's power, and its price.
struct PetExtraGrowth {
    static constexpr uint32_t kRateMask = 0x0000000F;
    static constexpr uint32_t kAccumulatorMask = 0x000000F0;
    static constexpr uint32_t kPriceGrowthMask = 0x0000FF00;
    static constexpr uint32_t kSalePriceMask = 0xFFFF0000;

    uint32_t word;

    uint32_t rate() const { return word_field(word, kRateMask); }
    uint32_t accumulator() const { return word_field(word, kAccumulatorMask); }
    uint32_t price_growth() const { return word_field(word, kPriceGrowthMask); }
    uint32_t sale_price() const { return word_field(word, kSalePriceMask); }
    void set_rate(uint32_t v) { word = with_word_field(word, kRateMask, v); }
    void set_accumulator(uint32_t v) { word = with_word_field(word, kAccumulatorMask, v); }
    void set_price_growth(uint32_t v) { word = with_word_field(word, kPriceGrowthMask, v); }
    void set_sale_price(uint32_t v) { word = with_word_field(word, kSalePriceMask, v); }
};

// A stored pet; present when the first name byte is not 0.
struct PetRecord {
    uint8_t name[21];
    uint8_t species;
    uint8_t egg_species;
    uint8_t reserved_23;
    FieldProgress progress;
    uint16_t hp;
    uint16_t power;
    uint16_t equipment_totals[4];
    FieldStat stats[8];
    uint8_t status_immunities;
    uint8_t weapon_flags;
    uint8_t element_resistances;
    uint8_t companion_ability;
    uint8_t weapon_id;
    uint8_t armor_ids[3];
    uint8_t reserved_64[2];
    uint16_t hatch_counter;
    PetStatusFlags status;
    int32_t companion_flags;  // the low byte: behaviour bits that pet effects change
    FieldGrowth stat_growth[8];
    FieldGrowth total_growth[4];
    PetExtraGrowth extra_growth;
    int32_t unique_id;  // never 0, and distinct from the other pets'

    bool present() const { return name[0] != 0; }
};

// The number of golems and the golem that last left the party.
struct SavedGolemCount {
    static constexpr uint8_t kCountMask = 0x0F;
    static constexpr uint8_t kLastLeftMask = 0xF0;

    uint8_t byte;

    uint32_t count() const { return word_field(byte, kCountMask); }
    uint32_t last_left() const { return word_field(byte, kLastLeftMask); }
    void set_count(uint32_t v) { byte = with_word_field(byte, kCountMask, v); }
    void set_last_left(uint32_t v) { byte = with_word_field(byte, kLastLeftMask, v); }
};

struct SavedGameLayout {
    static constexpr size_t kCharacters = 3;
    static constexpr size_t kItems = 100;
    static constexpr size_t kLands = 64;
    static constexpr size_t kGolems = 3;
    static constexpr size_t kPets = 5;

    // Written by the save writer for the card listing.
    uint8_t summary_name[21];
    uint8_t summary_level;
    uint8_t summary_weapon_power;
    uint8_t summary_slot_count;
    SavedSpawn spawn;
    int16_t sound_bank_id;
    int8_t secondary_music_id;
    uint8_t icon_palette;
    SavedLocation location;
    uint16_t scene_id;
    uint8_t object_id;
    uint8_t music_id;
    SavedOptions options;
    uint32_t money;     // never above 10,000,000
    int32_t play_time;  // in vertical blanks
    uint32_t technique_bits[kFieldWeaponTypes];
    uint32_t ability_bits[3];
    uint8_t ability_proficiency[88];
    uint8_t weapon_proficiency[kFieldWeaponTypes];
    uint8_t compatibility_tag;
    uint8_t padD0[4];
    SaveIdentity identity;
    SaveIdentity guest_origin;
    uint8_t padDC[2];
    uint16_t guest_loaded;
    int32_t world_map_cell;
    int32_t words[128];  // the scripts' persistent words
    SavedControl control;
    uint32_t flag_bits[2];
    FieldLandRecord lands[kLands];
    FieldCharacterRecord characters[kCharacters];  // 0 the hero, 1 a guest, 2 the companion
    FieldItemRecord items[kItems];                 // the inventory
    uint8_t item_counts[256];
    uint8_t pad26E0[4];
    FieldMenuSlotGroup menu_slots[4];
    uint8_t pad2914[192];
    SavedGolemCount golem_count;
    uint8_t golems_created;
    uint8_t logic_block_count;  // at most 40
    int8_t joined_golem;        // golem record 0..2 in the companion slot; 3 none
    uint8_t golem_order[3];
    uint8_t golem_display_order;
    LogicBlock logic_blocks[40];
    GolemGridCell golem_grid[36];  // row-major, cell = x + 6 × y
    GolemRecord golem_records[kGolems];
    int32_t joined_pet;  // pet record 0..4 in the companion slot; 5 none
    PetRecord pets[kPets];
    uint32_t encyclopedia_bits[32];
    int32_t hero_hits_taken;
    int32_t enemies_defeated;
    int32_t retry_count;
    FieldItemRecord pending_items[4];  // held outside the inventory
};

// The 16,384-byte save block: the layout, two words that travel with it (new-game templates carry them and
// a new game or a load replaces them with the layout; the records give them no meaning), and bytes that are
// never saved.
union SavedGame {
    struct Carried {
        SavedGameLayout layout;
        uint32_t words_after_layout[2];
    } carried;
    uint8_t bytes[16384];
};

enum FieldLandId : uint32_t {
    FIELD_LAND_HOME = 0,
    FIELD_LAND_01 = 1,
    FIELD_LAND_02 = 2,
    FIELD_LAND_03 = 3,
    FIELD_LAND_04 = 4,
    FIELD_LAND_05 = 5,
    FIELD_LAND_UNNAMED_06 = 6,
    FIELD_LAND_07 = 7,
    FIELD_LAND_08 = 8,
    FIELD_LAND_09 = 9,
    FIELD_LAND_10 = 10,
    FIELD_LAND_11 = 11,
    FIELD_LAND_12 = 12,
    FIELD_LAND_13 = 13,
    FIELD_LAND_UNUSED_14 = 14,
    FIELD_LAND_15 = 15,
    FIELD_LAND_UNDERWORLD = 16,
    FIELD_LAND_17 = 17,
    FIELD_LAND_18 = 18,
    FIELD_LAND_JUNKYARD = 19,
    FIELD_LAND_UNUSED_20 = 20,
    FIELD_LAND_JUNGLE = 21,
    FIELD_LAND_UNUSED_22 = 22,
    FIELD_LAND_FLAMES = 23,
    FIELD_LAND_24 = 24,
    FIELD_LAND_25 = 25,
    FIELD_LAND_26 = 26,
    FIELD_LAND_27 = 27,
    FIELD_LAND_UNUSED_28 = 28,
    FIELD_LAND_UNUSED_29 = 29,
    FIELD_LAND_30 = 30,
    FIELD_LAND_31 = 31,
    FIELD_LAND_ORCHARDS = 32,
    FIELD_LAND_33 = 33,  // the second form of land 24, with a record of its own
};

enum FieldLandState : uint32_t {
    FIELD_LAND_STATE_LOCKED = 0,
    FIELD_LAND_STATE_UNLOCKED = 1,
    FIELD_LAND_STATE_OBTAINED = 2,
    FIELD_LAND_STATE_PLACED = 3,
    FIELD_LAND_STATE_CLEARED = 4,
};

enum FieldCompanionStatus : uint32_t {
    FIELD_COMPANION_STATUS_NEW_HELD = 0,
    FIELD_COMPANION_STATUS_NEW = 1,
    FIELD_COMPANION_STATUS_GAINS_EXPERIENCE = 2,
    FIELD_COMPANION_STATUS_IDLE = 3,
    FIELD_COMPANION_STATUS_EMPTY = 255,
};

// The console layout.
static_assert(sizeof(SaveIdentity) == 4 && offsetof(SaveIdentity, ids.save_id) == 2);
static_assert(sizeof(SavedSpawn) == 4 && sizeof(SavedLocation) == 4 && sizeof(SavedOptions) == 4 &&
              sizeof(SavedControl) == 4 && offsetof(SavedControl, parts.placed_land_count) == 1 &&
              offsetof(SavedControl, parts.weekday) == 2);
static_assert(sizeof(FieldProgress) == 4 && sizeof(FieldStat) == 2 && sizeof(FieldNibbles) == 4 &&
              sizeof(FieldGrowth) == 1 && sizeof(GolemLogicLayout) == 1 && sizeof(SavedGolemCount) == 1);

static_assert(sizeof(FieldItemInfo) == 4 && sizeof(FieldItemKey) == 8 && sizeof(FieldItemDerived) == 8);
static_assert(offsetof(FieldItemDerived, weapon.stats) == 2 && offsetof(FieldItemDerived, instrument.spell) == 1 &&
              offsetof(FieldItemDerived, instrument.power) == 2 &&
              offsetof(FieldItemDerived, golem.failure_rate) == 2 && offsetof(FieldItemDerived, golem.palette) == 4);
static_assert(offsetof(FieldItemRecord, info) == 20 && offsetof(FieldItemRecord, bonus_nibbles) == 24 &&
              offsetof(FieldItemRecord, stat_nibbles) == 28 && offsetof(FieldItemRecord, special_ids) == 32 &&
              offsetof(FieldItemRecord, derived) == 36 && offsetof(FieldItemRecord, status_flags) == 44 &&
              offsetof(FieldItemRecord, element_flags) == 45 && offsetof(FieldItemRecord, effect_index) == 46 &&
              offsetof(FieldItemRecord, attributes) == 48 && offsetof(FieldItemRecord, value) == 52 &&
              offsetof(FieldItemRecord, key) == 56 && sizeof(FieldItemRecord) == 64);

static_assert(sizeof(FieldCharacterInfo) == 8 && offsetof(FieldCharacterInfo, actions.variant) == 1 &&
              offsetof(FieldCharacterInfo, actions.commands) == 2 && offsetof(FieldCharacterInfo, actions.skills) == 4);
static_assert(offsetof(FieldCharacterRecord, info) == 24 && offsetof(FieldCharacterRecord, progress) == 32 &&
              offsetof(FieldCharacterRecord, hp) == 36 && offsetof(FieldCharacterRecord, power) == 38 &&
              offsetof(FieldCharacterRecord, equipment_totals) == 40 && offsetof(FieldCharacterRecord, stats) == 48 &&
              offsetof(FieldCharacterRecord, status_immunities) == 64 &&
              offsetof(FieldCharacterRecord, weapon_flags) == 65 &&
              offsetof(FieldCharacterRecord, element_resistances) == 66 &&
              offsetof(FieldCharacterRecord, companion_ability) == 67 &&
              offsetof(FieldCharacterRecord, duel_wins) == 68 && offsetof(FieldCharacterRecord, duel_losses) == 70 &&
              offsetof(FieldCharacterRecord, button_actions) == 72 &&
              offsetof(FieldCharacterRecord, equipment) == 80 && offsetof(FieldCharacterRecord, instruments) == 336 &&
              sizeof(FieldCharacterRecord) == 592);

static_assert(offsetof(FieldLandRecord, cell) == 1 && offsetof(FieldLandRecord, placement_order) == 2 &&
              offsetof(FieldLandRecord, artifact_order) == 3 && offsetof(FieldLandRecord, levels) == 4 &&
              sizeof(FieldLandRecord) == 12 && sizeof(FieldLandWords) == 12);

static_assert(offsetof(FieldMenuSlot, entry) == 4 && offsetof(FieldMenuSlot, counters) == 8 &&
              sizeof(FieldMenuSlot) == 16);
static_assert(offsetof(FieldMenuSlotGroup, pad4) == 4 && offsetof(FieldMenuSlotGroup, items) == 8 &&
              offsetof(FieldMenuSlotGroup, slots) == 12 && sizeof(FieldMenuSlotGroup) == 140);
static_assert(sizeof(LogicBlock) == 4 && offsetof(GolemGridCell, detail) == 1 && offsetof(GolemGridCell, edge) == 2 &&
              offsetof(GolemGridCell, owner) == 3 && sizeof(GolemGridCell) == 4);

static_assert(offsetof(GolemRecord, reserved_21) == 21 && offsetof(GolemRecord, hp) == 22 &&
              offsetof(GolemRecord, power) == 24 && offsetof(GolemRecord, equipment_totals) == 26 &&
              offsetof(GolemRecord, reserved_34) == 34 && offsetof(GolemRecord, weapon_bonus) == 36 &&
              offsetof(GolemRecord, armor_bonus) == 40 && offsetof(GolemRecord, stats) == 44 &&
              offsetof(GolemRecord, armor_flags) == 60 && offsetof(GolemRecord, weapon_flags) == 61 &&
              offsetof(GolemRecord, armor_flags2) == 62 && offsetof(GolemRecord, companion_ability) == 63 &&
              offsetof(GolemRecord, reserved_64) == 64 && offsetof(GolemRecord, logic_layout) == 68 &&
              offsetof(GolemRecord, reserved_69) == 69 && offsetof(GolemRecord, failure_rate) == 70 &&
              offsetof(GolemRecord, reserved_71) == 71 && offsetof(GolemRecord, palette) == 72 &&
              offsetof(GolemRecord, source_items) == 76 && sizeof(GolemRecord) == 332);

static_assert(sizeof(PetStatusFlags) == 4 && sizeof(PetExtraGrowth) == 4);
static_assert(offsetof(PetRecord, species) == 21 && offsetof(PetRecord, egg_species) == 22 &&
              offsetof(PetRecord, reserved_23) == 23 && offsetof(PetRecord, progress) == 24 &&
              offsetof(PetRecord, hp) == 28 && offsetof(PetRecord, power) == 30 &&
              offsetof(PetRecord, equipment_totals) == 32 && offsetof(PetRecord, stats) == 40 &&
              offsetof(PetRecord, status_immunities) == 56 && offsetof(PetRecord, weapon_flags) == 57 &&
              offsetof(PetRecord, element_resistances) == 58 && offsetof(PetRecord, companion_ability) == 59 &&
              offsetof(PetRecord, weapon_id) == 60 && offsetof(PetRecord, armor_ids) == 61 &&
              offsetof(PetRecord, reserved_64) == 64 && offsetof(PetRecord, hatch_counter) == 66 &&
              offsetof(PetRecord, status) == 68 && offsetof(PetRecord, companion_flags) == 72 &&
              offsetof(PetRecord, stat_growth) == 76 && offsetof(PetRecord, total_growth) == 84 &&
              offsetof(PetRecord, extra_growth) == 88 && offsetof(PetRecord, unique_id) == 92 &&
              sizeof(PetRecord) == 96);

static_assert(offsetof(SavedGameLayout, summary_level) == 21 && offsetof(SavedGameLayout, summary_weapon_power) == 22 &&
              offsetof(SavedGameLayout, summary_slot_count) == 23 && offsetof(SavedGameLayout, spawn) == 24 &&
              offsetof(SavedGameLayout, sound_bank_id) == 28 && offsetof(SavedGameLayout, secondary_music_id) == 30 &&
              offsetof(SavedGameLayout, icon_palette) == 31 && offsetof(SavedGameLayout, location) == 32 &&
              offsetof(SavedGameLayout, scene_id) == 36 && offsetof(SavedGameLayout, object_id) == 38 &&
              offsetof(SavedGameLayout, music_id) == 39 && offsetof(SavedGameLayout, options) == 40 &&
              offsetof(SavedGameLayout, money) == 44 && offsetof(SavedGameLayout, play_time) == 48 &&
              offsetof(SavedGameLayout, technique_bits) == 52 && offsetof(SavedGameLayout, ability_bits) == 96 &&
              offsetof(SavedGameLayout, ability_proficiency) == 108 &&
              offsetof(SavedGameLayout, weapon_proficiency) == 196 &&
              offsetof(SavedGameLayout, compatibility_tag) == 207 && offsetof(SavedGameLayout, padD0) == 208);
static_assert(offsetof(SavedGameLayout, identity) == 212 && offsetof(SavedGameLayout, guest_origin) == 216 &&
              offsetof(SavedGameLayout, padDC) == 220 && offsetof(SavedGameLayout, guest_loaded) == 222 &&
              offsetof(SavedGameLayout, world_map_cell) == 224 && offsetof(SavedGameLayout, words) == 228 &&
              offsetof(SavedGameLayout, control) == 740 && offsetof(SavedGameLayout, flag_bits) == 744 &&
              offsetof(SavedGameLayout, lands) == 752 && offsetof(SavedGameLayout, characters) == 1520 &&
              offsetof(SavedGameLayout, items) == 3296 && offsetof(SavedGameLayout, item_counts) == 9696 &&
              offsetof(SavedGameLayout, pad26E0) == 9952 && offsetof(SavedGameLayout, menu_slots) == 9956 &&
              offsetof(SavedGameLayout, pad2914) == 10516 && offsetof(SavedGameLayout, golem_count) == 10708);
static_assert(offsetof(SavedGameLayout, golems_created) == 10709 &&
              offsetof(SavedGameLayout, logic_block_count) == 10710 &&
              offsetof(SavedGameLayout, joined_golem) == 10711 && offsetof(SavedGameLayout, golem_order) == 10712 &&
              offsetof(SavedGameLayout, golem_display_order) == 10715 &&
              offsetof(SavedGameLayout, logic_blocks) == 10716 && offsetof(SavedGameLayout, golem_grid) == 10876 &&
              offsetof(SavedGameLayout, golem_records) == 11020 && offsetof(SavedGameLayout, joined_pet) == 12016 &&
              offsetof(SavedGameLayout, pets) == 12020 && offsetof(SavedGameLayout, encyclopedia_bits) == 12500 &&
              offsetof(SavedGameLayout, hero_hits_taken) == 12628 &&
              offsetof(SavedGameLayout, enemies_defeated) == 12632 && offsetof(SavedGameLayout, retry_count) == 12636 &&
              offsetof(SavedGameLayout, pending_items) == 12640 && sizeof(SavedGameLayout) == 12896);
static_assert(offsetof(SavedGame::Carried, words_after_layout) == 12896 && sizeof(SavedGame::Carried) == 12904 &&
              sizeof(SavedGame) == 16384);

// The resident program's saved-game block (its bindings define it); the save block is its first part.
inline constexpr size_t KESH_SAVED_GAME_BLOCK_BYTES = 24920;
// What a new game, a field start and a loaded save replace at once: the layout and the two words after it.
inline constexpr size_t KESH_SAVED_GAME_CARRIED_BYTES = sizeof(SavedGame::Carried);
extern unsigned char g_saved_game[KESH_SAVED_GAME_BLOCK_BYTES];

// The record the card and menu screens work on, and the one the field works on; both designate the record in
// `g_saved_game` once the field has bound them. The field unit's bindings define both.
extern SavedGameLayout *g_saved_game_ctx;
extern SavedGameLayout *g_field_game_state;

inline SavedGame &kesh_saved_game_block() { return *reinterpret_cast<SavedGame *>(g_saved_game); }
// The record at the start of the resident block.
inline SavedGameLayout &kesh_saved_game_record() { return kesh_saved_game_block().carried.layout; }

// Parts of the record that the screens name on their own: views into the one record, never copies.
inline FieldLandRecord (&g_saved_lands)[SavedGameLayout::kLands] = kesh_saved_game_record().lands;
inline uint32_t (&g_saved_ability_bits)[3] = kesh_saved_game_record().ability_bits;
inline uint32_t (&g_saved_technique_bits)[kFieldWeaponTypes] = kesh_saved_game_record().technique_bits;
inline uint32_t (&g_saved_encyclopedia_bits)[32] = kesh_saved_game_record().encyclopedia_bits;

// Points `g_field_game_state` and `g_saved_game_ctx` at the record in `g_saved_game`.
void field_bind_saved_game_context();
// Stores the field's entry (scene, map object, music, spawn point, sound bank, secondary music), the current
// land and the resident program's save compatibility tag into the saved game.
void field_store_entry_settings(int32_t scene, int32_t object, int32_t music, int32_t spawn, int32_t sound_bank,
                                int32_t secondary_music);
