#pragma once
// What the scene animations' modules share: the spans of a definition, the palette preparation, the tile
// sounds and the movie tiles, each a step of the per-frame pass.

#include <cstdint>

#include "game/src/overlays/field/scene/scene_graph.h"

// The keyframe span of a definition that holds a keyframe: its duration, its first keyframe and the frame
// that first keyframe shows when keyframes name frames through the spans.
struct FieldAnimSpan {
    int32_t duration;
    int32_t first;
    int32_t range_start;
};
FieldAnimSpan field_animation_span(const FieldAnimDef *def, int32_t keyframe);
// The frame keyframe `keyframe` shows.
uint8_t field_animation_frame_of(const FieldAnimDef *def, int32_t keyframe);
// A tile tween or a palette blend: its keyframes move between keys.
bool field_animation_interpolates(const FieldAnimDef *def);

// Prepares the colours of a palette animation's pending upload and queues it; kinds without colours only
// drop the pending bit.
void field_prepare_palette_upload(FieldAnim *anim);

// Plays, stops or follows the sound key of the animation's `state`.
void field_play_tile_sound(FieldAnim *anim);

// One frame of a movie tile: the disc stream, the player, the still picture.
void field_step_movie_tile(FieldAnim *anim);
// The end given with field_set_movie_tile_end; null when none was.
void (*field_movie_tile_end())();
// True from a movie tile's disc stream until its movie starts.
bool field_movie_tile_busy();
