/*
 * Builds the party's and inventory's scene resources as raw bytes for tests. Each builder lays out
 * a body, in order or at computed offsets, and passes it to scene_resource, which puts a four-byte
 * head before it; counted resources then get their count written into that head. Offsets named or
 * computed against the whole resource therefore include those four bytes. The level tables are the
 * exception: they go straight into the field unit's globals and stay there for later code.
 */
#include "tests/support/party_resources.h"

#include "game/src/overlays/field/records/growth.h"
#include "tests/support/event_scripts.h"

#include <cstring>
#include <stdexcept>

namespace kesh::test {

namespace {

// A resource whose second half-word is its count.
Bytes counted_resource(uint16_t id, uint16_t count, const Bytes &body) {
    // The count overwrites head bytes 2 and 3, low byte first: 0x0102 is stored as 02 01.
    Bytes resource = scene_resource(id, body);
    resource[2] = static_cast<uint8_t>(count);
    resource[3] = static_cast<uint8_t>(count >> 8);
    return resource;
}

// The 4-byte head plus 8 rows of 16 bytes: 4 + 128 = 132.
constexpr size_t kYieldResults = 132;
// The 4-byte head plus 8 pairs of 2 bytes: 4 + 16 = 20.
constexpr size_t kThresholdIndexes = 20;
constexpr size_t kEffectBytes = 20;

}  // namespace

Bytes save_record_bytes(const SaveImage &image, std::string_view path) {
    const SavePlace place = SaveLayout::documented().place(path);
    const Bytes &bytes = image.bytes();
    return Bytes(bytes.begin() + place.offset, bytes.begin() + place.offset + place.field->size);
}

Bytes record_list_resource(uint16_t id, const std::vector<Bytes> &records, std::optional<uint16_t> count) {
    ByteWriter body;
    for (const Bytes &r : records) {
        body.bytes(r);
    }
    // A given count is written as it stands, even where it differs from the number of records.
    return counted_resource(id, count.value_or(static_cast<uint16_t>(records.size())), body.take());
}

Bytes guest_templates_resource(const std::vector<GuestTemplate> &guests, std::optional<uint16_t> count) {
    const uint32_t bank_bytes = SaveLayout::documented().record_size("FieldCharacterRecord");
    ByteWriter body;
    for (const GuestTemplate &g : guests) {
        body.u32le(static_cast<uint32_t>(g.id));
        for (const Bytes &bank : g.banks) {
            // Banks start out empty, so a guest must have all four filled or this throws.
            if (bank.size() != bank_bytes) {
                throw std::invalid_argument("guest template: a bank is one character record");
            }
            body.bytes(bank);
        }
    }
    return counted_resource(3, count.value_or(static_cast<uint16_t>(guests.size())), body.take());
}

Bytes YieldTable::bytes() const {
    ByteWriter body;
    for (const auto &row : rows) {
        body.bytes(row.data(), row.size());
    }
    body.bytes(results.data(), results.size());
    Bytes r = scene_resource(11, body.take());
    if (r.size() != kYieldResults + results.size()) {
        throw std::logic_error("yield table: results misplaced");
    }
    return r;
}

Bytes ClassThresholds::bytes() const {
    ByteWriter body;
    for (const auto &[lower, upper] : pairs) {
        body.u8(lower).u8(upper);
    }
    for (const auto &yield : indexes) {
        body.bytes(yield.data(), yield.size());
    }
    Bytes r = scene_resource(16, body.take());
    if (r.size() != kThresholdIndexes + 8 * indexes.size()) {
        throw std::logic_error("class thresholds: indexes misplaced");
    }
    return r;
}

Bytes PriceTable::bytes() const {
    // The subtraction is unsigned, so size must be at least 4.
    Bytes r = scene_resource(17, Bytes(size - 4, 0));
    const auto put = [&r](size_t at, uint16_t v) {
        // Values beyond the end are dropped, so a smaller size yields a table cut short.
        if (at + 2 <= r.size()) {
            r[at] = static_cast<uint8_t>(v);
            r[at + 1] = static_cast<uint8_t>(v >> 8);
        }
    };
    for (const auto &[ct, v] : base) {
        // Sixteen types to a category: category 2, type 3 lands at 4 + 2 × 35 = 74, the last place
        // before the factors at 76.
        put(4 + 2 * (16 * ct.first + ct.second), v);
    }
    for (const auto &[m, v] : factors) {
        put(76 + 2 * m, v);
    }
    for (const auto &[s, v] : specials) {
        // Special id 255 lands at 204 + 510 = 714, the last two bytes of the default 716.
        put(204 + 2 * s, v);
    }
    return r;
}

Bytes pet_effects_resource(const std::map<uint32_t, PetEffect> &effects) {
    Bytes body(kEffectBytes * 40, 0);
    for (const auto &[v, e] : effects) {
        if (v < 96 || v > 135) {
            throw std::invalid_argument("pet effects: effects are 96..135");
        }
        // Effect 97 starts at body byte 20, which is resource byte 24.
        uint8_t *at = body.data() + kEffectBytes * (v - 96);
        std::memcpy(at, e.stat_changes.data(), 8);
        std::memcpy(at + 8, e.total_changes.data(), 4);
        for (size_t p = 0; p < e.pairs.size(); ++p) {
            at[12 + 2 * p] = e.pairs[p].first;
            at[13 + 2 * p] = e.pairs[p].second;
        }
    }
    return scene_resource(18, body);
}

void write_level_tables(const std::array<uint32_t, 32> &experience, const std::array<uint32_t, 16> &growth) {
    ByteWriter e;
    for (const uint32_t v : experience) {
        e.u32le(v);
    }
    ByteWriter g;
    for (const uint32_t v : growth) {
        g.u32le(v);
    }
    // The copy lengths come from the arrays: 32 × 4 = 128 bytes and 16 × 4 = 64.
    std::memcpy(g_field_level_experience, e.data().data(), e.size());
    std::memcpy(g_field_item_type_stat_growth, g.data().data(), g.size());
}

}  // namespace kesh::test
