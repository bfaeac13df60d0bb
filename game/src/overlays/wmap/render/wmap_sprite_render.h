#pragma once
// The world map's animated sprites: the pool of sprite actors and, one for each actor index, the slot that
// names the animation resource the actor plays. The world-map unit fills both pools from the overlay image.

#include <cstddef>
#include <cstdint>

struct WmapSpriteActor {
    int16_t index;            // kept by the actor's owner
    int16_t resource_index;
    uint8_t unused_04[2];
    int8_t scale_index;       // column of the quad-scale table
    uint8_t unused_07[7];
    int16_t sequence;         // asked for; a change restarts the animation
    int16_t previous_sequence;
    uint8_t unused_12[2];
    // Positions in the animation resource: the next step, the sequence's first step, the current frame.
    uint8_t *cursor;
    uint8_t *sequence_start;
    uint8_t *frame_data;
    int16_t remaining;        // frames left on the current frame; 255 holds it
    int16_t target_shade;
    int16_t shade;
    int16_t shade_step;
    uint8_t unused_28[4];
};

static_assert(sizeof(WmapSpriteActor) == 64);
static_assert(offsetof(WmapSpriteActor, unused_12) == 18 && offsetof(WmapSpriteActor, cursor) == 24);
static_assert(offsetof(WmapSpriteActor, remaining) == 48 && offsetof(WmapSpriteActor, unused_28) == 56);

struct WmapAnimationSlot {
    int32_t index;            // kept by the slot's owner
    uint8_t *data;            // the animation resource of the actor with the same index
};

static_assert(sizeof(WmapAnimationSlot) == 16 && offsetof(WmapAnimationSlot, data) == 8);

extern WmapSpriteActor g_wmap_sprite_actors[256];
extern WmapAnimationSlot g_wmap_actor_animations[256];

// Per-corner multipliers of an unrotated sprite part, 256 for 1.0: three rows of 16 in the overlay image,
// the row chosen by the sprite's variant and the column by the actor's `scale_index`.
struct WmapQuadScale {
    int16_t x0, y0, x1, y1, x2, y2, x3, y3;
};
static_assert(sizeof(WmapQuadScale) == 16);

inline constexpr int32_t kWmapQuadScaleRows = 3;
inline constexpr int32_t kWmapQuadScaleColumns = 16;
inline constexpr int32_t kWmapSpriteTextures = 48;
inline constexpr int32_t kWmapSpriteTextureWords = 14;  // word 12 the page, words 4 and on CLUT values

extern WmapQuadScale g_wmap_land_quad_scales[kWmapQuadScaleRows][kWmapQuadScaleColumns];
extern uint16_t g_wmap_sprite_textures[kWmapSpriteTextures][kWmapSpriteTextureWords];

struct POLY_FT4;
// The corners of an unrotated 12-byte sprite part drawn at (sx, sy): its offsets and size from the part's
// bytes, each corner scaled by its multiplier of `q`.
void wmap_place_scaled_part(POLY_FT4 *quad, const uint8_t *part, const WmapQuadScale &q, int32_t sx, int32_t sy);

// Steps the actor's fade and draws its current frame as textured quads at `screen_position` (x in the low,
// y in the high 16 bits), linked at the head of ordering-table entry `ot_index`. A `variant` below 256 is
// the quad-scale row; from 256 on its low byte is the row and bits 8-9 move the texture's v. A frame that
// does not lie inside its bank, or whose part count is not 1..32, is reported and not drawn.
void wmap_draw_actor_sprite(WmapSpriteActor *actor, int32_t screen_position, int32_t texture_index,
                            int32_t ot_index, int32_t variant);
