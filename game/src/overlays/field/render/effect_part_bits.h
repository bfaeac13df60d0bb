#pragma once
// What the effect records' modules share: the bits of an object part's flag words they read, the record's
// flag word, the placement and position-source values, and the owner, target and curve lookups of a slot.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_part_layout.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstdint>

namespace kesh::field_effects {

// The part's bit fields, from the layout table.
inline constexpr uint32_t kPitchSpreadTrackBit = field_part_bits("track_flags", "pitch_spread_track");
inline constexpr uint32_t kPitchOffsetTrackBit = field_part_bits("track_flags", "pitch_offset_track");
inline constexpr uint32_t kMotionScaleTrackBit = field_part_bits("track_flags", "motion_scale_track");
inline constexpr uint32_t kPaletteTrackBit = field_part_bits("track_flags", "palette_track");
inline constexpr uint32_t kRotationModeMask = field_part_bits("track_flags", "rotation_mode");
inline constexpr uint32_t kRotationTrackMask = field_part_bits("track_flags", "rotation_track");
inline constexpr uint32_t kOrientedBit = field_part_bits("behavior_flags", "oriented");
inline constexpr uint32_t kGroundBounceBit = field_part_bits("behavior_flags", "ground_bounce");
inline constexpr uint32_t kScaleTrackedBit = field_part_bits("behavior_flags", "scale_tracked");
inline constexpr uint32_t kScaleTrackMask = field_part_bits("behavior_flags", "scale_track");
inline constexpr uint32_t kSemitransparentBit = field_part_bits("behavior_flags", "semitransparent");
inline constexpr uint32_t kPitchAccelerationBit = field_part_bits("behavior_flags", "pitch_acceleration");
inline constexpr uint32_t kPositionSourceMask = field_part_bits("behavior_flags", "position_source");
inline constexpr uint32_t kOwnColorBit = field_part_bits("behavior_flags", "own_color");
inline constexpr uint32_t kRgbTracksBit = field_part_bits("behavior_flags", "rgb_tracks");
inline constexpr uint32_t kMotionKindMask = field_part_bits("behavior_flags", "motion_kind");
inline constexpr uint32_t kColorTrackMask = field_part_bits("behavior_flags", "color_track");
inline constexpr uint32_t kParameterModeMask = field_part_bits("orientation_flags", "parameter_mode");
inline constexpr uint32_t kOrientationLockBit = field_part_bits("orientation_flags", "orientation_lock");
inline constexpr uint32_t kOrientationModeMask = field_part_bits("orientation_flags", "mode");
inline constexpr uint32_t kMotionParameterMask = field_part_bits("orientation_flags", "motion_parameter");
inline constexpr uint8_t kScaleByMovementBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "scale_by_movement"));
inline constexpr uint8_t kCopyReferenceAnglesBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "copy_reference_angles"));
inline constexpr uint8_t kSwapPositionSourceBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "swap_position_source"));
inline constexpr uint8_t kExtentLowMask = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "extent_low"));
inline constexpr uint8_t kExtentHighMask = static_cast<uint8_t>(field_part_bits("extent_value_mode", "extent_high"));
inline constexpr uint8_t kExtentModeMask = static_cast<uint8_t>(field_part_bits("extent_value_mode", "extent_mode"));
inline constexpr uint32_t kModePositionSourceMask = field_part_bits("effect_flags", "mode_position_source");
// The footprint shadow's bit: a free-flying record of the part also collides with the map.
inline constexpr uint32_t kMapCollisionBit = field_part_bits("effect_flags", "footprint_shadow");
inline constexpr uint32_t kAttachmentMask = field_part_bits("effect_flags", "attachment");
inline constexpr uint32_t kCurveSemitransparencyBit = field_part_bits("effect_flags", "curve_semitransparency");
inline constexpr uint32_t kExtentPercentBit = field_part_bits("effect_flags", "extent_percent");
inline constexpr uint32_t kSemitransparencyCurveMask = field_part_bits("effect_flags", "semitransparency_curve");
inline constexpr uint32_t kInitialAimMask = field_part_bits("effect_flags", "initial_aim");
inline constexpr uint32_t kTrailHeadBit = field_part_bits("effect_flags", "trail_head");
inline constexpr uint32_t kZPlus128Bit = field_part_bits("placement_flags", "z_plus_128");
inline constexpr uint32_t kScaleYFromBoundsBit = field_part_bits("placement_flags", "scale_y_from_bounds");
inline constexpr uint32_t kHeightFromCurveBit = field_part_bits("placement_flags", "height_from_curve");
inline constexpr uint32_t kHeightCurveMask = field_part_bits("placement_flags", "height_curve");
inline constexpr uint32_t kRewardChoiceBit = field_part_bits("placement_flags", "reward_choice");
inline constexpr uint32_t kScaleXzFromBoundsBit = field_part_bits("placement_flags", "scale_xz_from_bounds");
inline constexpr uint32_t kMirrorWithOwnerBit = field_part_bits("placement_flags", "mirror_with_owner");
inline constexpr uint32_t kFacingFromDirectionBit = field_part_bits("placement_flags", "facing_from_direction");
inline constexpr uint32_t kRandomExtentBit = field_part_bits("placement_flags", "random_extent");  // also the path option
inline constexpr uint32_t kAddHalfWidthBit = field_part_bits("placement_flags", "add_half_width");
inline constexpr uint32_t kAddHalfHeightBit = field_part_bits("placement_flags", "add_half_height");
inline constexpr uint32_t kPlacementMask = field_part_bits("placement_flags", "placement");
inline constexpr uint32_t kColorFromCurvesBit = field_part_bits("placement_flags", "color_from_curves");
inline constexpr uint32_t kRotationZModeMask = field_part_bits("placement_flags", "rotation_z_mode");
inline constexpr uint32_t kRotationYModeMask = field_part_bits("placement_flags", "rotation_y_mode");
inline constexpr uint32_t kArcFlightBit = field_part_bits("placement_flags", "arc_flight");
inline constexpr uint8_t kRewardKindsMask = static_cast<uint8_t>(field_part_bits("spawn_flags", "reward_kinds"));
inline constexpr uint8_t kFollowUpMask = static_cast<uint8_t>(field_part_bits("spawn_flags", "follow_ups"));
inline constexpr uint16_t kRewardFromCountersBit = static_cast<uint16_t>(field_part_bits("motion_flags", "reward_from_counters"));
inline constexpr uint16_t kRetireOnHitBit = static_cast<uint16_t>(field_part_bits("motion_flags", "retire_on_hit"));
inline constexpr uint16_t kRelativeHeightBit = static_cast<uint16_t>(field_part_bits("motion_flags", "relative_height"));
inline constexpr uint16_t kFlipFacingBit = static_cast<uint16_t>(field_part_bits("motion_flags", "flip_facing"));
inline constexpr uint16_t kCameraWindowBit = static_cast<uint16_t>(field_part_bits("motion_flags", "camera_window"));
inline constexpr uint16_t kLandBit = static_cast<uint16_t>(field_part_bits("motion_flags", "land"));
inline constexpr uint16_t kRetireAtWallsBit = static_cast<uint16_t>(field_part_bits("motion_flags", "retire_at_walls"));
inline constexpr uint16_t kMirrorClearFacingBit = static_cast<uint16_t>(field_part_bits("motion_flags", "mirror_clear_facing"));

// The record's flags.
inline constexpr uint32_t kDistanceMask = 0x000001FF;
inline constexpr uint32_t kDistanceModeMask = 0x00000600;
inline constexpr uint32_t kScreenSpaceBit = 1u << 12;
inline constexpr uint32_t kGroundPointMask = 0x00006000;
inline constexpr uint32_t kEffectColorBit = 1u << 15;
inline constexpr uint32_t kGroupMask = 0x00030000;
inline constexpr uint32_t kPetrifiedBit = 1u << 18;
inline constexpr uint32_t kKindMask = 0x00780000;
inline constexpr uint32_t kRecordSemitransparentBit = 1u << 23;
inline constexpr uint32_t kRecordMotionKindMask = 0x07000000;
inline constexpr uint32_t kRecordRetireOnHitBit = 1u << 27;
inline constexpr uint32_t kLiteralColorBit = 1u << 28;
inline constexpr uint32_t kRecordParameterModeMask = 0x60000000;

// End modes.
inline constexpr uint32_t FIELD_EFFECT_END_LIFETIME = 1;
inline constexpr uint32_t FIELD_EFFECT_END_ARRIVAL = 2;
inline constexpr uint32_t FIELD_EFFECT_END_OFF_SCREEN = 3;

// Value modes.
inline constexpr uint32_t FIELD_PART_VALUE_FIXED = 0;
inline constexpr uint32_t FIELD_PART_VALUE_TRACK = 1;
inline constexpr uint32_t FIELD_PART_VALUE_TIMED_TRACK = 2;
inline constexpr uint32_t FIELD_PART_VALUE_DISTANCE = 3;

// Renderer selectors the spawn binds.
inline constexpr uint8_t FIELD_EFFECT_RENDER_SPRITE = 0;
inline constexpr uint8_t FIELD_EFFECT_RENDER_ACTOR_SPRITE = 1;
inline constexpr uint8_t FIELD_EFFECT_RENDER_OWNER_SPRITE = 2;
inline constexpr uint8_t FIELD_EFFECT_RENDER_TRACK_SPRITE = 3;
inline constexpr uint8_t FIELD_EFFECT_RENDER_TRAIL = 5;
inline constexpr uint8_t FIELD_EFFECT_RENDER_LINKED_SPRITE = 253;

// Placements.
inline constexpr uint32_t FIELD_PLACEMENT_SIBLING = 20;
inline constexpr uint32_t FIELD_PLACEMENT_SCREEN_CENTER = 28;
inline constexpr uint32_t FIELD_PLACEMENT_FIELD_POSITION = 37;
inline constexpr uint32_t FIELD_PLACEMENT_NONE = 38;
inline constexpr uint32_t FIELD_PLACEMENT_OWNER_OFFSET = 39;
inline constexpr uint32_t FIELD_PLACEMENT_TRACK_OFFSET = 40;
inline constexpr uint32_t FIELD_PLACEMENT_OWNER_ATTACHMENT = 41;
inline constexpr uint32_t FIELD_PLACEMENT_SIBLING_HIGH = 42;
inline constexpr uint32_t FIELD_PLACEMENT_OWNER_ATTACHMENT_X = 50;
inline constexpr uint32_t FIELD_PLACEMENT_GROUND_POINT = 51;
inline constexpr uint32_t FIELD_PLACEMENT_TRACK_ACTION_OFFSET = 52;
inline constexpr uint32_t FIELD_PLACEMENT_GLOBAL_POINT = 53;
inline constexpr uint32_t FIELD_PLACEMENT_PART_OFFSET = 54;
inline constexpr uint32_t FIELD_PLACEMENT_SIBLING_OFFSET = 55;

// Position sources.
inline constexpr uint8_t FIELD_POSITION_NONE = 0;
inline constexpr uint8_t FIELD_POSITION_SAVED = 3;
inline constexpr uint8_t FIELD_POSITION_LINKED_EFFECT = 8;

inline constexpr uint8_t kNeutralTint = 128;
inline constexpr uint8_t kOwnTintSpawnsLimit = 31;  // color_track_flags at most this for an object's own tint

inline uint32_t placement_of(const FieldObjectPart &part) { return word_field(part.placement_flags, kPlacementMask); }
// The part a sibling placement is placed against, or -1 for any other placement.
int32_t sibling_part_of(uint32_t placement);

// The slot's owner and current target as map objects; a missing one reads as a record of zeros.
FieldActor &owner_actor(const FieldActorSlot &slot);
FieldObjectState &owner_state(const FieldActorSlot &slot);
// Null when the current track has no target (255) or it names no map object.
FieldActor *target_actor(const FieldActorSlot &slot);
FieldObjectState *target_state(const FieldActorSlot &slot);
bool mirrored(uint8_t animation_byte);

// Curve c now and at frame f (the index modulo 16).
int32_t curve_now(FieldActorSlot &slot, uint32_t c);
int32_t curve_at(FieldActorSlot &slot, uint32_t c, int32_t frame);

// A part of neutral tint without colours of its own shows the object's own tint (its object part's).
void take_object_tint(const FieldObjectPart &part, FieldMotionRecord &e, int32_t object_index);

// The exact integer square root (0 for v <= 0): the lengths the turns toward a point take.
int64_t isqrt(int64_t v);

// The heading and pitch toward a point, (T - E) >> 8 per axis; 1024 pitch for a level aim when `level_pitch`.
void face_point(FieldMotionRecord &record, const VECTOR &point, bool level_pitch);

// The slot and part a record belongs to, or null when they are out of range.
FieldActorSlot *slot_of(const FieldMotionRecord &record);
FieldObjectPart *part_of(const FieldMotionRecord &record);

// The anchor at spawn: adds the placement's anchor to the record's position; false when the spawn must be
// undone. May spawn the records of further siblings.
bool place_effect(FieldActorSlot &slot, FieldObjectPart &part, int32_t part_index, FieldMotionRecord &record,
                  int32_t start);

}  // namespace kesh::field_effects
