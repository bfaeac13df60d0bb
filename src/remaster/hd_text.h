#pragma once
// HD text: one line of text as an HD picture, and the record of what each dialog window shows, from which a
// whole dialog line is drawn as one HD text picture over its console glyphs. Main thread only.
#include <cstdint>

struct KeshRemasterLine {
    char file[64];    // the font archive
    char label[320];  // the picture's label
    int hd_w, hd_h;   // its size in HD pixels
    int w, h;         // in console pixels
    int ascent;
};

// Makes the line picture of UTF-8 `text` in the font of `language` with fill and shadow colours
// (0xRRGGBB): 0, or -1 for no text, a label past 320 bytes, no picture, or one under a console pixel.
int kesh_remaster_line(int language, const char *text, int fill, int shadow, KeshRemasterLine *line);
// Records a glyph of the dialog window's line as its Unicode code point (32 a blank, 0 none).
void kesh_remaster_text_window_record(int window, int line, int x, uint32_t code_point, int colour);
// The label of the recorded line with the colours of the colour table at (clut_x, clut_y) in video memory:
// its length, or -1 when the line cannot be drawn in HD (no glyphs, an unknown one, only blanks, too long).
int kesh_remaster_dialog_label(int window, int line, int clut_x, int clut_y, char *label, int size);
// Whether the HD dialog windows are ready.
int kesh_remaster_dialog_ready();

// Behind the draw hooks (src/gpu/draw_hooks.h): the dialog's console advance, kept as it is, and the record of
// the glyphs the dialog draws, empties and scrolls.
int kesh_remaster_text_window_advance(int window, int line, int x, int code, int width);
void kesh_remaster_text_window_glyph(int window, int line, int x, int code, int colour);
void kesh_remaster_text_window_clear(int window);
void kesh_remaster_text_window_scroll(int window);
