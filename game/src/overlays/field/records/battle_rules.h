#pragma once
// The battle rules that change combatants over time and pay out: the per-frame status tick with the
// equipment status flags of a party record, the monster templates of a scene's battle resource with the
// monsters' levels and records, and the drop a defeated monster leaves with the rewards its pickups give.

#include "src/core/little_endian.h"

#include <cstddef>
#include <cstdint>

struct FieldStatusRecord;

// A base value and its growth per level.
struct FieldGrowthPair {
    uint8_t base;
    uint8_t growth;
};

struct FieldActorDrop {
    uint8_t handler;  // 0 to 3 a drop handler, else nothing
    uint8_t value;
};

// A monster template, read in place from the scene's battle resource. The disc places it anywhere in the
// resource, so its wider fields are read byte-wise.
struct FieldActorTemplate {
    static constexpr uint8_t kDefeatKeepsObjectBit = 0x01;  // a defeat sets bit 9 of the object's flags
    static constexpr uint8_t kNoLabelBit = 0x02;
    static constexpr uint8_t kLevelByLandsBit = 0x04;
    static constexpr uint8_t kBossBit = 0x80;
    static constexpr size_t kActionBytes = 8;

    uint8_t pad0[21];
    uint8_t raise_mask;  // elements whose land level raises the level
    uint8_t lower_mask;
    uint8_t pad17;
    uint8_t id;
    uint8_t evasion;
    uint8_t race;
    uint8_t counter_reset;
    uint8_t hp_base_bytes[2];
    uint8_t hp_growth_bytes[2];  // 0xFFFF: stepped growth
    uint8_t power_base_bytes[2];
    uint8_t power_growth_bytes[2];  // sixteenths a level
    FieldGrowthPair equipment_stats[4];
    FieldGrowthPair stats[8];
    uint8_t immunity_flags;
    uint8_t weak_elements;
    uint8_t resist_elements;
    uint8_t flags;
    FieldActorDrop drops[8];
    uint8_t action_count_bytes[4];
    // Then `action_count` action descriptors of 8 bytes, by action slot.

    uint16_t hp_base() const { return kesh::le::read_u16(hp_base_bytes); }
    uint16_t hp_growth() const { return kesh::le::read_u16(hp_growth_bytes); }
    uint16_t power_base() const { return kesh::le::read_u16(power_base_bytes); }
    uint16_t power_growth() const { return kesh::le::read_u16(power_growth_bytes); }
    uint32_t action_count() const { return kesh::le::read_u32(action_count_bytes); }
    // The bytes of action descriptor `slot`, which the caller bounds by the data the template lies in.
    const uint8_t *action_bytes(uint32_t slot) const {
        return reinterpret_cast<const uint8_t *>(this) + sizeof(FieldActorTemplate) + kActionBytes * slot;
    }
};

static_assert(offsetof(FieldActorTemplate, raise_mask) == 21 && offsetof(FieldActorTemplate, id) == 24 &&
              offsetof(FieldActorTemplate, hp_base_bytes) == 28 && offsetof(FieldActorTemplate, equipment_stats) == 36 &&
              offsetof(FieldActorTemplate, stats) == 44 && offsetof(FieldActorTemplate, immunity_flags) == 60 &&
              offsetof(FieldActorTemplate, flags) == 63 && offsetof(FieldActorTemplate, drops) == 64 &&
              offsetof(FieldActorTemplate, action_count_bytes) == 80 && sizeof(FieldActorTemplate) == 84 &&
              alignof(FieldActorTemplate) == 1);

// The template table: a u32 count, then as many u32 byte offsets from the table's start.
struct FieldActorTemplateTable {
    uint8_t count_bytes[4];

    uint32_t count() const { return kesh::le::read_u32(count_bytes); }
    const uint8_t *bytes() const { return count_bytes; }
};

// The reward table: a marker and a count, then `count` rewards of 68 bytes: a key (s32) and the item record
// a pickup of that key gives.
struct FieldRewardTable {
    static constexpr size_t kEntryBytes = 68;
    static constexpr size_t kItemAt = 4;  // of an entry

    uint8_t marker_bytes[2];
    uint8_t count_bytes[2];

    uint16_t count() const { return kesh::le::read_u16(count_bytes); }
    const uint8_t *bytes() const { return marker_bytes; }
};

// What a picked-up pickup gives (field_grant_reward's kinds); kinds 0 to 3 are also the object's four
// reward counters.
enum FieldRewardKind : int32_t {
    FIELD_REWARD_EXPERIENCE_LARGE = 0,
    FIELD_REWARD_EXPERIENCE_SMALL = 1,
    FIELD_REWARD_MONEY_LARGE = 2,
    FIELD_REWARD_MONEY_SMALL = 3,
    FIELD_REWARD_ITEM = 4,
    FIELD_REWARD_RESTORE_QUARTER = 5,
    FIELD_REWARD_RESTORE_HALF = 6,
};

// The pickups a defeated monster leaves, as the drop handlers answer them.
enum FieldPickupKind : int32_t {
    FIELD_PICKUP_NONE = -1,
    FIELD_PICKUP_EXPERIENCE_OR_CURRENCY = 31,
    FIELD_PICKUP_ITEM = 32,
    FIELD_PICKUP_RESTORE_QUARTER = 33,
    FIELD_PICKUP_RESTORE_HALF = 34,
};

// A drop handler: (handler index, the drop's value, the defeated monster's record) → its pickup kind. The
// field image's table of the four, by a drop's handler byte; the number of drop slots in play by level ÷ 16;
// the base monster level of each land rank; the equipment status flags of each item effect index.
using FieldDropHandler = int32_t (*)(int32_t handler, int32_t value, FieldStatusRecord *record);
inline constexpr int kFieldDropHandlers = 4;
extern FieldDropHandler g_field_drop_handlers[kFieldDropHandlers];
extern uint8_t g_field_drop_slots_by_level[8];
extern uint8_t g_field_monster_level_by_rank[64];
extern uint16_t g_field_equipment_status_flags[32];

// The battle's script variables that set the monsters' levels (owner 0).
inline constexpr uint32_t FIELD_BATTLE_VAR_DIFFICULTY = 0x2938;      // 0 normal, 1 and 2 harder
inline constexpr uint32_t FIELD_BATTLE_VAR_LEVEL_BY_LANDS = 0x52F0;  // bit 7: levels follow the placed lands
inline constexpr uint32_t FIELD_BATTLE_VAR_LEVEL_MIN = 0x52E0;
inline constexpr uint32_t FIELD_BATTLE_VAR_LEVEL_MAX = 0x52E8;
inline constexpr uint32_t FIELD_BATTLE_VAR_FORCED_LEVEL = 0x2F78;    // 0: none
inline constexpr uint32_t FIELD_BATTLE_VAR_MONSTERS_ONE_HP = 0x0FFE;  // debugging
// More monsters in a trigger group than the records hold; a reward kind no pickup has.
inline constexpr int32_t FIELD_BATTLE_DIAG_GROUP_OVERFLOW = 106;
inline constexpr int32_t FIELD_BATTLE_DIAG_PAIRS = 111;
inline constexpr int32_t FIELD_BATTLE_DIAG_REWARD_KIND = 300;

// The party record's equipment status flags, from the member's equipment.
void field_rebuild_equipment_status_flags(FieldStatusRecord *record);
// One more standing on the side of the key's record, while the battle runs (a combatant got back up).
void field_count_revived_record(int32_t key);

// The first template of the table whose id is the low byte of `id`, with its index when `index` is given;
// null (with a diagnostic) when none, or when the table has none that lies in the scene's data.
const FieldActorTemplate *field_find_actor_template(const FieldActorTemplateTable *table, int32_t id,
                                                    int32_t *index = nullptr);
// The base monster level of the battle, 0 to 99 (with `use_land_count`, from the placed lands).
int32_t field_compute_base_monster_level(int32_t use_land_count);
// The template's monster level, 1 to 99, from the battle's element levels and base level.
int32_t field_compute_monster_level(const FieldActorTemplate *monster);
// Fills records 3, 4, … with the monsters of the trigger group; how many it filled.
int32_t field_build_group_monster_records(int32_t group);

// The pickup kind a defeated monster leaves (31 to 34), or -1 for none.
int32_t field_roll_defeat_drop(FieldStatusRecord *record);
// The four drop handlers.
int32_t field_drop_pickups(int32_t handler, int32_t value, FieldStatusRecord *record);
int32_t field_drop_restore(int32_t handler, int32_t value, FieldStatusRecord *record);
int32_t field_drop_counter(int32_t handler, int32_t value, FieldStatusRecord *record);
int32_t field_drop_template_item(int32_t handler, int32_t value, FieldStatusRecord *record);
// Grants one pickup's reward of `kind` (FieldRewardKind) to the party member `recipient`, from the actor
// `giver` that left it.
void field_grant_reward(int32_t recipient, int32_t giver, int32_t kind);
