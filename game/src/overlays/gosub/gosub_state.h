#pragma once
// What the workshop lists' files share: the windows (elements), the list's rows, the list, selection,
// sequence and dialog state, and the handlers and drawers that the screens' table names. The screen code
// holds this state natively; the unit's bindings hold only the image's tables (gosub_unit.h).

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/gosub/gosub.h"
#include "game/src/overlays/gosub/gosub_unit.h"
#include "psrt/gpu_types.h"

inline constexpr uint32_t kGosubOverlayId = 11;
inline constexpr int32_t kGosubElements = 16;
inline constexpr int32_t kGosubRows = 512;
inline constexpr int32_t kGosubTextBuffers = 256;
inline constexpr size_t kGosubTextBufferBytes = 80;
inline constexpr int32_t kGosubMostPicks = 4;
inline constexpr int32_t kGosubResults = 16;
inline constexpr int32_t kGosubSequenceBytes = 20;
inline constexpr uint8_t kGosubSequenceEnd = 254;
inline constexpr uint8_t kGosubSequenceConfirm = 255;
inline constexpr int32_t kGosubTransitionSteps = 8;
inline constexpr int32_t kGosubColourNormal = 4;
inline constexpr int32_t kGosubColourDim = 5;
inline constexpr int32_t kGosubPanSound = 128;
inline constexpr int32_t kGosubSoundMove = 125;
inline constexpr int32_t kGosubSoundBack = 127;

// Each drawer builds at the cursor, in the window's interior less the transition's offsets.
using GosubDrawHandler = uint8_t *(*)(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
using GosubHandler = int32_t (*)();
using GosubDialogHandler = int32_t (*)(int32_t answer);

enum GosubElementState : uint8_t {
    GOSUB_ELEMENT_STATE_INACTIVE = 0,
    GOSUB_ELEMENT_STATE_ENTERING = 1,
    GOSUB_ELEMENT_STATE_ACTIVE = 2,
    GOSUB_ELEMENT_STATE_EXITING = 3,
};

// One window of the screen; element 0 is the dialog's.
struct GosubElement {
    GosubElementState state;
    uint8_t transition_step;  // 0..8: the window's size in eighths while it opens or closes
    int16_t x, y, width, height;
    GosubDrawHandler draw_handler;
};

// The companion flags and the logic-block flag of a row's flag word.
inline constexpr uint32_t kGosubRowEgg = 1u << 0;
inline constexpr uint32_t kGosubRowGrazing = 1u << 1;
inline constexpr uint32_t kGosubRowPet = 1u << 2;
inline constexpr uint32_t kGosubRowInUse = 1u << 2;

// A row's `value`: a count shown at its right when 0 or more, else its kind.
inline constexpr int16_t kGosubRowNoCount = -1;
inline constexpr int16_t kGosubRowLogicBlock = -2;
inline constexpr int16_t kGosubRowCompanion = -3;

struct GosubListRow {
    const uint8_t *name;
    const uint8_t *desc;
    int16_t value;
    int16_t index;  // the record the row stands for: what a pick records
    uint8_t detail_id;
    uint8_t detail_variant;
    uint8_t detail_group;
    uint8_t text_color;
    uint8_t equipment_kind;
    uint16_t primary_value;
    uint16_t stats[4];
    uint16_t secondary_value;
    uint32_t flags;
};

// The list.
extern GosubListRow g_gosub_rows[kGosubRows];
extern uint8_t g_gosub_text_buffers[kGosubTextBuffers][kGosubTextBufferBytes];
extern int32_t g_gosub_row_count;
extern int32_t g_gosub_visible_row_count;
extern int32_t g_gosub_row_height;
extern int32_t g_gosub_window_width;
extern int32_t g_gosub_window_height;
extern int32_t g_gosub_cursor_row;
extern int32_t g_gosub_scroll_y;
extern int32_t g_gosub_scroll_target_y;
extern int32_t g_gosub_scroll_frames_remaining;
extern const uint8_t *g_gosub_title_text;
extern int32_t g_gosub_show_row_details;

// The picks.
extern int32_t g_gosub_selected_rows[kGosubMostPicks];
extern uint8_t g_gosub_selection_count;
extern uint8_t g_gosub_required_selection_count;
extern int32_t g_gosub_allow_duplicate_selection;
extern GosubHandler g_gosub_select_handler;
extern GosubHandler g_gosub_finish_handler;

// The sequence and the results' rows.
extern uint8_t g_gosub_screen_sequence[kGosubSequenceBytes];
extern uint8_t g_gosub_screen_sequence_index;
extern int32_t g_gosub_result_rows[kGosubResults];

// The dialog.
extern GosubDialogHandler g_gosub_dialog_handler;
extern int32_t g_gosub_dialog_choice;
extern const uint8_t *g_gosub_dialog_text;
extern int32_t g_gosub_dialog_accepting_input;
extern int32_t g_gosub_suppress_dialog_sound;

// The run.
extern int32_t g_gosub_finished;
extern int32_t g_gosub_frame_parity;
extern GosubElement g_gosub_elements[kGosubElements];

// The block the two components would make, and the next sort's direction.
extern int32_t g_gosub_block_id;
extern int32_t g_gosub_block_level;
extern int32_t g_gosub_block_shape;
extern int32_t g_gosub_sort_ascending;

// The run (gosub_run.cpp).
void gosub_load_screen_sequence(const int32_t *sequence);
void gosub_update_screen(FieldRenderHalf *render);
void gosub_handle_input();
bool gosub_are_elements_idle();
void gosub_scroll_to_cursor();
void gosub_toggle_cursor_selection();
int32_t gosub_is_row_unselected(int32_t row);
void gosub_advance_screen_sequence();
void gosub_clear_elements();
void gosub_close_elements();
GosubElement *gosub_allocate_element();
void gosub_update_and_render_elements(FieldRenderHalf *render);
void gosub_render_elements(FieldRenderHalf *render);
void gosub_open_message_dialog(const uint8_t *text);
void gosub_open_confirmation_dialog();
int32_t gosub_handle_backtrack_dialog(int32_t answer);
int32_t gosub_select_row();
int32_t gosub_select_companion_to_take();
int32_t gosub_publish_selection();
// Appends a result with the row it was taken at; results past the sixteenth are not kept.
void gosub_record_result(int32_t value, int32_t row);
// Ends the run: the field's fade back and every window closed at once.
void gosub_end_run();
void gosub_play(int32_t sound);
// Places element `element` at the rectangle entering from step 1 with the drawer.
void gosub_place_element(GosubElement &element, int32_t x, int32_t y, int32_t width, int32_t height,
                         GosubDrawHandler draw);
// The dialog's element made inactive at once.
void gosub_close_dialog();

// The screens (gosub_screens.cpp).
enum GosubScreen : int32_t {
    GOSUB_SCREEN_PRIMARY_MATERIAL = 0,
    GOSUB_SCREEN_SECONDARY_MATERIAL = 1,
    GOSUB_SCREEN_WEAPON = 2,
    GOSUB_SCREEN_ARMOR = 3,
    GOSUB_SCREEN_INSTRUMENT = 4,
    GOSUB_SCREEN_EQUIPMENT = 5,
    GOSUB_SCREEN_WEAPON_TYPE = 6,
    GOSUB_SCREEN_ARMOR_TYPE = 7,
    GOSUB_SCREEN_INSTRUMENT_TYPE = 8,
    GOSUB_SCREEN_GOLEM_PARTS = 9,
    GOSUB_SCREEN_BLOCK_COMPONENTS = 10,
    GOSUB_SCREEN_LOGIC_BLOCKS = 11,
    GOSUB_SCREEN_COMPANION_TO_TAKE = 12,
    GOSUB_SCREEN_PET_TO_TAKE = 13,
    GOSUB_SCREEN_GOLEM = 14,
    GOSUB_SCREEN_COLOR_MATERIAL = 15,
    GOSUB_SCREEN_ELEMENTAL_COIN = 16,
    GOSUB_SCREEN_COMPANION = 17,
    GOSUB_SCREEN_PET = 18,
    GOSUB_SCREEN_PRODUCE = 19,
    GOSUB_SCREEN_COUNT = 20,
};

enum GosubTextSection : int32_t {
    GOSUB_TEXT_ITEM_NAMES = 0,
    GOSUB_TEXT_ITEM_DESCRIPTIONS = 1,
    GOSUB_TEXT_EQUIPMENT_TYPES = 2,
    GOSUB_TEXT_SPIRIT_NAMES = 3,
    GOSUB_TEXT_SPIRIT_DESCRIPTIONS = 4,
    GOSUB_TEXT_LOGIC_BLOCK_NAMES = 5,
    GOSUB_TEXT_LOGIC_BLOCK_DESCRIPTIONS = 6,
    GOSUB_TEXT_MESSAGES = 7,
    GOSUB_TEXT_PET_SPECIES = 8,
    GOSUB_TEXT_GOLEM_TYPES = 9,
    GOSUB_TEXT_INSTRUMENT_SPELLS = 10,
    GOSUB_TEXT_COLOR_NAMES = 11,
    GOSUB_TEXT_SECTION_COUNT = 12,
};

// The messages the code names (entries of the messages' section).
enum GosubMessage : int32_t {
    GOSUB_MSG_YES = 0,
    GOSUB_MSG_NO = 1,
    GOSUB_MSG_SELECT_GOLEM_PARTS = 2,
    GOSUB_MSG_PRESS_START_TO_SELECT = 3,
    GOSUB_MSG_CHOOSE_BLOCK_COMPONENTS = 4,
    GOSUB_MSG_IS_THIS_OKAY = 6,
    GOSUB_MSG_SORT = 7,
    GOSUB_MSG_DISCARD = 8,
    GOSUB_MSG_SORT_BY_TYPE = 9,
    GOSUB_MSG_LOGIC_BLOCKS_FULL = 14,
    GOSUB_MSG_IN_USE = 32,
    GOSUB_MSG_IN_USE_CANNOT_DISCARD = 33,
    GOSUB_MSG_LEVEL = 34,
    GOSUB_MSG_HP = 35,
    GOSUB_MSG_ATTACK_POWER = 36,
    GOSUB_MSG_ON_FIELD = 37,
    GOSUB_MSG_MONSTER_EGG = 48,
    GOSUB_MSG_EGG_CANNOT_LEAVE = 49,
    GOSUB_MSG_HATCH_ANY_TIME = 50,
    GOSUB_MSG_GRAZING = 55,
    GOSUB_MSG_CANNOT_LEAVE = 56,
};

void gosub_enter_screen(int32_t screen);
void gosub_build_logic_block_list();
void gosub_build_equipment_list(int32_t kind);
// Texts of the archive (translated when the remaster supplies one) and of the field's UI table, through the
// bounded lookup: an empty text for what the tables do not hold.
const uint8_t *gosub_text(int32_t section, int32_t entry);
const uint8_t *gosub_message(int32_t entry);
const uint8_t *gosub_field_ui_text(int32_t entry);
// The logic block's name for `id`, with the level label and the level when `level` is above 0.
void gosub_compose_block_name(uint8_t *out, size_t room, int32_t id, int32_t level);

// Logic blocks, block making and golem parts (gosub_blocks.cpp).
int32_t gosub_select_logic_block();
void gosub_open_block_action_dialog();
int32_t gosub_handle_block_action_dialog(int32_t answer);
void gosub_open_sort_dialog();
int32_t gosub_handle_sort_dialog(int32_t answer);
void gosub_sort_logic_blocks(int32_t mode);
int32_t gosub_compare_logic_blocks(int32_t mode, int32_t a, int32_t b);
int32_t gosub_handle_discard_dialog(int32_t answer);
void gosub_delete_logic_block(int32_t index);
void gosub_delete_list_row(int32_t row);
void gosub_copy_logic_block(LogicBlock *destination, const LogicBlock *source);
void gosub_copy_list_row(GosubListRow *destination, const GosubListRow *source);
uint8_t *gosub_draw_block_preview(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
int32_t gosub_select_block_component();
int32_t gosub_publish_block_components();
int32_t gosub_handle_make_block_dialog(int32_t answer);
int32_t gosub_select_golem_part();
int32_t gosub_publish_golem_parts();

// Drawing (gosub_render.cpp). The frame's packets go into the workshop's own buffer of this many bytes, one
// buffer a frame half, so that the frame being shown is never overwritten.
inline constexpr size_t kGosubPacketBytes = 49152;
// Where the frame's packets begin and end; the most bytes a frame has used since the run opened.
void gosub_begin_packets(int32_t half);
uint8_t *gosub_packet_cursor();
void gosub_set_packet_cursor(uint8_t *cursor);
size_t gosub_packet_high_water();
uint8_t *gosub_link_environment(uint8_t *cursor, OT_TYPE *entry, const DRAWENV &environment);
uint8_t *gosub_emit_panel(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t half);
uint8_t *gosub_emit_panel_corners(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t width,
                                  int32_t height);
uint8_t *gosub_emit_panel_outline(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t width,
                                  int32_t height, uint32_t colour);
uint8_t *gosub_emit_scroll_marker(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t direction);
// The list window's scroll markers, scroll bar and bar panel.
uint8_t *gosub_draw_list_decorations(uint8_t *cursor, OT_TYPE *entry, const GosubElement &list, int32_t half);
uint8_t *gosub_draw_item_list(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_title(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_row_description(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_golem_parts_header(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_block_components_header(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_message_dialog(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_confirmation_prompt(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_block_action_dialog(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_sort_dialog(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_equipment_details(uint8_t *cursor, OT_TYPE *entry, int32_t x_offset, int32_t y_offset);
uint8_t *gosub_draw_portrait(uint8_t *cursor, OT_TYPE *entry, const GosubListRow &row, int32_t x, int32_t y,
                             int32_t slot);
uint8_t *gosub_draw_composite_icon(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t block_id,
                                   int32_t shape);
uint8_t *gosub_emit_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph, int32_t x, int32_t y, int32_t palette);
uint8_t *gosub_finish_glyph_run(uint8_t *cursor, OT_TYPE *entry);
uint8_t *gosub_draw_text(uint8_t *cursor, OT_TYPE *entry, const uint8_t *text, int32_t colour, int32_t x,
                         int32_t y, int32_t flags);
void gosub_upload_ui_image();
void gosub_upload_font_texture();
