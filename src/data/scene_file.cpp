// The scene file's header and layout records.
#include "src/data/scene_file.h"

#include "src/core/little_endian.h"

#include <limits>

namespace {

// Ten u32 offsets make 40 bytes, 0x28. It is also the offset the first section must have, since
// that section follows the header directly.
constexpr uint32_t kHeaderSize = 4 * KESH_SCENE_SECTION_COUNT;
constexpr uint32_t kCountSize = 4;

// Indexed by KeshSceneSectionNumber, so the names must stay in the order of that enum.
constexpr const char *kSectionNames[KESH_SCENE_SECTION_COUNT] = {
    "layout", "event_scripts", "strings", "actor_scripts", "records",
    "actors", "geometry", "images", "portraits", "group_bounds",
};

}  // namespace

uint16_t kesh_data_u16(const uint8_t *bytes) { return kesh::le::read_u16(bytes); }
uint32_t kesh_data_u32(const uint8_t *bytes) { return kesh::le::read_u32(bytes); }

// Collects the offsets in a local array and writes to the header only after every check has
// passed, so a failure leaves the caller's header untouched.
const char *kesh_scene_header_read(const uint8_t *data, size_t size, KeshSceneHeader *header) {
    if (data == nullptr || size < kHeaderSize) {
        return "truncated scene header";
    }
    if (kesh_data_u32(data) != kHeaderSize) {
        return "expected scene layout offset 0x28";
    }
    // The sections' offsets are u32: a file past that cannot place its last section's end.
    if (size > std::numeric_limits<uint32_t>::max()) {
        return "section offsets must be aligned and within the file";
    }
    uint32_t offsets[KESH_SCENE_SECTION_COUNT];
    offsets[0] = kHeaderSize;
    for (uint32_t i = 1; i < KESH_SCENE_SECTION_COUNT; ++i) {
        offsets[i] = kesh_data_u32(data + 4 * i);
        // An offset equal to the file size is allowed: it stands for an empty section at the end
        // of the file.
        if (offsets[i] % 4 != 0 || offsets[i] > size) {
            return "section offsets must be aligned and within the file";
        }
    }
    for (uint32_t i = 1; i < KESH_SCENE_SECTION_COUNT; ++i) {
        // Equal neighbours pass and give an empty section. Refusing descending ones guarantees
        // start <= end, so that end - start cannot wrap in the code that uses the sections.
        if (offsets[i] < offsets[i - 1]) {
            return "section offsets must be in file order";
        }
    }
    header->file_size = static_cast<uint32_t>(size);
    for (uint32_t i = 0; i < KESH_SCENE_SECTION_COUNT; ++i) {
        header->sections[i].start = offsets[i];
        // The header stores only starts, so each section ends where the next begins and the last
        // one at the end of the file.
        header->sections[i].end = i + 1 < KESH_SCENE_SECTION_COUNT ? offsets[i + 1] : static_cast<uint32_t>(size);
    }
    return nullptr;
}

const char *kesh_layout_count(const uint8_t *data, const KeshSceneHeader *header, uint32_t *count) {
    const KeshSceneSection &layout = header->sections[KESH_SCENE_LAYOUT];
    const uint32_t size = layout.end - layout.start;
    if (size < kCountSize) {
        return "missing layout record count";
    }
    *count = kesh_data_u32(data + layout.start);
    // Against what the section holds first, so that the size below cannot overflow.
    if (*count > (size - kCountSize) / KESH_LAYOUT_RECORD_SIZE ||
        size != kCountSize + KESH_LAYOUT_RECORD_SIZE * *count) {
        // The section must match exactly, without padding: 3 records need 4 + 48 × 3 = 148 bytes,
        // and a count of 2 or 4 in those 148 bytes is refused.
        return "layout count does not match the section size";
    }
    return nullptr;
}

void kesh_layout_record_read(const uint8_t *data, const KeshSceneHeader *header, uint32_t index, KeshLayoutRecord *record) {
    // Records follow the 4-byte count, so record 2 starts 4 + 48 × 2 = 100 bytes into the section.
    // Nothing here checks the index.
    const uint32_t at = header->sections[KESH_SCENE_LAYOUT].start + kCountSize + KESH_LAYOUT_RECORD_SIZE * index;
    const uint8_t *r = data + at;
    record->offset = at;
    record->control = kesh_data_u32(r + KESH_LAYOUT_CONTROL_AT);
    record->condition_variable = kesh_data_u16(r + KESH_LAYOUT_CONDITION_VARIABLE_AT);
    record->condition_minimum = r[KESH_LAYOUT_CONDITION_MINIMUM_AT];
    record->condition_maximum = r[KESH_LAYOUT_CONDITION_MAXIMUM_AT];
    record->position = kesh_data_u32(r + KESH_LAYOUT_POSITION_AT);
    record->source = kesh_data_u16(r + KESH_LAYOUT_SOURCE_AT);
    record->enabled_events = kesh_data_u16(r + KESH_LAYOUT_ENABLED_EVENTS_AT);
    for (uint32_t k = 0; k < KESH_LAYOUT_SCRIPT_SLOTS; ++k) {
        // Slot 15 lies at 16 + 2 × 15 = 46, so the slots fill the record to its 48th byte.
        record->scripts[k] = kesh_data_u16(r + KESH_LAYOUT_SCRIPTS_AT + 2 * k);
    }
}

const char *kesh_scene_section_name(uint32_t section) {
    return section < KESH_SCENE_SECTION_COUNT ? kSectionNames[section] : nullptr;
}
