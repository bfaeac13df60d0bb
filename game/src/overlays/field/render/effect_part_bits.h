#pragma once
// What the effect records' modules share: the bits of an object part's flag words they read, the record's
// flag word, the placement and position-source values, and the owner, target and curve lookups of a slot.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstdint>

namespace kesh::field_effects {

// track_flags
inline constexpr uint32_t kPitchSpreadTrackBit = 1u << 11;
inline constexpr uint32_t kPitchOffsetTrackBit = 1u << 12;
inline constexpr uint32_t kMotionScaleTrackBit = 1u << 13;
// behavior_flags
inline constexpr uint32_t kSemitransparentBit = 1u << 1;
inline constexpr uint32_t kPitchAccelerationBit = 1u << 2;
inline constexpr uint32_t kPositionSourceMask = 0x00000700;
inline constexpr uint32_t kOwnColorBit = 1u << 11;
inline constexpr uint32_t kRgbTracksBit = 1u << 12;
inline constexpr uint32_t kMotionKindMask = 0x0000E000;
inline constexpr uint32_t kColorTrackMask = 0x000F0000;
// orientation_flags
inline constexpr uint32_t kParameterModeMask = 0x00000003;
inline constexpr uint32_t kOrientationLockBit = 1u << 3;
inline constexpr uint32_t kOrientationModeMask = 0x000000F0;
inline constexpr uint32_t kMotionParameterMask = 0xFFFF0000;
// scale_extent_flags
inline constexpr uint8_t kScaleByMovementBit = 1u << 0;
inline constexpr uint8_t kCopyReferenceAnglesBit = 1u << 3;
inline constexpr uint8_t kSwapPositionSourceBit = 1u << 4;
inline constexpr uint8_t kExtentLowMask = 0xE0;
// extent_value_mode
inline constexpr uint8_t kExtentHighMask = 0x3F;
inline constexpr uint8_t kExtentModeMask = 0xC0;
// effect_flags
inline constexpr uint32_t kModePositionSourceMask = 0x000F0000;
inline constexpr uint32_t kAttachmentMask = 0x00600000;
inline constexpr uint32_t kCurveSemitransparencyBit = 1u << 23;
inline constexpr uint32_t kExtentPercentBit = 1u << 24;
inline constexpr uint32_t kSemitransparencyCurveMask = 0x1E000000;
inline constexpr uint32_t kInitialAimMask = 0x60000000;
inline constexpr uint32_t kTrailHeadBit = 1u << 31;
// placement_flags
inline constexpr uint32_t kZPlus128Bit = 1u << 0;
inline constexpr uint32_t kScaleYFromBoundsBit = 1u << 1;
inline constexpr uint32_t kHeightFromCurveBit = 1u << 3;
inline constexpr uint32_t kHeightCurveMask = 0x000000F0;
inline constexpr uint32_t kRewardChoiceBit = 1u << 8;
inline constexpr uint32_t kScaleXzFromBoundsBit = 1u << 9;
inline constexpr uint32_t kMirrorWithOwnerBit = 1u << 10;
inline constexpr uint32_t kFacingFromDirectionBit = 1u << 14;
inline constexpr uint32_t kRandomExtentBit = 1u << 15;  // also the path option
inline constexpr uint32_t kAddHalfWidthBit = 1u << 16;
inline constexpr uint32_t kAddHalfHeightBit = 1u << 17;
inline constexpr uint32_t kPlacementMask = 0x00FC0000;
inline constexpr uint32_t kColorFromCurvesBit = 1u << 25;
inline constexpr uint32_t kRotationZModeMask = 0x0C000000;
inline constexpr uint32_t kRotationYModeMask = 0x30000000;
// spawn_flags (appearance byte 3)
inline constexpr uint8_t kRewardKindsMask = 0x0F;
inline constexpr uint8_t kFollowUpMask = 0xF0;
// motion_flags
inline constexpr uint16_t kRewardFromCountersBit = 1u << 0;
inline constexpr uint16_t kRetireOnHitBit = 1u << 2;
inline constexpr uint16_t kRelativeHeightBit = 1u << 3;
inline constexpr uint16_t kFlipFacingBit = 1u << 5;
inline constexpr uint16_t kMirrorClearFacingBit = 1u << 11;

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
