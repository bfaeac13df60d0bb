// Stand-in for the ground effects until they are built: an action starts with no ground effect under its
// actor, and the action goes on without one.
#include "game/src/overlays/field/actors/ground_effects.h"

void field_start_object_ground_effect(FieldActor *, int32_t) {}
