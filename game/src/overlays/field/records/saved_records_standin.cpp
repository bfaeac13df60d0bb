// Stand-in for the records' saved-game services until they are built: nothing is unlocked or sorted and
// every land lies at distance 0, so the field goes on.
#include "game/src/overlays/field/records/saved_records.h"

void field_unlock_encyclopedia_entry(int32_t) {}
int32_t field_get_land_distance(int32_t) { return 0; }
void field_classify_menu_slots(int32_t) {}
