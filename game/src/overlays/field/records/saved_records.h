#pragma once
// What the field's records do with the saved game for the runtime: the encyclopedia's entries, the lands'
// distances and the menu slots' classes.

#include <cstdint>

// Unlocks encyclopedia entry `entry` (1-1023).
void field_unlock_encyclopedia_entry(int32_t entry);
// The distance of land `land` from the home land.
int32_t field_get_land_distance(int32_t land);
// Sorts the menu slots of group `group` into their classes.
void field_classify_menu_slots(int32_t group);
