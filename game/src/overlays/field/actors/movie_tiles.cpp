// Movie tiles: a television or screen of the room that plays a disc movie into video memory between two
// cels, then shows the movie's still picture.
#include "game/src/overlays/field/actors/scene_animation_steps.h"

void field_step_movie_tile(FieldAnim *) {}
