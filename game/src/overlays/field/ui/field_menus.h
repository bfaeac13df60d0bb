#pragma once
// What the field's set-up and frame driver call of the records, text windows, menus and modal screens.

#include <cstdint>

#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "psrt/gpu_types.h"

struct FieldRenderHalf;

// Field-entry set-up.
void field_rebuild_party_actions(int refresh_only);
// Non-zero while an actor's speech text waits to be shown.
int32_t field_actor_text_pending();
// Shows a text over an object: an action's or technique's name (`text` names it), or with bit 31 an
// instrument's name for the object in bits 16-23.
void field_start_actor_text(int32_t object_index, uint32_t text);
// Reads disc resource `resource` as party script page `page` (1 the partner's, 2 the third member's).
void field_load_party_script_page(int32_t page, int32_t resource);
// A portrait's palette for a partner of kind 0, and a golem's palette for the third member's portrait.
void field_copy_portrait_palette(uint8_t *portrait, int32_t alt_appearance);
void field_copy_golem_portrait_palette(uint8_t *portrait, int32_t palette);
void field_mark_entrance();
void field_reset_text_session();
void field_clear_actor_texts();

// What a scene change leaves with the records and menus besides the field entry stored into the saved game
// (records/saved_game.h) and the item drop menu closed (ui/shared_text.h): the golems' palettes and the
// retry snapshot.
void field_upload_golem_palettes();
void field_save_retry_snapshot();

// Per-frame menus, texts and panels (the input: ui/field_input.h).
void field_update_ring_menu(FieldRenderHalf *render);
void field_update_pair_indicators(FieldRenderHalf *render);
// Indicator slot 0 (the pair of two members) or 1..3 (the pairs of three), advancing its counter.
void field_draw_pair_indicator(int32_t slot, FieldRenderHalf *render);
void field_update_actor_texts(FieldRenderHalf *render);
void field_update_modal(FieldRenderHalf *render);
void field_modal_frame_stub(FieldRenderHalf *render);
void field_update_timed_panel(FieldRenderHalf *render);
// Takes a dropped item back into the party's stock and removes its actor.
void field_pick_up_item_actor(int32_t actor_index);

// The pause screen with its actor labels.
void field_begin_text_session();
// The party's icons: uploaded for the prompt and the duel panels, and one drawn (member 0, 1 or 2; mirrored
// with `flip`), with its shadow.
void field_upload_player_icons();
uint8_t *field_draw_player_icon(uint8_t *cursor, OT_TYPE *ot, int32_t player, int32_t x, int32_t y, int32_t flip);
// Closes the battle results (and with them the duel result).
void field_close_battle_results();
