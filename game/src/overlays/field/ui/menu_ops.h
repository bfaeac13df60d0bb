#pragma once
// The menu operations the field scripts ask for by number (sub-command 11 of their miscellaneous command):
// the field image's table of 96 code addresses, each bound through the field unit's function map to one of
// the operations, and the dispatch. An operation takes no arguments and returns nothing: it exchanges its
// data with the script through the local block (ui/menu_vars.h), the workshop lists' results and the text
// macros. Here are the golem, logic-block and sub-screen operations; those on objects, items, pets and lands
// are their own module's.
//
// The scripts come from the disc, so each operation checks the limits it relies on (a golem order slot and
// its golem 0..2, the joined golem 0..2, a colour material 96..132, block ids below 58); outside them it
// records diagnostic 0x8002 with its operation number and changes nothing.

#include <cstddef>
#include <cstdint>

using FieldMenuOperation = void (*)();

inline constexpr int32_t kFieldMenuOperations = 96;
inline constexpr int32_t FIELD_MENU_DIAG_STATUS = 0x8002;

// The field image's table; an entry the unit refused is null.
extern FieldMenuOperation g_field_menu_ops[kFieldMenuOperations];
// Tables of the field image the operations read: each colour material's palette (item kinds 96..132), and
// the golem class each logic block id needs (s32 per id 0..57, 0 for any golem).
extern uint8_t g_field_golem_palette_slots[37];
extern uint8_t g_field_logic_block_classes[232];

// Runs entry `operation` of the table; a number outside 0..95, or an empty entry, records 0x8002 with the
// number and runs nothing.
void field_run_menu_op(int32_t operation);

// What the operations share: the refusal of a value outside an operation's limits (0x8002 with the operation's
// number, the value and a detail), and a text published into macro slot 0..15, copied with its end after at
// most `bytes` bytes (a saved name may fill its bytes without one).
inline constexpr int32_t kFieldMenuMacroSlots = 16;
inline constexpr size_t kFieldMenuPublishedBytes = 32;
void field_menu_refuse(int32_t operation, int32_t value, int32_t detail);
void field_menu_publish(int32_t slot, const uint8_t *text, size_t bytes);

// The operations' numbers in the edition's table, which their diagnostics carry.
enum FieldMenuOperationNumber : int32_t {
    FIELD_MENU_OP_CLASSIFY_GOLEM_SLOT = 0,
    FIELD_MENU_OP_CLEAR_GOSUB_REQUEST = 1,
    FIELD_MENU_OP_CHOOSE_GOLEM_PARTS = 2,
    FIELD_MENU_OP_CREATE_GOLEM = 3,
    FIELD_MENU_OP_CHOOSE_BLOCK_COMPONENTS = 4,
    FIELD_MENU_OP_CHOOSE_LOGIC_BLOCKS = 5,
    FIELD_MENU_OP_EDIT_NEW_GOLEM_LOGIC = 6,
    FIELD_MENU_OP_LOAD_GOLEM_CLASS = 7,
    FIELD_MENU_OP_CHECK_GOLEM_CREATION = 8,
    FIELD_MENU_OP_DISMISS_GOLEM = 9,
    FIELD_MENU_OP_PUBLISH_GOLEM_NAME = 10,
    FIELD_MENU_OP_CLEAR_GOLEM_RESULT = 11,
    FIELD_MENU_OP_REFRESH_GOLEM_ORDER = 12,
    FIELD_MENU_OP_CHECK_LOGIC_BLOCKS_FULL = 13,
    FIELD_MENU_OP_EDIT_GOLEM_LOGIC = 14,
    FIELD_MENU_OP_PUBLISH_GOLEM_ITEMS = 15,
    FIELD_MENU_OP_COMMIT_GOLEM_GROUP_EDIT = 17,
    FIELD_MENU_OP_SET_GOLEM_PALETTE = 21,
    FIELD_MENU_OP_SET_ACTIVE_GOLEM = 22,
    FIELD_MENU_OP_READ_RING_SELECTION = 23,
    FIELD_MENU_OP_CHOOSE_COLOR_MATERIAL = 24,
    FIELD_MENU_OP_SWAP_GOLEM_ORDER = 25,
    FIELD_MENU_OP_SET_GOLEM_CLASS = 29,
    FIELD_MENU_OP_ADD_LOGIC_BLOCK = 30,
    FIELD_MENU_OP_SELECT_DISTANCE_BUCKET = 31,
    FIELD_MENU_OP_OPEN_SAVE_SCREEN = 33,
    FIELD_MENU_OP_CLEAR_GOLEM_FAILURE_RATE = 47,
    FIELD_MENU_OP_RESTORE_FIELD_MODE = 68,
    FIELD_MENU_OP_OPEN_CARDA = 93,
    FIELD_MENU_OP_LOAD_GOLEM_SAVED_GROUP = 94,
};

// Golems. s is the order slot L0, r the golem record it names, j the joined golem.
void field_menu_classify_golem_slot();
void field_menu_create_golem();
void field_menu_load_golem_class();
void field_menu_check_golem_creation();
void field_menu_dismiss_golem();
void field_menu_publish_golem_name();
void field_menu_clear_golem_result();
void field_menu_refresh_golem_order();
void field_menu_publish_golem_items();
void field_menu_commit_golem_group_edit();
void field_menu_set_golem_palette();
void field_menu_set_active_golem();
void field_menu_swap_golem_order();
void field_menu_set_golem_class();
void field_menu_clear_golem_failure_rate();
void field_menu_load_golem_saved_group();
void field_menu_choose_golem_parts();
void field_menu_choose_block_components();
void field_menu_choose_logic_blocks();
void field_menu_choose_color_material();
void field_menu_edit_new_golem_logic();
void field_menu_edit_golem_logic();

// Logic blocks.
void field_menu_check_logic_blocks_full();
void field_menu_add_logic_block();
void field_menu_select_distance_bucket();

// Sub-screens and selections.
void field_menu_clear_gosub_request();
void field_menu_open_save_screen();
void field_menu_open_carda();
void field_menu_restore_field_mode();
void field_menu_read_ring_selection();
