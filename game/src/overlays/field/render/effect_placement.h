#pragma once
// Where an effect record starts and what it follows: the extent from its anchor, its position sources, its
// turn toward its source, and the anchors of a part's placement for the attack-sphere hit test.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/vectors.h"

#include "psrt/geometry_types.h"

#include <cstdint>

// The distance from the anchor at which a new record of the part starts.
int32_t field_resolve_effect_extent(FieldActorSlot *slot, FieldObjectPart *part);
// The point of the record's position source into out's x, y, z; nothing for source 0, above 15, or a
// source that needs a target on a track without one.
void field_resolve_effect_position(FieldMotionRecord *record, FieldObjectPart *part, VECTOR *out);
// Moves a record with a position source to that point and makes its spawn position its saved source.
void field_swap_effect_position_source(FieldMotionRecord *record, FieldObjectPart *part);
// Turns the record toward its source's point.
void field_face_effect_target(FieldMotionRecord *record, FieldObjectPart *part);
// The linked-sprite copies: from a sibling record, from an actor (placements 39, 40), of the owner (41, 50).
void field_adopt_sibling_sprite(FieldMotionRecord *record, int32_t sibling_index);
void field_adopt_source_sprite(FieldMotionRecord *record, FieldActor *source, FieldActorSlot *slot);
void field_attach_owner_sprite(FieldMotionRecord *record, FieldActor *source, FieldActorSlot *slot);
// The anchor of a placed-motion record this frame, into out; false when the record lost its reference and
// was freed (its `state` is 255). Placement 38 leaves out as it was.
bool field_resolve_effect_anchor(FieldMotionRecord *record, FieldObjectPart *part, VECTOR *out);
// The anchor of the part's placement as a field position; out is left as it was where there is none.
void field_resolve_actor_part_anchor(FieldActorSlot *slot, FieldObjectPart *part, Vec3i *out, int32_t attachment);
