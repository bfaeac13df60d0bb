#include "src/field/field_math.h"

// The host's cards are folders, never a PocketStation.
int32_t kesh_native_field_clock_card_type(int32_t) { return 0; }
