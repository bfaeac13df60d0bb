#pragma once
// The hit geometry of the field's real-time battles: an effect's screen quad against the actors' outlines,
// the box around an effect, the spheres of an attacking part (field_collect_attack_sphere_hits, hits.h),
// the nearest actor in range and the distance between two positions.

#include <cstdint>

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/vectors.h"

// A screen point, x in the low half.
struct FieldContactPoint {
    static constexpr uint32_t kNone = 0x80008000;

    uint32_t word;

    int16_t x() const { return static_cast<int16_t>(word & 0xFFFF); }
    int16_t y() const { return static_cast<int16_t>(word >> 16); }
    static FieldContactPoint at(int32_t x, int32_t y) {
        return {static_cast<uint32_t>(static_cast<uint16_t>(x)) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16};
    }
};

struct FieldContactResult {
    int32_t actor;
    FieldContactPoint point;
};

// Results of the quad test besides the quad hit (1 or 2).
inline constexpr int32_t FIELD_QUAD_NO_HIT = 0;
inline constexpr int32_t FIELD_QUAD_PARRIED = 3;

// The effect's projected quad (four points) against the actors' quads: 0, the number of the actor's quad
// hit (1 for quad 0, 2 for quad 1) with `contact` filled, or 3 when the actor parried.
int32_t field_test_quad_actor_contacts(const Vec2s *quad, const FieldMotionRecord *effect, FieldContactResult *contact);
// Hits every eligible actor in the box around the effect, for the slot's attack.
void field_collect_effect_hits(FieldMotionRecord *effect, int32_t radius, FieldActorSlot *slot);
// The first actor within `limit` map units (plus its own half extent) of `position`, or -1.
int32_t field_find_actor_in_range(const Vec3i *position, int32_t limit, const FieldActorSlot *slot, int32_t opposing);
// The distance between two positions in map units.
int32_t field_get_position_distance(const Vec3i *a, const Vec3i *b);
