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
