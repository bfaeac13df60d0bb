// Stand-in for the effect records' motion until it is built: no record can be spawned yet, so a slot has
// nothing to advance and the field goes on.
#include "game/src/overlays/field/render/effect_motion.h"

void field_advance_actor_effects(FieldActorSlot *) {}
