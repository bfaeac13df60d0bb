// Stand-in for taking a dropped item back until the item menus are built: the item stays where it lies.
#include "game/src/overlays/field/ui/field_menus.h"

void field_pick_up_item_actor(int32_t) {}
