#pragma once
// The 72 console bytes of an object part (`FieldObjectPart`): every member with its offset, width and the
// bits it holds inside its container word. The struct, the effect code's masks and the tests' part writer
// all take their places from this one table.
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
    {"unused_30", 48, 1, false, false},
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
KESH_FIELD_PART_MEMBER_MATCHES(unused_30);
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
