#pragma once
// The name-entry screen: its entry, its steps, the records of its unit's tables and the unit's globals.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/common/render_context.h"
#include "psrt/gpu_types.h"

// The start of the panel data block: offsets from the block's start of its record tables of 16-bit entries;
// record k of a table at T is the encoded text at T + entry k.
struct GnameDataHeader {
    uint32_t offset_count;
    uint32_t panel_records_offset;
    uint32_t kanji_records_offset;
    uint32_t history_names_offset;
    uint32_t random_names_offset;
};
static_assert(sizeof(GnameDataHeader) == 20);

// A sprite of the screen's image; its colour table lies at x = 16 × (clut_column & 0x3F), y 498.
struct GlyphInfo {
    uint8_t u, v, width, height;
    uint32_t clut_column;
};
static_assert(sizeof(GlyphInfo) == 8);

// A button or arrow: where it stands, its glyph and its help-line record.
struct TabCursorEntry {
    static constexpr uint16_t kXMask = 0x01FF;
    static constexpr int kSpriteShift = 9;

    uint16_t packed;  // x in bits 0-8, sprite_idx in bits 9-15
    uint8_t y;
    uint8_t glyph;

    int32_t x() const { return packed & kXMask; }
    int32_t sprite_idx() const { return packed >> kSpriteShift; }
};
static_assert(sizeof(TabCursorEntry) == 4);

// A sprite of the background: its glyph at x | y << 16.
struct GlyphSeqEntry {
    uint32_t glyph_id;
    uint32_t packed_xy;
};
static_assert(sizeof(GlyphSeqEntry) == 8);

struct GlyphAppendAnimSlot {
    int8_t x, y;
    uint8_t glyph, duration;
};
static_assert(sizeof(GlyphAppendAnimSlot) == 4);

inline constexpr size_t kGnameDataBytes = 19104;
inline constexpr size_t kGnameTimBytes = 33316;
inline constexpr size_t kGnameGlyphs = 39;
inline constexpr size_t kGnameTabEntries = 13;
inline constexpr size_t kGnameCategories = 50;
inline constexpr size_t kGnameKanjiOffsets = 45;
inline constexpr size_t kGnameBackgroundSprites = 20;
inline constexpr size_t kGnameAnimFrames = 7;
inline constexpr size_t kGnameAnimSlots = 3;

// The name-entry unit's tables.
extern uint32_t g_panel_char_offsets[5];
extern uint32_t g_kanji_cat_entries[kGnameCategories];
extern GlyphInfo g_glyph_table[kGnameGlyphs];
extern TabCursorEntry g_tab_cursor_pos[kGnameTabEntries];
extern uint32_t g_kanji_entry_offsets[kGnameKanjiOffsets];
extern uint8_t g_panel_data_base[kGnameDataBytes];
extern uint8_t g_name_entry_tim[kGnameTimBytes];
extern GlyphSeqEntry g_layout_sprite_sequence[kGnameBackgroundSprites];
extern GlyphAppendAnimSlot g_glyph_append_anim_frames[kGnameAnimFrames][kGnameAnimSlots];

enum GnameSource : int32_t {
    GNAME_SRC_CUSTOM = 1,
    GNAME_SRC_HISTORY = 3,
    GNAME_SRC_RAND_PRIMARY = 4,
    GNAME_SRC_RAND_ALT = 5,
};

enum GnameResult : int32_t {
    GNAME_RESULT_PENDING = 0,
    GNAME_RESULT_CANCEL = 2,
    GNAME_RESULT_CONFIRM = 5,
};

enum GnameMode : int32_t {
    GNAME_MODE_ACTION_OK = 0,
    GNAME_MODE_ACTION_DELETE = 1,
    GNAME_MODE_ACTION_RANDOM = 2,
    GNAME_MODE_ACTION_DEFAULT = 3,
    GNAME_MODE_PANEL_BASE = 4,
    GNAME_MODE_PANEL_LAST = 7,
    GNAME_MODE_GRID = 16,
};

enum CharPanel : int32_t {
    CHAR_PANEL_STANDARD_FIRST = 0,
    CHAR_PANEL_STANDARD_COUNT = 3,
    CHAR_PANEL_KANJI_CATEGORY = 3,
    CHAR_PANEL_KANJI = 4,
};

enum GnameSound : int32_t {
    GNAME_SFX_ERROR = 120,
    GNAME_SFX_MOVE = 125,
    GNAME_SFX_CONFIRM = 126,
    GNAME_SFX_CANCEL = 127,
};

// The edit state the screen keeps between frames.
extern int32_t g_overlay_result;
extern int32_t g_name_source_mode;
extern int32_t g_history_name_idx;
extern int32_t g_allow_empty_cancel;
extern uint8_t *g_active_name;
extern uint8_t g_initial_name[48];
extern uint8_t g_custom_name_buf[48];
extern uint8_t g_name_clipboard[48];
extern int32_t g_navigation_mode;
extern int32_t g_char_panel;
extern int32_t g_kanji_cat;
extern const uint8_t *g_kanji_cat_name;
extern int32_t g_char_cursor;
extern int32_t g_char_last_row;
extern int32_t g_char_last_col;
extern int32_t g_activated_entry;
extern int32_t g_startup_delay;
extern int32_t g_cursor_x, g_cursor_y, g_cursor_x_target, g_cursor_y_target, g_cursor_lerp_steps;
extern int32_t g_scroll_pos, g_scroll_target, g_scroll_steps;
extern int32_t g_strip_width, g_strip_width_target, g_strip_width_steps;
extern int32_t g_glyph_append_anim_frame, g_glyph_append_anim_timer;

// The name-entry screen with its own frame loop; returns the screen's result (the next game state when it
// runs as a game state). The entered name is left in `active_name` (at least 21 bytes).
int32_t gname_run(RenderContext *render_buffers, const uint8_t *initial_name, uint8_t *active_name,
                  int32_t source_mode, int32_t history_index, const uint8_t *custom_name, int32_t allow_empty_cancel);
// Uploads the screen's image and sets up the edit state.
void gname_init();
// One frame's drawing and input on `render`.
void gname_tick(RenderContext *render);
// Moves the cursor or acts for the buttons `buttons` in navigation mode `mode`; the new mode.
int32_t handle_navigation_input(int32_t mode, uint32_t buttons);
// Record `index` of the record table at `table_offset` of the panel data block, or null when the entry or its
// text (terminated) does not lie inside the block.
const uint8_t *gname_record(uint32_t table_offset, uint32_t index);
