#pragma once
// The effect records' motion: every frame each live record of a slot moves, turns, ages and ends.

struct FieldActorSlot;

// One frame of every live record the slot owns, then the slot's palette and mesh-texture animation.
void field_advance_actor_effects(FieldActorSlot *slot);
