#pragma once
// The ground effects that grow under an object while it charges an action: domes, strips, a spiral and
// curves of semi-transparent gouraud quads on the ground around the actor. The grown radius is the action's
// charge; the scattered, drifting and aimed domes keep their centres in the object's ground-effect points.

#include "game/src/overlays/field/actors/map_actors.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

#include <cstdint>

enum GroundEffectKind : int32_t {
    GROUND_EFFECT_DOME = 0,
    GROUND_EFFECT_STRIPS = 1,
    GROUND_EFFECT_SPIRAL = 2,
    GROUND_EFFECT_CURVES = 3,
    GROUND_EFFECT_SCATTERED_DOMES = 4,
    GROUND_EFFECT_DRIFTING_DOME = 5,
    GROUND_EFFECT_AIMED_DOME = 6,
    GROUND_EFFECT_LAST = GROUND_EFFECT_AIMED_DOME,
};

// The animation phase the shape builders read (a field-unit word).
extern int32_t g_field_effect_angle;

// Starts the object's ground effect of `kind` (the low byte of its action slot's flags); kinds above 6
// only reset the phase.
void field_start_object_ground_effect(FieldActor *actor, int32_t kind);
// One frame of the effect: the object's charge from the radius, the shape, then the radius and phase grow.
void field_draw_object_ground_effect(FieldActor *actor, int32_t kind);
// The kind's radius limits; kinds above 6 leave both as they are.
void field_get_ground_effect_radius_limits(int32_t kind, int32_t *minimum, int32_t *maximum);
// A dome of `radius` pixels at `position` (record units), turned by g_field_effect_angle; the advanced
// cursor. Quads that do not fit the primitive area are left out.
uint8_t *field_build_effect_dome(OT_TYPE *ordering_table, uint8_t *cursor, const VECTOR *position, int32_t radius);
// Up to four curve loops running sideways from `position` (toward +x when `forward`, else −x) as far as
// `extent` pixels.
uint8_t *field_build_effect_curves(OT_TYPE *ordering_table, uint8_t *cursor, const VECTOR *position, int32_t extent,
                                   int32_t forward);
