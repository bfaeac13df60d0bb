// The status visuals' fake, an object of its own in the kit: a program that links the real visuals before the
// kit gets them, any other this record of the call.
#include "game/src/overlays/field/actors/status_visuals.h"
#include "tests/support/field_fakes.h"

void field_update_object_effects(int32_t object_index) { kesh::test::record_field_call("field_update_object_effects", object_index); }
