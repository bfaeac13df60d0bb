/*
 * Supplies a hook that answers 0 whatever its argument.
 */
#include "src/core/overlay_hooks.h"

int32_t kesh_native_niki_card_type(int32_t) { return 0; }
