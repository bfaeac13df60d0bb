#pragma once
// A unit's console image for fixtures: bytes placed by console address, from the unit's load address on;
// and whole images shaped by a unit's description.

#include "src/core/unit.h"
#include "tests/support/bytes.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kesh::test {

class UnitImage {
public:
    UnitImage(uint32_t vram, uint32_t size);

    UnitImage &u8(uint32_t address, uint8_t v);
    UnitImage &u16(uint32_t address, uint16_t v);
    UnitImage &u32(uint32_t address, uint32_t v);
    UnitImage &bytes(uint32_t address, const void *data, size_t size);
    UnitImage &fill(uint32_t address, size_t count, uint8_t value);
    // Deterministic pseudo-random bytes, for rows whose content only has to come back unchanged.
    UnitImage &noise(uint32_t address, size_t count, uint64_t seed);
    // A primitive's header word: its length in words in the top byte, the low 24 bits of the next
    // primitive's console address (or 0xFFFFFF, the end of a chain) below it.
    UnitImage &tag(uint32_t address, uint8_t words, uint32_t next);

    uint32_t vram() const { return vram_; }
    uint32_t end() const { return vram_ + static_cast<uint32_t>(data_.size()); }
    uint8_t *data() { return data_.data(); }
    const Bytes &image() const { return data_; }
    // The bytes at [address, address + size), zero where they lie past the image end.
    Bytes range(uint32_t address, size_t size) const;

private:
    uint8_t *at(uint32_t address, size_t size);

    uint32_t vram_;
    Bytes data_;
};

// The unit's row of that name; throws when it has none.
const KeshUnitGlobal &unit_row(const KeshUnit &unit, std::string_view name);
// The console address of the unit's function of that name; throws when it has none.
uint32_t function_address(const KeshUnit &unit, std::string_view name);

// The words of a unit's converted rows that its row marks do not place: for each listed record row, the
// console offsets inside one element of the members that hold data addresses and code addresses.
struct PlantedRecord {
    const char *row;
    std::vector<uint32_t> pointers;
    std::vector<uint32_t> codes;
    // Code members of a family that no placed function belongs to yet: only 0 decodes back unchanged.
    std::vector<uint32_t> nulls = {};
};

struct PlantPlan {
    std::vector<PlantedRecord> records;
    std::vector<std::string_view> pointer_tables;  // tables of 4-byte words that hold data addresses
    std::vector<std::string_view> number_tables;   // code tables whose entries up to 255 are numbers
    std::vector<std::string_view> zero_rows;       // run-time state whose console bytes must stay zero
    // Code tables that accept only one family of functions, with the functions (by name) they may name.
    std::vector<std::pair<std::string_view, std::vector<std::string_view>>> family_tables;
};

// An image in which every row holds content its unit translates and encodes back unchanged: copied rows
// and the copied members of records get pseudo-random bytes; single pointers, pointer tables and the
// plan's pointer members name places in the unit (copied rows, element starts, image bytes of no row) or
// 0; code tables and code members name functions of `code_unit` that have native code, or 0; the plan's
// run-time state rows are zero; and every other converted row is a primitive template whose headers chain
// through its own elements to an end marker. Rows are filled in table order, so a row that reaches over
// later rows holds valid words where they decode them.
UnitImage planted_unit_image(const KeshUnit &unit, uint64_t seed, const PlantPlan &plan, const KeshUnit &code_unit);

// The field overlay's image, planted for its own description and function map.
UnitImage field_unit_image(const KeshUnit &field, uint64_t seed);

// The world-map overlay's image, planted for its own description and function map: whatever rows the
// descriptor places.
UnitImage wmap_unit_image(const KeshUnit &wmap, uint64_t seed);

// The image of one of the sub-screens that load at 0x80140000 (the card screens, the ring menu, the shop,
// the encyclopedia, the workshops, the game-over screen), planted for its own description and function map:
// the card directory's row links at row starts, the windows' callbacks at functions with native code, and
// the continue screen's frame halves and primitive buffers zero.
UnitImage sub_screen_unit_image(const KeshUnit &unit, uint64_t seed);

}  // namespace kesh::test
