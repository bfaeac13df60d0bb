// Stand-in for the field's runtime update until it is built: no room exit, trigger region or battle ever
// fires, and the field goes on.
#include "game/src/overlays/field/runtime/field_runtime.h"

void field_runtime_update() {}

// Until the runtime is built a walked-in marker starts nothing.
void field_start_interaction(int32_t, int32_t) {}
