// Stand-in for the records' menu slot classes until they are built: nothing is sorted, so the field goes on.
#include "game/src/overlays/field/records/saved_records.h"

void field_classify_menu_slots(int32_t) {}
