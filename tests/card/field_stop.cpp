// The field's stop for the card layer's own tests, which run without the field: it throws what it was told.
#include "src/field/field_run.h"
#include "tests/card/fake_neighbours.h"

void kesh_native_field_fail(const char *reason) { throw card_test::FieldStop{reason}; }
