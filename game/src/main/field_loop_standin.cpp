// Stand-in for the field's run until its frame loop is built: entering it says so and stops the game with
// the error status.
#include "game/src/main/field_loop.h"

#include "src/core/overlay.h"

int32_t run_field_scene() { kesh_overlay_fail("The field's frame loop (run_field_scene) isn't built yet, so the game stops here."); }
