#pragma once
// Wide-screen fields: the user's switch, and the screens' per-frame decision whether a frame is wide.

// The switch, 0 or 1.
int kesh_native_widescreen_enabled();
// Stores the switch as 1 for any non-zero value, else 0, and returns it.
int kesh_native_widescreen_set_enabled(int enabled);
