#pragma once
// What the golem editor, the workshop lists and the encyclopedia share besides the card library: a
// full-screen fade stepped once a frame towards its target, the upload of a TIM image to places the caller
// chooses, and a rectangle's outline. Each overlay keeps its own pair of fade records and hands it in.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/src/overlays/field/runtime/screen_fade.h"
#include "psrt/gpu_types.h"

// Where an image goes in video memory: its pixels, and its colour table as one row of 256 entries.
struct TimUploadDestination {
    int16_t pixel_x, pixel_y, clut_x, clut_y;
};

// An overlay's two fade records: the level to reach with the frames left to reach it, and the level drawn
// last (its steps unused). Neither is reset here: the current level starts as the overlay's image holds it.
struct ScreenFadePair {
    ScreenFade *target;
    ScreenFade *current;
};

// The level to reach in `steps` calls of render_screen_fade.
void set_screen_fade_target(ScreenFadePair fade, int16_t red, int16_t green, int16_t blue, int16_t steps);

// One fade step, then, unless every level is 256, the fade's packets linked into `entry` (the caller's entry
// drawn last). Packets are built at `cursor` while they fit before `end`; returns the cursor after them.
uint8_t *render_screen_fade(ScreenFadePair fade, uint8_t *cursor, const uint8_t *end, OT_TYPE *entry);

// Uploads the TIM's colour table (when its flags say it has one) as one 256-entry row and its pixel block.
// An image whose colour row or pixel block does not lie inside its bytes uploads nothing and says so in one
// line; false then.
bool upload_tim_to_vram(const TimUploadDestination &destination, std::span<const uint8_t> tim);

// Four opaque lines round (x, y, width, height) in `colour` (0xBBGGRR), each linked into `entry` as it is
// built; returns the cursor after those that fit before `end`.
uint8_t *emit_panel_outline(uint8_t *cursor, const uint8_t *end, OT_TYPE *entry, int32_t x, int32_t y,
                            int32_t width, int32_t height, uint32_t colour);
