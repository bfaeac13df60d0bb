#pragma once
// The field's services that the host core calls.

// Installs (or clears with null) the function called at the start of every field frame.
void kesh_native_field_set_frame_hook(void (*hook)());
