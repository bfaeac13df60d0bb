// Action target queries: the candidates of an action's side and the geometric filters that keep them.
#include "game/src/overlays/field/actors/action_targets.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/libgte.h"
#include "src/core/arena.h"

// Picks an action's targets in three stages: an index range from the side, a test of whether each
// object can be hit now, and one geometric filter looked up through the action's flags.
// field_collect_action_targets drives the stages, and the public filters share a signature so that
// they can sit in one table. They read actor positions, which carry 256 record units per map unit,
// while radii stay in map units. Apart from two report-once latches, the code changes no state of
// its own and writes results just to the caller's buffer.
extern int32_t g_field_duel_mode;

namespace {

constexpr uint32_t kUnhittableFlags = 0x2280;  // object flags bits 7, 9 and 13
constexpr int32_t kRingInner = 64;
constexpr int32_t kFacingDenominator = 100;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kFullTurn = 4096;
constexpr int32_t kBoxDepth = 8192;  // 32 map units either way
constexpr int kGroundEffectPoints = 3;

bool present(const FieldActor &a) { return a.presence != FieldActor::kAbsent; }

// The whole-map-unit distance of two points given in record units, with the squares summed in 32 bits as
// the geometry coprocessor's square operation leaves them.
int32_t distance(int32_t dx, int32_t dy, int32_t dz) {
    auto square = [](int32_t d) {
        // The shift rounds towards minus infinity, so a difference of -1 record unit counts as a
        // whole map unit while +1 counts as none.
        const int32_t s = static_cast<int16_t>(d >> 8);
        return static_cast<uint32_t>(s * s);
    };
    // Three squares can add up to more than a signed 32-bit value holds, so the sum is unsigned.
    // Differences of 768, 0 and 1024 become 3, 0 and 4, giving 5.
    return SquareRoot0(static_cast<int32_t>(square(dx) + square(dy) + square(dz)));
}

int32_t distance_between(const FieldActor &a, const FieldActor &b) {
    return distance(b.x - a.x, b.y - a.y, b.z - a.z);
}

// The ground-effect points of the source's object, or none for an object index past the objects.
const Vec2s *ground_effect_points(const FieldActor &source) {
    const FieldObjectState *object = field_actor_object_state(source);
    return object != nullptr ? object->ground_effect_points : nullptr;
}

int32_t near_points(const FieldActor &source, const FieldActor &candidate, int32_t radius, int count) {
    const Vec2s *points = ground_effect_points(source);
    if (!present(candidate) || points == nullptr) {
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        // Points are map-unit offsets from the source, and their second component runs along z. An
        // x of 2 moves the centre 512 record units; the height stays the source's.
        const int32_t px = source.x + 256 * points[k].x;
        const int32_t pz = source.z + 256 * points[k].y;
        if (distance(candidate.x - px, candidate.y - source.y, candidate.z - pz) < radius) {
            return 1;
        }
    }
    return 0;
}

// The object indexes of the action's side, [first, last].
struct IndexRange {
    int first = 0;
    // The default range is empty: with last below first, the collecting loop never runs.
    int last = -1;
};

IndexRange candidates_of(int32_t source_object, int32_t target_group) {
    // A duel overrides the target group, so this test must come first. The range then includes the
    // source, which the collecting loop skips.
    if (g_field_duel_mode != 0) {
        return {0, kFieldActors - 1};
    }
    const bool party_source = source_object < kFieldPartyMembers;
    const IndexRange party = {0, kFieldPartyMembers - 1};
    const IndexRange others = {kFieldPartyMembers, kFieldActors - 1};
    if (target_group == 0) {
        return party_source ? others : party;
    }
    if (target_group == 1) {
        return party_source ? party : others;
    }
    static bool noted = false;
    if (!noted) {
        noted = true;
        kesh_native_note_undefined_path("field_collect_action_targets: group mode 2/3");
    }
    return {};
}

bool hittable(int32_t index) {
    const FieldActor &actor = g_field_actors[index];
    const FieldObjectState &object = g_field_object_states[index];
    if (actor.presence == FieldActor::kAbsent || object.current_hp.value() == 0 || object.contact.animation_hidden() ||
        object.contact.no_hit_test()) {
        return false;
    }
    // Only objects past the party must belong to the active group; party indexes skip this test.
    if (index >= kFieldPartyMembers && object.group.group() != static_cast<uint32_t>(g_field_active_group)) {
        return false;
    }
    if (actor.command == FIELD_ACTOR_COMMAND_INSTRUMENT || actor.command == FIELD_ACTOR_COMMAND_TECHNIQUE ||
        actor.command == FIELD_ACTOR_COMMAND_DEFEAT_DELAY) {
        return false;
    }
    const FieldActorBinding &binding = field_actor_binding(index);
    // An object that holds its own binding in any state but free is rejected, unless its action is
    // still pending.
    if (!object.contact.action_pending() && binding.owner == index && binding.state != FieldActorBinding::kFree) {
        return false;
    }
    const bool no_collision = object.collision.center_offset == 0 && object.collision.extent == 0;
    return (object.flags & kUnhittableFlags) == 0 && !no_collision && !object.movement.invulnerable() &&
           !object.contact.targeted();
}

}  // namespace

int32_t field_actor_within_distance(FieldActor *source, FieldActor *candidate, int32_t radius) {
    return present(*candidate) && distance_between(*source, *candidate) < radius ? 1 : 0;
}

int32_t field_actor_within_ring(FieldActor *source, FieldActor *candidate, int32_t radius) {
    if (!present(*candidate)) {
        return 0;
    }
    const int32_t d = distance_between(*source, *candidate);
    // Both bounds are strict and the radius is counted outward from the inner edge: with radius
    // 100, distances 65 to 163 pass.
    return d > kRingInner && d < radius + kRingInner ? 1 : 0;
}

int32_t field_actor_faces_target(FieldActor *source, FieldActor *candidate, int32_t radius) {
    // Radius sets an angle here, not a reach: 100 gives ratan2(100, 100) = 512, an eighth of a
    // turn to each side, at whatever distance.
    const int32_t limit = ratan2(radius, kFacingDenominator);
    // Swapping the operands turns the zero angle to the facing side: +x when mirrored, -x
    // otherwise.
    int32_t a = source->mirrored() ? ratan2((candidate->z - source->z) >> 8, (candidate->x - source->x) >> 8)
                                   : ratan2((source->z - candidate->z) >> 8, (source->x - candidate->x) >> 8);
    if (a > kHalfTurn) {
        a = kFullTurn - a;
    }
    return -limit < a && a < limit ? 1 : 0;
}

int32_t field_actor_within_box(FieldActor *source, FieldActor *candidate, int32_t radius) {
    if (!present(*candidate)) {
        return 0;
    }
    // Widening before subtracting keeps far-apart positions from overflowing 32 bits.
    const int64_t dz = static_cast<int64_t>(candidate->z) - source->z;
    const int64_t dx = static_cast<int64_t>(candidate->x) - source->x;
    const int64_t reach = static_cast<int64_t>(radius) * 256;
    // Height is ignored and the edges count as inside, unlike the strict distance filters. Radius
    // 10 allows 2560 record units along x, while the z depth stays fixed.
    return dz >= -kBoxDepth && dz <= kBoxDepth && dx >= -reach && dx <= reach ? 1 : 0;
}

int32_t field_actor_near_ground_effect_points(FieldActor *source, FieldActor *candidate, int32_t radius) {
    return near_points(*source, *candidate, radius, kGroundEffectPoints);
}

int32_t field_actor_near_first_ground_effect_point(FieldActor *source, FieldActor *candidate, int32_t radius) {
    return near_points(*source, *candidate, radius, 1);
}

int32_t field_collect_action_targets(int32_t source_object, const FieldActionSlot *action, int32_t target_group,
                                     int32_t radius, uint8_t *output) {
    if (source_object < 0 || source_object >= kFieldActors || action == nullptr) {
        return 0;
    }
    const uint32_t filter_index = action->flags & FieldActionSlot::kTargetFilterMask;
    // The masked index is checked against the table size before the read, and an empty entry is
    // handled like an index out of range.
    const FieldTargetFilter filter =
        filter_index < kFieldTargetFilters ? g_field_target_filters[filter_index] : nullptr;
    if (filter == nullptr) {
        static bool noted = false;
        if (!noted) {
            noted = true;
            record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_TARGET_FILTER, static_cast<int32_t>(filter_index),
                                   source_object);
        }
        return 0;
    }
    const IndexRange range = candidates_of(source_object, target_group);
    FieldActor *source = &g_field_actors[source_object];
    int32_t count = 0;
    for (int i = range.first; i <= range.last; ++i) {
        // Testing hittable first means a filter never sees an absent actor, which
        // field_actor_faces_target doesn't check for itself.
        if (i == source_object || !hittable(i)) {
            continue;
        }
        if (filter(source, &g_field_actors[i], radius) != 0) {
            // No capacity is passed in, so the caller's buffer must have room for every candidate
            // that could pass. Entries beyond the returned count are left untouched.
            output[count++] = static_cast<uint8_t>(i);
        }
    }
    return count;
}
