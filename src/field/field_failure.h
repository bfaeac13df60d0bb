#pragma once
// Where a field failure goes: the active field run installs its unwind here, so that the code that raises
// a failure (the card screens, the map decoder, the disc hooks) needs none of the run itself.

// Installs (or clears with null) the function that unwinds the active field run after a failure.
void kesh_native_field_set_failure_unwind(void (*unwind)());
