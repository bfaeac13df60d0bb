#pragma once
// The screen transition: the last picture darkens over 16 frames before a new screen loads, through the
// remaster's fade when it draws one, else by subtracting a grey rectangle in both drawing areas in turn.

#include <cstdint>

#include "psrt/gpu_types.h"

// One of the transition's two frames. Its ordering table is drawn from its last entry; the packets are the
// frame's primitives, linked into entry 0.
struct TransitionFrame {
    static constexpr int kOrderingTableEntries = 4;

    struct Packets {
        SPRT picture;        // the remaster's fade: a sprite over the screen
        TILE shade;          // the classic fade: a grey rectangle subtracted...
        DR_TPAGE shade_mode; // ...in the subtractive blending mode
    };

    OT_TYPE ot[kOrderingTableEntries];
    Packets packets;
    DISPENV display;
    DRAWENV draw;
    RECT display_rect;
};

extern TransitionFrame g_transition_frames[2];

// The 16-frame transition; with `skip_fade` non-zero the frames are drawn without darkening and the display
// stays on. Every caller passes 0.
void screen_transition(int32_t skip_fade);
