#pragma once
// The title screen (game states 2 and 4) and its new-game hero choice: the entry, the routines the title
// unit's function map names, and the unit's globals that its bindings fill from the overlay image.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/records/saved_game.h"
#include "psrt/gpu_types.h"

struct TimPrefix;  // the header of a texture file inside the image

// One frame record of the title: its ordering table, environments, clear rectangle and packet area.
struct ScreenFrame {
    static constexpr size_t kOrderingTableEntries = 4096;
    static constexpr size_t kPacketWords = 6144;

    OT_TYPE ot[kOrderingTableEntries];
    DISPENV display;
    DRAWENV draw;
    RECT clear;
    alignas(8) uint32_t packets[kPacketWords];
    uint8_t *prim_cursor;  // the next free byte of `packets`
};

// What the state machine hands to run_title: frame record A (`screen`) and frame record B, whose ordering
// table, display and drawing environments and clear rectangle are the console's otag_buffer2, disp_env2,
// draw_env2 and back_screen.
struct TitleMenuContext {
    ScreenFrame screen;
    ScreenFrame screen2;
};

// The packed control word of a save slot's texture.
struct SaveLayoutTexControl {
    uint32_t mode : 3;
    uint32_t width : 10;
    uint32_t height : 10;
};

// A save slot's texture: where its picture and palette go in video memory, and the picture's file.
struct SaveLayoutTex {
    int16_t tex_x;
    int16_t tex_y;
    int16_t clut_x;
    int16_t clut_y;
    const TimPrefix *src;
    SaveLayoutTexControl control;
};

// One element of the hero choice's layout, drawn in table order.
struct SaveLayoutEntry {
    static constexpr uint32_t kFollowsSlide = 0x1;
    static constexpr uint32_t kBlendShift = 2;
    static constexpr uint32_t kBlendMask = 0x3 << kBlendShift;

    uint8_t flags;  // the low 4 bits
    uint8_t type;   // 0 hidden, 2 shade rectangle, 3 weapon picture quad, 4 weapon picture sprite, else a strip
    uint8_t tex_slot;
    uint8_t pad;
    int16_t x;
    int16_t y;
    int16_t tile_x;
    int16_t tile_y;
    uint16_t u0;
    uint16_t v0;
    uint16_t width;
    uint16_t height;
    uint32_t reserved;

    bool follows_slide() const { return (flags & kFollowsSlide) != 0; }
    int blend() const { return static_cast<int>((flags & kBlendMask) >> kBlendShift); }
};
static_assert(sizeof(SaveLayoutEntry) == 24 && offsetof(SaveLayoutEntry, x) == 4 &&
              offsetof(SaveLayoutEntry, u0) == 12 && offsetof(SaveLayoutEntry, reserved) == 20);

enum SaveLayoutIndex : uint32_t {
    SAVE_LAYOUT_CAPTION,
    SAVE_LAYOUT_BANNER,
    SAVE_LAYOUT_HERO0_ICONS,
    SAVE_LAYOUT_HERO0_NAMES,
    SAVE_LAYOUT_HERO0_DOWN_L,
    SAVE_LAYOUT_HERO0_DOWN_R,
    SAVE_LAYOUT_HERO0_CURSOR,
    SAVE_LAYOUT_HERO0_UP_L,
    SAVE_LAYOUT_HERO0_UP_R,
    SAVE_LAYOUT_HERO1_ICONS,
    SAVE_LAYOUT_HERO1_NAMES,
    SAVE_LAYOUT_HERO1_DOWN_L,
    SAVE_LAYOUT_HERO1_DOWN_R,
    SAVE_LAYOUT_HERO1_CURSOR,
    SAVE_LAYOUT_HERO1_UP_L,
    SAVE_LAYOUT_HERO1_UP_R,
    SAVE_LAYOUT_HERO0_LIST_FRAME,
    SAVE_LAYOUT_HERO1_LIST_FRAME,
    SAVE_LAYOUT_HERO0_SELECTED,
    SAVE_LAYOUT_HERO1_SELECTED,
    SAVE_LAYOUT_HERO0_FIGURE,
    SAVE_LAYOUT_HERO1_FIGURE,
    SAVE_LAYOUT_HERO0_LABEL,
    SAVE_LAYOUT_HERO1_LABEL,
    SAVE_LAYOUT_HERO0_PORTRAIT,
    SAVE_LAYOUT_HERO1_PORTRAIT,
    SAVE_LAYOUT_BACKGROUND,
    SAVE_LAYOUT_ENTRY_COUNT,
};

// A rectangle of a weapon picture, in 8-pixel units: its texture place and size and the offset it is drawn at.
struct SlotUvRect {
    uint8_t u, v, w, h, ox, oy;
};
static_assert(sizeof(SlotUvRect) == 6);

inline constexpr size_t kTitleTimTableBytes = 186948;
inline constexpr size_t kStartingWeapons = 11;
inline constexpr size_t kSaveLayoutTextures = 11;
inline constexpr size_t kSlotUvRects = kStartingWeapons + 1;
inline constexpr size_t kNewGameTemplateWords = 3295;

// The title unit's globals.
extern uint8_t g_title_menu_tim_table[kTitleTimTableBytes];  // word 1: the menu image, word 2: the backdrop
extern uint8_t g_cursor_blink_u_offsets[4];
extern SaveLayoutTex g_save_layout_tex_table[kSaveLayoutTextures];
extern SlotUvRect g_save_slot_panel_uv_table[kSlotUvRects];
extern SlotUvRect g_save_slot_sprite_uv_table[kSlotUvRects];
extern SaveLayoutEntry g_save_layout_table[SAVE_LAYOUT_ENTRY_COUNT];
extern FieldItemRecord g_starting_weapon_records[kStartingWeapons];
extern int32_t g_new_game_template[kNewGameTemplateWords];
extern FieldCharacterRecord g_hero_template_type_0;
extern FieldCharacterRecord g_hero_template_type_1;
extern int32_t g_title_menu_exit_state;  // 0 while a menu runs; the hero choice ends with 1 chosen, 2 cancelled
extern uint8_t *g_title_audio_bank_base;
extern uint8_t g_title_menu_item_flags[32];  // 16 slots of 2 bytes; the first byte is the enabled flag
extern uint8_t g_title_visible_item_rank;
extern uint8_t g_title_anim_frame;
extern uint8_t g_title_selected_item;  // 255 after the idle time-out
extern int32_t g_title_last_input_state;
extern int32_t g_title_input_repeat_timer;
extern int32_t g_title_debounced_input;
// Frames left before the title leaves by itself; 0 makes it leave.
extern int32_t g_title_idle_countdown;
extern int32_t g_slot_slide_x;  // 0 the overview, +160 hero 0's panel, -160 hero 1's
extern int32_t g_slot_slide_y;
extern int32_t g_slot_selected_index;  // the weapon under the cursor, 0-10
extern int32_t g_slot_slide_frames;
extern int32_t g_weapon_list_scroll;
extern int32_t g_weapon_list_scroll_target;
extern int32_t g_slot_slide_x_lerped;
extern int32_t g_slot_slide_y_lerped;
extern int32_t g_weapon_list_scroll_frames;

// The parts of the title menu offered to the high-definition art.
enum KeshTitleMenuPart : int {
    KESH_TITLE_MENU_COPYRIGHT = 0,
    KESH_TITLE_MENU_ITEM = 1,
    KESH_TITLE_MENU_CURSOR = 2,
};

// The title screen; returns the next game state: 3 after a new game was set up, 7 to continue from a card
// save, 8 after the idle time-out.
int32_t run_title(TitleMenuContext *menu_context);

// The title menu.
void load_title_audio_bank();
void load_title_seq(int32_t seq_variant);
void start_title_music();
void init_title_display(TitleMenuContext *menu_context);
void init_title_menu_state();
void render_menu(TitleMenuContext *menu_context);
void render_title_backdrop(TitleMenuContext *menu_context);
void render_title_menu_items(TitleMenuContext *menu_context);
// Builds one menu quad at `prim`, links it at `ot_head` and returns the byte after it (`prim` itself when
// the frame's packet area has no room for it).
uint8_t *emit_menu_item_quad(OT_TYPE *ot_head, uint8_t *prim, int32_t tex_row, int32_t x, int32_t y,
                             int32_t u0_base, int32_t width, int32_t clut_index);
// Uploads an image of the title's image table, and its colour table when it has one; `tim` is a byte offset
// into g_title_menu_tim_table. An image that does not lie in the table, or would be uploaded outside video
// memory, is skipped with a line on the error stream.
void upload_tim(uint32_t tim, int32_t x, int32_t y, int32_t clut_x, int32_t clut_y);
void handle_title_menu_input();
void menu_cursor_up();
void menu_cursor_down();
void update_menu_input();

// The new-game hero choice.
int32_t run_save_slot_menu(TitleMenuContext *menu_context);
void load_saved_game_template(int32_t field_start);
void init_save_slot_menu();
void upload_save_layout_textures();
void render_save_slot_menu(TitleMenuContext *menu_context);
// Builds the layout's packets at `prim` while they fit before `end`, all linked at `ot`; the cursor after them.
uint8_t *render_save_layout_prims(uint8_t *prim, OT_TYPE *ot, const uint8_t *end);
void handle_save_slot_input();
void animate_save_slot_panel();
void reset_save_slot_panel();
void scroll_slots_right();
void scroll_slots_left();
void load_hero_template(int32_t hero_type);
void roll_new_game_id();

// The shared screen routines as the title names them.
void stop_song();
void play_sfx(int32_t sound_id, int32_t pan);
void reset_fade_state();
void set_fade_target(int32_t red, int32_t green, int32_t blue, int32_t steps);
void update_and_draw_fade(ScreenFrame *frame);
uint32_t read_pad_buttons();
void init_pad_repeat();
