#pragma once
// The home-placement (world select) screen: its entry and the globals of its unit that code outside the
// screen uses.

#include <cstdint>

#include "game/src/overlays/title/title.h"

// One of the screen's two frame buffers; the second follows the first.
struct WselRenderBuffer {
    ScreenFrame frame;
};

// The first of the screen's two render buffers while it runs.
extern WselRenderBuffer *g_wsel_render_context;
// Non-zero ends the screen; a quit sets it to 2.
extern int32_t g_wsel_exit_state;

// The home-placement screen (game state 5); returns the next game state.
int32_t wsel_main(WselRenderBuffer *buffers);

// The screen's song: disc resource 23 + `song_index` read into the unit's song buffer, and started from it
// (the screen itself starts none). A song that does not fit its buffer is refused: false.
bool wsel_load_song_from_disc(int32_t song_index);
void wsel_play_loaded_song();
// Buttons held when it runs act only after being held 16 more frames, or after being pressed again.
void wsel_init_pad_repeat();
