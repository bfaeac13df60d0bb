// The ring menu's tables and state words. The tables are the overlay image's; every run starts from them as
// the field loaded them, and the state words are set up again by each run.
#include "game/src/overlays/menu/menu.h"

uint8_t g_menu_state_data[kMenuTextBlockBytes];
uint8_t g_menu_tim[kMenuTimAssetBytes];
MenuGridSpriteDef g_menu_glyph_src[kMenuGridSprites];
MenuIconSpriteInfo g_menu_icon_sprite_defs[kMenuIcons];
uint8_t g_menu_icon_clut_codes[kMenuIconClutCodes];
uint8_t g_menu_cursor_icon_ids[8];
MenuContentItem *g_menu_content_table[kMenuNodes];
uint8_t g_menu_content_group_ids[kMenuNodes];
uint8_t g_menu_content_item_counts[kMenuContentGroups];
MenuContentItem g_menu_default_content_items[kMenuDefaultContentItems];
uint8_t g_menu_default_content_count_minus_one;
MenuScript g_script_table[kMenuScripts];
int16_t g_menu_default_view_pos[2];

MenuNode g_menu_nodes[kMenuNodes];
MenuSlot g_menu_slots[kMenuSlots];
uint32_t g_menu_scroll_nav_entries[kMenuScrollNavEntries];
uint32_t g_menu_item_nav_entries[kMenuItemNavEntries];
const uint8_t *g_menu_state_ptr;

int32_t g_menu_active_node;
int32_t g_menu_scene_type;
int32_t g_menu_cursor_mode;
int32_t g_menu_char_slot;
int32_t g_menu_hit_item_idx;
int32_t g_content_cursor_x, g_content_cursor_y, g_content_view_x, g_content_view_y;
int32_t g_menu_suppress_cursor;
uint32_t g_menu_nav_nodes[kMenuNavNodes];
int32_t g_menu_nav_count;
int32_t g_menu_content_height;
int32_t g_menu_scroll_pos;
int32_t g_menu_redraw_state;
int32_t g_menu_layout_end;
int32_t g_active_slot;
FieldItemRecord *g_menu_item_ptr;
FieldItemRecord *g_menu_weapon_item, *g_menu_armor_item, *g_menu_instrument_item;
int32_t g_menu_inventory_index;
int32_t g_menu_active_item_category;
int32_t g_menu_page_count, g_script_repeat_last;
FieldItemRecord *g_menu_active_equipped_item;
FieldItemRecord *g_menu_equipment_base;
FieldItemRecord *g_menu_saved_category0_item, *g_menu_saved_category1_item, *g_menu_saved_equipment_item;
uint8_t g_menu_equipment_conflicts;
int32_t g_menu_compare_window_active;
FieldItemRecord *g_item_slot_data[4];
uint8_t g_item_slot_flags[4];
const uint8_t *g_menu_help_text;
uint8_t g_menu_prev_node;
int32_t g_menu_pending_item_row;
int32_t g_menu_draw_early_out;
int32_t g_menu_content_ready;
int32_t g_menu_frame;
int32_t g_menu_load_request;
int32_t g_menu_transition_code;
int32_t g_menu_icon_mirror;
uint32_t g_menu_initial_clut_pair;
int32_t g_menu_display_delay;
RenderContext *g_menu_draw_buf_base;
int32_t g_script_cursor;
int32_t g_pad_input_latched;
