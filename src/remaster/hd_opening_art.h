#pragma once
// The opening screens' HD art: the title's backdrop and menu, the name entry's background, typewriter and
// cursor, and the hero select's strip entries. Whether each screen is drawn wide is in
// src/remaster/hd_screen_art.h; opening and closing the name entry's layout in src/remaster/remaster.h.
// Main thread only.
#include <cstdint>

struct KeshRemasterPart;
struct KeshRemasterLine;

// Behind the draw hooks (src/gpu/draw_hooks.h).
void kesh_remaster_title_backdrop(uint32_t *code, int stride, int count);
void kesh_remaster_title_menu(uint32_t *code, int part, int index, int selected);
void kesh_remaster_gname_background(uint32_t *code, int stride, int count);
void kesh_remaster_gname_glyph(uint32_t *code, int sprites, int stride, int glyph);
int kesh_remaster_gname_tab_shift();
void kesh_remaster_gname_cursor(int position, int *x, int *y);
int kesh_remaster_hero_select_slide(int entry, int slide);
void kesh_remaster_hero_select_strip(uint32_t *code, int entry, int x, int y);

// The backdrop's pieces (the background, then the logo of art language `language`; outside 1 to 8 the
// English one) for a sprite at `rect` with `margin`: at most `max` of them, their count.
int kesh_remaster_title_parts(int language, const int rect[4], int margin, KeshRemasterPart *parts, int max);
// The typewriter's HD piece for glyph `glyph` drawn as a sprite at `rect`: 1, or 0 for a glyph without one.
int kesh_remaster_gname_part(int glyph, const int rect[4], KeshRemasterPart *part);
// The HD layout's cursor rule, whatever the layout: 1 when the position's x, y were moved.
int kesh_remaster_gname_cursor_at(int position, int *x, int *y);
// The hero select's slide of a strip entry with an explicit wide-screen margin.
int kesh_remaster_hero_select_shift(int entry, int slide, int margin);
// Places a text line at `x`, its top at `top`, showing only its rows from clip_top to clip_bottom on
// screen, drawn after `after` (negative: alone): the placement, or -1 (also when no row shows).
int hero_place_line(const KeshRemasterLine &line, int x, int top, int clip_top, int clip_bottom, int after);
