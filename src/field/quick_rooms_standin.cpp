// Stand-in for the quick room change until it is built: rooms always change the long way, so there is no
// noted change or crossfade hold to drop and the field goes on.
#include "src/field/quick_rooms.h"

void kesh_quick_rooms_not_a_room_change() {}
void kesh_quick_rooms_walked_in() {}
