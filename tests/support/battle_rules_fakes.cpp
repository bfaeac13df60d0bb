// Fakes of the battle rules not built, in place of their stand-ins.
#include "tests/support/battle_rules_fakes.h"

#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "tests/support/field_fakes.h"

#include <algorithm>

namespace kesh::test {

// The one instance that all the fakes below read. Its values stay as a test left them, so a test
// that needs the defaults has to put them back.
BattleRulesFakes g_battle_rules_fakes;

// Starts from a zeroed record, so whatever is not set here stays zero. The state pointer is stored
// as given, so the object must outlive the record.
FieldStatusRecord monster_record(int32_t key, FieldObjectState *state) {
    FieldStatusRecord record{};
    record.side = FieldStatusRecord::kSideMonster;
    record.meta.set_id(static_cast<uint32_t>(key));
    record.meta.set_active(true);
    record.meta.set_kind(FieldStatusRecordMeta::kKindMonster);
    record.counter = record.counter_reset = 5;
    record.state = state;
    std::fill(std::begin(record.stats), std::end(record.stats), uint8_t{10});
    std::fill(std::begin(record.base_stats), std::end(record.base_stats), uint8_t{10});
    return record;
}

}  // namespace kesh::test

using kesh::test::g_battle_rules_fakes;
using kesh::test::record_field_call;

int32_t field_compute_base_monster_level(int32_t use_land_count) {
    record_field_call("field_compute_base_monster_level", use_land_count);
    return g_battle_rules_fakes.base_level;
}

// g_field_battle must be set before this runs. Monsters beyond the room after kFirstMonsterRecord
// are dropped, and the result is the number copied, not the number the test gave. Slots past that
// count keep their earlier contents.
int32_t field_build_group_monster_records(int32_t group) {
    record_field_call("field_build_group_monster_records", group);
    const auto &monsters = g_battle_rules_fakes.monsters;
    const size_t count = std::min<size_t>(monsters.size(), FieldBattleContext::kRecords - FieldBattleContext::kFirstMonsterRecord);
    std::copy_n(monsters.begin(), count, g_field_battle->records + FieldBattleContext::kFirstMonsterRecord);
    return static_cast<int32_t>(count);
}

// The flags are replaced, not merged, so a record whose key has no entry in the map ends with 0.
void field_rebuild_equipment_status_flags(FieldStatusRecord *record) {
    const auto key = static_cast<int32_t>(record->meta.id());
    record_field_call("field_rebuild_equipment_status_flags", key);
    const auto found = g_battle_rules_fakes.status_flags.find(key);
    record->status_flags = found != g_battle_rules_fakes.status_flags.end() ? found->second : 0;
}

// A null record is logged as -1. The answer is the same for every record.
int32_t field_roll_defeat_drop(FieldStatusRecord *record) {
    record_field_call("field_roll_defeat_drop", record != nullptr ? static_cast<int32_t>(record->meta.id()) : -1);
    return g_battle_rules_fakes.drop;
}

void field_count_revived_record(int32_t key) { record_field_call("field_count_revived_record", key); }
