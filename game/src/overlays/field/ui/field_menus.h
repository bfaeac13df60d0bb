#pragma once
// What the field's set-up and frame driver call of the records, text windows, menus and modal screens.

struct FieldRenderHalf;

// Field-entry set-up.
void field_rebuild_party_actions(int refresh_only);
void field_mark_entrance();
void field_reset_text_session();
void field_clear_actor_texts();
void field_reset_input_repeat();
void field_load_menu_frame_image();

// Per-frame input, menus, texts and panels.
void field_update_input_repeat();
void field_process_input(FieldRenderHalf *render);
void field_update_ring_menu(FieldRenderHalf *render);
void field_update_pair_indicators(FieldRenderHalf *render);
void field_update_actor_texts(FieldRenderHalf *render);
void field_update_modal(FieldRenderHalf *render);
void field_modal_frame_stub(FieldRenderHalf *render);
void field_update_timed_panel(FieldRenderHalf *render);
void field_update_item_menu(FieldRenderHalf *render);
