#pragma once
// What one present draws, worked out without a GPU: which blits run, between which textures, at which sizes
// and with which filter. The presentation filters make the textures the plan names and issue its steps.

#include <SDL3/SDL_rect.h>

#include <cstdint>

// The textures a step reads or writes.
enum class KeshPresentSurface : uint8_t {
    Source,  // the frame's picture (a region of its texture)
    Stage,   // the one intermediate texture
    Soft0,   // the softening chain's levels 0..3 follow in order
    Soft1,
    Soft2,
    Soft3,
    Xbr,     // the xBR pass's output
    Target,  // the window's picture
};

inline constexpr int KESH_PRESENT_SOFT_LEVELS = 4;
inline constexpr int KESH_PRESENT_MOST_STEPS = 6;

struct KeshPresentStep {
    enum Kind : uint8_t {
        Blit,     // `from` of `read` into `to` of `write`
        XbrPass,  // the xBR pass from the whole stage into the whole xBR output
        Clear,    // the target cleared to opaque black, with nothing drawn
    };
    Kind kind = Blit;
    KeshPresentSurface read = KeshPresentSurface::Source;
    SDL_Rect from{0, 0, 0, 0};
    KeshPresentSurface write = KeshPresentSurface::Target;
    SDL_Rect to{0, 0, 0, 0};
    bool linear = false;  // linear filtering, else nearest
    bool clear = false;   // the destination is cleared to opaque black first, else its contents do not matter
};

// What the filters may use this frame: a texture that could not be made drops what needs it.
struct KeshPresentLimits {
    bool soft = true;   // the softening chain
    bool xbr = true;    // the xBR pass
    bool stage = true;  // the intermediate texture
};

struct KeshPresentPlan {
    int filter = 0;             // the filter that draws it (after any fall-back)
    bool softened = false;
    SDL_Rect placed{0, 0, 0, 0};  // where the picture lands in the target
    uint32_t stage_w = 0;       // the stage's size, 0 x 0 when none is used
    uint32_t stage_h = 0;
    int soft_levels = 0;
    uint32_t soft_w[KESH_PRESENT_SOFT_LEVELS] = {};
    uint32_t soft_h[KESH_PRESENT_SOFT_LEVELS] = {};
    uint32_t xbr_w = 0;  // the xBR output's size, 0 x 0 when the pass is not used
    uint32_t xbr_h = 0;
    int steps = 0;
    KeshPresentStep step[KESH_PRESENT_MOST_STEPS];
};

// What the frame asks for: `source` is the picture's region (at `scale` texels a console pixel, 0 counts
// as 1 except for softening), `fitted` the aspect-correct rectangle of the target it is drawn into.
struct KeshPresentRequest {
    int mode = 0;
    bool soften = false;
    SDL_Rect source{0, 0, 0, 0};
    SDL_Rect fitted{0, 0, 0, 0};
    float aspect = 0.0f;
    uint32_t scale = 1;
};

// The plan of a present. A source or fitted rectangle with a side below 1, or one that starts left of or
// above its texture, plans only the clear of the target.
KeshPresentPlan kesh_present_plan(const KeshPresentRequest &request, const KeshPresentLimits &limits);
