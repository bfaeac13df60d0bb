#pragma once
// What the field's records do with the saved game for the runtime: the menu slots' classes (slot_groups.h),
// the encyclopedia's entries and the lands' distances (lands.h).

#include "game/src/overlays/field/records/lands.h"
#include "game/src/overlays/field/records/slot_groups.h"
