// Stand-in for the script runtime's event runner until it is built: starting an event says so and stops the
// field.
#include "game/src/overlays/field/scripts/actor_events.h"

#include "src/field/field_run.h"

int32_t field_run_actor_event(int32_t, int32_t, int32_t) {
    kesh_native_field_fail("The script runtime (field_run_actor_event) isn't built yet, so the field stops here.");
}
