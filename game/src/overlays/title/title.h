#pragma once
// The title screen: its entry and the records of its unit that code outside the screen uses.

#include <cstdint>

struct TitleMenuContext;
struct TimPrefix;  // the header of a texture file inside the image

// The packed control word of a save slot's texture.
struct SaveLayoutTexControl {
    uint32_t mode : 3;
    uint32_t width : 10;
    uint32_t height : 10;
};

// A save slot's texture: where its picture and palette go in video memory, and the picture's file.
struct SaveLayoutTex {
    int16_t tex_x;
    int16_t tex_y;
    int16_t clut_x;
    int16_t clut_y;
    const TimPrefix *src;
    SaveLayoutTexControl control;
};

// Frames left before the title leaves by itself; 0 makes it leave.
extern int32_t g_title_idle_countdown;

// The title screen (game states 2 and 4); returns the next game state.
int32_t run_title(TitleMenuContext *menu_context);
