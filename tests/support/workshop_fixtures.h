#pragma once
// Fixtures of the workshops and the world's records: the scene's item tables (resource 4), item names (8),
// instrument tables (15) and golem names (256), golem shape tables, saved logic blocks and golems, and the
// resident unit loaded so that the saved game's records have console addresses.

#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kesh::test {

// Resource 4: every region at its offset from the resource's start, scripts appended after the special ids.
class ItemTableResource {
public:
    ItemTableResource();
    ItemTableResource &weapon_type(uint32_t type, uint16_t first_script, uint16_t last_script,
                                   std::array<uint8_t, 4> value_factors, std::array<uint8_t, 4> attribute_factors);
    ItemTableResource &armor_type(uint32_t type, uint16_t first_script, uint16_t last_script,
                                  std::array<uint8_t, 4> value_factors, std::array<uint8_t, 4> attribute_factors);
    ItemTableResource &material(uint32_t material, uint16_t script, uint16_t divisor, std::array<uint8_t, 4> weights,
                                std::array<uint8_t, 4> multipliers, std::array<uint8_t, 8> level_costs);
    ItemTableResource &secondary(uint32_t kind, uint8_t pool_bonus, uint16_t script);
    // The scripts special id `id` runs from slot 1, slot 2, slots 3 and 4, and slot 5.
    ItemTableResource &special(uint32_t id, std::array<uint16_t, 4> scripts);
    // Appends a script; its offset from the resource's start.
    uint16_t script(const Bytes &code);
    // The resource's body (what follows its 4-byte head), for scene_resource.
    Bytes body() const;

private:
    ItemTableResource &type(size_t at, uint16_t first, uint16_t last, std::array<uint8_t, 4> values,
                            std::array<uint8_t, 4> attributes);
    Bytes bytes_;
};

// Resource 15: spells by (a, b), the property seeds by material and type, secondary kinds' scripts from 64.
class InstrumentTableResource {
public:
    InstrumentTableResource();
    InstrumentTableResource &spell(uint32_t a, uint32_t b, uint8_t spell);
    InstrumentTableResource &seed(uint32_t material, uint32_t type, uint8_t first, uint8_t second);
    InstrumentTableResource &secondary_script(uint32_t kind, uint16_t script);
    uint16_t script(const Bytes &code);
    Bytes body() const;

private:
    Bytes bytes_;
};

// Resource 8: u16 offsets (from byte 4) of the texts, then the texts, each ended by 0.
Bytes item_name_resource_body(const std::vector<Bytes> &texts);
// Resource 256: u16 boundaries (from byte 4), then the texts back to back.
Bytes golem_name_resource_body(const std::vector<Bytes> &texts);

// A shape of `cells` parts, the same in all four rotations unless `rotations` gives each.
GolemShape golem_shape(std::initializer_list<std::pair<int8_t, int8_t>> parts);
// A saved logic block.
LogicBlock logic_block(uint32_t id, uint32_t level, uint32_t shape, uint32_t golem = 3, bool placed = false,
                       uint32_t rotation = 0, int32_t x = 0, int32_t y = 0);
// A golem record with its layout (class, grid side).
GolemRecord golem_with_layout(uint32_t logic_class, uint32_t grid_bound);
// An inventory item of a category, type and material with its strength values.
FieldItemRecord workshop_item(uint32_t category, uint32_t type, uint32_t material);

// Loads the resident unit over a zero image: the saved game's records then have console addresses.
void load_resident_unit();

}  // namespace kesh::test
