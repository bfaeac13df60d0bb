#pragma once
// The field's run: its display set-up and its frame loop, one iteration per displayed field frame, until the
// field asks for another game state.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/render/render_context.h"
#include "psrt/gpu_types.h"

// One of the two frame halves the field draws into alternately; both lie at console 0x80120A60, one after
// the other.
struct FieldRenderHalf {
    static constexpr int kOrderingTableEntries = kFieldOrderingTableEntries;
    static constexpr size_t kPrimitiveArenaBytes = 15360;

    OT_TYPE ordering_table[kOrderingTableEntries];  // cleared in reverse: the last entry is the head
    DISPENV disp_env;
    DRAWENV draw_env;
    RECT display_rect;
    uint8_t *primitive_cursor;  // where the next primitive goes
    uint8_t primitive_arena[kPrimitiveArenaBytes];
    DR_TPAGE draw_mode;
};
static_assert(sizeof(FieldRenderHalf) == 81384);
// The field's drawing code sees a half through its leading members.
static_assert(offsetof(FieldRenderHalf, disp_env) == offsetof(FieldRenderContext, disp_env) &&
              offsetof(FieldRenderHalf, draw_env) == offsetof(FieldRenderContext, draw_env) &&
              offsetof(FieldRenderHalf, display_rect) == offsetof(FieldRenderContext, display_rect) &&
              offsetof(FieldRenderHalf, primitive_cursor) == offsetof(FieldRenderContext, packet_cursor));

// The field asks to leave with a game state (1 world map, 2 title, 4 return to title); 0 while it stays.
extern int32_t g_pending_game_state;
// Non-zero while a scene change is pending; frames built meanwhile are not drawn.
extern int32_t g_field_scene_request_pending;
// The half whose frame is being built, and the start of its primitive area.
extern FieldRenderHalf *g_field_current_render_half;
extern uint8_t *g_field_primitive_cursor;
// Handed to the field's draw functions.
extern int32_t g_field_draw_count;
// The debug text renderer's cursor and palette base.
extern int32_t g_text_cursor_x;
extern int32_t g_text_cursor_y;
extern int32_t g_text_clut_base;

// Runs the field scene that the entry parameters name; the next game state.
int32_t run_field_scene();
// Display and field set-up, once per field entry.
void field_init_display(FieldRenderHalf *render_buffers);
// One iteration per field frame until g_pending_game_state is non-zero.
void field_run_frame_loop(FieldRenderHalf *render_buffers);
// Presents half `half` (0 or 1) of the frame: its table drawn, its display put, the native frame ended.
void kesh_native_field_show_frame(FieldRenderHalf *render, int32_t half);
// The debug text renderer's set-up (nothing in the game's own flow calls it).
void field_init_text_renderer(FieldRenderHalf *render_buffers);
