// Stand-in for the field battle's entry until it is built: a battle group starts no battle, so a region that
// would start one passes and the field goes on.
#include "game/src/overlays/field/actors/battle_entry.h"

void field_battle_start(int32_t) {}
int32_t field_group_has_boss(int32_t) { return 0; }
void field_tick_battle_status() {}
