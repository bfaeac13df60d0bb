// The effect records' motion: one frame of every live record of a slot, in index order: its timed values,
// its path, orbit or free flight (arcs, map collision, the camera window, landing, arrival, facing and
// homing), pickups, hits, the ground bounce and speed, its age and end, and trail growth; then the slot's
// palette tracks and its meshes' palette and texture animation.
#include "game/src/overlays/field/render/effect_motion.h"

#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/animation_slot_parts.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/render/wander_paths.h"
#include "game/src/overlays/field/runtime/actor_hits.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/field/field_math.h"
#include "src/gpu/graphics_boundary.h"

#include "psrt/libgte.h"

#include <algorithm>
#include <cstdint>

using namespace kesh::field_effects;
using kesh::field_slots::definition_of;

namespace {

constexpr int kWorkingRecords = 256;
// The record's motion kinds: free flight facing its source, homing, placed (3 sinks, 4 rises) and paths.
constexpr uint32_t kFacingFlight = 0;
constexpr uint32_t kHomingFlight = 1;
constexpr uint32_t kSinkingOrbit = 3;
constexpr uint32_t kRisingOrbit = 4;
constexpr uint32_t kPathMotion = 5;
constexpr int32_t kTurn = 4096;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kLevelPitch = 1024;

// Pickups: the range a party member collects from, the sound, and the track frame they wait for.
constexpr int32_t kPickupRange = 5;
constexpr int32_t kPickupSound = 31;
constexpr uint16_t kPickupReadyFrame = 16;
constexpr int32_t kFirstRewardAnimation = 22;  // animations 22..25 show reward kinds 0..3
constexpr int32_t kRestoreQuarterAnimation = 44;
constexpr int32_t kRestoreHalfAnimation = 45;

// Audio events of the slot's definition.
constexpr int32_t kBounceAudioEvent = 4;

// Arrival within this many map units of the position source, on every axis.
constexpr int32_t kArrivalReach = 15;
// Homing turns: snap within 7, a quarter of the way within 511, else 128 a frame.
constexpr int32_t kSnapTurn = 7;
constexpr int32_t kQuarterTurnLimit = 511;
constexpr int32_t kFullTurnStep = 128;
// Arcs: a rise slower than this turns over.
constexpr int16_t kSlowestRise = 20;
constexpr int32_t kHighestPitch = 2047;

// Screen band of end mode 3, inclusive.
constexpr int32_t kBandLeft = -320, kBandRight = 640, kBandTop = -240, kBandBottom = 480;
// The camera window of bit 8 of motion_flags, against the scene's camera.
constexpr int32_t kWindowLeft = 1280, kWindowRight = 80640, kWindowFar = 124928;

// Free flight's footprint against the map.
constexpr uint16_t kFlightFootprint = 12;
constexpr int16_t kFlightHeight = 16;
constexpr uint32_t kFlightDepth = 8;

// Palette tracks: the interpolated row's place in the buffer and in video memory.
constexpr size_t kPaletteRowBytes = 512;
constexpr int16_t kOwnPaletteRow = 495;  // + 2 × owner for owners 0 and 1
constexpr int16_t kSharedPaletteRow = 499;
constexpr int16_t kPaletteColours = 16;

constexpr uint32_t kParameterModeLowBit = kRecordParameterModeMask & ~(kRecordParameterModeMask << 1);
uint32_t motion_kind_of(const FieldMotionRecord &e) { return word_field(e.flags, kRecordMotionKindMask); }
uint32_t parameter_mode_of(const FieldMotionRecord &e) { return word_field(e.flags, kRecordParameterModeMask); }
void set_parameter_mode(FieldMotionRecord &e, uint32_t mode) {
    e.flags = with_word_field(e.flags, kRecordParameterModeMask, mode);
}

int16_t plus_turn_when_negative(int32_t angle) { return static_cast<int16_t>(angle < 0 ? angle + kTurn : angle); }

void free_at_end(FieldMotionRecord &e) {
    e.height_or_retired_state = static_cast<int8_t>(e.state);
    e.state = kFieldEffectFree;
}

// A vector (0, -length, 0) turned by the record's angles and, when asked, its extra rotations about z and y.
SVECTOR turned_down_axis(const FieldMotionRecord &e, int32_t length, bool extra_rotations) {
    SVECTOR angles{e.rotation_x, e.heading, e.pitch, 0};
    MATRIX m{};
    RotMatrix_gte(&angles, &m);
    if (extra_rotations) {
        RotMatrixZ(16 * e.rotation_z_16, &m);
        RotMatrixY(16 * e.rotation_y_16, &m);
    }
    const SVECTOR axis{0, static_cast<int16_t>(-length), 0, 0};
    VECTOR out{};
    ApplyMatrix(&m, &axis, &out);
    return SVECTOR{static_cast<int16_t>(out.vx), static_cast<int16_t>(out.vy), static_cast<int16_t>(out.vz), 0};
}

int32_t level_length(int32_t x, int32_t z) {
    return static_cast<int32_t>(std::min<int64_t>(isqrt(int64_t{x} * x + int64_t{z} * z), INT32_MAX));
}

// Height curve of bit 3 of placement_flags, at the record's age.
void apply_height_curve(FieldActorSlot &slot, const FieldObjectPart &part, FieldMotionRecord &e) {
    if ((part.placement_flags & kHeightFromCurveBit) == 0) {
        return;
    }
    const int32_t h = curve_at(slot, word_field(part.placement_flags, kHeightCurveMask), e.age);
    e.y = (part.motion_flags & kRelativeHeightBit) != 0 ? (e.height_or_retired_state - h) * 256 : -256 * h;
}

// The orbit's distance from its anchor this frame.
int32_t orbit_distance(FieldActorSlot &slot, const FieldObjectPart &part, const FieldMotionRecord &e) {
    int32_t r = static_cast<int32_t>(word_field(e.flags, kDistanceMask));
    if (word_field(e.flags, kDistanceModeMask) == FIELD_PART_VALUE_TIMED_TRACK) {
        const uint32_t curve = word_field<uint8_t>(part.scale_extent_flags, kExtentLowMask) + 8u * (part.extent_value_mode & 1u);
        r = curve_at(slot, curve, e.age);
    }
    if ((part.scale_extent_flags & kScaleByMovementBit) != 0) {
        r = r * static_cast<int32_t>(word_field(owner_state(slot).movement.word, FieldMovementWord::kScaleMask)) / 100;
    }
    const uint32_t q = placement_of(part);
    if (q < 20) {
        const FieldObjectState *anchor = q < 10 ? &owner_state(slot) : target_state(slot);
        if (anchor != nullptr && (part.placement_flags & kAddHalfWidthBit) != 0) {
            r += std::abs((anchor->bounds.right - anchor->bounds.left) >> 1);
        }
        if (anchor != nullptr && (part.placement_flags & kAddHalfHeightBit) != 0) {
            r += std::abs((anchor->bounds.bottom - anchor->bounds.top) >> 1);
        }
    }
    return r;
}

// Placed motion: the record orbits its anchor. False when its sibling reference was free and it was freed.
bool advance_placed(FieldActorSlot &slot, FieldObjectPart &part, FieldMotionRecord &e) {
    if (word_field(part.placement_flags, kRotationZModeMask) == FIELD_PART_VALUE_TIMED_TRACK) {
        e.rotation_z_16 = static_cast<uint8_t>(curve_at(slot, part.rotation_z_track, e.age));
    }
    if (word_field(part.placement_flags, kRotationYModeMask) == FIELD_PART_VALUE_TIMED_TRACK) {
        e.rotation_y_16 = static_cast<uint8_t>(curve_at(slot, part.rotation_y_track, e.age));
    }
    const int32_t r = orbit_distance(slot, part, e);
    e.heading = static_cast<int16_t>(e.heading + e.motion_parameter);
    SVECTOR o = turned_down_axis(e, r, true);

    // Placement 38 computes no anchor: the origin stands for it.
    VECTOR anchor{};
    if (!field_resolve_effect_anchor(&e, &part, &anchor)) {
        return false;
    }
    if (sibling_part_of(placement_of(part)) >= 0 && (part.orientation_flags & kOrientationLockBit) == 0) {
        const FieldMotionRecord &reference = g_field_effect_records[e.reference_index];  // the anchor checked it
        SVECTOR angles{reference.rotation_x, reference.heading, reference.pitch, 0};
        MATRIX m{};
        RotMatrix_gte(&angles, &m);
        VECTOR turned{};
        ApplyMatrix(&m, &o, &turned);
        o = SVECTOR{static_cast<int16_t>(turned.vx), static_cast<int16_t>(turned.vy), static_cast<int16_t>(turned.vz), 0};
    }
    e.x = anchor.vx + 256 * o.vx;
    e.y = anchor.vy + 256 * o.vy;
    e.z = anchor.vz + 256 * o.vz;
    if ((part.placement_flags & kZPlus128Bit) != 0) {
        e.z += 128;
    }
    apply_height_curve(slot, part, e);
    const uint32_t kind = motion_kind_of(e);
    if (kind == kRisingOrbit) {
        e.y -= 512 * e.age;
    } else if (kind == kSinkingOrbit) {
        e.y += 512 * e.age;
    }
    if ((part.behavior_flags & kPitchAccelerationBit) != 0 && e.pitch + part.pitch_acceleration <= kHighestPitch) {
        e.pitch = static_cast<int16_t>(e.pitch + part.pitch_acceleration);
    }
    return true;
}

// Gravity bends the flight's pitch; a fall speeds up, a rise slows down and turns over below 20.
void bend_arc(const FieldObjectPart &part, FieldMotionRecord &e) {
    if (parameter_mode_of(e) == FIELD_PART_VALUE_TIMED_TRACK && e.motion_parameter == 0) {
        return;
    }
    if ((part.behavior_flags & kPitchAccelerationBit) == 0 && (part.placement_flags & kArcFlightBit) == 0) {
        return;
    }
    e.pitch = static_cast<int16_t>(ratan2(rsin(e.pitch), rcos(e.pitch) - 8 * part.pitch_acceleration));
    if (e.pitch > kLevelPitch - 1) {
        e.motion_parameter = static_cast<int16_t>(e.motion_parameter * 32 / 30 + 1);
        return;
    }
    e.motion_parameter = static_cast<int16_t>(((15 * e.motion_parameter) >> 4) - 1);
    if (e.motion_parameter < kSlowestRise) {
        e.pitch = static_cast<int16_t>(kHalfTurn - e.pitch);
        e.motion_parameter = kSlowestRise;
    }
}

// The map stops or frees the flight at its edge and its walls; markers of a fought group stop it too.
void collide_with_map(const FieldObjectPart &part, FieldMotionRecord &e, SVECTOR &v) {
    const bool retire = (part.motion_flags & kRetireAtWallsBit) != 0;
    const FieldMapBounds &bounds = field_map_bounds();
    if (e.x < 0 || e.x >= 256 * bounds.width || e.z < 0 || e.z >= 512 * int32_t{bounds.depth}) {
        if (retire) {
            e.state = kFieldEffectFree;
        } else {
            v.vx = v.vz = 0;
        }
        return;
    }
    FieldCollisionMover mover{};
    mover.x = e.x;
    mover.z = e.z;
    mover.move_x = v.vx;
    mover.move_z = v.vz;
    mover.collision_node = reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kNoNode});
    mover.footprint_width = kFlightFootprint;
    mover.height_bias = kFlightHeight;
    mover.mode = kFlightDepth;
    if ((field_collision_resolve_move(&mover) & FIELD_COLLISION_OUTCOME_MASK) != FIELD_COLLISION_MOVED) {
        v.vx = v.vz = 0;
        if (retire) {
            e.state = kFieldEffectFree;
        }
        return;
    }
    if (retire) {
        return;
    }
    if (g_field_active_group != 0) {
        const FieldCollisionQuery query{mover.x, e.y, mover.z, kFlightFootprint, kFlightDepth, kFlightHeight};
        if (field_collision_hit_markers(&query) != -1) {
            v.vx = v.vz = 0;
            return;
        }
    }
    v.vx = static_cast<int16_t>(mover.x - e.x);
    v.vz = static_cast<int16_t>(mover.z - e.z);
}

// Turns a homing record toward its source by the homing rule; D = (E - T) >> 8.
void home_in(const FieldObjectPart &part, FieldMotionRecord &e, const VECTOR &d) {
    const bool locked = (part.orientation_flags & kOrientationLockBit) != 0;
    const int32_t g = plus_turn_when_negative(ratan2(d.vz, -d.vx));
    const int32_t level = level_length(d.vx, d.vz);
    if (e.age == part.turn_end_age) {
        e.flags = with_word_field(e.flags, kRecordMotionKindMask, kFacingFlight);
        if (!locked) {
            e.heading = static_cast<int16_t>(g);
            e.pitch = d.vz != 0 ? plus_turn_when_negative(ratan2(level, d.vy)) : static_cast<int16_t>(kLevelPitch);
        }
        return;
    }
    const int32_t w = (g - e.heading) & (kTurn - 1);
    int32_t heading = e.heading;
    if (w <= kSnapTurn || w >= kTurn - kSnapTurn) {
        heading = g;
    } else if (w <= kQuarterTurnLimit) {
        heading += w / 4;
    } else if (w <= kHalfTurn) {
        heading += kFullTurnStep;
    } else if (w <= kTurn - kQuarterTurnLimit - 1) {
        heading -= kFullTurnStep;
    } else {
        heading -= (kTurn - w) / 4;
    }
    e.heading = plus_turn_when_negative(heading);
    const int32_t a = ratan2(level, d.vy);
    const int32_t difference = a - e.pitch;
    int32_t pitch = e.pitch;
    if (difference > kQuarterTurnLimit) {
        pitch += kFullTurnStep;
    } else if (difference < -kQuarterTurnLimit) {
        pitch -= kFullTurnStep;
    } else {
        pitch += difference / 4;
    }
    e.pitch = plus_turn_when_negative(pitch);
    e.rotation_x = 0;
}

// Free flight. False when the record arrived under end mode 2 and is done for this frame.
bool advance_free(FieldActorSlot &slot, FieldObjectPart &part, FieldMotionRecord &e) {
    const uint8_t source = e.color_position.position_source;
    const bool accelerates = (part.behavior_flags & kPitchAccelerationBit) != 0;
    SVECTOR v = turned_down_axis(e, 4 * e.motion_parameter, !accelerates && source == FIELD_POSITION_NONE);
    bend_arc(part, e);
    if ((part.effect_flags & kMapCollisionBit) != 0 && (part.motion_flags & FieldObjectPart::kNoMapCollisionBit) == 0) {
        collide_with_map(part, e, v);
    }

    const int32_t x = e.x + v.vx, z = e.z + v.vz;
    if ((part.motion_flags & kCameraWindowBit) != 0) {
        const SceneState &scene = field_scene_state();
        if (x > kWindowLeft - scene.camera_x && x < kWindowRight - scene.camera_x && z > -scene.camera_z &&
            z < kWindowFar - scene.camera_z) {
            e.x = x;
            e.z = z;
        }
    } else {
        e.x = x;
        e.z = z;
    }
    e.y += v.vy;
    // Bit 29, the parameter mode's low bit (modes 1 and 3), holds the landing off.
    if ((part.motion_flags & kLandBit) != 0 && e.y >= 0 && (e.flags & kParameterModeLowBit) == 0) {
        set_parameter_mode(e, FIELD_PART_VALUE_FIXED);
        e.y = 0;
        e.motion_parameter = 0;
    }
    apply_height_curve(slot, part, e);

    if (source == FIELD_POSITION_NONE) {
        return true;
    }
    VECTOR t{e.x, e.y, e.z, 0};
    field_resolve_effect_position(&e, &part, &t);
    const VECTOR d{(e.x - t.vx) >> 8, (e.y - t.vy) >> 8, (e.z - t.vz) >> 8, 0};
    const bool locked = (part.orientation_flags & kOrientationLockBit) != 0;
    if (std::abs(d.vx) <= kArrivalReach && std::abs(d.vy) <= kArrivalReach && std::abs(d.vz) <= kArrivalReach) {
        if (part.end_mode() == FIELD_EFFECT_END_ARRIVAL) {
            free_at_end(e);
            return false;
        }
        if (!locked) {
            e.motion_parameter = 0;
            set_parameter_mode(e, FIELD_PART_VALUE_FIXED);
        }
    }
    const uint32_t kind = motion_kind_of(e);
    if (kind == kFacingFlight && !locked) {
        face_point(e, t, true);
    } else if (kind == kHomingFlight) {
        home_in(part, e, d);
    }
    return true;
}

// A party member in reach takes the pickup: the frame's first plays the sound, the reward is granted, and
// the slot goes idle once its last record is gone. True when the record was taken.
bool collect_pickup(FieldActorSlot &slot, FieldMotionRecord &e) {
    const uint32_t kind = slot.status.animation_id();
    if ((slot.status.flags() & FieldActorSlotStatus::kStreamedBit) != 0 || kind < FIELD_PICKUP_EXPERIENCE_OR_CURRENCY ||
        kind > FIELD_PICKUP_RESTORE_HALF || slot.track_frames[0] < kPickupReadyFrame) {
        return false;
    }
    const int32_t r = field_find_actor_in_range(reinterpret_cast<const Vec3i *>(&e), kPickupRange, &slot, 0);
    if (r < 0 || r >= kFieldActors) {
        return false;
    }
    if (g_field_pickup_sound_played == 0) {
        field_play_sound(kPickupSound, field_get_actor_sound_pan(e.source_object_index));
        g_field_pickup_sound_played = 1;
    }
    e.state = kFieldEffectFree;
    const int32_t recipient = g_field_object_states[r].key;
    const int32_t giver = owner_state(slot).key;
    switch (kind) {
    case FIELD_PICKUP_EXPERIENCE_OR_CURRENCY: {
        // A mirrored record's animation names no reward kind of the four counters: none is raised.
        const int32_t reward = e.facing_or_reward_kind - kFirstRewardAnimation;
        if (reward >= 0 && reward < 4) {
            ++g_field_player_records[std::min(r, kFieldPartyMembers - 1)].pickup_counts[reward];
        }
        field_grant_reward(recipient, giver, reward);
        break;
    }
    case FIELD_PICKUP_ITEM: field_grant_reward(recipient, giver, FIELD_REWARD_ITEM); break;
    case FIELD_PICKUP_RESTORE_QUARTER:
        field_grant_reward(recipient, giver, FIELD_REWARD_RESTORE_QUARTER);
        field_play_object_animation(&g_field_actors[r], kRestoreQuarterAnimation);
        break;
    default:
        field_grant_reward(recipient, giver, FIELD_REWARD_RESTORE_HALF);
        field_play_object_animation(&g_field_actors[r], kRestoreHalfAnimation);
        break;
    }
    field_release_actor_if_no_effects(&e);
    return true;
}

// Pickups, hits, the ground bounce and the frame's speed factor; a record taken as a pickup goes no further.
void interact(FieldActorSlot &slot, FieldObjectPart &part, FieldMotionRecord &e) {
    if (collect_pickup(slot, e)) {
        return;
    }
    const FieldAnimationDef &def = definition_of(slot);
    if (def.hit_test_mode == FieldAnimationDef::kEffectBoundsHitTest && def.hit_test_part == e.owner_part) {
        field_collect_effect_hits(&e, def.hit_radius, &slot);
    }
    if ((part.behavior_flags & kGroundBounceBit) != 0 && e.y > 0) {
        e.y = -e.y;
        e.pitch = static_cast<int16_t>(kHalfTurn - e.pitch);
        e.motion_parameter = static_cast<int16_t>(e.motion_parameter / 2);
        field_dispatch_actor_audio_event(&slot, kBounceAudioEvent, e.owner_part);
    }
    e.motion_parameter = static_cast<int16_t>((e.motion_parameter * e.motion_scale) >> 8);
}

bool off_screen(const FieldMotionRecord &e) {
    const FieldScreenPoint p = field_screen_point(e.x, e.y, e.z);
    return p.x < kBandLeft || p.x > kBandRight || p.y < kBandTop || p.y > kBandBottom;
}

// A head adds a trail point of its linked part where it stands, linked behind it.
void grow_trail(FieldActorSlot &slot, const FieldObjectPart &part, FieldMotionRecord &e) {
    // A linked part the slot does not have grows nothing: the spawn refuses it.
    const int32_t n = field_spawn_actor_effect(&slot, part.linked_part & 15, 0);
    if (n < 0) {
        return;
    }
    FieldMotionRecord &point = g_field_effect_records[n];
    point.x = e.x;
    point.y = e.y;
    point.z = e.z;
    FieldMotionRecord &older = g_field_effect_records[e.previous_effect_index];
    const int32_t dx = point.x - older.x, dy = point.y - older.y, dz = point.z - older.z;
    older.next_effect_index = static_cast<uint8_t>(n);
    const VECTOR across{static_cast<int16_t>((dy >> 8) - (dz >> 9)), -static_cast<int16_t>(dx >> 8), 0, 0};
    VECTOR normal{};
    kesh_native_vector_normal(&across, &normal);
    point.rotation_x = static_cast<int16_t>(normal.vx >> 6);
    point.heading = static_cast<int16_t>(normal.vy >> 6);
    point.pitch = static_cast<int16_t>(normal.vz >> 6);
    point.work_x = point.work_y = 0;
    point.previous_effect_index = e.previous_effect_index;
    point.next_effect_index = kFieldNoEffect;
    e.previous_effect_index = static_cast<uint8_t>(n);
}

void advance_record(FieldActorSlot &slot, FieldObjectPart &part, FieldMotionRecord &e) {
    g_field_track_index = e.track_index;
    if ((part.effect_flags & kCurveSemitransparencyBit) != 0) {
        const bool on = curve_at(slot, word_field(part.effect_flags, kSemitransparencyCurveMask), e.age) != 0;
        e.flags = with_word_flag(e.flags, kRecordSemitransparentBit, on);
    }
    if (parameter_mode_of(e) == FIELD_PART_VALUE_TIMED_TRACK) {
        e.motion_parameter = static_cast<int16_t>(curve_at(slot, word_field(part.orientation_flags, kMotionParameterMask), e.age));
    }

    bool moved = false;
    if (e.state == FIELD_EFFECT_RENDER_TRAIL) {
        MATRIX m{};
        field_build_effect_part_matrix(reinterpret_cast<FieldActor *>(&e), &part, &m, &slot);
        const SVECTOR along{e.heading, 0, e.rotation_x, 0};
        VECTOR offset{};
        ApplyMatrix(&m, &along, &offset);
        e.work_x = static_cast<uint32_t>(offset.vx);
        e.work_y = static_cast<uint32_t>(offset.vy);
    } else {
        const uint32_t kind = motion_kind_of(e);
        if (kind == kPathMotion) {
            e.position_data = static_cast<uint8_t>(e.position_data + (e.motion_parameter & 0xFF));
            field_update_path_position(&e.position_data, &e, e.path_group);
            moved = true;
        } else if (kind <= kHomingFlight) {
            moved = advance_free(slot, part, e);
        } else {
            moved = advance_placed(slot, part, e);
        }
    }
    if (moved) {
        interact(slot, part, e);
    }

    e.age = static_cast<int16_t>(e.age + 1);
    const uint32_t end = part.end_mode();
    if (end == FIELD_EFFECT_END_LIFETIME && static_cast<uint16_t>(e.age) == e.lifetime) {
        free_at_end(e);
    } else if (end == FIELD_EFFECT_END_OFF_SCREEN && off_screen(e)) {
        free_at_end(e);
    }
    if (e.state == kFieldEffectFree) {
        field_retire_effect(&e);
        return;
    }
    if ((part.effect_flags & kTrailHeadBit) != 0) {
        grow_trail(slot, part, e);
    }
}

// The slot's palette tracks fade their rows into the owner's palette, which goes to video memory.
void animate_palette_tracks(FieldActorSlot &slot) {
    const int32_t owner = slot.owner_object_index;
    uint8_t *buffer = owner < 2 ? g_field_actor_clut_buffers[owner] : g_field_shared_clut_buffer;
    auto *table = reinterpret_cast<uint16_t *>(buffer);
    auto *row = reinterpret_cast<uint16_t *>(buffer + kPaletteRowBytes);
    bool faded = false;
    for (int p = 0; p < std::min<int>(slot.part_count, FieldActorSlot::kParts); ++p) {
        const FieldObjectPart &part = slot.parts[p];
        if ((part.track_flags & kPaletteTrackBit) != 0) {
            field_interpolate_palette_track(&slot, part.palette_track, table, row);
            faded = true;
        }
    }
    if (faded) {
        const RECT area{0, static_cast<int16_t>(owner < 2 ? kOwnPaletteRow + 2 * owner : kSharedPaletteRow),
                        kPaletteColours, 1};
        kesh_graphics_upload(&area, row);
    }
}

}  // namespace

void field_advance_actor_effects(FieldActorSlot *slot) {
    FieldActorSlot &s = *slot;
    for (int i = 0; i < kWorkingRecords; ++i) {
        FieldMotionRecord &e = g_field_effect_records[i];
        if (e.owner_slot != s.slot_index || e.state == kFieldEffectFree) {
            continue;
        }
        // A record whose part the slot no longer has (its package changed under it) cannot move.
        if (s.parts == nullptr || e.owner_part >= s.part_count || e.owner_part >= FieldActorSlot::kParts) {
            continue;
        }
        advance_record(s, s.parts[e.owner_part], e);
    }
    if (s.parts == nullptr) {
        return;
    }
    animate_palette_tracks(s);
    field_update_actor_palette_animation(&s);
    field_animate_mesh_textures(&s, s.parts, s.part_count);
}
