// The status visuals' fake, in place of the real visuals: the call is recorded.
#include "game/src/overlays/field/actors/status_visuals.h"
#include "tests/support/field_fakes.h"

void field_update_object_effects(int32_t object_index) { kesh::test::record_field_call("field_update_object_effects", object_index); }
