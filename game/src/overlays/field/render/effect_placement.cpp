// Effect placement: the extent from the anchor, the anchor of each placement at spawn and while a record
// is placed, its position sources, its turn toward them, and the sprites a linked-sprite record copies.
#include "game/src/overlays/field/render/effect_placement.h"

#include "game/src/overlays/field/actors/animation_slot_parts.h"
#include "game/src/overlays/field/actors/record_views.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/core/arena.h"
#include "src/core/random.h"
#include "src/field/field_math.h"

#include "psrt/libgte.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kesh::field_effects {

namespace {

// Fallback objects that owner_actor and owner_state hand out when the slot's owner index finds
// nothing. Each such lookup assigns a fresh value first, so a write through an earlier reference
// is gone at the next lookup, and no caller may keep data here.
FieldActor s_no_actor{};
FieldObjectState s_no_state{};

// Placements 0..9 anchor to the owner's bounds, 10..19 to those of the current track's target.
// Both groups share the ten rows of kBoundsPoints.
constexpr uint32_t kBoundsPlacements = 20;
constexpr uint32_t kOwnerBoundsPlacements = 10;
constexpr int32_t kFarAway = INT32_MIN;  // 2^31 units: off every screen

// A pair of selectors, not coordinates: axis_value turns each into a number from the object's
// current bounds. Zero means the object's own position on that axis, which need not lie in the
// middle of the bounds.
struct BoundsPoint {
    enum Axis : uint8_t { Zero, Low, High, Middle };
    Axis x;  // Low = left, High = right
    Axis y;  // Low = top, High = bottom
};
// The bounds points of placements 0..19, by the placement modulo 10.
constexpr std::array<BoundsPoint, 10> kBoundsPoints{{
    {BoundsPoint::Zero, BoundsPoint::Zero},
    {BoundsPoint::Middle, BoundsPoint::Middle},
    {BoundsPoint::Middle, BoundsPoint::Zero},
    {BoundsPoint::Middle, BoundsPoint::Low},
    {BoundsPoint::Low, BoundsPoint::Middle},
    {BoundsPoint::High, BoundsPoint::Middle},
    {BoundsPoint::Low, BoundsPoint::Low},
    {BoundsPoint::High, BoundsPoint::Low},
    {BoundsPoint::Low, BoundsPoint::High},
    {BoundsPoint::High, BoundsPoint::High},
}};

// Middle uses a right shift and so rounds down: bounds -20 and 10 give -5, while -21 and 10 give
// -6.
int32_t axis_value(BoundsPoint::Axis axis, int32_t low, int32_t high) {
    switch (axis) {
    case BoundsPoint::Low: return low;
    case BoundsPoint::High: return high;
    case BoundsPoint::Middle: return (low + high) >> 1;
    default: return 0;
    }
}

// The screen points of placements 28..36, relative to the view offsets, in units.
constexpr std::array<Vec2s, 9> kScreenPoints{{
    {0, 0}, {0, -112}, {0, 112}, {-160, 0}, {160, 0}, {-160, -112}, {160, -112}, {-160, 112}, {160, 112},
}};

// The caller owns the flag, so each site reports its path on the first hit and stays quiet
// afterwards, even when it is reached for many effects.
void note_once(bool &noted, const char *site) {
    if (!noted) {
        noted = true;
        kesh_native_note_undefined_path(site);
    }
}
bool s_noted_extent_mode = false;
bool s_noted_sibling_bounds = false;

// The clamp keeps lookups in the per-track arrays, such as targets and track_offsets, between 0
// and kTracks - 1 whatever the global holds.
int current_track() { return std::clamp<int32_t>(g_field_track_index, 0, FieldActorSlot::kTracks - 1); }

// Positions are fixed point with 256 steps to a unit, which is why offsets and bounds in whole
// units are multiplied by 256 before they are added.
VECTOR position_of(const FieldActor &a) { return VECTOR{a.x, a.y, a.z, 0}; }
VECTOR position_of(const FieldMotionRecord &r) { return VECTOR{r.x, r.y, r.z, 0}; }

// Rejects an index outside the table but does not look at the record's state. Callers must still
// compare it with kFieldEffectFree, since the record may have been released after its index was
// stored.
FieldMotionRecord *record_at(int32_t index) {
    return index >= 0 && index < kFieldEffectRecordsAll ? &g_field_effect_records[index] : nullptr;
}

// Minus the offset when the rule asks for it, else plus.
int32_t signed_offset(int16_t offset, bool minus) { return minus ? -256 * offset : 256 * offset; }

// When this holds, the horizontal offset is negated. An offset of 10 therefore moves the effect by
// +2560 for a mirrored owner and by -2560 for an unmirrored one.
bool mirror_rule_owner(const FieldObjectPart &part, const FieldActor &owner) {
    return (part.motion_flags & kMirrorClearFacingBit) != 0 && !owner.mirrored();
}

// True only if the object's animation is hidden and the controller is a different slot. The sprite
// copiers then hide their record; the slot that controls the object may go on copying it.
bool held_by_other_slot(const FieldObjectState &state, const FieldActorSlot &slot) {
    return state.contact.animation_hidden() && kesh::field_slots::controller_index(state) != slot.slot_index;
}

// The owner is taken by another slot: placements 0..9 and 39 cannot use it.
bool owner_unavailable(const FieldActorSlot &slot) {
    const FieldObjectState &owner = owner_state(slot);
    // Slots below kFieldObjectStatusSlot are not refused here, nor is an owner whose contact has
    // no_hit_test set, even while another slot controls it.
    return owner.contact.animation_hidden() && slot.slot_index >= kFieldObjectStatusSlot &&
           kesh::field_slots::controller_index(owner) != slot.slot_index && !owner.contact.no_hit_test();
}

// The result is in whole units relative to the object's position. Placement 13, for example, uses
// row 3, which is the horizontal middle of the top edge of the target.
Vec3i bounds_point(const FieldObjectState &state, uint32_t placement) {
    const BoundsPoint point = kBoundsPoints[placement % 10];
    return Vec3i{axis_value(point.x, state.bounds.left, state.bounds.right),
                 axis_value(point.y, state.bounds.top, state.bounds.bottom), 0};
}

// Writes into the part itself, not the record, so the new scale stays there for whatever reads the
// part next. Each axis changes only if its bit is set.
void scale_from_bounds(FieldObjectPart &part, const FieldObjectState &state, bool absolute) {
    int32_t width = state.bounds.right - state.bounds.left;
    int32_t height = state.bounds.bottom - state.bounds.top;
    // Bounds may run backwards. With left 20 and right -12 the width is -32: the absolute form
    // stores 64, the signed form stores the low byte of -64, which is 192.
    if (absolute) {
        width = std::abs(width);
        height = std::abs(height);
    }
    if ((part.placement_flags & kScaleXzFromBoundsBit) != 0) {
        // The scale is twice the size, cut to eight bits: left -12 and right 20 give a width of 32
        // and a scale of 64.
        part.scale_xz = static_cast<uint8_t>((2 * width) & 255);
    }
    if ((part.placement_flags & kScaleYFromBoundsBit) != 0) {
        part.scale_y = static_cast<uint8_t>((2 * height) & 255);
    }
}

// The part picks the point through a field of its effect_flags. The point is in whole units
// relative to the owner.
const Vec2s &attachment_point(const FieldActorSlot &slot, const FieldObjectPart &part) {
    return owner_state(slot).attachment_points[word_field(part.effect_flags, kAttachmentMask)];
}

const Vec2s &ground_point(const FieldActorSlot &slot, int32_t index) {
    // The cast comes before the modulo so that a negative index still yields 0..2: -1 becomes
    // 4294967295, whose remainder by 3 is 0. As a signed value it would index in front of the
    // array.
    return owner_state(slot).ground_effect_points[static_cast<uint32_t>(index) % 3];
}

// Copying from an actor for a linked sprite on placements 0..19.
void copy_actor_sprite(FieldMotionRecord &e, FieldActor &a, FieldObjectPart &part, const FieldActorSlot &slot) {
    const int32_t o = a.object_index;
    // Stored before the early return below, so even a record that ends up hidden names the object
    // it belongs to.
    e.source_object_index = a.object_index;
    FieldObjectState *state = kesh::field_slots::object_state(o);
    if (state != nullptr && held_by_other_slot(*state, slot)) {
        e.state = kFieldEffectHidden;
        return;
    }
    e.texture_slot = a.texture_slot;
    e.resource_index = a.resource_index;
    e.flags = with_word_field(e.flags, kKindMask, word_field(a.control.word, FieldActorControl::kPaletteMask));
    e.flags = with_word_field(e.flags, kGroupMask, a.control.golem_color());
    take_object_tint(part, e, o);
    // 255 marks a record with no animation of its own. It takes over the actor's whole animation
    // state, including the ticks and remainders within the frame, so the copy carries on from the
    // same moment instead of starting over.
    if (e.facing_or_reward_kind == 255) {
        e.facing_or_reward_kind = a.animation;
        e.saved_state = a.animation_frame;
        e.frame_ticks = a.frame_ticks;
        e.frame_length = a.frame_length;
        e.track_index = a.unused_29;
        e.motion_remainder = static_cast<uint8_t>(a.speed_accumulator);
        e.vertical_offset = static_cast<uint8_t>(a.height);
        e.next_height = a.next_height;
        e.motion_divisor = a.frame_timer;
        if (state != nullptr) {
            // This replaces any scale that scale_from_bounds wrote for the same part a moment
            // earlier in place_effect, so the copy has the size of its object.
            part.scale_xz = g_field_object_parts[o].scale_xz;
            part.scale_y = g_field_object_parts[o].scale_y;
        }
    } else {
        // A record with its own animation keeps it and takes only the facing. The OR can turn the
        // mirrored bit on but does not clear one already set.
        e.facing_or_reward_kind |= a.animation & FieldActor::kMirroredBit;
        if (field_actor_sprite_data(a).start != nullptr) {
            // The record is passed as an actor, so the fields the animation code uses must sit at
            // the same offsets in FieldMotionRecord and FieldActor. Changing the layout of either
            // type breaks these casts.
            field_restart_actor_animation(reinterpret_cast<FieldActor *>(&e));
        }
    }
}

// The live record of part k of the slot from index `start` upward that a sibling placement takes, or -1.
int32_t find_sibling(const FieldActorSlot &slot, int32_t k, int32_t start, int t) {
    // A sibling part with this bit matches whatever track its record has, so an effect on a later
    // track can still find it. The bound on k comes first because a placement may name a part the
    // slot does not have.
    const bool any_track = k < slot.part_count && (slot.parts[k].orientation_flags & FieldObjectPart::kFirstTrackOnlyBit) != 0;
    // A negative start is treated as 0 and a start of 256 or more finds nothing. The lowest
    // matching index wins, which lets a caller step through all siblings by passing the last
    // result plus one.
    for (int32_t i = std::max<int32_t>(start, 0); i < 256; ++i) {
        const FieldMotionRecord &j = g_field_effect_records[i];
        if (j.state != kFieldEffectFree && j.owner_slot == slot.slot_index && j.owner_part == k &&
            (j.track_index == t || any_track)) {
            return i;
        }
    }
    return -1;
}

// The point of a position source, or false when there is none (no source, a source past 15, or a target
// source on a track without a target).
bool source_point(FieldMotionRecord &e, FieldObjectPart &part, VECTOR &out) {
    FieldActorSlot *slot_pointer = slot_of(e);
    if (slot_pointer == nullptr) {
        return false;
    }
    FieldActorSlot &slot = *slot_pointer;
    const int t = current_track();
    FieldActor &owner = owner_actor(slot);
    FieldActor *target = target_actor(slot);
    // For sources 6 and 9 the placement decides whose position counts: below 10 or above 37 it is
    // the owner, in between the target.
    const uint32_t q = placement_of(part);
    switch (e.color_position.position_source) {
    case 1:
        if (target == nullptr) return false;
        out = position_of(*target);
        return true;
    case 2: out = position_of(owner); return true;
    case FIELD_POSITION_SAVED:
        // The saved point has the view offset of its time added, so the current one is taken off
        // again. A position of 1000 saved at offset 200 is kept as 1200; at offset 500 it comes
        // back as 700, and the point stays fixed in the field while the view scrolls.
        out = VECTOR{static_cast<int32_t>(e.work_x) - g_field_view_offset_x, static_cast<int32_t>(e.work_y) - g_field_view_offset_y,
                     static_cast<int32_t>(e.work_z) - g_field_view_offset_z, out.pad};
        return true;
    case 4: {
        FieldMotionRecord *r = record_at(e.reference_index);
        // If the referenced record has been released, the record's own position is returned, so
        // the result is still a success with no distance to cover.
        out = r != nullptr && r->state != kFieldEffectFree ? position_of(*r) : position_of(e);
        return true;
    }
    case 5: {
        const Vec2s &point = attachment_point(slot, part);
        out = VECTOR{owner.x + 256 * point.x, owner.y + 256 * point.y, owner.z, out.pad};
        return true;
    }
    case 6: {
        FieldActor *a = (q < 10 || q > 37) ? &owner : target;
        if (a == nullptr) return false;
        const int32_t wx = static_cast<int32_t>(e.work_x);
        // The work values are an offset here, not a saved point. The horizontal part is added for
        // a mirrored actor and subtracted for any other.
        out = VECTOR{a->x + (a->mirrored() ? wx : -wx), a->y + static_cast<int32_t>(e.work_y),
                     a->z + static_cast<int32_t>(e.work_z), out.pad};
        return true;
    }
    case 7: {
        FieldObjectState *state = target_state(slot);
        if (state == nullptr) return false;
        // The newest of these values are whole units on the ground plane, so they are scaled by
        // 256 and the height is set to 0.
        out = VECTOR{256 * state->route_history[0].x, 0, 256 * state->route_history[0].z, out.pad};
        return true;
    }
    case FIELD_POSITION_LINKED_EFFECT: out = position_of(g_field_effect_records[e.position_data]); return true;
    case 9: {
        const FieldMotionRecord &owner_view = *reinterpret_cast<const FieldMotionRecord *>(&owner);
        const FieldMotionRecord &target_view = *kesh_native_field_motion_view(slot.targets[t]);
        const FieldMotionRecord &source = q < 10 || q > 37 ? owner_view : target_view;
        const FieldMotionRecord &opposite = q < 10 ? target_view : owner_view;
        // The horizontal offset leads from the source toward the opposite actor: with the source
        // at 5000, the opposite at 1000 and an offset of 300, the point is 4700. With the two
        // swapped it is 1300.
        const bool right = source.x > opposite.x;
        const int32_t wx = static_cast<int32_t>(e.work_x);
        out = VECTOR{right ? source.x - wx : source.x + wx, source.y + static_cast<int32_t>(e.work_y),
                     source.z + static_cast<int32_t>(e.work_z), out.pad};
        if ((part.placement_flags & kMirrorWithOwnerBit) != 0 || (part.motion_flags & kMirrorClearFacingBit) != 0) {
            // Besides giving a point, this source turns the record: the mirrored bit is cleared
            // when the source is to the right and set otherwise. Asking for the point is therefore
            // not free of side effects.
            e.facing_or_reward_kind = static_cast<uint8_t>(right ? e.facing_or_reward_kind & ~FieldActor::kMirroredBit
                                                                 : e.facing_or_reward_kind | FieldActor::kMirroredBit);
        }
        return true;
    }
    case 10:
    case 11: {
        FieldActor *a = e.color_position.position_source == 10 ? &owner : target;
        FieldObjectState *state = e.color_position.position_source == 10 ? &owner_state(slot) : target_state(slot);
        if (a == nullptr || state == nullptr) return false;
        // Multiplying the sum of both edges by 128 gives the middle without losing the half unit:
        // edges -3 and 10 give 896, which is 3.5 units.
        out = VECTOR{a->x + 128 * (state->bounds.left + state->bounds.right),
                     a->y + 128 * (state->bounds.top + state->bounds.bottom), a->z, out.pad};
        return true;
    }
    case 12:
        if (target == nullptr) return false;
        // Reflects the target through the owner along x: with the owner at 1000 and the target at
        // 1400 the point is 600, as far behind the owner as the target is in front.
        out = VECTOR{2 * owner.x - target->x, owner.y, owner.z, out.pad};
        return true;
    case 13:
        if (target == nullptr) return false;
        // The reverse of source 12: owner 1000 and target 1400 give 1800, beyond the target.
        // Height and depth still come from the owner.
        out = VECTOR{2 * target->x - owner.x, owner.y, owner.z, out.pad};
        return true;
    case 14:
    case 15: {
        if (target == nullptr) return false;
        // Source 14 starts from the owner, 15 from the record named by position_data. Either start
        // is reflected through the target in both x and z, and the result sits at the target's
        // height.
        const VECTOR from = e.color_position.position_source == 14 ? position_of(owner)
                                                                  : position_of(g_field_effect_records[e.position_data]);
        out = VECTOR{2 * target->x - from.vx, target->y, 2 * target->z - from.vz, out.pad};
        return true;
    }
    default: return false;
    }
}

}  // namespace

// Returns the root rounded down, and 0 for zero or negative input. It uses integers only, so the
// result does not depend on floating-point rounding.
int64_t isqrt(int64_t v) {
    if (v <= 0) {
        return 0;
    }
    int64_t r = 0;
    // Finds one binary digit of the root per pass, from the largest power of four that fits down
    // to 1. For 10, the step at 4 leaves v = 6 and r = 4; the step at 1 compares 6 with 5, leaves
    // v = 1 and ends with r = 3.
    for (int64_t bit = int64_t{1} << 62; bit != 0; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

void take_object_tint(const FieldObjectPart &part, FieldMotionRecord &e, int32_t object_index) {
    // The object's tint is used only when the part brings no colour by any route: plain tint,
    // own-colour bit, curves or colour track. One of these is enough to keep the record as it is.
    const bool neutral = part.tint_red == kNeutralTint && part.tint_green == kNeutralTint &&
                         part.tint_blue == kNeutralTint && (part.behavior_flags & kOwnColorBit) == 0 &&
                         (part.placement_flags & kColorFromCurvesBit) == 0 && part.color_track_flags <= kOwnTintSpawnsLimit;
    if (!neutral || object_index < 0 || object_index >= kFieldActors) {
        return;
    }
    const FieldObjectPart &own = g_field_object_parts[object_index];
    // The flags go with the three bytes below: both bits are set in the same step as the colour
    // they apply to.
    e.flags |= kEffectColorBit | kLiteralColorBit;
    e.color_position.red = own.tint_red;
    e.color_position.green = own.tint_green;
    e.color_position.blue = own.tint_blue;
}

// Three placement ranges of eight each name a part of the same slot. A result of -1 means the
// placement does not refer to a sibling, so callers test for k >= 0.
int32_t sibling_part_of(uint32_t placement) {
    if (placement >= FIELD_PLACEMENT_SIBLING && placement < FIELD_PLACEMENT_SIBLING + 8) {
        return static_cast<int32_t>(placement - FIELD_PLACEMENT_SIBLING);
    }
    if (placement >= FIELD_PLACEMENT_SIBLING_HIGH && placement < FIELD_PLACEMENT_SIBLING_HIGH + 8) {
        // Subtracts a fixed 34, not the start of the range. Moving FIELD_PLACEMENT_SIBLING_HIGH
        // would therefore change which parts these placements name.
        return static_cast<int32_t>(placement - 34);
    }
    if (placement >= FIELD_PLACEMENT_SIBLING_OFFSET && placement < FIELD_PLACEMENT_SIBLING_OFFSET + 8) {
        return static_cast<int32_t>(placement - FIELD_PLACEMENT_SIBLING_OFFSET);
    }
    return -1;
}

// Never null, so callers can read positions without a check. With no owner they get a default
// actor, and anything written to it is dropped at the next such lookup.
FieldActor &owner_actor(const FieldActorSlot &slot) {
    FieldActor *actor = kesh::field_slots::object_actor(slot.owner_object_index);
    return actor != nullptr ? *actor : (s_no_actor = FieldActor{});
}

FieldObjectState &owner_state(const FieldActorSlot &slot) {
    FieldObjectState *state = kesh::field_slots::object_state(slot.owner_object_index);
    return state != nullptr ? *state : (s_no_state = FieldObjectState{});
}

// Unlike the owner, the target can be absent, and the null is passed on. Each caller has to decide
// what a track without a target means for it.
FieldActor *target_actor(const FieldActorSlot &slot) {
    return kesh::field_slots::object_actor(slot.targets[current_track()]);
}

// Uses the same index as target_actor, but the two lookups are separate, so code that needs both
// checks both.
FieldObjectState *target_state(const FieldActorSlot &slot) {
    return kesh::field_slots::object_state(slot.targets[current_track()]);
}

// Takes the raw byte because records keep it in facing_or_reward_kind while actors keep it in
// animation.
bool mirrored(uint8_t animation_byte) { return (animation_byte & FieldActor::kMirroredBit) != 0; }

// Only the low four bits choose the curve, so 19 reads curve 3.
int32_t curve_now(FieldActorSlot &slot, uint32_t c) { return field_evaluate_parameter_track(&slot, static_cast<int32_t>(c & 15)); }

int32_t curve_at(FieldActorSlot &slot, uint32_t c, int32_t frame) {
    return field_evaluate_parameter_track_at_time(&slot, static_cast<int32_t>(c & 15), frame);
}

// Angles count 4096 to a full turn. Heading is measured in the x-z plane, with 0 toward +x; pitch
// is measured from straight up, so 1024 is level.
void face_point(FieldMotionRecord &e, const VECTOR &point, bool level_pitch) {
    // Working in whole units keeps the squares below small. A point that lies less than one unit
    // ahead on an axis counts as no distance on it.
    const int32_t ux = (point.vx - e.x) >> 8, uy = (point.vy - e.y) >> 8, uz = (point.vz - e.z) >> 8;
    int32_t heading = ratan2(-uz, ux);
    const auto level = static_cast<int32_t>(isqrt(int64_t{ux} * ux + int64_t{uz} * uz));
    // With no height difference the pitch is set to level directly. This also covers a point at
    // the record's own position, where both arguments of ratan2 would be 0.
    int32_t pitch = level_pitch && uy == 0 ? 1024 : ratan2(level, -uy);
    if (level_pitch) {
        // Moves negative angles into 0..4095: -1024 becomes 3072. Without level_pitch the signed
        // result is stored as it comes.
        heading += heading < 0 ? 4096 : 0;
        pitch += pitch < 0 ? 4096 : 0;
    }
    e.heading = static_cast<int16_t>(heading);
    e.pitch = static_cast<int16_t>(pitch);
    e.rotation_x = 0;
}

// Null means the record belongs to no entry of the slot table. source_point and
// field_resolve_effect_anchor both rely on this check before they touch a slot.
FieldActorSlot *slot_of(const FieldMotionRecord &record) {
    return record.owner_slot < kFieldActorSlots ? &g_field_actor_slots[record.owner_slot] : nullptr;
}

// Null if the record has no slot, the slot has no parts loaded, or the part number is past the
// slot's count.
FieldObjectPart *part_of(const FieldMotionRecord &record) {
    FieldActorSlot *slot = slot_of(record);
    if (slot == nullptr || slot->parts == nullptr || record.owner_part >= slot->part_count) {
        return nullptr;
    }
    return &slot->parts[record.owner_part];
}

// Adds the anchor to the position already in the record, so any starting displacement must be
// there before the call. On false the position has not been changed. Linked-sprite records also
// get their sprite here, since only this step knows which object they are anchored to.
bool place_effect(FieldActorSlot &slot, FieldObjectPart &part, int32_t p, FieldMotionRecord &e, int32_t start) {
    const uint32_t q = placement_of(part);
    const int t = current_track();
    FieldActor &owner = owner_actor(slot);
    const bool mirror_bit = (part.placement_flags & kMirrorWithOwnerBit) != 0;
    if (q < kBoundsPlacements) {
        if (q < kOwnerBoundsPlacements && owner_unavailable(slot)) {
            return false;
        }
        const int32_t o = q < kOwnerBoundsPlacements ? slot.owner_object_index : slot.targets[t];
        FieldActor *a = kesh::field_slots::object_actor(o);
        FieldObjectState *state = kesh::field_slots::object_state(o);
        if (a == nullptr || state == nullptr) {
            return false;
        }
        // Must run before copy_actor_sprite, which may replace these scales with those of the
        // object.
        scale_from_bounds(part, *state, true);
        const Vec3i point = bounds_point(*state, q);
        e.x += 256 * point.x + a->x;
        e.y += 256 * point.y + a->y;
        e.z += a->z;
        if (e.state == FIELD_EFFECT_RENDER_LINKED_SPRITE) {
            copy_actor_sprite(e, *a, part, slot);
        }
        return true;
    }
    if (const int32_t k = sibling_part_of(q); k >= 0) {
        const int32_t j_index = find_sibling(slot, k, start, t);
        if (j_index < 0) {
            return false;
        }
        const FieldMotionRecord &j = g_field_effect_records[j_index];
        e.x += j.x;
        e.y += j.y;
        e.z += j.z;
        // Only the last sibling range adds the part's own offset. The comparison has no upper
        // limit because sibling_part_of has already confined q to the three ranges.
        if (q >= FIELD_PLACEMENT_SIBLING_OFFSET) {
            // Two rules can flip the offset: one looks at the owner's facing, the other at the
            // facing of the sibling record.
            const bool minus = mirror_rule_owner(part, owner) || (mirror_bit && !mirrored(j.facing_or_reward_kind));
            e.x += signed_offset(part.offset_x, minus);
            e.y += 256 * part.offset_y;
            e.z += 256 * part.offset_z;
        }
        // The position just taken is in the sibling's coordinate space, so the bit must match in
        // both directions: set if the sibling has it, cleared if not.
        e.flags = with_word_flag(e.flags, kScreenSpaceBit, (j.flags & kScreenSpaceBit) != 0);
        if ((part.scale_extent_flags & kCopyReferenceAnglesBit) != 0) {
            e.rotation_x = j.rotation_x;
            e.heading = j.heading;
            e.pitch = j.pitch;
        }
        // Remembered so that field_resolve_effect_anchor can follow the same record later without
        // searching again.
        e.reference_index = static_cast<int16_t>(j_index);
        if (e.state == FIELD_EFFECT_RENDER_LINKED_SPRITE) {
            field_adopt_sibling_sprite(&e, j_index);
        }
        // Passes on the index after this sibling, so the next search cannot find the same one.
        // With siblings at 12 and 40, this record takes 12 and the next search starts at 13 and
        // reaches 40.
        field_spawn_actor_effect(&slot, p, j_index + 1);
        return true;
    }
    if (q >= FIELD_PLACEMENT_SCREEN_CENTER && q < FIELD_PLACEMENT_FIELD_POSITION) {
        const Vec2s &point = kScreenPoints[q - FIELD_PLACEMENT_SCREEN_CENTER];
        // Screen points are made relative to the view by taking off its offset, and the record is
        // marked as screen space to go with that.
        e.x += 256 * point.x - g_field_view_offset_x;
        e.y += 256 * point.y - g_field_view_offset_y;
        e.z -= g_field_view_offset_z;
        e.flags |= kScreenSpaceBit;
        return true;
    }
    switch (q) {
    case FIELD_PLACEMENT_FIELD_POSITION:
        e.x += 256 * part.offset_x - g_field_view_offset_x;
        e.y += 256 * part.offset_y - g_field_view_offset_y;
        e.z += 256 * part.offset_z - g_field_view_offset_z;
        if (e.state == FIELD_EFFECT_RENDER_LINKED_SPRITE) {
            // This placement has no object whose sprite could be copied, so a linked-sprite record
            // is hidden. The call still succeeds.
            e.state = kFieldEffectHidden;
        }
        return true;
    case FIELD_PLACEMENT_OWNER_OFFSET:
    case FIELD_PLACEMENT_TRACK_OFFSET: {
        FieldActor *a = &owner;
        // For the owner placement only the mirror bit and the owner's facing count. The track
        // placement below replaces this value with a rule that also looks at the target.
        bool minus = mirror_bit && !owner.mirrored();
        if (q == FIELD_PLACEMENT_OWNER_OFFSET) {
            if (owner_unavailable(slot)) {
                return false;
            }
        } else {
            a = target_actor(slot);
            if (a == nullptr) {
                return false;
            }
            minus = mirror_rule_owner(part, owner) || (mirror_bit && !a->mirrored());
        }
        e.x = a->x + e.x + signed_offset(part.offset_x, minus);
        e.y += a->y + 256 * part.offset_y;
        e.z += a->z + 256 * part.offset_z;
        // A record that already has an animation number is left alone here; only 255 asks for the
        // source's sprite.
        if (e.state == FIELD_EFFECT_RENDER_LINKED_SPRITE && e.facing_or_reward_kind == 255) {
            field_adopt_source_sprite(&e, a, &slot);
        }
        return true;
    }
    case FIELD_PLACEMENT_OWNER_ATTACHMENT:
    case FIELD_PLACEMENT_OWNER_ATTACHMENT_X: {
        const Vec2s &point = attachment_point(slot, part);
        if (q == FIELD_PLACEMENT_OWNER_ATTACHMENT) {
            e.x += owner.x + 256 * point.x;
            e.y += owner.y + 256 * point.y;
            e.z += owner.z;
        } else {
            // This variant takes only the horizontal part of the attachment point. Height stays at
            // the owner's position, and depth and a further sideways shift come from the part.
            e.x += owner.x + 256 * point.x;
            e.y += owner.y;
            e.z += owner.z + 256 * part.offset_z;
            e.x += signed_offset(part.offset_x, mirror_bit && !owner.mirrored());
        }
        if (e.state == FIELD_EFFECT_RENDER_LINKED_SPRITE) {
            // Source index, palette and colour group are set here because
            // field_attach_owner_sprite does not set them itself.
            e.source_object_index = owner.object_index;
            e.flags = with_word_field(e.flags, kKindMask, word_field(owner.control.word, FieldActorControl::kPaletteMask));
            e.flags = with_word_field(e.flags, kGroupMask, owner.control.golem_color());
            field_attach_owner_sprite(&e, &owner, &slot);
        }
        return true;
    }
    case FIELD_PLACEMENT_GROUND_POINT: {
        const int32_t g = g_field_spawn_ground_point;
        const Vec2s &point = ground_point(slot, g);
        e.x += owner.x + 256 * point.x;
        e.y += owner.y;
        // Ground points are pairs on the ground plane, so their second value is a depth and goes
        // to z, while y stays the owner's.
        e.z += owner.z + 256 * point.y;
        // Keeps the number of the ground point in the record, because the global only holds the
        // one being spawned now. The anchor is later worked out from this copy.
        e.flags = with_word_field(e.flags, kGroundPointMask, static_cast<uint32_t>(g) & 3);
        return true;
    }
    case FIELD_PLACEMENT_TRACK_ACTION_OFFSET: {
        FieldActor *a = target_actor(slot);
        if (a == nullptr) {
            return false;
        }
        const Vec2s &offset = slot.track_offsets[t];
        // The sign rule is the reverse of the one for part offsets: a mirrored target negates the
        // value. An offset of 10 gives +2560 for an unmirrored target.
        e.x += a->x + signed_offset(offset.x, a->mirrored());
        e.y += a->y + 256 * offset.y;
        e.z += a->z;
        return true;
    }
    case FIELD_PLACEMENT_GLOBAL_POINT:
        // The global point is already in fixed point, so it is added without scaling.
        e.x += g_field_effect_spawn_point.vx;
        e.y += g_field_effect_spawn_point.vy;
        e.z += g_field_effect_spawn_point.vz;
        return true;
    case FIELD_PLACEMENT_PART_OFFSET:
        e.x += 256 * part.offset_x;
        e.y += 256 * part.offset_y;
        e.z += 256 * part.offset_z;
        if (e.state == FIELD_EFFECT_RENDER_LINKED_SPRITE) {
            e.state = kFieldEffectHidden;
        }
        return true;
    default: return true;  // 38 and 63: no anchor
    }
}

}  // namespace kesh::field_effects

using namespace kesh::field_effects;

// The order of the steps matters: the base value is turned into a share of the distance, then
// randomised, then scaled by movement, and only then are half sizes added. Bounds are thus neither
// randomised nor scaled.
int32_t field_resolve_effect_extent(FieldActorSlot *slot_pointer, FieldObjectPart *part_pointer) {
    FieldActorSlot &slot = *slot_pointer;
    FieldObjectPart &part = *part_pointer;
    // Joins two bit fields into one number: low part 5 and high part 2 give 21. In the fixed mode
    // that is the extent itself; in the track modes it selects a curve, of which only the low four
    // bits count.
    const uint32_t c = word_field<uint8_t>(part.scale_extent_flags, kExtentLowMask) +
                       8 * word_field<uint8_t>(part.extent_value_mode, kExtentHighMask);
    int32_t e = 0;
    switch (word_field<uint8_t>(part.extent_value_mode, kExtentModeMask)) {
    case FIELD_PART_VALUE_FIXED: e = static_cast<int32_t>(c); break;
    case FIELD_PART_VALUE_TRACK: e = curve_now(slot, c); break;
    // Reads the curve at frame 0, whereas the mode above reads it at its current time.
    case FIELD_PART_VALUE_TIMED_TRACK: e = curve_at(slot, c, 0); break;
    default: note_once(s_noted_extent_mode, "field_resolve_effect_extent: value mode 3"); break;
    }
    // A track without a target has no distance to take a share of.
    if ((part.effect_flags & kExtentPercentBit) != 0) {
        if (const FieldActor *target = target_actor(slot)) {
            const FieldActor &owner = owner_actor(slot);
            const int64_t dx = (target->x - owner.x) >> 8, dy = (target->y - owner.y) >> 8, dz = (target->z - owner.z) >> 8;
            // The base is a percentage of the distance from owner to target in units: 50 at a
            // distance of 300 gives 150. The product is formed in 64 bits and divided last, which
            // keeps the precision.
            e = static_cast<int32_t>(int64_t{e} * isqrt(dx * dx + dy * dy + dz * dz) / 100);
        }
    }
    if ((part.placement_flags & kRandomExtentBit) != 0) {
        // The random number acts as a fraction of 32768: 16384 turns an extent of 100 into 50.
        e = static_cast<int32_t>((int64_t{e} * kesh_native_rand()) >> 15);
    }
    if ((part.scale_extent_flags & kScaleByMovementBit) != 0) {
        // The movement scale is a percentage too, with 100 leaving the extent as it is.
        e = e * static_cast<int32_t>(word_field(owner_state(slot).movement.word, FieldMovementWord::kScaleMask)) / 100;
    }
    const uint32_t q = placement_of(part);
    const FieldObjectState *bounds_of = nullptr;
    if (q < 20) {
        bounds_of = q < 10 ? &owner_state(slot) : target_state(slot);
    } else if (const int32_t k = sibling_part_of(q); k >= 0) {
        // A sibling anchor uses the bounds of the object that the sibling part draws: the owner if
        // it is an owner-sprite part, otherwise the target, which may be missing.
        const bool owner_sprite = k < slot.part_count && slot.parts[k].effect_kind == FIELD_EFFECT_RENDER_OWNER_SPRITE;
        bounds_of = owner_sprite ? &owner_state(slot) : target_state(slot);
        if (q >= FIELD_PLACEMENT_SIBLING_OFFSET && (part.placement_flags & kAddHalfWidthBit) != 0) {
            note_once(s_noted_sibling_bounds, "field_resolve_effect_extent: unresolved attachment with owner bounds");
        }
    }
    if (bounds_of != nullptr) {
        if ((part.placement_flags & kAddHalfWidthBit) != 0) {
            // Half the width, made positive after the shift so that reversed bounds also enlarge
            // the extent: left -12 and right 20 add 16.
            e += std::abs((bounds_of->bounds.right - bounds_of->bounds.left) >> 1);
        }
        if ((part.placement_flags & kAddHalfHeightBit) != 0) {
            e += std::abs((bounds_of->bounds.bottom - bounds_of->bounds.top) >> 1);
        }
    }
    return e;
}

void field_resolve_effect_position(FieldMotionRecord *record, FieldObjectPart *part, VECTOR *out) {
    // Starts from the caller's value so that a failed lookup leaves *out exactly as it was.
    VECTOR point = *out;
    if (source_point(*record, *part, point)) {
        out->vx = point.vx;
        out->vy = point.vy;
        out->vz = point.vz;
    }
}

// Trades places with the source: the record jumps to the source point and its old position becomes
// the new source. Since that source is then a saved one, a second call brings the record back.
void field_swap_effect_position_source(FieldMotionRecord *record, FieldObjectPart *part) {
    FieldMotionRecord &e = *record;
    VECTOR point{};
    // The point has to be read before the work fields are overwritten below, because several
    // sources compute it from those same fields.
    if (e.color_position.position_source == FIELD_POSITION_NONE || !source_point(e, *part, point)) {
        return;
    }
    e.color_position.position_source = FIELD_POSITION_SAVED;
    // The view offset is added here and taken off in source_point; the two must stay a matching
    // pair or the saved point would drift as the view moves.
    e.work_x = static_cast<uint32_t>(e.x + g_field_view_offset_x);
    e.work_y = static_cast<uint32_t>(e.y + g_field_view_offset_y);
    e.work_z = static_cast<uint32_t>(e.z + g_field_view_offset_z);
    e.x = point.vx;
    e.y = point.vy;
    e.z = point.vz;
}

// Leaves the angles untouched when the source gives no point.
void field_face_effect_target(FieldMotionRecord *record, FieldObjectPart *part) {
    VECTOR point{};
    if (source_point(*record, *part, point)) {
        face_point(*record, point, true);
    }
}

void field_adopt_sibling_sprite(FieldMotionRecord *record, int32_t sibling_index) {
    FieldMotionRecord &e = *record;
    const FieldMotionRecord &j = g_field_effect_records[std::clamp<int32_t>(sibling_index, 0, kFieldEffectRecordsAll - 1)];
    e.resource_index = j.resource_index;
    e.texture_slot = j.texture_slot;
    // The state comes along, so the record stops being a linked sprite and is drawn in the way its
    // sibling is.
    e.state = j.state;
    e.source_object_index = j.source_object_index;
    e.flags = with_word_field(e.flags, kKindMask, word_field(j.flags, kKindMask));
    e.flags = with_word_field(e.flags, kGroupMask, word_field(j.flags, kGroupMask));
    // With no animation of its own, the record continues the sibling's in mid-frame, timing
    // included, and needs no restart.
    if (e.facing_or_reward_kind == 255) {
        e.facing_or_reward_kind = j.facing_or_reward_kind;
        e.saved_state = j.saved_state;
        e.frame_ticks = j.frame_ticks;
        e.frame_length = j.frame_length;
        e.track_index = j.track_index;
        e.motion_remainder = j.motion_remainder;
        e.vertical_offset = j.vertical_offset;
        e.next_height = j.next_height;
        return;
    }
    e.saved_state = j.saved_state;
    e.facing_or_reward_kind = j.facing_or_reward_kind;
    if (FieldActorSlot *slot = slot_of(e)) {
        // The animation data comes from the slot's owner, not from the sibling record. Without
        // data the copied frame values stay as they are.
        const FieldSpriteData data = field_actor_sprite_data(owner_actor(*slot));
        if (data.start != nullptr) {
            field_begin_actor_animation_forward(reinterpret_cast<FieldActor *>(&e), data);
        }
    }
}

// Takes the source's animation unconditionally, so callers check for 255 first if a record's own
// choice should survive. Unlike copy_actor_sprite it starts the animation over and leaves the tint
// alone.
void field_adopt_source_sprite(FieldMotionRecord *record, FieldActor *source, FieldActorSlot *slot) {
    FieldMotionRecord &e = *record;
    e.source_object_index = source->object_index;
    const FieldObjectState *state = kesh::field_slots::object_state(source->object_index);
    if (state != nullptr && held_by_other_slot(*state, *slot)) {
        e.state = kFieldEffectHidden;
        return;
    }
    e.resource_index = source->resource_index;
    e.texture_slot = source->texture_slot;
    e.facing_or_reward_kind = source->animation;
    e.saved_state = source->animation_frame;
    e.flags = with_word_field(e.flags, kKindMask, word_field(source->control.word, FieldActorControl::kPaletteMask));
    e.flags = with_word_field(e.flags, kGroupMask, source->control.golem_color());
    if (field_actor_sprite_data(*source).start != nullptr) {
        field_restart_actor_animation(reinterpret_cast<FieldActor *>(&e));
    }
}

// Turns the record into an owner sprite unless another slot holds the object. Resource and texture
// are replaced only together with the animation, so a record with its own animation keeps its own
// image data.
void field_attach_owner_sprite(FieldMotionRecord *record, FieldActor *source, FieldActorSlot *slot) {
    FieldMotionRecord &e = *record;
    const FieldObjectState *state = kesh::field_slots::object_state(source->object_index);
    if (state != nullptr && held_by_other_slot(*state, *slot)) {
        e.state = kFieldEffectHidden;
        return;
    }
    e.state = FIELD_EFFECT_RENDER_OWNER_SPRITE;
    if (e.facing_or_reward_kind == 255) {
        e.resource_index = source->resource_index;
        e.texture_slot = source->texture_slot;
        e.facing_or_reward_kind = source->animation;
        e.saved_state = source->animation_frame;
    }
    if (field_actor_sprite_data(*source).start != nullptr) {
        field_restart_actor_animation(reinterpret_cast<FieldActor *>(&e));
    }
}

// Gives the anchor alone, without any displacement of the record. False is returned only when a
// sibling's record is gone and this one has been freed. True does not promise a new value: with no
// slot, no target or placement 38, *out keeps what the caller put there.
bool field_resolve_effect_anchor(FieldMotionRecord *record, FieldObjectPart *part_pointer, VECTOR *out) {
    FieldMotionRecord &e = *record;
    FieldObjectPart &part = *part_pointer;
    FieldActorSlot *slot_pointer = slot_of(e);
    if (slot_pointer == nullptr) {
        return true;
    }
    FieldActorSlot &slot = *slot_pointer;
    const int t = current_track();
    const uint32_t q = placement_of(part);
    FieldActor &owner = owner_actor(slot);
    const bool mirror_bit = (part.placement_flags & kMirrorWithOwnerBit) != 0;
    auto set = [out](int32_t x, int32_t y, int32_t z) {
        out->vx = x;
        out->vy = y;
        out->vz = z;
    };
    if (q < kBoundsPlacements) {
        const int32_t o = q < kOwnerBoundsPlacements ? slot.owner_object_index : slot.targets[t];
        const FieldObjectState *state = kesh::field_slots::object_state(o);
        if (state == nullptr) {
            set(kFarAway, kFarAway, 0);  // a track without a target: nothing to follow
            return true;
        }
        const FieldMotionRecord &view = *kesh_native_field_motion_view(o);
        Vec3i point = bounds_point(*state, q);
        if (q < kOwnerBoundsPlacements && owner_unavailable(slot)) {
            // Instead of failing, an owner taken by another slot moves the anchor far away, so the
            // record lives on out of sight and comes back once the owner is usable again.
            point = Vec3i{kFarAway / 256, kFarAway / 256, 0};
        }
        set(static_cast<int32_t>(static_cast<uint32_t>(view.x) + 256u * static_cast<uint32_t>(point.x)),
            static_cast<int32_t>(static_cast<uint32_t>(view.y) + 256u * static_cast<uint32_t>(point.y)), view.z);
        return true;
    }
    if (const int32_t k = sibling_part_of(q); k >= 0) {
        (void)k;
        FieldMotionRecord *r = record_at(e.reference_index);
        // A record anchored to a sibling does not outlive it: once the reference is free, this one
        // is freed too and the caller is told to stop.
        if (r == nullptr || r->state == kFieldEffectFree) {
            e.state = kFieldEffectFree;
            return false;
        }
        int32_t x = r->x, y = r->y, z = r->z;
        if (q >= FIELD_PLACEMENT_SIBLING_OFFSET) {
            const bool minus = mirror_rule_owner(part, owner) || (mirror_bit && !mirrored(r->facing_or_reward_kind));
            x += signed_offset(part.offset_x, minus);
            y += 256 * part.offset_y;
            z += 256 * part.offset_z;
        }
        set(x, y, z);
        return true;
    }
    if (q > FIELD_PLACEMENT_SCREEN_CENTER && q < FIELD_PLACEMENT_FIELD_POSITION) {
        // The points are given without the view offset here, unlike at spawn, where it is taken
        // off.
        const Vec2s &point = kScreenPoints[q - FIELD_PLACEMENT_SCREEN_CENTER];
        set(256 * point.x, 256 * point.y, 0);
        return true;
    }
    switch (q) {
    case FIELD_PLACEMENT_SCREEN_CENTER:
    case FIELD_PLACEMENT_GLOBAL_POINT:
    case 63: set(0, 0, 0); return true;
    case FIELD_PLACEMENT_FIELD_POSITION:
        set(256 * part.offset_x - g_field_view_offset_x, 256 * part.offset_y - g_field_view_offset_y,
            256 * part.offset_z - g_field_view_offset_z);
        return true;
    case FIELD_PLACEMENT_PART_OFFSET: set(256 * part.offset_x, 256 * part.offset_y, 256 * part.offset_z); return true;
    case FIELD_PLACEMENT_OWNER_OFFSET:
    case FIELD_PLACEMENT_TRACK_OFFSET: {
        // Facing is looked up again on each call, so the offset changes sides when the actor turns
        // around.
        const FieldActor *a = q == FIELD_PLACEMENT_OWNER_OFFSET ? &owner : target_actor(slot);
        if (a == nullptr) {
            return true;
        }
        const bool minus = q == FIELD_PLACEMENT_OWNER_OFFSET
                               ? mirror_bit && !owner.mirrored()
                               : mirror_rule_owner(part, owner) || (mirror_bit && !a->mirrored());
        set(a->x + signed_offset(part.offset_x, minus), a->y + 256 * part.offset_y, a->z + 256 * part.offset_z);
        return true;
    }
    case FIELD_PLACEMENT_OWNER_ATTACHMENT: {
        const Vec2s &point = attachment_point(slot, part);
        set(owner.x + 256 * point.x, owner.y + 256 * point.y, owner.z);
        return true;
    }
    case FIELD_PLACEMENT_OWNER_ATTACHMENT_X: {
        const Vec2s &point = attachment_point(slot, part);
        set(owner.x + 256 * point.x + signed_offset(part.offset_x, mirror_bit && !owner.mirrored()), owner.y,
            owner.z + 256 * part.offset_z);
        return true;
    }
    case FIELD_PLACEMENT_GROUND_POINT: {
        // Uses the number stored at spawn, not the global, which may since have moved on to
        // another point.
        const Vec2s &point = ground_point(slot, static_cast<int32_t>(word_field(e.flags, kGroundPointMask)));
        set(owner.x + 256 * point.x, owner.y, owner.z + 256 * point.y);
        return true;
    }
    case FIELD_PLACEMENT_TRACK_ACTION_OFFSET: {
        const FieldActor *a = target_actor(slot);
        if (a == nullptr) {
            return true;
        }
        const Vec2s &offset = slot.track_offsets[t];
        set(a->x + signed_offset(offset.x, a->mirrored()), a->y + 256 * offset.y, a->z);
        return true;
    }
    default: return true;  // 38: no anchor
    }
}

// Resolves the anchor from the slot and part without needing a record. If no object, target or
// sibling is found, *out stays unchanged, so it should hold a usable value beforehand.
void field_resolve_actor_part_anchor(FieldActorSlot *slot_pointer, FieldObjectPart *part_pointer, Vec3i *out,
                                     int32_t attachment) {
    FieldActorSlot &slot = *slot_pointer;
    FieldObjectPart &part = *part_pointer;
    const int t = current_track();
    const uint32_t q = placement_of(part);
    FieldActor &owner = owner_actor(slot);
    const bool mirror_bit = (part.placement_flags & kMirrorWithOwnerBit) != 0;
    if (q < kBoundsPlacements) {
        const int32_t o = q < kOwnerBoundsPlacements ? slot.owner_object_index : slot.targets[t];
        const FieldActor *a = kesh::field_slots::object_actor(o);
        const FieldObjectState *state = kesh::field_slots::object_state(o);
        if (a == nullptr || state == nullptr) {
            return;
        }
        // Uses signed sizes, so reversed bounds give a different scale than in place_effect. This
        // also writes to the part, although the call asks only for a point.
        scale_from_bounds(part, *state, false);
        const Vec3i point = bounds_point(*state, q);
        *out = Vec3i{a->x + 256 * point.x, a->y + 256 * point.y, a->z};
        return;
    }
    if (const int32_t k = sibling_part_of(q); k >= 0) {
        const bool last = q >= FIELD_PLACEMENT_SIBLING_OFFSET;
        for (int i = 0; i < 256; ++i) {
            // Offset placements search from 255 downward and take the highest matching record; the
            // other sibling placements search upward and take the lowest. Only records of track 0
            // count.
            const FieldMotionRecord &r = g_field_effect_records[last ? 255 - i : i];
            if (r.state != kFieldEffectFree && r.owner_slot == slot.slot_index && r.owner_part == k && r.track_index == 0) {
                *out = Vec3i{r.x, r.y, r.z};
                return;
            }
        }
        return;
    }
    if (q >= FIELD_PLACEMENT_SCREEN_CENTER && q < FIELD_PLACEMENT_FIELD_POSITION) {
        const Vec2s &point = kScreenPoints[q - FIELD_PLACEMENT_SCREEN_CENTER];
        *out = Vec3i{256 * point.x - g_field_view_offset_x, 256 * point.y - g_field_view_offset_y, -g_field_view_offset_z};
        return;
    }
    switch (q) {
    case FIELD_PLACEMENT_FIELD_POSITION:
        *out = Vec3i{256 * part.offset_x - g_field_view_offset_x, 256 * part.offset_y - g_field_view_offset_y,
                     256 * part.offset_z - g_field_view_offset_z};
        return;
    case FIELD_PLACEMENT_PART_OFFSET: *out = Vec3i{256 * part.offset_x, 256 * part.offset_y, 256 * part.offset_z}; return;
    case FIELD_PLACEMENT_TRACK_ACTION_OFFSET:
    case FIELD_PLACEMENT_GLOBAL_POINT:
    case 63: *out = Vec3i{0, 0, 0}; return;
    case FIELD_PLACEMENT_OWNER_OFFSET: {
        // For the owner both flip rules look at the same facing, so either bit is enough to negate
        // the offset when the owner is not mirrored.
        const bool minus = (mirror_bit || (part.motion_flags & kMirrorClearFacingBit) != 0) && !owner.mirrored();
        *out = Vec3i{owner.x + signed_offset(part.offset_x, minus), owner.y + 256 * part.offset_y,
                     owner.z + 256 * part.offset_z};
        return;
    }
    case FIELD_PLACEMENT_TRACK_OFFSET: {
        const FieldActor *a = target_actor(slot);
        if (a == nullptr) {
            return;
        }
        // Here the two rules can disagree: one depends on the owner's facing, the other on the
        // target's, and either one alone flips the offset.
        const bool minus = mirror_rule_owner(part, owner) || (mirror_bit && !a->mirrored());
        *out = Vec3i{a->x + signed_offset(part.offset_x, minus), a->y + 256 * part.offset_y, a->z + 256 * part.offset_z};
        return;
    }
    case FIELD_PLACEMENT_OWNER_ATTACHMENT: {
        const Vec2s &point = attachment_point(slot, part);
        *out = Vec3i{owner.x + 256 * point.x, owner.y + 256 * point.y, owner.z};
        return;
    }
    case FIELD_PLACEMENT_OWNER_ATTACHMENT_X: {
        const Vec2s &point = attachment_point(slot, part);
        *out = Vec3i{owner.x + 256 * point.x + signed_offset(part.offset_x, mirror_bit && !owner.mirrored()), owner.y,
                     owner.z + 256 * part.offset_z};
        return;
    }
    case FIELD_PLACEMENT_GROUND_POINT: {
        // The only placement that uses the attachment argument; it is reduced to 0..2, so 4
        // selects point 1.
        const Vec2s &point = ground_point(slot, attachment);
        *out = Vec3i{owner.x + 256 * point.x, owner.y, owner.z + 256 * point.y};
        return;
    }
    default: return;  // 38: nothing
    }
}
