// Stand-in for the item drop menu until it is built: the drop button opens nothing.
#include "game/src/overlays/field/ui/item_drop.h"

void field_open_item_drop_menu() {}
