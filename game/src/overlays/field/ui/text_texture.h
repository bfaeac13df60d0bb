#pragma once
// The text texture and its glyphs: each glyph is drawn by the program from the 1-bit font into a 4-bit
// texture in main memory, with a drop shadow (or an outline for frameless windows), and the changed part of
// the texture goes up to video memory; windows and menus then draw whole lines of it as sprites. Immediate
// texts (menus, labels, sub-screens, duel panels) are typeset every frame into one scratch line, window 1.
//
// A screen resets the scratch (field_text_reset_scratch) before its first immediate text of a frame, makes
// sprites with field_text_build_sprites, and uploads the frame's glyphs with
// field_text_upload_immediate_cache after its last one.

#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu_types.h"
#include "src/core/arena.h"

#include <cstdint>

// 256 × 96 pixels of 4 bits, the left pixel in the low nibble; at (960, 384) in video memory, rows v 128 to
// 223 of the texture page at (960, 256).
inline constexpr int kFieldTextTextureWidth = 256;
inline constexpr int kFieldTextTextureRows = 96;
inline constexpr int kFieldTextTextureRowBytes = kFieldTextTextureWidth / 2;
inline constexpr uint32_t kFieldTextTextureAddress = 0x801DE000;
inline constexpr uint32_t kFieldFontAddress = 0x801E1200;
inline constexpr int kFieldGlyphBytes = 24;  // 12 rows of 16 bits, the most significant bit leftmost
inline constexpr int kFieldGlyphRows = 12;
// The most sprites one immediate text becomes: one a band of the scratch line.
inline constexpr int kFieldTextImmediateSprites = kFieldTextTextureRows / kFieldGlyphRows;

inline uint8_t *field_text_texture() { return kesh_native_arena_place(kFieldTextTextureAddress); }

// Renders one glyph at the window's typing position and moves the position on by `width`; returns width.
int32_t field_text_blit_glyph(FieldTextState *window, uint32_t glyph, int32_t width);
// Puts the typing position at the start of the window's area and clears the area.
void field_text_clear_window(FieldTextState *window);
// Queues the uploads of the window's changed area, building the requests at the packet cursor.
void field_text_queue_uploads(FieldTextState *window, uint8_t **packet_cursor);

// Prepares window 1 as the immediate scratch: one 4080-pixel line over the whole texture.
void field_text_reset_scratch();
// Typesets an immediate text (style bits 0-2 the colour; 8 and above the window palette) and describes it
// as sprite strips of 12 rows; the text's width goes to `width` when given. The number of sprites.
int32_t field_text_build_measured_sprites(SPRT *sprites, const uint8_t *text, int32_t style, int32_t *width);
int32_t field_text_build_sprites(SPRT *sprites, const uint8_t *text, int32_t style);
// Uploads what the frame's immediate texts wrote.
void field_text_upload_immediate_cache();

// Draws an immediate text as one scaled, slanted quad (duel panels): flags & 0x7F = 1 right-aligned, 2
// centred; flags bit 7 adds a four-copy outline. Scales in 1/256. Returns the next free quad.
POLY_FT4 *field_text_draw_scaled_quad(POLY_FT4 *quad, OT_TYPE *entry, const uint8_t *text, int32_t style, int32_t x,
                                      int32_t y, int32_t flags, int32_t scratch_row, int32_t x_scale,
                                      int32_t y_scale, int32_t slant, int32_t add_fade_copy);
POLY_FT4 *field_text_draw_scaled_quad_unchecked(POLY_FT4 *quad, OT_TYPE *entry, const uint8_t *text, int32_t style,
                                                int32_t x, int32_t y, int32_t flags, int32_t scratch_row,
                                                int32_t x_scale, int32_t y_scale, int32_t slant, int32_t add_fade_copy);
