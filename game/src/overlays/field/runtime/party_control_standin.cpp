// Stand-in for the field runtime's party hand-over, talk-window placement and text macros until the runtime
// is built: each call names itself and stops the field.
#include "game/src/overlays/field/scripts/runtime_calls.h"

#include "src/field/field_run.h"

void field_begin_party_script_control(int32_t) {
    kesh_native_field_fail(
        "The field runtime (field_begin_party_script_control) isn't built yet, so the field stops here.");
}

void field_end_party_script_control() {
    kesh_native_field_fail(
        "The field runtime (field_end_party_script_control) isn't built yet, so the field stops here.");
}

void field_resolve_talk_window(int32_t *, int32_t *, int32_t *, int32_t *) {
    kesh_native_field_fail("The field runtime (field_resolve_talk_window) isn't built yet, so the field stops here.");
}

const uint8_t *field_set_text_macro(int32_t, const uint8_t *, uint8_t) {
    kesh_native_field_fail("The field runtime (field_set_text_macro) isn't built yet, so the field stops here.");
}
