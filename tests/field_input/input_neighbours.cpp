// The neighbours of the field's pad handling that the test observes: the menu loop, the low-HP warning, the
// pause screen and the item drop menu record their calls; the scene's fade answers what the test sets.
#include "tests/field_input/input_neighbours.h"

#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/item_drop.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_session.h"
#include "tests/support/field_fakes.h"

namespace kesh::test {

int32_t g_scene_fading = 0;

}  // namespace kesh::test

using kesh::test::record_field_call;

void field_run_menu() { record_field_call("field_run_menu"); }
void field_play_low_hp_warning() { record_field_call("field_play_low_hp_warning"); }
void field_begin_text_session() { record_field_call("field_begin_text_session"); }
void field_draw_text_session(FieldRenderHalf *) { record_field_call("field_draw_text_session"); }
void field_restore_label_actor_parts() { record_field_call("field_restore_label_actor_parts"); }
void field_open_item_drop_menu() { record_field_call("field_open_item_drop_menu"); }
int32_t field_is_scene_fading() { return kesh::test::g_scene_fading; }
