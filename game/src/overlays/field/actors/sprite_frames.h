#pragma once
// Sprite frame animation: the frame tables at the head of a sprite resource say which image an actor or a
// sprite effect shows, for how many ticks, and how high and how fast it moves on that frame. These
// operations restart an animation forward or from its last frame and step it tick by tick.
//
// Frame tables come from the disc: every read stays inside the resource's data, and a table that leads
// outside it gives a null frame (drawn as nothing) and one diagnostic.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// A sprite resource's bytes, [start, end).
struct FieldSpriteData {
    const uint8_t *start = nullptr;
    const uint8_t *end = nullptr;
};

// The data of the actor's resource entry; empty for an entry index past the 13 entries.
FieldSpriteData field_actor_sprite_data(const FieldActor &actor);
// The field image's built-in track data, to the end of the blob that holds it.
FieldSpriteData field_builtin_sprite_data();

// The image of frame 0 (kFrame16Bit set for the 16-bit layout), or 0.
uintptr_t field_begin_actor_animation_forward(FieldActor *actor, FieldSpriteData data);
// Frame 0 of the actor's animation, `play_once` cleared.
void field_restart_actor_animation(FieldActor *actor);
// The last frame of the actor's animation, `play_once` set.
void field_restart_actor_animation_reverse(FieldActor *actor);
// One tick of a map actor's animation; the image to draw.
uintptr_t field_advance_actor_animation_frame(FieldActor *actor);
// One tick of a sprite effect (an effect record seen as an actor); 0 when the record was retired.
uintptr_t field_advance_actor_part_animation_frame(FieldActor *record, FieldSpriteData data);
// The frame count of the animation after the actor's current one, 0 when there is none.
int32_t field_get_next_animation_frame_count(const FieldActor *actor);
