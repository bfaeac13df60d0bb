// The only definitions of these functions in the menus' test programs, which link neither the field's
// stand-ins nor the owners.
#include "tests/field_menus/menu_fakes.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "tests/support/field_fakes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace menu_test {
// What the answering fakes below return. A test sets a field before running a frame, as the duel
// test does with reload_reading to hold a finished result open.
MenuFakeAnswers g_answers;
}  // namespace menu_test

using kesh::test::record_field_call;
using menu_test::g_answers;

void field_begin_text_session() { record_field_call("field_begin_text_session"); }
void field_upload_player_icons() { record_field_call("field_upload_player_icons"); }
// Records the player, position and flip but draws nothing. The cursor comes back unmoved, so the
// icon takes no packet space and the quads a test counts are those of the panels themselves.
uint8_t *field_draw_player_icon(uint8_t *cursor, OT_TYPE *, int32_t player, int32_t x, int32_t y, int32_t flip) {
    record_field_call("field_draw_player_icon", player, x, y, flip);
    return cursor;
}
void field_close_battle_results() { record_field_call("field_close_battle_results"); }
int32_t field_party_reload_reading() { return g_answers.reload_reading; }
int32_t field_get_ring_result() { return g_answers.ring_result; }
int32_t field_get_ring_cursor_entry() { return g_answers.ring_cursor; }
void field_upload_golem_palettes() { record_field_call("field_upload_golem_palettes"); }
void field_reset_input_repeat() { record_field_call("field_reset_input_repeat"); }
// Always answers 0 after recording its three arguments, so callers see the same result whatever
// slot they ask for.
int32_t field_activate_actor_resource_slot(int32_t source, int32_t variant, int32_t member_minus_one) {
    record_field_call("field_activate_actor_resource_slot", source, variant, member_minus_one);
    return 0;
}
void field_release_actor_resource_slot(int32_t member_minus_one) {
    record_field_call("field_release_actor_resource_slot", member_minus_one);
}

// Writes plain decimal digits and ignores the third argument. The result points at the last
// character written, not at the terminator: 123 puts three digits at text and returns text + 2.
// The buffer needs room for the digits and the terminator, at most 16 bytes.
uint8_t *field_format_number(uint8_t *text, int32_t number, int32_t) {
    const int written = std::snprintf(reinterpret_cast<char *>(text), 16, "%d", number);
    return text + written - 1;
}
