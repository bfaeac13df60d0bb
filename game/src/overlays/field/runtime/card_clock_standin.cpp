// Stand-in for the card clock until it is built: no reading is taken, so the clock stays invalid and the
// field goes on.
#include "game/src/overlays/field/runtime/card_clock.h"

void field_capture_card_clock() {}
