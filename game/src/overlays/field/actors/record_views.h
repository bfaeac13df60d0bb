#pragma once
// Console-layout record views: the game's data sometimes names an actor, object state or object part past
// the 13 native records. Such an index reads the console bytes at that place (as the loaded units hold
// them, nothing where they hold none) into a temporary native record; a write view goes back the same way.
// Indexes 0..12 are the native records themselves. The index is compared as an unsigned number, so a
// negative one addresses the bytes below the array.
//
// A read view stays valid for the next three reads of its kind (each kind keeps a ring of four). There is
// one write view of each kind: commit it before asking for the next.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_records.h"

#include <cstdint>

FieldActor *kesh_native_field_actor_view(int32_t index);
// The actor array seen as effect records.
FieldMotionRecord *kesh_native_field_motion_view(int32_t index);
FieldObjectState *kesh_native_field_object_state_view(int32_t index);
FieldObjectPart *kesh_native_field_object_part_view(int32_t index);

FieldActor *kesh_native_field_actor_for_write(int32_t index);
void kesh_native_field_actor_commit(int32_t index, const FieldActor *view);
FieldObjectState *kesh_native_field_object_state_for_write(int32_t index);
void kesh_native_field_object_state_commit(int32_t index, const FieldObjectState *view);
