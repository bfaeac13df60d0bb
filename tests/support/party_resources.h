#pragma once
// Fixtures of the party's and the inventory's scene resources, over the scene-resource writer of
// event_scripts.h: guest templates (3), item templates (5), pet templates (7), the yield table (11), pet
// weapons and armor (13, 14), class thresholds (16), the price table (17) and the pet effects (18); the
// records they hold are cut out of a save image written by the saved game's documented layout. Also the
// field image's two level tables.

#include "tests/support/bytes.h"
#include "tests/support/save_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kesh::test {

// The bytes of the record at `path` of the image ("characters[1]", "items[4]", "pets[0]").
Bytes save_record_bytes(const SaveImage &image, std::string_view path);

// A resource of a u16 id, a u16 count (the records' unless given) and the records back to back: the item
// templates (5), the pet templates (7), the pet weapons (13) and armor (14).
Bytes record_list_resource(uint16_t id, const std::vector<Bytes> &records, std::optional<uint16_t> count = {});

// Resource 3: each guest's id and its four banks of character records.
struct GuestTemplate {
    int32_t id = 0;
    std::array<Bytes, 4> banks;
};
Bytes guest_templates_resource(const std::vector<GuestTemplate> &guests, std::optional<uint16_t> count = {});

// Resource 11: a 16-byte row for item kinds 88..95, then a result byte (yield − 96, result type << 6) per
// combination.
struct YieldTable {
    std::array<std::array<uint8_t, 16>, 8> rows{};
    std::array<uint8_t, 256> results{};

    Bytes bytes() const;  // a whole scene resource
};

// Resource 16: eight (lower, upper) threshold pairs, and for each yield 96..135 a pair index per counter.
struct ClassThresholds {
    std::array<std::pair<uint8_t, uint8_t>, 8> pairs{};
    std::array<std::array<uint8_t, 8>, 40> indexes{};

    Bytes bytes() const;
};

// Resource 17: base prices by (category, type), material factors and special ids' values; the rest 0.
struct PriceTable {
    std::map<std::pair<uint32_t, uint32_t>, uint16_t> base;
    std::map<uint32_t, uint16_t> factors;
    std::map<uint32_t, uint16_t> specials;
    size_t size = 716;  // the resource's bytes, head included: special ids 0..255

    Bytes bytes() const;
};

// Resource 18: the effects 96..135 given here, the others zero.
struct PetEffect {
    std::array<uint8_t, 8> stat_changes{};   // added in the low nibble, taken away in the high one
    std::array<uint8_t, 4> total_changes{};  // both nibbles added
    std::array<std::pair<uint8_t, uint8_t>, 4> pairs{};  // (X, Y)
};
Bytes pet_effects_resource(const std::map<uint32_t, PetEffect> &effects);

// The field image's experience a joining guest starts with (by placed lands − 1) and each weapon type's
// stat growth nibbles, written into the unit's tables.
void write_level_tables(const std::array<uint32_t, 32> &experience, const std::array<uint32_t, 16> &growth);

}  // namespace kesh::test
