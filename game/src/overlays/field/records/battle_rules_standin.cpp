// Stand-in for the battle rules that change combatants over time and pay out, until they are built: the
// base monster level is 0, a party record gets no equipment status flags (no item lends a battle effect),
// a defeated monster drops nothing, a revival is counted on neither side, and building a group's monster
// records names itself and stops the field.
#include "game/src/overlays/field/records/battle_rules.h"

#include "src/field/field_run.h"

int32_t field_compute_base_monster_level(int32_t) { return 0; }

int32_t field_build_group_monster_records(int32_t) {
    kesh_native_field_fail(
        "The monster templates (field_build_group_monster_records) aren't built yet, so the field stops here.");
}

void field_rebuild_equipment_status_flags(FieldStatusRecord *) {}

int32_t field_roll_defeat_drop(FieldStatusRecord *) { return -1; }

void field_count_revived_record(int32_t) {}
