#pragma once
// The field's services that the host core calls.

#include <cstdint>

// Installs (or clears with null) the function called at the start of every field frame.
void kesh_native_field_set_frame_hook(void (*hook)());

// Runs the field's entry under the field's checkpoint and stores the next game state in `*next_state`:
// 0 normally, 1 on quit, -1 on error, -2 after kesh_native_field_fail, or the status of a game stop.
int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state);
// Stops the field: says "FIELD stopped: " and the reason, and unwinds to the field's checkpoint; with no
// field running it ends the program with exit status 3.
[[noreturn]] void kesh_native_field_fail(const char *reason);
