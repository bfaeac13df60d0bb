#pragma once
// The 72 console bytes of an object part (`FieldObjectPart`): every member with its offset and width, and
// the bit fields of its flag members. The struct, the effect code's masks and the tests' part writer all
// take their places from these tables.
//
// `placed` marks members whose byte the known part data does not pin: they sit inside the container the
// code reads them through (`palette_extent`, `rotation_extent`, `appearance`, the spawn word) or in a byte
// nothing else uses, and are to be checked against parts read from a real disc.

#include "game/src/overlays/field/actors/animation_slots.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

struct FieldPartMember {
    std::string_view name;
    uint8_t offset;
    uint8_t width;  // bytes
    bool placed;
    bool is_signed;
};

inline constexpr FieldPartMember kFieldObjectPartMembers[] = {
    {"track_flags", 0, 4, false, false},
    {"behavior_flags", 4, 4, false, false},
    {"effect_animation_active", 8, 1, false, false},
    {"pitch_spread", 9, 1, false, false},
    {"pitch_offset", 10, 1, false, false},
    {"effect_kind", 11, 1, false, false},
    {"effect_count", 12, 1, false, false},
    {"active_frames", 13, 1, false, false},
    {"tint_red", 14, 1, false, false},
    {"tint_green", 15, 1, false, false},
    {"tint_blue", 16, 1, false, false},
    {"turn_end_age", 17, 1, false, false},
    {"texture_frame_period", 18, 1, false, false},
    {"rotation_z_track", 19, 1, true, false},  // the byte the meshes read as a rotation about z
    {"orientation_flags", 20, 4, false, false},
    {"motion_scale", 24, 2, false, false},
    {"facing_or_reward_kind", 26, 1, true, false},
    {"unused_1b", 27, 1, false, false},
    {"scale_extent_flags", 28, 1, true, false},  // palette_extent byte 0
    {"extent_value_mode", 29, 1, true, false},   // palette_extent byte 1
    {"palette_track", 30, 1, true, false},       // palette_extent byte 2
    {"unused_1f", 31, 1, false, false},
    {"rotation_y_track", 32, 1, true, false},    // rotation_extent byte 0
    {"linked_effect_part", 33, 1, true, false},  // rotation_extent byte 1
    {"angular_divisions", 34, 1, true, false},   // rotation_extent byte 2
    {"linked_part", 35, 1, true, false},         // rotation_extent byte 3 (the template's 8: no light)
    {"effect_flags", 36, 4, false, false},
    {"placement_flags", 40, 4, false, false},
    {"color_track_flags", 44, 1, false, false},  // appearance byte 0
    {"palette_selector", 45, 1, true, false},    // appearance byte 1
    {"scale_xz", 46, 1, false, false},           // appearance byte 2
    {"spawn_flags", 47, 1, true, false},         // appearance byte 3
    {"pitch_acceleration", 48, 1, true, false},  // the arc's pull, the orbit's pitch step
    {"start_frame", 49, 1, false, false},
    {"part_index", 50, 1, false, false},
    {"scale_y", 51, 1, false, false},
    {"part_selectors", 52, 2, true, false},  // the spawn word's low half
    {"motion_flags", 54, 2, false, false},   // the spawn word's high half
    {"offset_x", 56, 2, true, true},
    {"offset_y", 58, 2, true, true},
    {"offset_z", 60, 2, true, true},
    {"target_offset_x", 62, 2, true, true},
    {"target_offset_y", 64, 2, true, true},
    {"target_offset_z", 66, 2, true, true},
    {"unused_44", 68, 4, false, false},
};

// The named bit fields of the part's flag members: the member, the field and its mask in the member's
// value. The effect code's masks (render/effect_part_bits.h) and the tests' part writer read them here.
struct FieldPartBits {
    std::string_view member;
    std::string_view field;
    uint32_t mask;
};

inline constexpr FieldPartBits kFieldObjectPartBits[] = {
    {"track_flags", "texture_scroll_direction", 0x00000003},
    {"track_flags", "morph_track", 0x0000003C},
    {"track_flags", "rotation_mode", 0x000000C0},
    {"track_flags", "texture_scroll_step", 0x00000700},
    {"track_flags", "pitch_spread_track", 1u << 11},
    {"track_flags", "pitch_offset_track", 1u << 12},
    {"track_flags", "motion_scale_track", 1u << 13},
    {"track_flags", "sprite_raised", 1u << 16},
    {"track_flags", "quarter_turn_x", 1u << 17},
    {"track_flags", "morph", 1u << 18},
    {"track_flags", "morph_mode", 0x00180000},
    {"track_flags", "palette_track", 1u << 21},
    {"track_flags", "texture_frames", 1u << 22},
    {"track_flags", "screen_plane", 1u << 23},
    {"track_flags", "rotation_axis", 0x03000000},
    {"track_flags", "rotation_track", 0xFC000000},
    {"behavior_flags", "texture_scrolls", 1u << 0},
    {"behavior_flags", "semitransparent", 1u << 1},
    {"behavior_flags", "pitch_acceleration", 1u << 2},
    {"behavior_flags", "oriented", 1u << 3},
    {"behavior_flags", "end_mode", 0x00000030},
    {"behavior_flags", "ground_bounce", 1u << 6},
    {"behavior_flags", "scale_tracked", 1u << 7},
    {"behavior_flags", "position_source", 0x00000700},
    {"behavior_flags", "own_color", 1u << 11},
    {"behavior_flags", "rgb_tracks", 1u << 12},
    {"behavior_flags", "motion_kind", 0x0000E000},
    {"behavior_flags", "color_track", 0x000F0000},
    {"behavior_flags", "scale_mode", 0x00300000},
    {"behavior_flags", "blend_mode", 0x00C00000},
    {"behavior_flags", "scale_track", 0xF0000000},
    {"orientation_flags", "parameter_mode", 0x00000003},
    {"orientation_flags", "orientation_lock", 1u << 3},
    {"orientation_flags", "mode", 0x000000F0},
    {"orientation_flags", "motion_parameter", 0xFFFF0000},
    {"scale_extent_flags", "scale_by_movement", 1u << 0},
    {"scale_extent_flags", "footprint_narrows_xz", 1u << 1},
    {"scale_extent_flags", "footprint_narrows_y", 1u << 2},
    {"scale_extent_flags", "copy_reference_angles", 1u << 3},
    {"scale_extent_flags", "swap_position_source", 1u << 4},
    {"scale_extent_flags", "extent_low", 0xE0},
    {"extent_value_mode", "extent_high", 0x3F},
    {"extent_value_mode", "extent_mode", 0xC0},
    {"effect_flags", "mode_position_source", 0x000F0000},
    {"effect_flags", "footprint_shadow", 1u << 20},  // also: a free-flying record collides with the map
    {"effect_flags", "attachment", 0x00600000},
    {"effect_flags", "curve_semitransparency", 1u << 23},
    {"effect_flags", "extent_percent", 1u << 24},
    {"effect_flags", "semitransparency_curve", 0x1E000000},
    {"effect_flags", "initial_aim", 0x60000000},
    {"effect_flags", "trail_head", 1u << 31},
    {"placement_flags", "z_plus_128", 1u << 0},
    {"placement_flags", "scale_y_from_bounds", 1u << 1},
    {"placement_flags", "stretch_to_source", 1u << 2},
    {"placement_flags", "height_from_curve", 1u << 3},
    {"placement_flags", "height_curve", 0x000000F0},
    {"placement_flags", "reward_choice", 1u << 8},
    {"placement_flags", "scale_xz_from_bounds", 1u << 9},
    {"placement_flags", "mirror_with_owner", 1u << 10},
    {"placement_flags", "aim_at_source", 1u << 11},
    {"placement_flags", "palette_mode", 0x00003000},
    {"placement_flags", "facing_from_direction", 1u << 14},
    {"placement_flags", "random_extent", 1u << 15},  // also the path option
    {"placement_flags", "add_half_width", 1u << 16},
    {"placement_flags", "add_half_height", 1u << 17},
    {"placement_flags", "placement", 0x00FC0000},
    {"placement_flags", "color_from_curves", 1u << 25},
    {"placement_flags", "rotation_z_mode", 0x0C000000},
    {"placement_flags", "rotation_y_mode", 0x30000000},
    {"placement_flags", "arc_flight", 1u << 31},
    {"color_track_flags", "blue_curve", 1u << 5},
    {"color_track_flags", "green_curve", 1u << 6},
    {"color_track_flags", "red_curve", 1u << 7},
    {"spawn_flags", "reward_kinds", 0x0F},
    {"spawn_flags", "follow_ups", 0xF0},
    {"motion_flags", "reward_from_counters", 1u << 0},
    {"motion_flags", "mirror_turns", 1u << 1},
    {"motion_flags", "retire_on_hit", 1u << 2},
    {"motion_flags", "relative_height", 1u << 3},
    {"motion_flags", "center_on_footprint", 1u << 4},
    {"motion_flags", "flip_facing", 1u << 5},
    {"motion_flags", "no_map_collision", 1u << 7},
    {"motion_flags", "camera_window", 1u << 8},
    {"motion_flags", "land", 1u << 9},
    {"motion_flags", "mirror_clear_facing", 1u << 11},
    {"motion_flags", "retire_at_walls", 1u << 12},
};

// The member named `name`, or null.
constexpr const FieldPartMember *field_part_member(std::string_view name) {
    for (const FieldPartMember &member : kFieldObjectPartMembers) {
        if (member.name == name) {
            return &member;
        }
    }
    return nullptr;
}

// Walks the table by index: the undefined-behaviour sanitizer's null checks make a pointer test here
// non-constant.
constexpr bool field_part_member_at(std::string_view name, size_t offset, size_t width) {
    for (size_t i = 0; i < std::size(kFieldObjectPartMembers); ++i) {
        if (kFieldObjectPartMembers[i].name == name) {
            return kFieldObjectPartMembers[i].offset == offset && kFieldObjectPartMembers[i].width == width;
        }
    }
    return false;
}

// The mask of `member`'s bit field `field`, or 0 when the table has no such field.
constexpr uint32_t field_part_bits(std::string_view member, std::string_view field) {
    for (size_t i = 0; i < std::size(kFieldObjectPartBits); ++i) {
        if (kFieldObjectPartBits[i].member == member && kFieldObjectPartBits[i].field == field) {
            return kFieldObjectPartBits[i].mask;
        }
    }
    return 0;
}

// Every bit field lies inside its member's width, and no two fields of a member share a bit.
constexpr bool field_part_bits_fit() {
    for (size_t i = 0; i < std::size(kFieldObjectPartBits); ++i) {
        const FieldPartBits &bits = kFieldObjectPartBits[i];
        size_t width = 0;
        for (size_t m = 0; m < std::size(kFieldObjectPartMembers); ++m) {
            if (kFieldObjectPartMembers[m].name == bits.member) {
                width = kFieldObjectPartMembers[m].width;
            }
        }
        if (bits.mask == 0 || width == 0 || (width < 4 && (bits.mask >> (8 * width)) != 0)) {
            return false;
        }
        for (size_t j = i + 1; j < std::size(kFieldObjectPartBits); ++j) {
            if (kFieldObjectPartBits[j].member == bits.member && (kFieldObjectPartBits[j].mask & bits.mask) != 0) {
                return false;
            }
        }
    }
    return true;
}
static_assert(field_part_bits_fit(), "a part bit field leaves its member or overlaps another");

#define KESH_FIELD_PART_MEMBER_MATCHES(member)                                                                  \
    static_assert(field_part_member_at(#member, offsetof(FieldObjectPart, member),                             \
                                       sizeof(FieldObjectPart::member)),                                       \
                  "FieldObjectPart." #member " is not where the layout table puts it")
KESH_FIELD_PART_MEMBER_MATCHES(track_flags);
KESH_FIELD_PART_MEMBER_MATCHES(behavior_flags);
KESH_FIELD_PART_MEMBER_MATCHES(effect_animation_active);
KESH_FIELD_PART_MEMBER_MATCHES(pitch_spread);
KESH_FIELD_PART_MEMBER_MATCHES(pitch_offset);
KESH_FIELD_PART_MEMBER_MATCHES(effect_kind);
KESH_FIELD_PART_MEMBER_MATCHES(effect_count);
KESH_FIELD_PART_MEMBER_MATCHES(active_frames);
KESH_FIELD_PART_MEMBER_MATCHES(tint_red);
KESH_FIELD_PART_MEMBER_MATCHES(tint_green);
KESH_FIELD_PART_MEMBER_MATCHES(tint_blue);
KESH_FIELD_PART_MEMBER_MATCHES(turn_end_age);
KESH_FIELD_PART_MEMBER_MATCHES(texture_frame_period);
KESH_FIELD_PART_MEMBER_MATCHES(rotation_z_track);
KESH_FIELD_PART_MEMBER_MATCHES(orientation_flags);
KESH_FIELD_PART_MEMBER_MATCHES(motion_scale);
KESH_FIELD_PART_MEMBER_MATCHES(facing_or_reward_kind);
KESH_FIELD_PART_MEMBER_MATCHES(unused_1b);
KESH_FIELD_PART_MEMBER_MATCHES(scale_extent_flags);
KESH_FIELD_PART_MEMBER_MATCHES(extent_value_mode);
KESH_FIELD_PART_MEMBER_MATCHES(palette_track);
KESH_FIELD_PART_MEMBER_MATCHES(unused_1f);
KESH_FIELD_PART_MEMBER_MATCHES(rotation_y_track);
KESH_FIELD_PART_MEMBER_MATCHES(linked_effect_part);
KESH_FIELD_PART_MEMBER_MATCHES(angular_divisions);
KESH_FIELD_PART_MEMBER_MATCHES(linked_part);
KESH_FIELD_PART_MEMBER_MATCHES(effect_flags);
KESH_FIELD_PART_MEMBER_MATCHES(placement_flags);
KESH_FIELD_PART_MEMBER_MATCHES(color_track_flags);
KESH_FIELD_PART_MEMBER_MATCHES(palette_selector);
KESH_FIELD_PART_MEMBER_MATCHES(scale_xz);
KESH_FIELD_PART_MEMBER_MATCHES(spawn_flags);
KESH_FIELD_PART_MEMBER_MATCHES(pitch_acceleration);
KESH_FIELD_PART_MEMBER_MATCHES(start_frame);
KESH_FIELD_PART_MEMBER_MATCHES(part_index);
KESH_FIELD_PART_MEMBER_MATCHES(scale_y);
KESH_FIELD_PART_MEMBER_MATCHES(part_selectors);
KESH_FIELD_PART_MEMBER_MATCHES(motion_flags);
KESH_FIELD_PART_MEMBER_MATCHES(offset_x);
KESH_FIELD_PART_MEMBER_MATCHES(offset_y);
KESH_FIELD_PART_MEMBER_MATCHES(offset_z);
KESH_FIELD_PART_MEMBER_MATCHES(target_offset_x);
KESH_FIELD_PART_MEMBER_MATCHES(target_offset_y);
KESH_FIELD_PART_MEMBER_MATCHES(target_offset_z);
KESH_FIELD_PART_MEMBER_MATCHES(unused_44);
#undef KESH_FIELD_PART_MEMBER_MATCHES
static_assert(sizeof(FieldObjectPart) == 72);
