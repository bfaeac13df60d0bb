#pragma once
// The golem editor, a screen the field runs to its end: the saved logic blocks laid onto one golem's grid.
// The grid, the shapes and the placing rules are the saved game's (golem_blocks.h); the editor keeps the list,
// the block being moved and the hand cursor, and draws the screen from its image's panels, glyphs and texts.

#include <cstdint>

#include "game/src/overlays/golem/golem_unit.h"

// One frame buffer of the editor: the sub-screens' record (16 layers, a 49,152-byte packet arena). The caller
// passes two back to back, followed by free work space.
using GolemRenderContext = RenderContext;

inline constexpr uint32_t kGolemOverlayId = 9;

// The ordering-table entries the frame uses, drawn from 15 down.
enum GolemLayer : int32_t {
    GOLEM_LAYER_FADE = 9,
    GOLEM_LAYER_TEXT = 10,
    GOLEM_LAYER_CURSOR = 11,
    GOLEM_LAYER_GRID = 13,
    GOLEM_LAYER_BLOCK_LIST = 14,
    GOLEM_LAYER_PANELS = 15,
};

// When a panel shows, and how it flashes.
enum GolemPanelBehavior : uint32_t {
    GOLEM_PANEL_ALWAYS = 0,
    GOLEM_PANEL_GRID_4X4 = 1,
    GOLEM_PANEL_GRID_5X5 = 2,
    GOLEM_PANEL_GRID_6X6 = 3,
    GOLEM_PANEL_IF_SCROLL_UP = 4,
    GOLEM_PANEL_IF_SCROLL_DOWN = 5,
    GOLEM_PANEL_FLASH_WHITE = 6,
    GOLEM_PANEL_ALWAYS_7 = 7,
};

// Panels the input flashes.
inline constexpr int32_t GOLEM_PANEL_SCROLL_DOWN = 0;
inline constexpr int32_t GOLEM_PANEL_SCROLL_UP = 1;
inline constexpr int32_t GOLEM_PANEL_ROTATE = 3;

// Glyph styles: a highlight behind the glyph (1 red, 2 purple, 3 green) and the dimmed form.
inline constexpr int32_t kGolemStyleSelected = 2;
inline constexpr int32_t kGolemStyleMoving = 3;
inline constexpr int32_t kGolemStyleDimmed = 0x80;

// Runs the editor over the render context until the player leaves; `restore_slot` 1 when the ring menu asked
// for it (the script's golem slot is put back on leaving), 0 from a menu operation.
void golem_run(GolemRenderContext *render_context, int32_t restore_slot);
// The editor's opening state; returns the work buffer, which it does not otherwise use.
uint8_t *golem_initialize_state(uint8_t *work_buffer, int32_t restore_slot);
// One frame: drawn, counted, then the input applied.
void golem_update_frame(GolemRenderContext *render_context);
void golem_handle_input();
// The moving block at its shape's default cell.
void golem_reset_block_position();
// The hand cursor home: (184, 80) in 8 steps.
void golem_reset_cursor_motion();
// The image's UI picture at (320, 0), its colour table as one row at (0, 498).
void golem_upload_ui_image();
// One step of the hand cursor's glide.
void golem_step_cursor();

// The frame into the context; its final cursor is stored in the context.
void golem_render(GolemRenderContext *render_context);
// Each builds at the cursor while its packets fit in the context being drawn and returns the cursor after.
uint8_t *golem_draw_panel(uint8_t *cursor, OT_TYPE *entry, int32_t panel_index, int32_t x, int32_t y, int32_t width,
                          int32_t height);
uint8_t *golem_draw_block_list(uint8_t *cursor, GolemRenderContext *render_context);
uint8_t *golem_draw_logic_grid(uint8_t *cursor, GolemRenderContext *render_context);
uint8_t *golem_draw_grid_markers(uint8_t *cursor, OT_TYPE *entry);
uint8_t *golem_emit_grid_marker(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t glyph);
uint8_t *golem_finish_grid_marker_run(uint8_t *cursor, OT_TYPE *entry);
uint8_t *golem_draw_composite_icon(uint8_t *cursor, OT_TYPE *entry, int32_t block_index, int32_t rotation, int32_t x,
                                   int32_t y, int32_t palette, int32_t use_origin, int32_t style);
uint8_t *golem_emit_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph_id, int32_t x, int32_t y, int32_t palette,
                          int32_t style);
uint8_t *golem_draw_cursor(uint8_t *cursor, GolemRenderContext *render_context);
