// Link-time fakes of the field runtime's layout installs and interaction start for the tests of the field's
// libraries that call them: each records its call; a layout record stays as the scene file has it, and every
// interaction starts. An object of its own, so that a program taking the script fakes' variables can still
// link the real runtime's other parts.
#include "game/src/overlays/field/runtime/actor_actions.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "tests/support/field_fakes.h"

void field_install_actor_action(FieldLayoutRecord *, int32_t record_index) {
    kesh::test::record_field_call("field_install_actor_action", record_index);
}

int32_t field_start_interaction(int32_t actor_id, int32_t script) {
    kesh::test::record_field_call("field_start_interaction", actor_id, script);
    return -1;
}
