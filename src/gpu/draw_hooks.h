#pragma once
// Draw hooks: the points where the screens' drawing lets the remaster put its high-definition art in place of
// console primitives, change layout values or record text. Every hook but the two linking ones hands its
// arguments to the remaster's function of the same role (src/gpu/draw_hooks.tsv says which), which does
// nothing, or answers 0 or none, while the remaster or its part is off. The build checks these declarations
// against that table.
//
// `code` is the first word of a GPU primitive in an ordering table (its native header before it), `stride` the
// number of 32-bit words from one primitive of a group to the next, `count` the primitives in the group. The
// arguments stay the caller's: no hook takes ownership of anything. Game thread only.

#include <cstdint>

#include "psrt/gpu_types.h"

// Field actors and tiles: linked in front of the ordering-table entry `list`, reported as graphics events.
void kesh_draw_field_sprite(OT_TYPE *list, POLY_FT4 *quad, int resource, int frame, int x, int y, int z);
// The ready-made chain first..last.
void kesh_draw_field_tiles(OT_TYPE *list, POLY_FT4 *first, POLY_FT4 *last, int part, int shade);

// Field maps.
void kesh_draw_field_map_ready(const void *lookup);
void kesh_draw_field_tile_record(const void *desc, const void *record);
int kesh_draw_field_layer_shift(int scale, int camera_x, int room_width, int room_depth);
int kesh_draw_field_room_extent(int room_width, int room_depth, int *left, int *right);
void kesh_draw_field_tile_copied(const void *to, const void *from);
void kesh_draw_field_tile(uint32_t *code, const void *record);

// World select and title.
void kesh_draw_wsel_loaded();
void kesh_draw_wsel_picture(uint32_t *code, int stride, int count, int picture, int shadow, int x, int y);
void kesh_draw_wsel_zoom(uint32_t *code);
void kesh_draw_title_backdrop(uint32_t *code, int stride, int count);
void kesh_draw_title_menu(uint32_t *code, int part, int index, int selected);

// Dialog windows; `code` of advance and glyph is a glyph code.
void kesh_draw_text_window_frame(uint32_t *code, int words, int stride, int count, int x, int y, int w, int h,
                                 int window_w, int window_h);
void kesh_draw_text_window_prompt(uint32_t *code, int frame);
int kesh_draw_text_window_advance(int window, int line, int x, int code, int width);
void kesh_draw_text_window_glyph(int window, int line, int x, int code, int colour);
void kesh_draw_text_window_clear(int window);
void kesh_draw_text_window_scroll(int window);
void kesh_draw_text_window_line(uint32_t *code, int words, int stride, int count, int window, int line, int clut,
                                const RECT *area, int span, int clip_top);

// The shop and the field menus.
void kesh_draw_shop_begin();
void kesh_draw_shop_end();
int kesh_draw_field_menu_frame(uint32_t *code, int stride, int count, int x, int y, int w, int h);
void kesh_draw_field_menu_arrow(uint32_t *code, int stride, int count, int x, int y, int up);

// The encyclopedia; its pictures go to the remaster by their disc path (none for a resource the table lacks).
int kesh_draw_zukan_begin();
void kesh_draw_zukan_end();
int kesh_draw_zukan_on();
void kesh_draw_zukan_picture(uint32_t *code, int picture, int x, int y, int w, int h, int tint);
int kesh_draw_zukan_word(uint32_t *code, int word, int x, int baseline, int align, int tint, int *width);
void kesh_draw_encyclopedia_picture(uint32_t *code, int stride, int count, int resource);

// Hero selection.
int kesh_draw_hero_select_slide(int entry, int slide);
void kesh_draw_hero_select_strip(uint32_t *code, int entry, int x, int y);

// The card screens.
void kesh_draw_cards_begin();
void kesh_draw_cards_end();
int kesh_draw_cards_on();
void kesh_draw_cards_frame();
void kesh_draw_cards_background(uint32_t *code, int stride, int count);
void kesh_draw_cards_picture(uint32_t *code, int picture, int x, int y, int w, int h);
int kesh_draw_cards_text(uint32_t *code, const char *text, int x, int baseline, int align, int style);

// Fades and screen text.
int kesh_draw_fade(uint32_t *code, int brightness, int x, int y, int w, int h);
int kesh_draw_menu_hd();
int kesh_draw_menu_text(uint32_t *code, const char *text, int colour, int x, int baseline, int align, int *left,
                        int *width);
int kesh_draw_text_hd();
int kesh_draw_text(uint32_t *code, const char *text, int colour, int x, int baseline, int align, int *left,
                   int *width);

// Name entry.
void kesh_draw_gname_background(uint32_t *code, int stride, int count);
void kesh_draw_gname_glyph(uint32_t *code, int sprites, int stride, int glyph);
int kesh_draw_gname_column();
int kesh_draw_gname_tab_shift();
void kesh_draw_gname_cursor(int position, int *x, int *y);

// The in-game menu.
void kesh_draw_menu_begin();
void kesh_draw_menu_end();
void kesh_draw_menu_frame();
int kesh_draw_menu_columns();
void kesh_draw_menu_tab_xy(int column, int row, int *x, int *y);
void kesh_draw_menu_background(uint32_t *code, int stride, int count);
void kesh_draw_menu_icon(uint32_t *code, int sprites, int stride, int icon, int mirror);
void kesh_draw_menu_key(uint32_t *code, int stride, int x, int y, int w, int h, const char *name);
const char *kesh_draw_menu_prompt(int which);

// The world map.
void kesh_draw_wmap_status(uint32_t *code, int part);
void kesh_draw_wmap_label(uint32_t *code, int selection, int tpage);
void kesh_draw_wmap_panel(uint32_t *code, int stage);
void kesh_draw_wmap_spirit(uint32_t *code, int spirit, int kind);
