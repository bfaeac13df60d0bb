#pragma once
// A field scene's layout records and trigger regions for fixtures: a layout record with its control word
// built from named parts, the LAYOUT section (a u32 count, then the 48-byte records), and a trigger table (a
// resource id, a count, then the 12-byte regions), all in the console's little-endian layout.

#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kesh::test {

struct SceneLayoutRecord {
    uint32_t control = 0x80000000;  // active
    uint16_t variable_ref = 0;
    uint8_t minimum = 0;
    uint8_t maximum = 0;
    uint32_t position = 0;  // x bits 0-15, z 16-26, y 30-31
    uint16_t source = 0;
    uint16_t enabled_events = 0;
    std::array<uint16_t, 16> scripts{};
};

// The parts of a layout record's control word.
struct LayoutControl {
    uint8_t kind = 0;  // the action kind, 0-15
    uint8_t selector = 0;
    uint8_t local_words = 0;  // the record's own script variables
    uint8_t trigger_group = 0;
    uint8_t golem_color = 0;
    bool active = true;
};
uint32_t layout_control(const LayoutControl &parts);

// A record of `kind` whose condition always holds (saved word 0 from bit 0, 0 to 255), every event enabled
// and no script for any.
SceneLayoutRecord layout_record(const LayoutControl &parts);

// The LAYOUT section of a scene file.
Bytes layout_section(const std::vector<SceneLayoutRecord> &records);

struct SceneTriggerRegion {
    uint16_t min_x = 0;
    uint16_t min_z = 0;
    uint16_t max_x = 0;
    uint16_t max_z = 0;
    uint16_t command = 0;  // bit 15: a main script, else a battle group
};
Bytes trigger_table(uint16_t resource_id, const std::vector<SceneTriggerRegion> &regions);

}  // namespace kesh::test
