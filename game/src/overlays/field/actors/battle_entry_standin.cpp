// Stand-in for the field battle's entry until it is built: a battle group starts no battle, so a region that
// would start one passes and the field goes on.
#include "game/src/overlays/field/actors/battle_entry.h"

void field_battle_start(int32_t) {}
