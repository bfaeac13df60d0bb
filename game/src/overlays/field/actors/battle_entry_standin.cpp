// Stand-in for the field battle's entry until it is built: a battle group starts no battle, so a region that
// would start one passes and the field goes on; a member that gets up without healing keeps the hit points
// its revival gave it.
#include "game/src/overlays/field/actors/battle_entry.h"

void field_battle_start(int32_t) {}
void field_get_up_without_healing(FieldObjectState *) {}
