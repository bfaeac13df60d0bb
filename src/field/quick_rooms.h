#pragma once
// The quick room change: with the quick room changes switch on, a walk from one room into the next cuts the
// exit fade to a frame or two and, when the presentation can hold the last picture, cross-fades the old room
// into the new one. The field's room change asks it at the exit, during the exit fade, when the new scene has
// loaded and when the new room sets its entry fade.

#include <cstdint>

// The hero walked into a room exit.
void kesh_quick_rooms_walked_in();
// The scene goes on (a text, an interaction or a script took over): no room change follows.
void kesh_quick_rooms_not_a_room_change();
// The frames the exit fade takes instead of `frames`.
int32_t kesh_quick_rooms_exit_fade(int32_t frames);
// The exit fade's timer to keep, given the timer after this frame's count.
int32_t kesh_quick_rooms_exit_countdown(int32_t timer);
// Non-zero when the room is left at once, without waiting for the fade.
int32_t kesh_quick_rooms_leave_now();
// The new scene has loaded.
void kesh_quick_rooms_scene_loaded();
// The frames the new room's entry fade to (red, green, blue) takes instead of `frames`.
int32_t kesh_quick_rooms_entry_fade(int32_t red, int32_t green, int32_t blue, int32_t frames);
