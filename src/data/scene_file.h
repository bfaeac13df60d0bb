#pragma once
// Scene files as the mods read them: the header's ten section offsets and the layout section's 48-byte
// records, decoded from the whole file held by the caller. Nothing here changes the bytes; a problem comes
// back as a constant English text, null meaning success.

#include <cstddef>
#include <cstdint>

// The little-endian reads every disc-format reader goes through: the value at `bytes`, which the caller has
// bounded.
uint16_t kesh_data_u16(const uint8_t *bytes);
uint32_t kesh_data_u32(const uint8_t *bytes);

// The sections, in file order.
enum KeshSceneSectionNumber : uint32_t {
    KESH_SCENE_LAYOUT = 0,
    KESH_SCENE_EVENT_SCRIPTS = 1,
    KESH_SCENE_STRINGS = 2,
    KESH_SCENE_ACTOR_SCRIPTS = 3,
    KESH_SCENE_RECORDS = 4,
    KESH_SCENE_ACTORS = 5,
    KESH_SCENE_GEOMETRY = 6,
    KESH_SCENE_IMAGES = 7,
    KESH_SCENE_PORTRAITS = 8,
    KESH_SCENE_GROUP_BOUNDS = 9,
    KESH_SCENE_SECTION_COUNT = 10,
};

struct KeshSceneSection {
    uint32_t start;  // file offset of the first byte
    uint32_t end;    // file offset one past the last byte
};

struct KeshSceneHeader {
    uint32_t file_size;
    KeshSceneSection sections[KESH_SCENE_SECTION_COUNT];
};

// Where each field of a 48-byte layout record lies inside it.
enum KeshLayoutFieldAt : uint32_t {
    KESH_LAYOUT_CONTROL_AT = 0,
    KESH_LAYOUT_CONDITION_VARIABLE_AT = 4,
    KESH_LAYOUT_CONDITION_MINIMUM_AT = 6,
    KESH_LAYOUT_CONDITION_MAXIMUM_AT = 7,
    KESH_LAYOUT_POSITION_AT = 8,
    KESH_LAYOUT_SOURCE_AT = 12,
    KESH_LAYOUT_ENABLED_EVENTS_AT = 14,
    KESH_LAYOUT_SCRIPTS_AT = 16,
};
inline constexpr uint32_t KESH_LAYOUT_RECORD_SIZE = 48;
inline constexpr uint32_t KESH_LAYOUT_SCRIPT_SLOTS = 16;

struct KeshLayoutRecord {
    uint32_t offset;  // file offset of the record
    uint32_t control;  // bits 4-7: the record's kind
    uint16_t condition_variable;
    uint8_t condition_minimum;
    uint8_t condition_maximum;
    uint32_t position;  // bits 0-15 x, bits 16-26 z
    uint16_t source;    // bits 0-2: where the record's object comes from
    uint16_t enabled_events;  // one bit per event slot
    uint16_t scripts[KESH_LAYOUT_SCRIPT_SLOTS];  // per event slot, 0xFFFF for none
};

// Checks the header of the `size` bytes at `data` and fills `header` (on success only).
const char *kesh_scene_header_read(const uint8_t *data, size_t size, KeshSceneHeader *header);
// The layout section's record count, stored in `count` before it is checked against the section's size.
const char *kesh_layout_count(const uint8_t *data, const KeshSceneHeader *header, uint32_t *count);
// Layout record `index`, which the caller keeps below the count that kesh_layout_count accepted.
void kesh_layout_record_read(const uint8_t *data, const KeshSceneHeader *header, uint32_t index, KeshLayoutRecord *record);
// "layout" ... "group_bounds", or null for a number above 9.
const char *kesh_scene_section_name(uint32_t section);
