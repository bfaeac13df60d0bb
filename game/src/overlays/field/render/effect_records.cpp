// The effect record pool: spawning a record for a part of an animation slot, step by step in the order the
// random numbers are drawn, and retiring it with its follow-ups, the objects it gives back and its trail.
#include "game/src/overlays/field/render/effect_records.h"

#include "game/src/overlays/field/actors/animation_slot_parts.h"
#include "game/src/overlays/field/actors/record_views.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_part_layout.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/render/wander_paths.h"
#include "src/core/random.h"
#include "src/field/field_math.h"

#include "psrt/libgte.h"

#include <algorithm>
#include <cstdlib>

using namespace kesh::field_effects;
using kesh::field_slots::controller_index;
using kesh::field_slots::definition_of;
using kesh::field_slots::object_actor;
using kesh::field_slots::object_state;
using kesh::field_slots::set_animation_hidden;
using kesh::field_slots::set_controller_index;

namespace {

// Spawning claims a free record, fills it from the part's fields, curves and random draws, then
// places, aims and faces it; retiring lowers the part's count, spawns follow-ups and gives hidden
// objects back. Both work on per-track counters in the slot: active_counts holds what is alive,
// while track_counters only moves on and spaces successive headings. Retiring calls the spawn
// again for follow-ups, and the spawn calls itself for ground-point groups, passing the position
// and point number through globals. A slot is released only once a scan finds no live record that
// names it as owner.
constexpr int kWorkingRecords = 256;
constexpr uint32_t kGroundGroupFlags = 8;  // status flags & 30: a ground-point group
constexpr uint32_t kGroundGroupFlagsMask = 30;
constexpr int16_t kFacingMirroredBit = 0x80;
constexpr int32_t kRetiredTrailPoint = FIELD_EFFECT_RENDER_TRAIL;

// The clamp keeps the global usable as an index into the slot's targets, active_counts and
// track_counters.
int current_track() { return std::clamp<int32_t>(g_field_track_index, 0, FieldActorSlot::kTracks - 1); }

// The counters are indexed by the part's own index; one past the slot's parts reads as the part's place.
int counter_index(const FieldObjectPart &part, int32_t p) {
    return part.part_index < FieldActorSlot::kParts ? part.part_index : p;
}

// For a fixed mode the byte is the angle itself; for the two track modes it is the number of a
// curve to read.
int32_t value_by_mode(FieldActorSlot &slot, uint32_t mode, uint8_t value, int32_t previous) {
    switch (mode) {
    case FIELD_PART_VALUE_FIXED: return value;
    case FIELD_PART_VALUE_TRACK: return curve_now(slot, value);
    case FIELD_PART_VALUE_TIMED_TRACK: return curve_at(slot, value, 0);
    default: return previous;  // the distance mode leaves the angle as it was
    }
}

// Step 6: the n-th live record of the linked part (the last when there are fewer), or -1.
int32_t linked_source(const FieldActorSlot &slot, const FieldObjectPart &part, int n) {
    int32_t found = -1;
    int matches = 0;
    for (int i = 0; i < kWorkingRecords; ++i) {
        const FieldMotionRecord &r = g_field_effect_records[i];
        if (r.state != kFieldEffectFree && r.owner_slot == slot.slot_index && r.owner_part == part.linked_effect_part) {
            found = i;
            if (matches++ == n) {
                break;
            }
        }
    }
    return found;
}

// Step 8: the animation or reward kind; false when the owner's reward counters are spent.
bool choose_reward(FieldActorSlot &slot, const FieldObjectPart &part, FieldMotionRecord &e) {
    const uint32_t kinds = part.spawn_flags & kRewardKindsMask;
    if ((part.placement_flags & kRewardChoiceBit) == 0 || kinds == 0) {
        e.facing_or_reward_kind = part.facing_or_reward_kind;
        return true;
    }
    if ((part.motion_flags & kRewardFromCountersBit) != 0) {
        // The object keeps four counters; a kind past them has none left.
        uint8_t *counters = owner_state(slot).signal.reward_counters;
        for (uint32_t i = 0; i < std::min<uint32_t>(kinds, 4); ++i) {
            if (counters[i] != 0) {
                --counters[i];
                e.facing_or_reward_kind = static_cast<uint8_t>(part.facing_or_reward_kind + i);
                return true;
            }
        }
        return false;
    }
    // Scales a 15-bit draw to 0 up to kinds - 1: with 3 kinds and a draw of 16384, 49152 >> 15
    // adds 1.
    e.facing_or_reward_kind = static_cast<uint8_t>(part.facing_or_reward_kind + ((kinds * kesh_native_rand()) >> 15));
    return true;
}

// Makes the record look like the object: tint, resource, texture, mirroring and palette. The
// restart at the end sees the record through a FieldActor pointer, so the fields it reads must lie
// at the same place in both types and must be copied before the call.
void take_object_sprite(const FieldObjectPart &part, FieldMotionRecord &e, int32_t o) {
    FieldActor *actor = object_actor(o);
    if (actor == nullptr) {
        return;
    }
    take_object_tint(part, e, actor->object_index);
    e.source_object_index = actor->object_index;
    e.resource_index = actor->resource_index;
    e.texture_slot = actor->texture_slot;
    // OR keeps the kind that choose_reward stored and can only set the mirrored bit; the facing
    // rules at the end of the spawn may still turn it.
    e.facing_or_reward_kind |= actor->animation & FieldActor::kMirroredBit;
    e.flags = with_word_field(e.flags, kGroupMask, actor->control.golem_color());
    e.flags = with_word_field(e.flags, kKindMask, word_field(actor->control.word, FieldActorControl::kPaletteMask));
    if (field_actor_sprite_data(*actor).start != nullptr) {
        field_restart_actor_animation(reinterpret_cast<FieldActor *>(&e));
    }
}

// Step 18; false when the record must be undone (a track sprite without a target).
bool bind_sprite(FieldActorSlot &slot, const FieldObjectPart &part, FieldMotionRecord &e, int t) {
    FieldActor *view = reinterpret_cast<FieldActor *>(&e);
    switch (e.state) {
    case FIELD_EFFECT_RENDER_SPRITE:
        field_begin_actor_animation_forward(view, field_builtin_sprite_data());
        return true;
    case FIELD_EFFECT_RENDER_ACTOR_SPRITE:
        // The slot's own frame tables are read only where their end is known: inside the field image's blob.
        if (const auto *start = static_cast<const uint8_t *>(slot.track_data);
            start >= g_field_resource_blob && start < g_field_resource_blob + kFieldResourceBlobBytes) {
            field_begin_actor_animation_forward(view, FieldSpriteData{start, g_field_resource_blob + kFieldResourceBlobBytes});
        }
        return true;
    case FIELD_EFFECT_RENDER_OWNER_SPRITE:
    case FIELD_EFFECT_RENDER_TRACK_SPRITE: break;
    default: return true;
    }
    const bool track = e.state == FIELD_EFFECT_RENDER_TRACK_SPRITE;
    const int32_t o = track ? slot.targets[t] : slot.owner_object_index;
    if (track && o == kFieldNoTarget) {
        return false;
    }
    FieldObjectState *state = object_state(o);
    if (state == nullptr) {
        e.state = kFieldEffectFree;
        return true;
    }
    // An object hidden by another slot's animation can't lend its sprite; one hidden by this same
    // slot still can, so later records of the animation are not refused.
    bool refused = state->contact.animation_hidden() && controller_index(*state) != slot.slot_index;
    if (track && !refused && !state->contact.action_pending()) {
        // Objects 2 and up share the last binding looked at here, so the owner comparison decides
        // whether the binding really belongs to this object.
        const FieldActorBinding &binding = g_field_actor_bindings[std::min<int32_t>(o, 2)];
        refused = binding.state != FieldActorBinding::kFree && binding.owner == o;
    }
    if (refused) {
        e.state = kFieldEffectFree;  // the spawn stands: its index is returned, the counters stay raised
        return true;
    }
    take_object_sprite(part, e, o);
    return true;
}

// Acts only when both the hide and the keep bit are set and p is the part named in sync_flags: the
// top four bits for the target, bits 8 to 11 for the owner. The slot number stored in the object
// is what field_retire_effect later compares before giving it back.
void hide_objects(FieldActorSlot &slot, FieldMotionRecord &e, int32_t p, int t) {
    const uint16_t sync = definition_of(slot).sync_flags;
    const uint32_t target_bits = FieldAnimationDef::kHideTargetsBit | FieldAnimationDef::kKeepTargetsBit;
    const uint32_t owner_bits = FieldAnimationDef::kHideOwnerBit | FieldAnimationDef::kKeepOwnerBit;
    (void)e;
    if (slot.targets[t] != kFieldNoTarget && (sync & target_bits) == target_bits && (sync >> 12) == p) {
        if (FieldActor *actor = object_actor(slot.targets[t])) {
            actor->presence = FieldActor::kHidden;
            FieldObjectState &state = *object_state(slot.targets[t]);
            set_animation_hidden(state, true);
            set_controller_index(state, slot.slot_index);
            slot.status.set_hiding_objects(1);
        }
    }
    if ((sync & owner_bits) == owner_bits && static_cast<int32_t>((sync >> 8) & 15) == p) {
        if (FieldActor *actor = object_actor(slot.owner_object_index)) {
            actor->presence = FieldActor::kHidden;
            FieldObjectState &state = *object_state(slot.owner_object_index);
            set_animation_hidden(state, true);
            set_controller_index(state, slot.slot_index);
        }
    }
}

// An XOR, so two flips cancel out; the order of flips and overwrites at the end of the spawn
// matters for that reason.
void flip_facing(FieldMotionRecord &e) { e.facing_or_reward_kind ^= kFacingMirroredBit; }

// Valid only after both counters were raised for this record. The earlier exits of the spawn
// return without it because nothing has been counted yet.
void undo(FieldActorSlot &slot, FieldMotionRecord &e, int t, int pi) {
    e.state = kFieldEffectFree;
    --slot.active_counts[t][pi];
    --slot.track_counters[t][pi];
}

// The object's presence after an animation gives it back: a defeated one stays hidden unless its hit
// reactions are off.
void give_back(int32_t object_index) {
    FieldActor *actor = object_actor(object_index);
    if (actor == nullptr) {
        return;
    }
    FieldObjectState &state = *object_state(object_index);
    const bool lies_defeated =
        actor->command == FIELD_ACTOR_COMMAND_DEFEATED || actor->command == FIELD_ACTOR_COMMAND_DEFEAT_END;
    actor->presence = lies_defeated && (state.flags & FIELD_OBJECT_NO_HIT_REACTION) == 0 ? FieldActor::kHidden : 0;
    set_animation_hidden(state, false);
}

// Drops the object at the record's x and z with y set to 0, and copies the mirrored bit while
// keeping the other animation bits.
void take_position(int32_t object_index, const FieldMotionRecord &e) {
    if (FieldActor *actor = object_actor(object_index)) {
        actor->x = e.x;
        actor->y = 0;
        actor->z = e.z;
        actor->animation = static_cast<uint8_t>((actor->animation & ~FieldActor::kMirroredBit) |
                                                (e.facing_or_reward_kind & FieldActor::kMirroredBit));
    }
}

}  // namespace

// Returns the record's index, or -1 when nothing was spawned. An index does not prove a visible
// effect: bind_sprite may free the record and still let the spawn finish.
int32_t field_spawn_actor_effect(FieldActorSlot *slot_pointer, int32_t p, int32_t start) {
    FieldActorSlot &slot = *slot_pointer;
    // A follow-up selector or linked part may name a part the slot does not have: it spawns nothing.
    if (slot.parts == nullptr || p < 0 || p >= slot.part_count || p >= FieldActorSlot::kParts) {
        return -1;
    }
    FieldObjectPart &part = slot.parts[p];
    const int t = current_track();
    const int pi = counter_index(part, p);

    // The record stays marked free until its state is set further down, so the exits before that
    // point need no cleanup. Fields not written by the spawn keep what the record's previous use
    // left in them.
    int32_t index = -1;
    for (int i = 0; i < kWorkingRecords; ++i) {
        if (g_field_effect_records[i].state == kFieldEffectFree) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return -1;
    }
    FieldMotionRecord &e = g_field_effect_records[index];
    // The head of a trail has nothing before it, so a link left by the record's earlier use must
    // be cut.
    if ((part.effect_flags & kTrailHeadBit) != 0) {
        e.previous_effect_index = kFieldNoEffect;
    }
    const uint32_t q = placement_of(part);
    // A placement that names the part itself as its sibling spawns nothing.
    if (sibling_part_of(q) == p) {
        return -1;
    }
    // The position source has two homes: a non-zero orientation mode takes it from effect_flags,
    // otherwise it comes from behavior_flags.
    const uint8_t source = word_field(part.orientation_flags, kOrientationModeMask) != 0
                               ? static_cast<uint8_t>(word_field(part.effect_flags, kModePositionSourceMask))
                               : static_cast<uint8_t>(word_field(part.behavior_flags, kPositionSourceMask));
    e.color_position.position_source = source;

    uint32_t flags = e.flags;
    flags = with_word_field(flags, kRecordMotionKindMask, word_field(part.behavior_flags, kMotionKindMask));
    flags = with_word_field(flags, kDistanceModeMask, word_field<uint8_t>(part.extent_value_mode, kExtentModeMask));
    flags = with_word_field(flags, kRecordParameterModeMask, word_field(part.orientation_flags, kParameterModeMask));
    flags = with_word_flag(flags, kRecordRetireOnHitBit, (part.motion_flags & kRetireOnHitBit) != 0);
    // Bits outside the replaced fields survive from the record's last use, so those that belong to
    // one effect are cleared here. Kind and group are filled again by take_object_sprite where a
    // sprite is borrowed.
    flags &= ~(kScreenSpaceBit | kGroundPointMask | kPetrifiedBit | kKindMask | kGroupMask);
    const bool semitransparent =
        (part.effect_flags & kCurveSemitransparencyBit) != 0
            ? curve_at(slot, word_field(part.effect_flags, kSemitransparencyCurveMask), 0) != 0
            : (part.behavior_flags & kSemitransparentBit) != 0;
    e.flags = with_word_flag(flags, kRecordSemitransparentBit, semitransparent);
    e.lifetime = part.active_frames;
    e.motion_parameter = static_cast<int16_t>(word_field(part.orientation_flags, kMotionParameterMask));
    e.motion_scale = part.motion_scale;
    e.track_index = static_cast<uint8_t>(t);

    // Must run before active_counts rises, so that the first record looks for linked record 0. The
    // new record is still free here and can't be found as its own link. The index fits the byte
    // because the search stops at kWorkingRecords.
    if (source == FIELD_POSITION_LINKED_EFFECT) {
        const int32_t linked = linked_source(slot, part, slot.active_counts[t][pi]);
        if (linked < 0) {
            return -1;
        }
        e.position_data = static_cast<uint8_t>(linked);
    }

    // From here on the record is taken, and each failing exit has to free it again.
    e.state = part.effect_kind;
    e.saved_state = 0;
    e.frame_ticks = 0;
    // Offsets and positions carry 8 fraction bits: an offset of 3 is stored as 768.
    e.work_x = static_cast<uint32_t>(part.target_offset_x * 256);
    e.work_y = static_cast<uint32_t>(part.target_offset_y * 256);
    e.work_z = static_cast<uint32_t>(part.target_offset_z * 256);
    if (!choose_reward(slot, part, e)) {
        e.state = kFieldEffectFree;
        return -1;
    }
    // In the distance mode the value passed as previous is kept, which is the angle from the
    // record's earlier use.
    e.rotation_z_16 = static_cast<uint8_t>(
        value_by_mode(slot, word_field(part.placement_flags, kRotationZModeMask), part.rotation_z_track, e.rotation_z_16));
    e.rotation_y_16 = static_cast<uint8_t>(
        value_by_mode(slot, word_field(part.placement_flags, kRotationYModeMask), part.rotation_y_track, e.rotation_y_16));
    FieldActor &owner = owner_actor(slot);
    const bool mirror_rule =
        (part.placement_flags & kMirrorWithOwnerBit) != 0 || (part.motion_flags & kMirrorClearFacingBit) != 0;
    // Mirrors the turn for an owner that is not mirrored: 256 steps make a full circle, so 32 (45
    // degrees) becomes 96 (135 degrees). Records with a position source are mirrored later, by
    // negating x, so the two never add up.
    if (mirror_rule && source == FIELD_POSITION_NONE && !owner.mirrored()) {
        e.rotation_y_16 = static_cast<uint8_t>(128 - e.rotation_y_16);
    }

    e.age = 0;
    ++slot.active_counts[t][pi];
    e.saved_state = 0;
    e.owner_part = static_cast<uint8_t>(p);
    e.owner_slot = slot.slot_index;

    const uint32_t color_track = word_field(part.behavior_flags, kColorTrackMask);
    // One curve drives all three channels as a grey level, unless the RGB bit is set; then the
    // next two curve numbers supply green and blue.
    if ((part.placement_flags & kColorFromCurvesBit) != 0) {
        const int32_t v = curve_now(slot, color_track);
        e.color_position.red = static_cast<uint8_t>(v);
        const bool rgb = (part.behavior_flags & kRgbTracksBit) != 0;
        e.color_position.green = static_cast<uint8_t>(rgb ? curve_now(slot, color_track + 1) : v);
        e.color_position.blue = static_cast<uint8_t>(rgb ? curve_now(slot, color_track + 2) : v);
    }
    e.flags = with_word_flag(e.flags, kEffectColorBit, (part.behavior_flags & kOwnColorBit) != 0);
    e.flags = with_word_flag(e.flags, kLiteralColorBit, (part.placement_flags & kColorFromCurvesBit) != 0);

    e.rotation_x = 0;
    // Spreads successive records evenly around the circle, starting a quarter turn in. With 8
    // divisions the step is 512, so the third record (counter 2) gets 1024 + 1024 = 2048. The
    // counter is read before it is raised below. Without divisions the heading costs one random
    // draw, which shifts the draws that follow.
    if (part.angular_divisions != 0) {
        const auto step = static_cast<uint16_t>(4096 / part.angular_divisions);
        const auto turn = static_cast<uint16_t>(slot.track_counters[t][pi] * step);
        e.heading = static_cast<int16_t>((turn + 1024) & 4095);
    } else {
        e.heading = static_cast<int16_t>(kesh_native_rand() >> 3);
    }
    ++slot.track_counters[t][pi];
    // The pitch is a random share of the spread plus a fixed offset. Spread 128 with a draw of
    // 16384 gives 512, and an offset of 4 adds 32, making 544 of 4096 steps. The draw happens even
    // when the spread is 0, so the random sequence does not depend on it.
    const int32_t spread =
        (part.track_flags & kPitchSpreadTrackBit) != 0 ? curve_now(slot, part.pitch_spread) : part.pitch_spread;
    e.pitch = static_cast<int16_t>((spread * kesh_native_rand()) >> 12);
    const int32_t offset =
        (part.track_flags & kPitchOffsetTrackBit) != 0 ? curve_now(slot, part.pitch_offset) : part.pitch_offset;
    e.pitch = static_cast<int16_t>(e.pitch + 8 * offset);

    // Turns a unit vector pointing up (y grows downward, 4096 is 1.0) by pitch and heading, then
    // by the part's own z and y angles. The result d is the direction in which the record leaves
    // its anchor.
    SVECTOR angles{e.rotation_x, e.heading, e.pitch, 0};
    MATRIX m{};
    RotMatrix_gte(&angles, &m);
    RotMatrixZ(16 * e.rotation_z_16, &m);
    RotMatrixY(16 * e.rotation_y_16, &m);
    const VECTOR up{0, -4096, 0, 0};
    VECTOR d{};
    ApplyMatrixLV(&m, &up, &d);
    // Reads the angles back from d so that they include the part's z and y turns. Pitch is then
    // measured from straight up: 0 is up, 1024 level and 2048 down.
    if ((part.behavior_flags & kPitchAccelerationBit) != 0 || source != FIELD_POSITION_NONE) {
        e.heading = static_cast<int16_t>(ratan2(-d.vz, d.vx));
        e.pitch = static_cast<int16_t>(std::abs(ratan2(SquareRoot0(d.vx * d.vx + d.vz * d.vz), -d.vy)));
        e.rotation_x = 0;
    }
    int32_t direction_x = d.vx;

    // Direction has 12 fraction bits and positions have 8, hence the shift by 4: extent 32 along a
    // full 4096 gives 8192, which is 32 units. The product is taken in 64 bits so it can't
    // overflow. The flags keep only the low 9 bits of the extent, so 600 is stored as 88 while the
    // offset uses all of it.
    const int32_t extent = field_resolve_effect_extent(&slot, &part);
    e.flags = with_word_field(e.flags, kDistanceMask, static_cast<uint32_t>(extent) & 511);
    e.x = static_cast<int32_t>((int64_t{extent} * d.vx) >> 4);
    e.y = static_cast<int32_t>((int64_t{extent} * d.vy) >> 4);
    e.z = static_cast<int32_t>((int64_t{extent} * d.vz) >> 4);
    e.animation_active = part.effect_animation_active;
    // Set before bind_sprite, which replaces it with the target when the sprite is borrowed from
    // one.
    e.source_object_index = slot.owner_object_index;

    if (!bind_sprite(slot, part, e, t)) {
        undo(slot, e, t, pi);
        return -1;
    }
    if ((part.track_flags & kMotionScaleTrackBit) != 0) {
        e.motion_scale = static_cast<uint16_t>(curve_now(slot, part.motion_scale));
    }
    // The counterpart of the angle mirroring above, for records with a position source.
    // direction_x is kept apart because e.x is about to become a position, whose sign says nothing
    // about direction.
    if (mirror_rule && source != FIELD_POSITION_NONE && !owner.mirrored()) {
        e.x = -e.x;
        direction_x = -direction_x;
    }
    const uint32_t motion_kind = word_field(part.behavior_flags, kMotionKindMask);
    // Path and aimed records get their position from the steps below, so the extent must not shift
    // them before place_effect runs.
    if (motion_kind == 5 || word_field(part.effect_flags, kInitialAimMask) != 0) {
        e.x = e.y = e.z = 0;
    }
    if (!place_effect(slot, part, p, e, start)) {
        undo(slot, e, t, pi);
        return -1;
    }

    // Aim 1 uses the owner and aim 2 the track's target. The record is turned first and moved onto
    // the actor afterwards; moved first, it would have no distance left to take a direction from.
    const uint32_t aim = word_field(part.effect_flags, kInitialAimMask);
    if (aim == 1 || aim == 2) {
        const FieldActor &a = aim == 2 ? *kesh_native_field_actor_view(slot.targets[t]) : owner;
        const VECTOR point{a.x, a.y, a.z, 0};
        face_point(e, point, false);
        e.x = point.vx;
        e.y = point.vy;
        e.z = point.vz;
    }
    // Each path spawn takes the next of 32 groups, with 31 followed by 0. position_data restarts
    // at 0 before the update, which gets its address, so the path begins at its start.
    if (motion_kind == 5) {
        const int32_t group = g_field_next_path_group;
        field_init_path(&e, field_resolve_effect_extent(&slot, &part), (part.placement_flags & kRandomExtentBit) != 0,
                        group);
        e.position_data = 0;
        e.path_group = static_cast<uint8_t>(group);
        field_update_path_position(&e.position_data, &e, group);
        g_field_next_path_group = (group + 1) % 32;
    }
    // Comes before the facing step, which reads the source from the record again instead of using
    // the local copy, because the swap may have changed it.
    if ((part.scale_extent_flags & kSwapPositionSourceBit) != 0) {
        field_swap_effect_position_source(&e, &part);
    }
    if (motion_kind == 0 && e.color_position.position_source != FIELD_POSITION_NONE) {
        field_face_effect_target(&e, &part);
    }
    // The curve gives a height in whole units, and up is negative y. With h = 20 and y = -2560,
    // the relative form saves -10 and moves y to -7680; the absolute form ignores the old height
    // and sets -5120.
    if ((part.placement_flags & kHeightFromCurveBit) != 0) {
        const int32_t h = curve_at(slot, word_field(part.placement_flags, kHeightCurveMask), 0);
        if ((part.motion_flags & kRelativeHeightBit) != 0) {
            e.height_or_retired_state = static_cast<int8_t>(e.y >> 8);
            e.y -= 256 * h;
        } else {
            e.y = -256 * h;
        }
    }
    // Adds half a unit in the 8-bit fraction.
    if ((part.placement_flags & kZPlus128Bit) != 0) {
        e.z += 128;
    }
    const int16_t m_parameter = static_cast<int16_t>(word_field(part.orientation_flags, kMotionParameterMask));
    switch (word_field(part.orientation_flags, kParameterModeMask)) {
    case FIELD_PART_VALUE_TRACK: e.motion_parameter = static_cast<int16_t>(curve_now(slot, m_parameter)); break;
    case FIELD_PART_VALUE_TIMED_TRACK: e.motion_parameter = static_cast<int16_t>(curve_at(slot, m_parameter, 0)); break;
    case FIELD_PART_VALUE_DISTANCE: {
        // Starts from the record's own position, so a source that yields no point gives a distance
        // of 0.
        VECTOR target{e.x, e.y, e.z, 0};
        field_resolve_effect_position(&e, &part, &target);
        const int64_t dx = (target.vx - e.x) >> 8, dy = (target.vy - e.y) >> 8, dz = (target.vz - e.z) >> 8;
        // The sum of squares is capped to fit the 32-bit root. The result is 64 times the distance
        // over the parameter: 300 units with a parameter of 30 give 76800 / 30 = 2560, then 640. A
        // parameter of 0 skips the division.
        int64_t v = static_cast<int64_t>(SquareRoot0(static_cast<int32_t>(
                        std::min<int64_t>(dx * dx + dy * dy + dz * dz, INT32_MAX)))) * 256;
        if (m_parameter != 0) {
            v /= m_parameter;
        }
        e.motion_parameter = static_cast<int16_t>(v >> 2);
        break;
    }
    default: break;
    }

    // These facing steps depend on their order and must follow bind_sprite, which may set the
    // mirrored bit. Clearing comes first, then the owner and direction flips.
    if ((part.motion_flags & kMirrorClearFacingBit) != 0) {
        e.facing_or_reward_kind &= static_cast<uint8_t>(~kFacingMirroredBit);
    }
    if (mirror_rule && !owner.mirrored()) {
        flip_facing(e);
    }
    if ((part.placement_flags & kFacingFromDirectionBit) != 0) {
        if (direction_x < 0) {
            flip_facing(e);
        }
        // With no pitch spread the owner's facing replaces the result of the steps above, and only
        // the final flip can still change it.
        if (part.pitch_spread == 0) {
            e.facing_or_reward_kind = static_cast<uint8_t>((e.facing_or_reward_kind & ~kFacingMirroredBit) |
                                                           (owner.animation & FieldActor::kMirroredBit));
        }
    }
    if ((part.motion_flags & kFlipFacingBit) != 0) {
        flip_facing(e);
    }

    // Spawns points 1 and 2 beside this one, so the global must be 0 when a group begins. Counters
    // drop before each nested spawn, which raises them again: the group counts once and its
    // records share one heading step. A nested spawn that returns -1 has raised nothing, so the
    // counts are put back here. The nested call advances the same global, which ends the outer
    // loops too.
    if ((slot.status.flags() & kGroundGroupFlagsMask) == kGroundGroupFlags && q == FIELD_PLACEMENT_GROUND_POINT) {
        while (++g_field_spawn_ground_point <= 2) {
            --slot.active_counts[t][pi];
            --slot.track_counters[t][pi];
            if (field_spawn_actor_effect(&slot, p, 0) == -1) {
                ++slot.active_counts[t][pi];
                ++slot.track_counters[t][pi];
            }
        }
    }
    if (e.state <= FIELD_EFFECT_RENDER_LINKED_SPRITE) {
        hide_objects(slot, e, p, t);
    }
    // Nested ground-point spawns also come through here, so both events are sent once per record.
    field_dispatch_actor_audio_event(&slot, 2, p);
    field_dispatch_actor_audio_event(&slot, 5, p);
    return index;
}

// The caller must have left the record's former state in height_or_retired_state, since that is
// what is read from it here. A record whose slot or part can't be found is only freed and unlinked
// from its trail.
void field_retire_effect(FieldMotionRecord *record) {
    FieldMotionRecord &e = *record;
    FieldActorSlot *slot_pointer = slot_of(e);
    FieldObjectPart *part_pointer = part_of(e);
    if (slot_pointer != nullptr && part_pointer != nullptr) {
        FieldActorSlot &slot = *slot_pointer;
        FieldObjectPart &part = *part_pointer;
        const int t = std::min<int>(e.track_index, FieldActorSlot::kTracks - 1);
        // A ground-point group counts once but each of its three records ends on its own: the count stops at 0.
        uint8_t &active = slot.active_counts[t][counter_index(part, e.owner_part)];
        if (active != 0) {
            --active;
        }
        field_dispatch_actor_audio_event(&slot, 3, e.owner_part);

        const uint32_t follow_ups = word_field<uint8_t>(part.spawn_flags, kFollowUpMask);
        if (follow_ups != 0) {
            // Puts the former state back, cut to kFieldEffectHidden at most, while follow-ups
            // spawn. A record marked free could be claimed by one of them, and its position is
            // still needed for the next follow-up and for take_position below.
            e.state = std::min<uint8_t>(static_cast<uint8_t>(e.height_or_retired_state), kFieldEffectHidden);
            for (int i = 0; i < 4; ++i) {
                if ((follow_ups & (1u << i)) == 0) {
                    continue;
                }
                // Set again for each follow-up, because a ground-point group leaves the point
                // number above 2 and the next group would then spawn a single record.
                g_field_effect_spawn_point = VECTOR{e.x, e.y, e.z, g_field_effect_spawn_point.pad};
                g_field_spawn_ground_point = 0;
                // Four bits per follow-up: with selectors 0x0520, bit 1 spawns part 2 and bit 2
                // spawns part 5.
                const int32_t f = (part.part_selectors >> (4 * i)) & 15;
                if (f >= slot.part_count) {
                    continue;
                }
                const FieldObjectPart &follow = slot.parts[f];
                int n = 1;
                // Only a global-point follow-up spawns its whole effect_count at once, and a count
                // of 0 still spawns one.
                if (placement_of(follow) == FIELD_PLACEMENT_GLOBAL_POINT) {
                    n = std::max<int>(follow.effect_count, 1);
                }
                for (int k = 0; k < n; ++k) {
                    const int32_t index = field_spawn_actor_effect(&slot, f, 0);
                    if (index < 0) {
                        continue;
                    }
                    FieldMotionRecord &spawned = g_field_effect_records[index];
                    // Only records of motion kind 0 with a position source are turned toward it.
                    // The point is looked up through the retiring part, and defaults to the
                    // spawned record's own position.
                    if (word_field(spawned.flags, kRecordMotionKindMask) != 0 ||
                        spawned.color_position.position_source == FIELD_POSITION_NONE) {
                        continue;
                    }
                    VECTOR point{spawned.x, spawned.y, spawned.z, 0};
                    field_resolve_effect_position(&spawned, &part, &point);
                    face_point(spawned, point, true);
                }
            }
        }
        e.state = kFieldEffectFree;

        const FieldAnimationDef &def = definition_of(slot);
        const uint16_t sync = def.sync_flags;
        const uint16_t parts = def.sync_parts;
        const int32_t target = slot.targets[t];
        const uint32_t target_bits = FieldAnimationDef::kHideTargetsBit | FieldAnimationDef::kKeepTargetsBit;
        const uint32_t owner_bits = FieldAnimationDef::kHideOwnerBit | FieldAnimationDef::kKeepOwnerBit;
        // The part that gives an object back is named in sync_parts, apart from the one that hid
        // it. Only the slot still stored as controller may do so; an object since taken over by
        // another animation stays as that one left it.
        if ((sync & target_bits) == target_bits && (parts >> 13) == e.owner_part && target != kFieldNoTarget &&
            object_state(target) != nullptr && controller_index(*object_state(target)) == slot.slot_index) {
            give_back(target);
        }
        FieldObjectState *owner = object_state(slot.owner_object_index);
        if ((sync & owner_bits) == owner_bits && ((parts >> 10) & 7) == e.owner_part && owner != nullptr &&
            controller_index(*owner) == slot.slot_index) {
            give_back(slot.owner_object_index);
        }
        // These five-bit fields hold the part number plus one, so 0 means no part and 3 means part
        // 2. The owner uses bits 0 to 4 and the target bits 5 to 9.
        if ((parts & 31) == e.owner_part + 1u) {
            take_position(slot.owner_object_index, e);
        }
        if (((parts >> 5) & 31) == e.owner_part + 1u && target != kFieldNoTarget) {
            take_position(target, e);
        }
    }
    e.state = kFieldEffectFree;
    // A retired trail point is cut out of the next record's back link, so the trail does not lead
    // into a record that may be reused.
    if (static_cast<uint8_t>(e.height_or_retired_state) == kRetiredTrailPoint && e.next_effect_index != kFieldNoEffect &&
        e.next_effect_index < kFieldEffectRecordsAll) {
        g_field_effect_records[e.next_effect_index].previous_effect_index = kFieldNoEffect;
    }
}

// Call it after the record has been freed; while live, the record counts as one of the slot's
// effects and keeps the slot active.
void field_release_actor_if_no_effects(FieldMotionRecord *record) {
    if (record->owner_slot >= kFieldActorSlots || field_actor_has_live_effects(record->owner_slot) != 0) {
        return;
    }
    FieldActorSlot &slot = g_field_actor_slots[record->owner_slot];
    slot.active = 0;
    slot.track_mask = 0;
    slot.pending_track_mask = 0;
}

// Scans the whole array, not just the first kWorkingRecords entries, and counts records of any
// track.
int32_t field_actor_has_live_effects(int32_t slot_index) {
    for (const FieldMotionRecord &r : g_field_effect_records) {
        if (r.state != kFieldEffectFree && r.owner_slot == slot_index) {
            return 1;
        }
    }
    return 0;
}
