#pragma once
// The ring menu: the records of its overlay image as the image holds them, its node tree, its four window
// slots, its state words, and the operations of its model, run loop and frame composition.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/common/screen_fade_kit.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "psrt/gpu_types.h"

// ---- Limits.

inline constexpr size_t kMenuNodes = 44;
inline constexpr size_t kMenuMaxChildren = 4;
inline constexpr size_t kMenuSlots = 4;
inline constexpr size_t kMenuNavNodes = 32;
inline constexpr size_t kMenuContentGroups = 34;
inline constexpr size_t kMenuScripts = 17;
inline constexpr size_t kMenuScriptWords = 24;
inline constexpr size_t kMenuGridSprites = 29;
inline constexpr size_t kMenuIcons = 113;
inline constexpr size_t kMenuIconClutCodes = 116;
inline constexpr size_t kMenuTextBlockBytes = 55948;
inline constexpr size_t kMenuTextTables = 34;
inline constexpr size_t kMenuTimAssetBytes = 33785;
inline constexpr size_t kMenuDefaultContentItems = 145;
inline constexpr size_t kMenuScrollNavEntries = 270;
inline constexpr size_t kMenuItemNavEntries = 10;
inline constexpr int32_t kMenuRootRowPixels = 19;
inline constexpr int32_t kMenuRowPixels = 16;
inline constexpr int32_t kMenuItemRaise = 8;  // a content item is drawn this far above its baseline
inline constexpr uint8_t kMenuNone = 255;  // no parent, child, content page or row
inline constexpr uint16_t kMenuScriptEnd = 0xFFFF;
inline constexpr uint32_t kMenuOverlayId = 6;  // the id word the menu's image begins with
inline constexpr size_t kMenuColumnRoots = 12;
inline constexpr size_t kMenuContentActionCodeBytes = 7136;  // the image's block; 8 codes a content group lead it
inline constexpr size_t kMenuActionCodesPerGroup = 8;
inline constexpr size_t kMenuActionIconBytes = 159;  // the image's block; icons of selectors 55 to 84 lead it
inline constexpr size_t kMenuElementIcons = 8;
inline constexpr size_t kMenuButtonIcons = 9;  // a position among the eight actions, or 8 when absent
inline constexpr int32_t kMenuEmptySlotIcon = 33;
inline constexpr size_t kMenuNameBytes = 25;  // the longest name field, a character's, and a terminator

// ---- Records of the overlay image.

// A background sprite: texture coordinates (u low, v high), x | y << 16 and w | h << 16.
struct MenuGridSpriteDef {
    uint16_t uv;
    uint16_t reserved;
    uint32_t packed_xy;
    uint32_t packed_wh;

    uint8_t u() const { return static_cast<uint8_t>(uv); }
    uint8_t v() const { return static_cast<uint8_t>(uv >> 8); }
    int16_t x() const { return static_cast<int16_t>(packed_xy); }
    int16_t y() const { return static_cast<int16_t>(packed_xy >> 16); }
    int16_t w() const { return static_cast<int16_t>(packed_wh); }
    int16_t h() const { return static_cast<int16_t>(packed_wh >> 16); }
};
static_assert(sizeof(MenuGridSpriteDef) == 12);

struct MenuIconSpriteInfo {
    uint8_t u_coord, v_coord, w, h;
};
static_assert(sizeof(MenuIconSpriteInfo) == 4);

struct MenuScript {
    uint16_t inputs[kMenuScriptWords];
};
static_assert(sizeof(MenuScript) == 48);

// One item of a content list, read in place from the image.
struct MenuContentItem {
    static constexpr uint16_t kXMask = 0x01FF;
    static constexpr uint16_t kAlignMask = 0x0E00;
    static constexpr uint16_t kKindMask = 0xF000;
    static constexpr int kAlignShift = 9;
    static constexpr int kKindShift = 12;
    static constexpr uint16_t kFocusableAlign = 7;

    uint16_t packed_x;
    uint8_t y;  // the baseline; the item is drawn at y - 8
    uint8_t action_type;
    uint8_t params[4];  // neighbours for Up, Right, Down, Left: 0 none, 255 leave the content

    uint16_t x() const { return packed_x & kXMask; }
    uint16_t align() const { return static_cast<uint16_t>((packed_x & kAlignMask) >> kAlignShift); }
    uint16_t kind() const { return static_cast<uint16_t>((packed_x & kKindMask) >> kKindShift); }
    void set_x(uint16_t x) { packed_x = static_cast<uint16_t>((packed_x & ~kXMask) | (x & kXMask)); }
};
static_assert(sizeof(MenuContentItem) == 8);

enum MenuContentKind : uint16_t {
    MENU_CONTENT_KIND_NONE = 0,
    MENU_CONTENT_KIND_MESSAGE = 1,
    MENU_CONTENT_KIND_ICON = 2,
    MENU_CONTENT_KIND_ITEM_FIELD = 3,
    MENU_CONTENT_KIND_PARTY_FIELD = 4,
    MENU_CONTENT_KIND_SUBMENU = 5,
    MENU_CONTENT_KIND_GAME_FIELD = 6,
    MENU_CONTENT_KIND_ATTACK_LABEL = 7,
    MENU_CONTENT_KIND_ACTION = 15,
};

// The text block: a count and 34 table offsets from the block's start; a table is 16-bit offsets from its
// own start.
struct MenuTextResources {
    uint32_t table_count;
    int32_t table_offsets[kMenuTextTables];
};

// The text block's tables. The help lines fix the numbers of the general, help and item-name-part tables;
// the numbers of the other name tables (MESSAGES, EQUIPMENT_TYPE_NAMES, ITEM_NAMES and the rest below the
// first help table's pairs) and of the event list's two tables are this program's reading of the block and
// are named only here.
enum MenuTextTable : int32_t {
    MENU_TEXT_GENERAL = 0,
    MENU_TEXT_MESSAGES = 1,
    MENU_TEXT_EVENT_NAMES = 2,
    MENU_TEXT_ARTIFACT_NAMES = 3,
    MENU_TEXT_ARTIFACT_HELP = 4,
    MENU_TEXT_TECHNIQUE_NAMES = 5,
    MENU_TEXT_TECHNIQUE_HELP = 6,
    MENU_TEXT_SPIRIT_NAMES = 7,
    MENU_TEXT_SPIRIT_HELP = 8,
    MENU_TEXT_ITEM_NAMES = 9,
    MENU_TEXT_ITEM_HELP = 10,
    MENU_TEXT_MAGIC_SHAPE_NAMES = 11,
    MENU_TEXT_MAGIC_SHAPE_HELP = 12,
    MENU_TEXT_ABILITY_NAMES = 13,
    MENU_TEXT_ABILITY_HELP = 14,
    MENU_TEXT_MAGIC_HELP = 15,
    MENU_TEXT_MAGIC_NAMES = 16,
    MENU_TEXT_MONSTER_FAMILIES = 17,
    MENU_TEXT_MONSTER_TECHNIQUE_HELP = 19,
    MENU_TEXT_ITEM_SPECIAL_NAMES = 20,
    MENU_TEXT_ITEM_SPECIAL_HELP = 21,
    MENU_TEXT_WEAPON_ATTACK_NAMES = 22,
    MENU_TEXT_WEAPON_ATTACK_HELP = 23,
    MENU_TEXT_EQUIPMENT_TYPE_NAMES = 24,
    MENU_TEXT_MONSTER_NAMES = 25,
    MENU_TEXT_GOLEM_CLASS_NAMES = 27,
    MENU_TEXT_COMPANION_ABILITY_NAMES = 28,
    MENU_TEXT_COMPANION_ABILITY_HELP = 29,
    MENU_TEXT_GOLEM_GRID_SIZES = 30,
    MENU_TEXT_GOLEM_PALETTE_NAMES = 31,
    MENU_TEXT_EVENT_HELP = 32,
    MENU_TEXT_ITEM_NAME_PARTS = 33,
};

// Messages the menu draws by number.
enum MenuMessage : int32_t {
    MENU_MESSAGE_TITLE_HERO_ABILITIES = 2,
    MENU_MESSAGE_TITLE_HERO_EQUIPMENT = 3,
    MENU_MESSAGE_TITLE_WEAPONS = 17,
    MENU_MESSAGE_TITLE_WEAPON_STATUS = 18,
    MENU_MESSAGE_TITLE_ITEMS_STATUS = 19,
    MENU_MESSAGE_TITLE_ARMOR = 20,
    MENU_MESSAGE_TITLE_ARMOR_STATUS = 21,
    MENU_MESSAGE_TITLE_INSTRUMENTS = 22,
    MENU_MESSAGE_TITLE_INSTRUMENT_STATUS = 23,
    MENU_MESSAGE_TECHNIQUES_REMOVED = 29,
    MENU_MESSAGE_QUICK_ATTACKS = 58,
    MENU_MESSAGE_POWER_ATTACKS = 59,
    MENU_MESSAGE_EVENT_LIST = 60,
    MENU_MESSAGE_TECHNIQUE = 61,
    MENU_MESSAGE_MAGIC = 62,
    MENU_MESSAGE_EQUIP = 63,
    MENU_MESSAGE_STATUS = 64,
    MENU_MESSAGE_AUTO_SELECT = 65,
    MENU_MESSAGE_TOTAL_AUTO = 66,
    MENU_MESSAGE_REMOVE = 67,
    MENU_MESSAGE_ITEM_STATUS = 68,
    MENU_MESSAGE_TRASH = 69,
    MENU_MESSAGE_CHANGE = 72,
    MENU_MESSAGE_CANCEL = 73,
    MENU_MESSAGE_CANNOT_REMOVE_EQUIPMENT = 86,
    MENU_MESSAGE_KIND_JOINER = 90,
    MENU_MESSAGE_NO_CONTROLLER_LINE1 = 101,
    MENU_MESSAGE_NO_CONTROLLER_LINE2 = 102,
};

// The menu's picture: a header, one 8-bit TIM with a 256-colour table, and a second 256-colour table; the
// offsets are from the asset's start.
struct MenuTimHeader {
    uint32_t entry_count;
    uint32_t tim_offset;
    uint32_t second_clut_offset;
};
static_assert(sizeof(MenuTimHeader) == 12);
inline constexpr size_t kMenuClutEntries = 256;


// One node of the tree, as the image holds it.
struct MenuNode {
    static constexpr uint8_t kActiveBit = 0x01;
    static constexpr uint8_t kExpandedBit = 0x02;
    static constexpr uint8_t kAnimFramesMask = 0x0C;
    static constexpr uint8_t kCharSlotMask = 0x30;
    static constexpr uint8_t kDepthMask = 0xC0;
    static constexpr uint16_t kXMask = 0x007F;
    static constexpr uint16_t kYMask = 0xFF80;
    static constexpr uint8_t kNoCharSlot = 3;

    uint8_t label_id;
    uint8_t layout_frames_remaining;
    uint8_t flags;
    uint8_t parent_idx;
    uint8_t icon_id;
    uint8_t content_id;
    uint8_t self_idx;
    uint8_t reserved;
    uint16_t nav;     // nav_x in bits 0-6, nav_y in bits 7-15
    uint16_t layout;  // layout_x, layout_y likewise
    uint8_t children[kMenuMaxChildren];

    bool active() const { return flags & kActiveBit; }
    bool expanded() const { return flags & kExpandedBit; }
    uint8_t anim_frames() const { return static_cast<uint8_t>((flags & kAnimFramesMask) >> 2); }
    uint8_t char_slot() const { return static_cast<uint8_t>((flags & kCharSlotMask) >> 4); }
    uint8_t depth() const { return static_cast<uint8_t>((flags & kDepthMask) >> 6); }
    int32_t nav_x() const { return nav & kXMask; }
    int32_t nav_y() const { return nav >> 7; }
    int32_t layout_x() const { return layout & kXMask; }
    int32_t layout_y() const { return layout >> 7; }

    void set_flag(uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit); }
    void set_active(bool on) { set_flag(kActiveBit, on); }
    void set_anim_frames(uint8_t v) {
        flags = static_cast<uint8_t>((flags & ~kAnimFramesMask) | ((v << 2) & kAnimFramesMask));
    }
    void set_expanded(bool on) { set_flag(kExpandedBit, on); }
    void set_char_slot(uint8_t v) { flags = static_cast<uint8_t>((flags & ~kCharSlotMask) | ((v << 4) & kCharSlotMask)); }
    void set_depth(uint8_t v) { flags = static_cast<uint8_t>((flags & ~kDepthMask) | ((v << 6) & kDepthMask)); }
    void set_nav(int32_t x, int32_t y) { nav = static_cast<uint16_t>((x & kXMask) | (y << 7)); }
    void set_layout(int32_t x, int32_t y) { layout = static_cast<uint16_t>((x & kXMask) | (y << 7)); }
};
static_assert(sizeof(MenuNode) == 16);

// A window's list: the row under the cursor; the row count (9 bits) and the ordering-table entry (7 bits).
struct MenuListNavigation {
    static constexpr uint16_t kRowCountMask = 0x01FF;
    static constexpr int kEntryShift = 9;

    uint16_t selected_index;
    uint16_t rows_and_entry;

    uint16_t row_count() const { return rows_and_entry & kRowCountMask; }
    uint16_t entry() const { return static_cast<uint16_t>(rows_and_entry >> kEntryShift); }
    void set_row_count(uint32_t n) {
        rows_and_entry = static_cast<uint16_t>((rows_and_entry & ~kRowCountMask) | (n & kRowCountMask));
    }
    void set_entry(uint32_t e) {
        rows_and_entry = static_cast<uint16_t>((rows_and_entry & kRowCountMask) | (e << kEntryShift));
    }
};
static_assert(sizeof(MenuListNavigation) == 4);

struct MenuSlot;
// Draws a window's contents into `entry`; the next free primitive. `view_x`, `view_y` are the insets of an
// opening or closing window (0 when open).
using MenuContentCallback = uint8_t *(*)(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x,
                                         int32_t view_y, int32_t draw_cursor);
using MenuTickCallback = void (*)(MenuSlot *slot);

enum MenuSlotState : uint8_t {
    MENU_SLOT_FREE = 0,
    MENU_SLOT_OPENING = 1,
    MENU_SLOT_OPEN = 2,
    MENU_SLOT_CLOSING = 3,
};

struct MenuSlot {
    static constexpr uint8_t kLastAnimFrame = 5;

    uint8_t active;
    uint8_t index;
    uint8_t anim_frame;
    uint8_t has_title;
    MenuListNavigation navigation;
    uint16_t x, y;
    int16_t w, h;
    uint16_t lerp_cur_a, lerp_cur_b;
    uint16_t lerp_target_a, lerp_target_b;
    uint8_t lerp_steps;
    uint8_t pad[3];
    MenuContentCallback content_cb;
    MenuTickCallback tick_cb;
};
static_assert(sizeof(MenuSlot) == 48 && offsetof(MenuSlot, content_cb) == 32);

struct MenuSlotRect {
    int16_t x, y, w, h;
};

enum MenuCursorMode : int32_t {
    MENU_CURSOR_MODE_NODE_TREE = 0,
    MENU_CURSOR_MODE_CONTENT = 1,
    MENU_CURSOR_MODE_CONTENT_EXIT = 2,
};

enum MenuNodeIndex : uint8_t {
    MENU_NODE_HERO_STATUS = 0,
    MENU_NODE_HERO_EQUIPMENT = 1,
    MENU_NODE_HERO_ABILITIES = 2,
    MENU_NODE_GUEST_HERO_STATUS = 3,
    MENU_NODE_GUEST_PARTNER_STATUS = 6,
    MENU_NODE_PET_STATUS = 9,
    MENU_NODE_GOLEM_STATUS = 15,
    MENU_NODE_GOLEM_ATTRIBUTES = 16,
    MENU_NODE_GOLEM_LOGIC_BLOCKS = 17,
    MENU_NODE_ITEMS = 18,
    MENU_NODE_WEAPONS = 19,
    MENU_NODE_WEAPON_STATUS = 20,
    MENU_NODE_WEAPON_ITEM_STATUS = 21,
    MENU_NODE_ARMOR = 22,
    MENU_NODE_ARMOR_STATUS = 23,
    MENU_NODE_ARMOR_ITEM_STATUS = 24,
    MENU_NODE_INSTRUMENTS = 25,
    MENU_NODE_INSTRUMENT_STATUS = 26,
    MENU_NODE_INSTRUMENT_ITEM_STATUS = 27,
    MENU_NODE_ARTIFACTS = 28,
    MENU_NODE_BACKFIELD = 29,
    MENU_NODE_GAME_ENVIRONMENT = 30,
    MENU_NODE_BUTTONS_CHARACTER_0 = 31,
    MENU_NODE_BROWSE_ALL = 32,
    MENU_NODE_BUTTONS_CHARACTER_1 = 43,
};

enum MenuPage : int32_t {
    MENU_PAGE_WEAPONS = 0,
    MENU_PAGE_ARMOR = 1,
    MENU_PAGE_INSTRUMENTS = 2,
    MENU_PAGE_EVENTS = 3,
    MENU_PAGE_ITEMS = 4,
    MENU_PAGE_ARTIFACTS = 5,
    MENU_PAGE_MESSAGE = 6,
    MENU_PAGE_TWO_LINE_MESSAGE = 7,
};

// The menu's ordering-table entries: entry 15 is drawn first.
enum MenuLayer : size_t {
    MENU_OT_GLIDING_CURSOR = 2,
    MENU_OT_CONTENT_PAGE = 3,
    MENU_OT_CURSORS = 12,
    MENU_OT_SCENE = 13,
    MENU_OT_GRID = 15,
};

// What an action item does when confirmed.
enum MenuAction : uint8_t {
    MENU_ACTION_NONE = 0,
    MENU_ACTION_RENAME = 1,
    MENU_ACTION_SOUND_STEREO = 6,
    MENU_ACTION_SOUND_MONO = 7,
    MENU_ACTION_VIBRATION_ON = 8,
    MENU_ACTION_VIBRATION_OFF = 9,
    MENU_ACTION_GUEST_PORT_2_ON = 10,
    MENU_ACTION_GUEST_PORT_2_OFF = 11,
};

// Sounds at the centre pan.
enum MenuSound : int32_t {
    MENU_SE_REFUSED = 120,
    MENU_SE_MOVE = 125,
    MENU_SE_ACCEPT = 126,
    MENU_SE_BACK = 127,
};
inline constexpr int32_t kMenuPan = 128;

// ---- Tables of the overlay image.

extern uint8_t g_menu_state_data[kMenuTextBlockBytes];
extern uint8_t g_menu_tim[kMenuTimAssetBytes];
extern MenuGridSpriteDef g_menu_glyph_src[kMenuGridSprites];
extern MenuIconSpriteInfo g_menu_icon_sprite_defs[kMenuIcons];
extern uint8_t g_menu_icon_clut_codes[kMenuIconClutCodes];
extern uint8_t g_menu_cursor_icon_ids[8];
// Per content index: its list, null for none, or kMenuContentClosesMenu.
extern MenuContentItem *g_menu_content_table[kMenuNodes];
extern uint8_t g_menu_content_group_ids[kMenuNodes];
extern uint8_t g_menu_content_item_counts[kMenuContentGroups];
extern MenuContentItem g_menu_default_content_items[kMenuDefaultContentItems];
extern uint8_t g_menu_default_content_count_minus_one;
extern MenuScript g_script_table[kMenuScripts];
extern int16_t g_menu_default_view_pos[2];

// Per content group, 8 action codes (`MENU_ACTION_` values) by an action item's align field.
extern uint8_t g_menu_content_action_codes[kMenuContentActionCodeBytes];
// Icons of the scene's icon selectors: 55 to 84 from the first, the worn elements 26 to 33, and the key
// configuration's action by its position.
extern uint8_t g_menu_action_icon_ids[kMenuActionIconBytes];
extern uint8_t g_menu_element_icon_ids[kMenuElementIcons];
extern uint8_t g_menu_button_icon_ids[kMenuButtonIcons];
// The titles the list pages give the node on screen, by the scene it shows.
extern uint8_t g_menu_list_page_label_ids[kMenuNodes];
extern uint8_t g_menu_armor_page_label_ids[kMenuNodes];
extern uint8_t g_menu_technique_page_label_ids[kMenuNodes];
// The roots of the HD columns in their order down the first column.
inline constexpr uint8_t g_menu_column_order[kMenuColumnRoots] = {0, 3, 6, 9, 12, 15, 19, 22, 25, 18, 29, 30};

// The content table's marker of a scene that closes the menu when it is shown.
inline MenuContentItem *const kMenuContentClosesMenu = reinterpret_cast<MenuContentItem *>(uintptr_t{1});

// ---- State.

extern MenuNode g_menu_nodes[kMenuNodes];
// The card directory of the image's card test routine, which has no native code; the menu keeps it unread.
extern DIRENTRY g_card_dir_entries[15];
extern MenuSlot g_menu_slots[kMenuSlots];
extern uint32_t g_menu_scroll_nav_entries[kMenuScrollNavEntries];
extern uint32_t g_menu_item_nav_entries[kMenuItemNavEntries];
extern const uint8_t *g_menu_state_ptr;

extern int32_t g_menu_active_node;
extern int32_t g_menu_scene_type;
extern int32_t g_menu_cursor_mode;
extern int32_t g_menu_char_slot;
extern int32_t g_menu_hit_item_idx;
extern int32_t g_content_cursor_x, g_content_cursor_y, g_content_view_x, g_content_view_y;
extern int32_t g_menu_suppress_cursor;
extern uint32_t g_menu_nav_nodes[kMenuNavNodes];
extern int32_t g_menu_nav_count;
extern int32_t g_menu_content_height;
extern int32_t g_menu_scroll_pos;
extern int32_t g_menu_redraw_state;
extern int32_t g_menu_layout_end;
extern int32_t g_active_slot;
extern FieldItemRecord *g_menu_item_ptr;
extern FieldItemRecord *g_menu_weapon_item, *g_menu_armor_item, *g_menu_instrument_item;
extern int32_t g_menu_inventory_index;
extern int32_t g_menu_active_item_category;
extern int32_t g_menu_page_count, g_script_repeat_last;
extern FieldItemRecord *g_menu_active_equipped_item;
extern FieldItemRecord *g_menu_equipment_base;
// The shown character's equipment, set to its first record by each frame's scene.
extern FieldItemRecord *g_menu_shown_equipment, *g_menu_shown_armor, *g_menu_shown_equipment_copy;
extern int32_t g_menu_active_subtype;
extern FieldItemRecord *g_menu_saved_category0_item, *g_menu_saved_category1_item, *g_menu_saved_equipment_item;
extern uint8_t g_menu_equipment_conflicts;
extern int32_t g_menu_compare_window_active;
extern FieldItemRecord *g_item_slot_data[4];
extern uint8_t g_item_slot_flags[4];
extern const uint8_t *g_menu_help_text;
inline constexpr size_t kMenuItemDescriptionBytes = 52;
extern uint8_t g_menu_item_description_buffer[kMenuItemDescriptionBytes];
// The texts of the message pages.
extern const uint8_t *g_menu_message_line1, *g_menu_message_line2;
extern int32_t g_menu_help_skill_selection;  // 255 none; 0x80 and above a spell
extern uint8_t g_menu_button_swap_marker[4];  // x, y (the image keeps a word)
extern uint8_t g_menu_prev_node;
extern int32_t g_menu_pending_item_row;
extern int32_t g_menu_draw_early_out;
extern int32_t g_menu_content_ready;
extern int32_t g_menu_frame;
extern int32_t g_menu_load_request;
extern int32_t g_menu_transition_code;
extern int32_t g_menu_icon_mirror;
extern uint32_t g_menu_initial_clut_pair;
extern int32_t g_menu_display_delay;
extern RenderContext *g_menu_draw_buf_base;
extern int32_t g_script_cursor;
extern int32_t g_pad_input_latched;

// The field's words the menu reads and writes: the scripted input sequence to play (0 none) and the
// selection steps that end scripts 1 to 3.
extern int32_t g_active_script;
extern int32_t g_script_repeat_count;
// The hand-over to the name entry that a rename fills before the menu ends with a rename code: the repeat
// count of the script that brings the menu back, the name shown first, the name proposed, the record to
// rename and the script index.
inline constexpr size_t kFieldRenameNameBytes = 32;
extern int32_t g_field_rename_source;
extern uint8_t g_field_rename_initial_name[kFieldRenameNameBytes];
extern uint8_t g_field_rename_custom_name[kFieldRenameNameBytes];
extern void *g_field_rename_target;
extern int32_t g_field_rename_script_index;

// ---- The model.

void menu_node_tree_init();
// The first free slot set up for a window at `rect` drawing into ordering-table entry `entry`, focused; null
// when all four are busy (the caller then opens nothing).
MenuSlot *menu_slot_alloc(uint32_t entry, const MenuSlotRect &rect);
void menu_open_content_page(int32_t content_id);
void menu_reset_slots();
void menu_update_active_slot();
void menu_collapse_all();
int32_t menu_find_active_content_item();
int32_t menu_focus_active_content_item();
int32_t menu_find_nav_node_index(uint32_t node);
void menu_step_item_selection(int32_t step);
int32_t menu_count_inventory_items();
// The conflict classes of one record: none for an empty record or a type past the tables.
uint8_t menu_item_conflict_mask(const FieldItemRecord &record);
uint8_t menu_get_equipment_conflicts(int32_t slot);
int8_t menu_lookup_item_nibble(const FieldItemRecord *item, int32_t n);
void menu_play_se(int32_t sound, int32_t pan);
// Builds a navigation ring of `rows` rows (at most the ring's size) in `entries`.
void menu_build_nav_ring(uint32_t *entries, size_t capacity, uint32_t rows);
// A ring entry: its row's y in bits 0-13, the previous row in bits 14-22 and the next in bits 23-31.
struct MenuNavEntry {
    static constexpr uint32_t kYMask = 0x3FFF;
    static constexpr int kPreviousShift = 14;
    static constexpr int kNextShift = 23;
    static constexpr uint32_t kRowMask = 0x1FF;

    uint32_t word;

    int32_t y() const { return static_cast<int32_t>(word & kYMask); }
    uint32_t previous() const { return (word >> kPreviousShift) & kRowMask; }
    uint32_t next() const { return (word >> kNextShift) & kRowMask; }
};
// Text `index` of table `table` of the text block in use; an empty text when either lies outside the block.
const uint8_t *menu_text(int32_t table, int32_t index);
// The shown scene's content list and its item count; null (and 0) when it has none.
const MenuContentItem *menu_scene_items(int32_t *count);
// A name field of a saved record cut after its last whole character and terminated: a save need not end
// its names.
struct MenuName {
    uint8_t text[kMenuNameBytes];
};
MenuName menu_bounded_name(const uint8_t *field, size_t size);

// ---- The run loop.

int32_t menu_run(RenderContext *render_buffers);
int32_t menu_run_unchecked(RenderContext *render_buffers);
void menu_init();
void menu_tick(RenderContext *render);
// Where the picture goes: its pixels and its colour table (the second one row below).
void menu_upload_tim(const TimUploadDestination &destination);
void menu_upload_graphics();
void menu_state_init();
void menu_upload_party_portraits();
void menu_build_grid(RenderContext *render);
// Whether the remaster's wide-screen menu columns are on for this run.
bool menu_hd_columns();

// ---- Windows and the frame.

void menu_update_slots(RenderContext *render);
void menu_draw_window(MenuSlot *slot, RenderContext *render, const MenuSlotRect &rect, int32_t view_x,
                      int32_t view_y, int32_t cursor_flag);
void menu_draw_window_transition(RenderContext *render, MenuSlot *slot, int32_t cursor_flag);
uint8_t *menu_draw_frame(uint8_t *prim, OT_TYPE *entry, int32_t frame_parity, int32_t input_allowed);
uint8_t *menu_draw_help(uint8_t *prim, OT_TYPE *entry, const uint8_t *text);
uint8_t *menu_build_h_edge(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint16_t texture_origin);
uint8_t *menu_build_v_edge(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint16_t texture_origin);
uint8_t *menu_fill_window_interior(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint8_t u, uint8_t v);
uint8_t *menu_emit_corner(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, uint8_t u, uint8_t v);
uint8_t *menu_emit_slot_scroll_arrows(uint8_t *prim, OT_TYPE *entry, const MenuSlot *slot);
uint8_t *menu_emit_draw_mode_primitive(uint8_t *prim, OT_TYPE *entry);
uint8_t *menu_draw_label(OT_TYPE *entry, uint8_t *prim, int32_t x, int32_t y, int32_t value);
// Copies the sign label of `value` into `buffer` of `room` bytes.
void menu_copy_sign_label(uint8_t *buffer, size_t room, int32_t value);
uint8_t *menu_build_text_run(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t colour, int32_t x,
                             int32_t y, int32_t length, int32_t alignment);
// The end of the packet area of the frame being built; every primitive the menu writes stays before it.
const uint8_t *menu_packets_end();
// The split of a help text too wide for one line: the bytes of its first line (the second starts after one
// space there), or 0 when it stays on one line.
size_t menu_help_split(const uint8_t *text);

// ---- The node tree and the cursors.

void menu_set_active_node();
void menu_update_layout();
// Lays out the node's subtree from y; the y after it.
int32_t menu_layout_node(uint32_t node, int32_t y);
uint8_t *menu_draw_node_tree(uint8_t *prim, OT_TYPE *entry);
uint8_t *menu_draw_node_recursive(uint32_t node, uint8_t *prim, OT_TYPE *entry);
uint8_t *menu_draw_column_tab(uint32_t node, int32_t column, int32_t row, int32_t mirror, uint8_t *prim,
                              OT_TYPE *entry);
// The node's column tab position; 0 when it has none.
int32_t menu_column_xy(uint32_t node, int32_t *x, int32_t *y);
// The HD columns' first column: the visible roots in column order, and the first of them that is open (-1
// when none is).
struct MenuColumns {
    uint8_t roots[kMenuColumnRoots];
    int32_t count = 0;
    int32_t open = -1;
};
MenuColumns menu_columns();
// The hand over the active node: right of and below the node's place and kept inside the tree's column, or
// with the HD columns left of the node's tab.
inline constexpr int32_t kMenuHandDx = 8, kMenuHandDy = 12;
inline constexpr int32_t kMenuHandTop = 12, kMenuHandBottom = 163;
void menu_node_cursor_place(int32_t *x, int32_t *y);
uint8_t *menu_emit_tree_scroll_arrows(uint8_t *prim, OT_TYPE *entry);
uint8_t *menu_emit_cursor(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, int32_t active);
uint8_t *menu_draw_active_node_cursor(uint8_t *prim, OT_TYPE *entry, int32_t draw_help);
uint8_t *menu_draw_content_cursor(uint8_t *prim, OT_TYPE *entry, int32_t draw_help);
uint8_t *menu_emit_swap_marker(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y);
// The menu's picture of an icon at (x, y) moved by animation - shadow; with a shadow offset a second copy at
// (x, y) + 2 (shadow - animation) beneath it, blue when highlighted, else a half-transparent shadow; both
// offered to the HD icon hook. An icon outside the image's definitions draws nothing.
uint8_t *menu_emit_icon_sprite(uint8_t *prim, OT_TYPE *entry, int32_t icon, int32_t x, int32_t y, int32_t shadow,
                               int32_t animation, int32_t highlighted);

// ---- The input.

void menu_handle_node_input();
void menu_handle_input(int32_t actions);
// Leaves the content for the tree: the cursor glides back to the hand's place over 5 frames, from the place
// a content page left it when the scene has one.
void menu_reset_content_view();
// The content cursor and its target: x at the hand's column, y kept inside the tree's column.
void menu_snap_view_to_cursor();

// ---- The scene.

uint8_t *menu_draw_scene_content(uint8_t *prim, OT_TYPE *entry, int32_t frame_parity);
// The text at the item's place with its alignment; an empty text draws nothing.
uint8_t *menu_draw_content_text(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t colour,
                                const MenuContentItem &item);
uint8_t *menu_draw_clamped_number(OT_TYPE *entry, uint8_t *prim, int32_t value, int32_t colour, int32_t x, int32_t y,
                                  int32_t flags);
// Joins the present parts (material, joiner, type; type first where the translation asks) into `size`
// bytes of whole characters and a terminator.
void menu_join_item_kind(uint8_t *out, size_t size, const uint8_t *material, const uint8_t *joiner,
                         const uint8_t *type);
int32_t menu_encoded_length(const uint8_t *text);
// Copies `first`, then `second`, within `size` bytes of whole characters and a terminator.
void menu_copy_encoded_pair(uint8_t *out, size_t size, const uint8_t *first, const uint8_t *second);
// A record's type name, led by its material and the joiner unless it is the bare-hands record.
void menu_item_type_name(uint8_t *out, size_t size, const FieldItemRecord &record);
// Whether a record differs from the bare-hands record in any of its bytes.
bool menu_item_differs_from_bare_hands(const FieldItemRecord &record);
// The character whose records the scene shows; null for a slot outside the party's three.
FieldCharacterRecord *menu_shown_character();
// The records the scene's fields read: the selected item and its category's records (on the golem's
// attributes, the golem's own).
// Byte i of a record's derived values (a weapon's attacks are bytes 4 to 6).
inline uint8_t menu_derived_byte(const FieldItemRecord &record, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < sizeof record.derived ? reinterpret_cast<const uint8_t *>(&record.derived)[i]
                                                                   : 0;
}
// A character's skill byte: 255 none, 0x80 + k its instrument record k, else a technique of its weapon's
// type. Only four instrument records exist: a save's byte naming a fifth or later is no skill.
inline constexpr uint8_t kMenuNoSkill = 255;
inline constexpr uint8_t kMenuSpellSkill = 0x80;
const FieldItemRecord *menu_skill_instrument(const FieldCharacterRecord &character, uint8_t skill);
inline FieldItemRecord *menu_skill_instrument(FieldCharacterRecord &character, uint8_t skill) {
    return const_cast<FieldItemRecord *>(menu_skill_instrument(std::as_const(character), skill));
}
// The technique's entry in the technique tables: 24 to a weapon type.
int32_t menu_skill_technique(const FieldCharacterRecord &character, uint8_t skill);
// The instrument's spell in the spell tables: 14 shapes to a spirit.
int32_t menu_instrument_spell(const FieldItemRecord &instrument);
struct MenuSceneRecords {
    FieldItemRecord *item, *weapon, *armor, *instrument;
};
MenuSceneRecords menu_scene_records();

// ---- The content pages.

// A list window's view of its slot: the slot's position and size, its scroll (lerp_cur_a, lerp_cur_b) and
// the scroll's targets and glide.
using ScrollListState = MenuSlot;
// Moves the list's selection on the focused list's input (Up, Down, and L1 and R1 a window's height at a
// time), aims the scroll at the selected row, and draws the list's cursor; the next free primitive.
uint8_t *scroll_list_draw(uint8_t *prim, OT_TYPE *entry, ScrollListState *state, const uint32_t *entries,
                          size_t capacity, int32_t view_x, int32_t view_y, int32_t draw_cursor);
// Aims the scroll at the selected row without moving it.
void scroll_list_update_target(ScrollListState *state, const uint32_t *entries, size_t capacity);
// Whether a row at list position y lies in sight.
bool scroll_list_row_visible(const ScrollListState &state, int32_t y);
void menu_init_item_nav_entries(int32_t count);
// The rows of the event, item and artifact pages, built into the long ring; their count.
int32_t menu_build_event_nav_entries();
int32_t menu_build_item_nav_entries();
int32_t menu_build_artifact_nav_entries();
// Replaces the content with the one-line message `message`.
void menu_show_message(int32_t message);
// Whether the content item under the cursor can be acted on.
bool menu_item_has_action();
// Whether the focused item is one of the key configuration's eight rows.
bool menu_on_key_row();
// The action code of an action item of the shown scene.
uint8_t menu_content_action_code(const MenuContentItem &item);
// Writes `first`, then `second`, within `size` bytes of whole characters and a terminator.
void menu_concat_encoded_text(uint8_t *destination, size_t size, const uint8_t *first, const uint8_t *second);

uint8_t *menu_event_list_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_item_list_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_artifact_list_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_message_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_two_line_message_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);

// ---- Equipment.

// The equipment command window and the Change/Cancel window that ends every staged change.
uint8_t *menu_equipment_action_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_equipment_compare_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
// The strongest weapon the other slots allow, stronger than the worn one; the best armor for the slot of
// `g_menu_active_subtype`. Null when there is none.
FieldItemRecord *menu_find_best_weapon();
FieldItemRecord *menu_find_best_armor();
// Stages the best weapon, or the best armor for the slot of `g_menu_active_subtype`: 1 when staged.
int32_t menu_stage_best_weapon();
int32_t menu_stage_best_armor();
// Stages the inventory record `candidate` into equipment slot `slot` (0 to 3) of the menu's character: a
// record that is not bare hands changes places with it, bare hands is replaced and the candidate's record
// emptied.
void menu_stage_equipment(int32_t slot, FieldItemRecord *candidate);
// Closes every window and opens the Change/Cancel window in slot 0.
void menu_open_equipment_compare();
// Clears the menu's character's technique skills; whether any was set.
int32_t menu_remove_technique_skills();
void menu_swap_item_records(FieldItemRecord *a, FieldItemRecord *b);
// The menu's character (the equipment base follows it), and the node of its page `page` (1 equipment, 2
// abilities); null and -1 for a slot outside the party's three.
FieldCharacterRecord *menu_character();
int32_t menu_character_node(int32_t page);
// Shows `scene` on `node` under the title `label`; a node outside the tree is left alone.
void menu_set_node_scene(int32_t node, uint8_t scene, uint8_t label);
// A small window's labels: messages centred on its rows.
uint8_t *menu_draw_command_labels(OT_TYPE *entry, uint8_t *prim, const MenuSlot &slot, int32_t view_x, int32_t view_y,
                                  std::span<const int32_t> messages);
// Closes every window at once. The press that did it goes no further: with no window open the content
// beneath would take it in the same frame.
void menu_close_content_windows();

// ---- The inventory, skill and ability pages.

// The weapon, armor and instrument lists: they equip when opened from a character's page and browse from
// the items' nodes.
uint8_t *menu_inventory_list_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_item_action_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_skill_action_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_special_technique_list_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
uint8_t *menu_ability_list_callback(OT_TYPE *, MenuSlot *, uint8_t *, int32_t, int32_t, int32_t);
// The lists' rows, built into the long ring: their count. The technique list's count is in bits 0-15, and
// the row of the first technique of the worn weapon's type in bits 16-31.
int32_t menu_build_inventory_nav_entries(int32_t category);
int32_t menu_build_ability_nav_entries();
int32_t menu_build_special_technique_nav_entries();
// The help line of a listed item: its material, a joiner and its type name (bare hands its type name alone).
void menu_item_help_name(uint8_t *out, size_t size, const FieldItemRecord &record);
