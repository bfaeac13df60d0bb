#pragma once
// The quick room change: the field's services that tell it whether the scene change ahead is a room change.

// The scene goes on (a text, an interaction or a script took over): no room change follows.
void kesh_quick_rooms_not_a_room_change();
// The hero walked into a marker.
void kesh_quick_rooms_walked_in();
