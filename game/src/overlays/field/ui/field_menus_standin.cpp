// Stand-in for the field's text windows and panels in the field's set-up and frame until they are built: no
// text or panel ever opens, so each call does nothing and the field goes on. The pause screen does not open.
#include "game/src/overlays/field/ui/field_menus.h"

void field_reset_text_session() {}
void field_clear_actor_texts() {}
void field_update_pair_indicators(FieldRenderHalf *) {}
void field_update_actor_texts(FieldRenderHalf *) {}
void field_update_timed_panel(FieldRenderHalf *) {}
int32_t field_actor_text_pending() { return 0; }
void field_start_actor_text(int32_t, uint32_t) {}
void field_begin_text_session() {}
