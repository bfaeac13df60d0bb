// Fakes of the runtime's party hand-over, talk-window placement and text macros, for the script tests that
// do not run the runtime itself: each call goes to the fakes' call log.
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_script_services.h"

#include <cstdint>

using kesh::test::record_field_call;

void field_begin_party_script_control(int32_t mode) {
    record_field_call("field_begin_party_script_control", mode);
}

void field_end_party_script_control() {
    record_field_call("field_end_party_script_control");
}

void field_resolve_talk_window(int32_t *actor_id, int32_t *plane, int32_t *effect, int32_t *selector) {
    record_field_call("field_resolve_talk_window", *actor_id, *plane, *effect, *selector);
}

const uint8_t *field_set_text_macro(int32_t slot, const uint8_t *text, uint8_t character_limit) {
    record_field_call("field_set_text_macro", slot, reinterpret_cast<intptr_t>(text), character_limit);
    return reinterpret_cast<const uint8_t *>(kesh::test::g_script_service_answers.pointers["field_set_text_macro"]);
}
