// Stand-in for the field's text windows and panels in the field's set-up and frame until they are built: no
// text or panel ever opens, so each call does nothing and the field goes on. The pause screen does not open,
// the party icons are neither uploaded nor drawn, and there are no battle results to close.
#include "game/src/overlays/field/ui/field_menus.h"

void field_mark_entrance() {}
void field_reset_text_session() {}
void field_clear_actor_texts() {}
void field_save_retry_snapshot() {}
void field_update_pair_indicators(FieldRenderHalf *) {}
void field_update_actor_texts(FieldRenderHalf *) {}
void field_update_timed_panel(FieldRenderHalf *) {}
int32_t field_actor_text_pending() { return 0; }
void field_start_actor_text(int32_t, uint32_t) {}
void field_begin_text_session() {}
void field_upload_player_icons() {}
uint8_t *field_draw_player_icon(uint8_t *cursor, OT_TYPE *, int32_t, int32_t, int32_t, int32_t) { return cursor; }
void field_close_battle_results() {}
