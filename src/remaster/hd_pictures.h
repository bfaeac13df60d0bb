#pragma once
// HD picture commands: a game primitive rewritten in place into the GPU command 0x1C-0x1F, which names a
// placement (what part of the picture atlas to draw where, with which colour and transparency), so that HD
// pictures are drawn where the game's primitive was in its ordering table. Main thread only.
//
// The command's four words: 0x1C in bits 24-31 with the primitive's raw-texture (24) and semi-transparency
// (25) bits and its colour (0xBBGGRR); the rectangle's top-left corner (x low, y high, signed); the
// placement, 0-1023 (anything else draws nothing); the rectangle's bottom-right corner.
#include <cstdint>

// Registers the picture commands' handler with the console GPU layer; once, by the remaster's start-up.
void kesh_remaster_ui_initialize();

// Places `part` ({x, y, w, h} in the picture's own pixels; null: all of it) of a picture (src/remaster/
// hd_picture_cache.h) at the eight screen coordinates `xy` (top-left, top-right, bottom-left, bottom-right),
// drawn with `tpage` (negative: the current page). When `after` is a placement, this one is drawn after it
// by the same command. The placement, or -1: no such picture, a part outside it, or more than 1,024
// placements in one frame.
int kesh_remaster_picture_place(const char *file, const char *label, const int part[4], const int xy[8], int tpage,
                                int after);
// The colour (0xBBGGRR; negative: the command's) and transparency (1 semi, 0 opaque, negative: the
// command's) of a placement.
void kesh_remaster_picture_style(int placement, int rgb, int semi);
// Rewrites a primitive of `words` 32-bit words, from its first command word, into the picture command of a
// placement (words 1 and 3 as the game wrote them; words 4 onwards zeroed).
void kesh_remaster_picture_command(uint32_t *code, int words, int placement);

// Behind the draw hooks: the screen fade drawn with an HD fade square (1, or 0 when the caller draws its
// own), and the encyclopedia's picture, `count` primitives `stride` bytes apart, replaced by its HD picture.
int kesh_remaster_fade(uint32_t *code, int brightness, int x, int y, int w, int h);
void kesh_remaster_encyclopedia_picture(uint32_t *code, int stride, int count, const char *path);
// The encyclopedia text's map of the HD picture: for each of `rows` text rows (the row r's lines run from
// top + spacing x r for `height` lines) and each of `width` columns, how many of its lines the picture's
// opaque texels cover (saturating at 255). 1, or 0 when the picture has no HD form.
int kesh_remaster_encyclopedia_cover(const char *path, int top, int spacing, int height, int rows, int width,
                                     uint8_t *cover);
