#pragma once
// The sub-screens' texts and numbers: the remaster's high-definition text when it is on and takes the text,
// else the field's own font, so that a screen looks the same without a remaster.

#include <cstdint>

#include "psrt/gpu_types.h"

// The baseline the HD text hook is given: this far below the text's top.
inline constexpr int32_t kHdTextBaselineDrop = 10;

// Draws the encoded text at (x, y) with the field's alignment flags. The HD sprite is built at `prim` only
// while it fits before `end`; the next free primitive.
uint8_t *hd_text_draw(uint8_t *prim, const uint8_t *end, OT_TYPE *entry, const uint8_t *text, int32_t colour,
                      int32_t x, int32_t y, int32_t flags);
// Draws the value in decimal at (x, y): the field's number drawing, or with HD text on "-" and the digits as
// a text.
uint8_t *hd_text_number(OT_TYPE *entry, uint8_t *prim, const uint8_t *end, int32_t value, int32_t colour, int32_t x,
                        int32_t y, int32_t flags);

// The bytes hd_text_decimal may write: a sign, 10 digits and a terminator.
inline constexpr int kHdDecimalBytes = 12;
// The value's decimal text: "-" for a negative value, then the digits of its magnitude, terminated.
void hd_text_decimal(char (&out)[kHdDecimalBytes], int32_t value);
