#pragma once
// The field's four dialog text windows: their state in the field workspace, opening (at once or queued),
// strings, the timed window, closing, status and choice, the per-frame update with the player's input,
// prompts and scrolling, the typesetting of the game's encoded text into them, and the script-facing
// operations that open windows in one of sixteen layouts with a portrait.
//
// The workspace sits at a fixed console address in native layout, so the console-era code and the native
// code address the same bytes. A window's lines live in the 256 × 96 text texture as one stream of 256-pixel
// bands, each `line_height` rows tall: a line may begin near the right edge of one band and go on at the left
// edge of the next.

#include "game/src/overlays/field/word_fields.h"
#include "psrt/gpu_types.h"
#include "src/core/arena.h"

#include <cstddef>
#include <cstdint>

// Non-zero while a text session holds the field; the second while it was opened for a disc error.
extern int32_t g_field_text_session_active;
extern int32_t g_field_text_session_cd_error;

inline constexpr int kFieldTextWindows = 4;
inline constexpr int kFieldTextLayouts = 16;
inline constexpr int kFieldTextMacroSlots = 16;

// A 48 × 48 portrait: its palette, then 48 rows of 24 bytes (4 bits a pixel, the left pixel low).
struct FieldPortrait {
    static constexpr int kSize = 48;
    static constexpr int kRowBytes = 24;

    uint16_t clut[16];
    uint8_t pixels[kSize][kRowBytes];
};
static_assert(sizeof(FieldPortrait) == 1184);

// The point an opening grows from: x in the low, y in the high half; 0 = none.
struct FieldTextAnchorWord {
    uint32_t word;

    uint16_t x() const { return static_cast<uint16_t>(word); }
    uint16_t y() const { return static_cast<uint16_t>(word >> 16); }
};

// The request's flags: `low`, `layout` (style, portrait mode, console layout bits), `text_options`.
struct FieldTextConfigFlags {
    static constexpr uint32_t kLowMask = 0x000000FF;
    static constexpr uint32_t kStyleMask = 0x00000300;         // of `layout`, bits 0-1
    static constexpr uint32_t kPortraitModeMask = 0x00000C00;  // bits 2-3
    static constexpr uint32_t kLayoutBitsMask = 0x00007000;    // bits 4-6
    static constexpr uint32_t kLayoutBit7 = 0x00008000;
    static constexpr uint32_t kLayoutMask = 0x0000FF00;
    static constexpr uint32_t kCloseAtEndBit = 0x00010000;  // of `text_options`
    static constexpr uint32_t kTextOptionsMask = 0x00FF0000;
    // Any of these makes the opening grow from the anchor.
    static constexpr uint32_t kAnchoringMask = 0x000070FF;

    uint32_t word;

    uint32_t low() const { return word_field(word, kLowMask); }
    uint32_t style() const { return word_field(word, kStyleMask); }
    uint32_t portrait_mode() const { return word_field(word, kPortraitModeMask); }
    uint32_t layout_bits() const { return word_field(word, kLayoutBitsMask); }
};

struct FieldTextConfig {
    const FieldPortrait *portrait;
    uint16_t x, y;           // the frame's top-left on screen
    uint16_t width, height;  // the text area in pixels
    FieldTextAnchorWord anchor;
    FieldTextConfigFlags flags;
    const uint8_t *text;  // queued copies: the string to set once the request is applied
};
static_assert(sizeof(FieldTextConfig) == 32 && offsetof(FieldTextConfig, text) == 24);

// Window states: the low three bits of the flag word.
enum FieldTextWindowState : uint32_t {
    FIELD_TEXT_CLOSED = 0,
    FIELD_TEXT_OPENING = 1,
    FIELD_TEXT_ACTIVE = 2,
    FIELD_TEXT_CLOSING = 3,
    FIELD_TEXT_TIMED = 4,
    FIELD_TEXT_MODE_UNUSED = 5,  // never set
    FIELD_TEXT_IMMEDIATE = 6,    // window 1 as the immediate-text scratch
};

// Why typing stopped and waits for the player.
enum FieldTextFlow : uint8_t {
    FIELD_TEXT_FLOW_NONE = 0,
    FIELD_TEXT_FLOW_END = 1,
    FIELD_TEXT_FLOW_CLEAR = 2,
    FIELD_TEXT_FLOW_NEWLINE = 3,
    FIELD_TEXT_FLOW_WAIT = 4,
    FIELD_TEXT_FLOW_CHOICE = 16,
};

struct FieldTextFlags {
    static constexpr uint32_t kStateMask = 0x00000007;
    static constexpr uint32_t kStateHighBit = 0x00000004;  // timed, unused and immediate
    static constexpr uint32_t kPortraitSlotBit = 0x00000008;
    static constexpr uint32_t kPortraitModeMask = 0x00000030;
    static constexpr uint32_t kPortraitAsStored = 0x10;  // mode values of the mask's bits
    static constexpr uint32_t kPortraitNarrow = 0x20;    // no portrait column in the frame, height not raised
    static constexpr uint32_t kStyleMask = 0x000000C0;
    static constexpr uint32_t kStyleBit7 = 0x00000080;
    static constexpr uint32_t kFrameless = 0x40;  // the style value of a frameless window
    static constexpr uint32_t kLayoutBitsMask = 0x00000700;
    static constexpr uint32_t kInstantBit = 0x00000800;
    static constexpr uint32_t kCloseAtEndBit = 0x00001000;
    static constexpr uint32_t kQueuedPackedBit = 0x00002000;
    static constexpr uint32_t kQueuedFixedBit = 0x00004000;
    static constexpr uint32_t kQueuedMask = kQueuedPackedBit | kQueuedFixedBit;
    static constexpr uint32_t kAnchoredMask = 0x00FF0000;
    static constexpr uint32_t kConfigLowMask = 0xFF000000;

    uint32_t word;

    uint32_t state() const { return word_field(word, kStateMask); }
    uint32_t portrait_slot() const { return word_field(word, kPortraitSlotBit); }
    // The mode value: 0, 0x10 or 0x20 (0x30 cannot be set).
    uint32_t portrait_mode() const { return word & kPortraitModeMask; }
    // 0 or the frameless styles 0x40, 0x80, 0xC0.
    uint32_t style() const { return word & kStyleMask; }
    bool instant() const { return word & kInstantBit; }
    bool close_at_end() const { return word & kCloseAtEndBit; }
    bool anchored() const { return word_field(word, kAnchoredMask) != 0; }
    void set_state(uint32_t state) { word = with_word_field(word, kStateMask, state); }
};

struct FieldTextState {
    static constexpr int kInlineTextBytes = 41;
    static constexpr int kCarriedRows = 14;

    const uint8_t *text_cursor;   // null when no text remains
    const uint8_t *macro_cursor;  // inside a macro or the inline text
    const FieldPortrait *portrait;
    FieldTextFlags flags;
    uint8_t flow_code;
    uint8_t line_count;
    uint8_t choice_start_line;
    uint8_t choice_index;
    uint8_t choice_count;
    uint8_t pending_spaces;
    uint8_t char_delay;
    uint8_t text_color;
    uint8_t scroll_timer;
    uint8_t needs_init;
    uint8_t prompt_frame;
    uint8_t prompt_timer;
    uint8_t inline_text[kInlineTextBytes];
    uint16_t transition_frame;  // also the frames left of a timed window
    int16_t macro_remaining;    // -1: until the terminator
    uint16_t x, y, width, height;
    uint16_t line_advance;
    uint16_t line_height;
    uint16_t remaining_width;
    uint16_t cursor_u, cursor_v;
    uint16_t region_start_u, region_start_v, region_end_u, region_end_v;
    uint16_t dirty_start_u, dirty_start_v, dirty_end_u, dirty_end_v;
    uint16_t row_carry[kCarriedRows];  // the last partly filled 4-pixel word of each glyph row
    int32_t transition_anchor_x;
    int32_t transition_anchor_y;
};
static_assert(offsetof(FieldTextState, flags) == 24 && offsetof(FieldTextState, inline_text) == 40 &&
              offsetof(FieldTextState, transition_frame) == 82 && offsetof(FieldTextState, row_carry) == 120 &&
              offsetof(FieldTextState, transition_anchor_x) == 148 && sizeof(FieldTextState) == 160);

struct FieldWorkspace {
    void *top;  // the end of the second frame half's primitive area
    FieldTextConfig *text_configs;  // one queued request a window
    const uint8_t *timed_text;
    void *primitive_buffers[2];
    uint32_t draw_mode0;  // frame, text and prompt sprites
    uint32_t draw_mode1;  // portraits
    uint16_t text_clut;
    uint16_t text_alt_clut;  // immediate texts
    uint16_t window_clut;
    uint16_t prompt_clut;
    uint16_t portrait_clut[2];
    uint16_t portrait_slots;  // bit s: portrait slot s in use
    int32_t fade_mode;
    int32_t fade_level;
    FieldTextState windows[kFieldTextWindows];
};
static_assert(offsetof(FieldWorkspace, portrait_slots) == 60 && offsetof(FieldWorkspace, windows) == 72 &&
              sizeof(FieldWorkspace) == 712);

inline constexpr uint32_t kFieldWorkspaceAddress = 0x801ED000;
inline constexpr uint32_t kFieldTextRequestAddress = 0x801ED408;
// The workspace's native layout fits below the map bounds, which the scene keeps at 0x801ED400.
static_assert(sizeof(FieldWorkspace) <= KESH_NATIVE_ARENA_SCALE * (0x801ED400 - kFieldWorkspaceAddress));

inline FieldWorkspace &field_workspace() {
    return *reinterpret_cast<FieldWorkspace *>(kesh_native_arena_place(kFieldWorkspaceAddress));
}
// The request the openers read.
inline FieldTextConfig &field_text_request() {
    return *reinterpret_cast<FieldTextConfig *>(kesh_native_arena_place(kFieldTextRequestAddress));
}

// A layout's place of one window, as the field image holds the 16 × 4 table.
struct FieldTextLayout {
    uint16_t x, y, width, height;
};
static_assert(sizeof(FieldTextLayout) == 8);

// Tables of the field image the windows read: the layouts (layout × 4 + slot), the party's three portraits,
// the scene's portraits and its string block (u16 offsets from the block's start, one a string).
extern unsigned char g_field_text_window_layouts[kFieldTextLayouts * kFieldTextWindows * sizeof(FieldTextLayout)];
extern unsigned char g_field_party_portraits[3 * sizeof(FieldPortrait)];
extern void *g_field_scene_portraits;
extern void *g_field_scene_strings;

// The ordering-table entries 0 and 1 of a frame half: windows link into entry 1.
struct FieldOrderingTags {
    OT_TYPE tag0;
    OT_TYPE tag1;
};

// --- Window system

// Reads the window textures (resource 177) into the text texture's buffer, uploads their palettes and frame
// tiles, sets the draw modes and palettes, and closes every window.
void field_text_init();
// Closes every window at once and frees the portrait slots; nothing else.
void field_text_reset_windows();
// Open window `slot` from the pending request: fixed (layouts 0-4) or packed (5-15) texture areas.
void field_text_open_fixed_window(uint16_t slot);
void field_text_open_packed_window(uint16_t slot);
// Copies the pending request into the window.
void field_text_apply_config(FieldTextState *window);
// Gives the window its text (or the queued request, when one waits); options bit 0 closes it at the end.
void field_text_set_string(uint16_t slot, const uint8_t *text, uint8_t options);
// Shows a text for 50 frames in window 0, at once and without a prompt.
void field_text_start_timed_window(const uint8_t *text);
void field_text_set_position(uint16_t slot, uint16_t x, uint16_t y);
void field_text_close_window(uint16_t slot);
// -1 closed (or timed, unused, immediate); 2 waiting for the player; 1 text left to type; 0 done.
int32_t field_text_get_status(int32_t slot);
uint8_t field_text_get_choice(uint16_t slot);
// The per-frame step: every window's input, typing and drawing. With update_mode 1 windows are only drawn.
void field_text_update(uint8_t **packet_cursor, FieldOrderingTags *tags, int32_t update_mode);

// --- Typesetting

// Sets the window's text from its cursor: budget 0 without limit, 2 at most two glyphs.
int32_t field_text_typeset(FieldTextState *window, int32_t budget);
// Writes the value into the window's inline text for code 15, `digits` places (1 to 10).
void field_text_format_number(uint16_t slot, uint32_t value, uint8_t digits);

// --- Drawing the windows

void field_text_render_window(FieldTextState *window, uint8_t **packet_cursor, FieldOrderingTags *tags);
void field_text_build_window_packets(FieldTextState *window, uint8_t **packet_cursor, FieldOrderingTags *tags);

// The rectangle an opening or closing window is drawn into: top-left, top-right, bottom-left, bottom-right.
struct FieldTextQuad {
    int16_t x0, y0, x1, y1, x2, y2, x3, y3;
};
void field_text_build_transition_quad(const FieldTextState *window, FieldTextQuad *quad, int32_t frame);
void field_text_build_transition_packets(FieldTextState *window, const FieldTextQuad *quad, uint8_t **packet_cursor,
                                         FieldOrderingTags *tags);

// --- Script-facing operations (scene strings by index)

void field_open_text_window(int32_t slot, int32_t layout, int32_t unused, int32_t portrait);
void field_set_text_window_string(int32_t slot, int32_t string_index, int32_t options);
void field_open_text_window_with_string(int32_t string_index, int32_t slot, int32_t layout, int32_t unused,
                                        int32_t portrait);
void field_close_text_window(int32_t slot);
void field_show_timed_text(int32_t string_index);

// The diagnostics of the window operations (status 0x8001): a window slot above 3, a string index past the
// scene's string table, a layout above 15, a party portrait above 2.
inline constexpr int32_t kFieldTextBadSlot = 130;
inline constexpr int32_t kFieldTextBadString = 131;
inline constexpr int32_t kFieldTextBadLayout = 132;
inline constexpr int32_t kFieldTextBadPortrait = 133;
