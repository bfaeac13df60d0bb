#pragma once
// What the animation slots' modules share: a slot's definition, its owner and targets as map objects, and
// the rules by which an animation hides and shows them.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

namespace kesh::field_slots {

// The slot's running definition; a slot without one reads as a definition of zeros.
const FieldAnimationDef &definition_of(const FieldActorSlot &slot);
// The map object `index` names, or null for 255 and anything past the 13 objects.
FieldActor *object_actor(int32_t index);
FieldObjectState *object_state(int32_t index);
// The owner's `presence` back to 0 unless it lies defeated while its hit reactions are on.
void show_owner(int32_t object_index);
void set_animation_hidden(FieldObjectState &state, bool hidden);
uint32_t controller_index(const FieldObjectState &state);
void set_controller_index(FieldObjectState &state, uint32_t slot_index);
inline constexpr int32_t kNeutralScale = 256;

}  // namespace kesh::field_slots
