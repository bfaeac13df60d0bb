// What a movie tile does at its end, kept apart from the tiles themselves: the actors' resources give it as
// they start without bringing in the movie player.
#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/actors/scene_animation_steps.h"

namespace {

void (*s_end)() = nullptr;

}  // namespace

void field_set_movie_tile_end(void (*end)()) { s_end = end; }

void (*field_movie_tile_end())() { return s_end; }
