#pragma once
// The golem editor's globals that its unit's bindings fill from the overlay image, and the glyph metric of
// its image (the workshop lists' image has the same layout). The screen's code is not built yet, so the
// bindings hold the globals; its fade words are its own, apart from the encyclopedia's.

#include "game/src/overlays/field/runtime/screen_fade.h"

#include <cstdint>

// One glyph of the image's font and icon plates: its place in the texture and its size.
struct GolemGlyphMetric {
    uint8_t u0;
    uint8_t reserved_01;
    uint8_t v0;
    uint8_t reserved_03;
    uint16_t width;
    uint16_t height;
};
static_assert(sizeof(GolemGlyphMetric) == 8);

extern uint8_t *g_golem_work_buffer;
extern ScreenFade g_golem_screen_fade_target;
extern ScreenFade g_golem_screen_fade_current;
