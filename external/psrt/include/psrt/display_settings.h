#pragma once
// The display settings as the settings menu reads and writes them: the presentation's scaling filter,
// the internal resolution and fullscreen. Main thread only.

// 0 sharp, 1 integer, 2 smooth, 3 xBR.
int kesh_native_display_filter();
// The requested internal resolution: 0 for 1x, 1 for 2x, 2 for 4x.
int kesh_native_display_resolution();
bool kesh_native_display_fullscreen();
// Whether a requested internal resolution has not been applied yet.
bool kesh_native_display_pending();
// Why the last internal-resolution change failed; empty when it worked, never null.
const char *kesh_native_display_error();
// Stores a filter of 0 to 3, requests a resolution of 0 to 2 (other values leave each as it is) and
// switches fullscreen on or off.
void kesh_native_display_set(int filter, int resolution, bool fullscreen);
