#pragma once
// The field overlay's two orchestrating operations: the set-up that resets every field subsystem when the
// field is entered, and the per-frame driver that runs the field's logic and builds the frame's primitives
// in a fixed order. Also the draw-state reset and a debug load bar.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>

struct FieldRenderHalf;

// Field state words the set-up and the driver reset or read that no other module declares yet.
extern uint8_t *g_field_cd_buffer;   // the field's disc buffer, console 0x80140000
extern uint8_t *g_field_actor_heap;  // the actor heap, console 0x80158000
extern FieldRenderHalf *g_field_render_context;  // the first frame half
extern int32_t g_field_scene_mode_bit;
extern int32_t g_field_actor_text_count;
extern int32_t g_field_ring_menu_state;
extern int32_t g_field_gover_load_countdown;
extern int32_t g_field_return_to_title_prompt_delay;
extern int32_t g_field_hide_actor_panels;
extern int32_t g_field_actions_limited;
extern int32_t g_field_niki_state;  // the partner exchange: 1 a partner taken, 0 items given back, 2 abandoned
// The partner save the exchange took items from: its identity, card slot and path; the items taken.
extern int32_t g_field_niki_partner_game_id;
extern int32_t g_field_niki_partner_save_id;
extern int32_t g_field_niki_card_slot;
extern char g_field_niki_save_path[64];
extern FieldItemRecord g_field_shared_items[4];
extern int32_t g_field_addhero_cancel_result;  // 3 when the player left the guest-hero screen
extern int32_t g_field_gosub_state;
extern int32_t g_field_preserve_entry_music;  // 1: a field entry keeps the land's song playing
extern int32_t g_field_camera_offset_x;
extern int32_t g_field_camera_offset_y;
extern int32_t g_field_camera_offset_z;
extern FieldRenderHalf *g_field_render_half;  // the half whose frame is being built
extern int32_t g_field_pickup_sound_played;
extern uint32_t g_field_action_context;  // only its low byte survives a frame's start

// Resets every field subsystem for a field entry; `render_context` is the first frame half.
void field_initialize_subsystems(FieldRenderHalf *render_context);
// Runs the field's logic of one frame and builds its primitives into `render_half`; `alternate` is the
// half's number, 0 or 1. A scene change requested by the frame's runtime ends the frame's commands there.
void field_build_frame_commands(FieldRenderHalf *render_half, int32_t alternate);
// The camera offsets back to 0, the effect pool and the global colour scale reset.
void field_reset_draw_state();
// A debug meter: a line from (0, 16) to (load ÷ 4, 16) at ordering-table entry 0 of the half.
void field_draw_load_bar(FieldRenderHalf *render, int32_t load);
