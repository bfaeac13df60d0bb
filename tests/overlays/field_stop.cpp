/*
 * Records why the field stopped, then unwinds without returning to the caller.
 */
#include "src/field/field_run.h"
#include "tests/overlays/stops.h"

void kesh_native_field_fail(const char *reason) {
    overlay_test::g_stop.kind = overlay_test::Stop::kField;
    overlay_test::g_stop.reason = reason;
    overlay_test::unwind();
}
