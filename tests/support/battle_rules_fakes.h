#pragma once
// Fakes of the battle rules that are not built (monster templates and records, equipment status flags,
// defeat drops, the count of revivals), for the tests of the battle's context and actions: they record their calls in the field
// fakes' call log and answer what the test set.

#include "game/src/overlays/field/records/battle_context.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kesh::test {

struct BattleRulesFakes {
    int32_t base_level = 0;                      // field_compute_base_monster_level
    std::vector<FieldStatusRecord> monsters;     // field_build_group_monster_records copies them to records 3..
    std::map<int32_t, uint16_t> status_flags;    // field_rebuild_equipment_status_flags, by record key
    int32_t drop = -1;                           // field_roll_defeat_drop
};

extern BattleRulesFakes g_battle_rules_fakes;

// A monster's record as the templates would build it: the key, its object state, kind 5, 0x40's side.
FieldStatusRecord monster_record(int32_t key, FieldObjectState *state);

}  // namespace kesh::test
