#pragma once
// The field-side screens' HD art: dialog window frames drawn as nine-slice panels with the page-forward
// prompt, the shop's look of every field menu frame and scroll arrow while a shop is open, and the
// encyclopedia's background, arrows, icons, highlight bar and words. Main thread only.
#include <cstdint>

// A nine-slice panel: the area {x, y, w, h} of its picture and the corner's size on screen and in the picture.
struct KeshRemasterBox {
    char file[96];
    char label[32];
    int area[4];
    int corner;
    int hd_corner;
};

struct KeshRemasterPart;

// The pieces (0 to 3, left to right) of row `row` (0 top, 1 middle, 2 bottom) of `box` drawn over the
// screen rectangle x, y, w, h.
int kesh_remaster_box_slices(const KeshRemasterBox &box, int x, int y, int w, int h, int row, KeshRemasterPart *parts);

// The label of the dialog panel a text window of window_w x window_h asks for ("%s_%dline" with its kind and
// line count), written into `label` (`size` bytes).
void kesh_remaster_dialog_panel(int window_w, int window_h, char *label, int size);

// Behind the draw hooks (src/gpu/draw_hooks.h).
void kesh_remaster_text_window_frame(uint32_t *code, int words, int stride, int count, int x, int y, int w, int h,
                                     int window_w, int window_h);
void kesh_remaster_text_window_prompt(uint32_t *code, int frame);
int kesh_remaster_shop_begin();
void kesh_remaster_shop_end();
int kesh_remaster_shop_hd();
int kesh_remaster_field_menu_frame(uint32_t *code, int stride, int count, int x, int y, int w, int h);
void kesh_remaster_field_menu_arrow(uint32_t *code, int stride, int count, int x, int y, int up);
int kesh_remaster_zukan_begin();
void kesh_remaster_zukan_end();
int kesh_remaster_zukan_on();
void kesh_remaster_zukan_picture(uint32_t *code, int picture, int x, int y, int w, int h, int tint);
int kesh_remaster_zukan_word(uint32_t *code, int word, int x, int baseline, int align, int tint, int *width);

// Draws `box` over x, y, w, h onto `count` primitives of `words` words, `stride` bytes apart: primitive i
// (0 to 2) draws row i, any later one nothing.
void kesh_remaster_draw_box(const KeshRemasterBox &box, uint32_t *code, int words, int stride, int count, int x, int y,
                            int w, int h);
