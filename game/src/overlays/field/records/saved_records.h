#pragma once
// What the field's records do with the saved game for the runtime: the menu slots' classes (the encyclopedia's
// entries and the lands' distances: lands.h).

#include "game/src/overlays/field/records/lands.h"

#include <cstdint>

// Sorts the menu slots of group `group` into their classes.
void field_classify_menu_slots(int32_t group);
