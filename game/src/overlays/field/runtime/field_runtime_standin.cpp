// Stand-in for the field's runtime update until it is built: no room exit, trigger region or battle ever
// fires, and the field goes on.
#include "game/src/overlays/field/runtime/field_runtime.h"

void field_runtime_update() {}

// Until the runtime is built a walked-in marker starts nothing.
void field_start_interaction(int32_t, int32_t) {}

// Until the runtime is built a scene actor's record has nothing to run.
int32_t field_update_actor_record(int32_t) { return 0; }
