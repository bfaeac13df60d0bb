#pragma once
// Where a sound animation's cel places its sound: the pan of its screen x and the volume of its depth.

#include <cstdint>

struct FieldPart;

struct FieldTileSoundPlace {
    int32_t x;      // screen pixels
    int32_t depth;  // screen rows, 0 at the top
};
FieldTileSoundPlace field_tile_sound_place(const FieldPart &cel);
// The pan (0 left, 255 right) of a screen x.
int32_t field_tile_sound_pan(int32_t x);
// The volume left of `volume` at `depth`: lower above and below the screen, never below 0.
int32_t field_tile_sound_volume(int32_t volume, int32_t depth);
