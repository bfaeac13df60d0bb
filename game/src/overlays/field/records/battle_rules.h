#pragma once
// The battle rules that change combatants over time and pay out: the monster templates of a scene's battle
// resource with the monsters' levels and records, the equipment status flags of a party record, and the drop
// a defeated monster leaves. The resolution of actions and the set-up call these.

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

// The reward table: a marker and a count, then the rewards.
struct FieldRewardTable {
    uint8_t marker_bytes[2];
    uint8_t count_bytes[2];
};

// The base monster level of the battle, 0 to 99 (with `use_land_count`, from the placed lands).
int32_t field_compute_base_monster_level(int32_t use_land_count);
// Fills records 3, 4, … with the monsters of the trigger group; how many it filled.
int32_t field_build_group_monster_records(int32_t group);
// The party record's equipment status flags, from the member's equipment.
void field_rebuild_equipment_status_flags(FieldStatusRecord *record);
// The pickup kind a defeated monster leaves (31 to 34), or -1 for none.
int32_t field_roll_defeat_drop(FieldStatusRecord *record);
// Counts a revival on the side of the key's record while a battle runs.
void field_count_revived_record(int32_t key);
