// Fixtures of the workshops' scene resources, golem shapes, blocks and records.
#include "tests/support/workshop_fixtures.h"

#include "src/core/little_endian.h"
#include "tests/support/unit_image.h"

#include <cstring>
#include <stdexcept>

extern const KeshUnit kesh_unit_slus;

namespace kesh::test {
namespace {

// The builders keep room for the resource's 4-byte head, so that positions in the buffer equal
// offsets from the resource's start; the head is cut off when the body is taken.
constexpr size_t kHead = 4;
// The fixed tables end at 3716, after 160 special ids of 8 bytes, and that is the offset of the
// first script appended.
constexpr size_t kItemTablesEnd = 2436 + 8 * 160;
// Ends at 964, after one 16-bit script offset for each of the kinds 64 to 255.
constexpr size_t kInstrumentTablesEnd = 580 + 2 * 192;

// Checks only against the end of the buffer, so an index too large for its own table can still
// land in the next one: weapon type 16 would write at 4 + 12 * 16 = 196, where armor type 0
// begins.
void put_u16(Bytes &bytes, size_t at, uint16_t v) {
    if (at + 2 > bytes.size()) {
        throw std::out_of_range("workshop fixture: past the resource");
    }
    kesh::le::write_u16(bytes.data() + at, v);
}

// The size before the insertion is the script's offset. It is returned in 16 bits, so the resource
// has to stay below 64 KB.
uint16_t append(Bytes &bytes, const Bytes &code) {
    const auto at = static_cast<uint16_t>(bytes.size());
    bytes.insert(bytes.end(), code.begin(), code.end());
    return at;
}

// Without terminators, a reader needs one more boundary to know where the last text ends. For
// texts of 2 and 1 bytes the terminated form holds offsets 4 and 7, and the other holds boundaries
// 6, 8 and 9; both bodies are 9 bytes long.
Bytes offsets_then_texts(const std::vector<Bytes> &texts, bool terminated) {
    Bytes out(kHead + 2 * (texts.size() + (terminated ? 0 : 1)), 0);
    // Offsets count from the end of the head, unlike the script offsets, which include it.
    size_t at = out.size() - kHead;
    for (size_t k = 0; k < texts.size(); ++k) {
        put_u16(out, kHead + 2 * k, static_cast<uint16_t>(at));
        at += texts[k].size() + (terminated ? 1 : 0);
    }
    if (!terminated) {
        put_u16(out, kHead + 2 * texts.size(), static_cast<uint16_t>(at));
    }
    for (const Bytes &t : texts) {
        out.insert(out.end(), t.begin(), t.end());
        if (terminated) {
            out.push_back(0);
        }
    }
    return Bytes(out.begin() + kHead, out.end());
}

}  // namespace

ItemTableResource::ItemTableResource() : bytes_(kItemTablesEnd, 0) {}

// Weapon and armor types share this 12-byte record: the first and last script, four value factors,
// four attribute factors. Only the start of the table differs.
ItemTableResource &ItemTableResource::type(size_t at, uint16_t first, uint16_t last, std::array<uint8_t, 4> values,
                                           std::array<uint8_t, 4> attributes) {
    put_u16(bytes_, at, first);
    put_u16(bytes_, at + 2, last);
    std::memcpy(&bytes_[at + 4], values.data(), 4);
    std::memcpy(&bytes_[at + 8], attributes.data(), 4);
    return *this;
}

ItemTableResource &ItemTableResource::weapon_type(uint32_t t, uint16_t first, uint16_t last,
                                                  std::array<uint8_t, 4> values, std::array<uint8_t, 4> attributes) {
    return type(4 + 12 * size_t{t}, first, last, values, attributes);
}

ItemTableResource &ItemTableResource::armor_type(uint32_t t, uint16_t first, uint16_t last,
                                                 std::array<uint8_t, 4> values, std::array<uint8_t, 4> attributes) {
    return type(196 + 12 * size_t{t}, first, last, values, attributes);
}

ItemTableResource &ItemTableResource::material(uint32_t m, uint16_t script, uint16_t divisor,
                                               std::array<uint8_t, 4> weights, std::array<uint8_t, 4> multipliers,
                                               std::array<uint8_t, 8> costs) {
    // A material record is 20 bytes: script, divisor, four weights, four multipliers and eight
    // costs.
    const size_t at = 388 + 20 * size_t{m};
    put_u16(bytes_, at, script);
    put_u16(bytes_, at + 2, divisor);
    std::memcpy(&bytes_[at + 4], weights.data(), 4);
    std::memcpy(&bytes_[at + 8], multipliers.data(), 4);
    std::memcpy(&bytes_[at + 12], costs.data(), 8);
    return *this;
}

// The byte between the bonus and the script stays 0.
ItemTableResource &ItemTableResource::secondary(uint32_t kind, uint8_t pool_bonus, uint16_t script) {
    const size_t at = 1412 + 4 * size_t{kind};
    bytes_.at(at) = pool_bonus;
    put_u16(bytes_, at + 2, script);
    return *this;
}

ItemTableResource &ItemTableResource::special(uint32_t id, std::array<uint16_t, 4> scripts) {
    for (size_t k = 0; k < 4; ++k) {
        put_u16(bytes_, 2436 + 8 * size_t{id} + 2 * k, scripts[k]);
    }
    return *this;
}

uint16_t ItemTableResource::script(const Bytes &code) { return append(bytes_, code); }

Bytes ItemTableResource::body() const { return Bytes(bytes_.begin() + kHead, bytes_.end()); }

InstrumentTableResource::InstrumentTableResource() : bytes_(kInstrumentTablesEnd, 0) {}

InstrumentTableResource &InstrumentTableResource::spell(uint32_t a, uint32_t b, uint8_t spell) {
    // One byte a spell, with b choosing the row of eight and a the column, so a has to stay below
    // 8 to remain in its row.
    bytes_.at(4 + 8 * size_t{b} + a) = spell;
    return *this;
}

InstrumentTableResource &InstrumentTableResource::seed(uint32_t material, uint32_t type, uint8_t first, uint8_t second) {
    // Each material has four pairs of bytes, one pair a type: material 2, type 1 lies at 68 + 16 +
    // 2 = 86.
    const size_t at = 68 + 8 * size_t{material} + 2 * size_t{type};
    bytes_.at(at) = first;
    bytes_.at(at + 1) = second;
    return *this;
}

InstrumentTableResource &InstrumentTableResource::secondary_script(uint32_t kind, uint16_t script) {
    // The table starts at kind 64; a smaller kind would reach back into the seeds before it.
    put_u16(bytes_, 580 + 2 * (size_t{kind} - 64), script);
    return *this;
}

uint16_t InstrumentTableResource::script(const Bytes &code) { return append(bytes_, code); }

Bytes InstrumentTableResource::body() const { return Bytes(bytes_.begin() + kHead, bytes_.end()); }

Bytes item_name_resource_body(const std::vector<Bytes> &texts) { return offsets_then_texts(texts, true); }

Bytes golem_name_resource_body(const std::vector<Bytes> &texts) { return offsets_then_texts(texts, false); }

// Writes the same parts into every rotation, without turning them, and in the order given. The
// third value of a part is 0. The list must not be longer than a rotation's part array.
GolemShape golem_shape(std::initializer_list<std::pair<int8_t, int8_t>> parts) {
    GolemShape shape{};
    shape.count = static_cast<uint8_t>(parts.size());
    for (GolemShapeRotation &r : shape.rotations) {
        int p = 0;
        for (const auto &[x, y] : parts) {
            r.parts[p++] = {x, y, 0};
        }
    }
    return shape;
}

LogicBlock logic_block(uint32_t id, uint32_t level, uint32_t shape, uint32_t golem, bool placed, uint32_t rotation,
                       int32_t x, int32_t y) {
    // The block starts from a zero word, so bits that no setter below covers stay 0.
    LogicBlock b{0};
    b.set_id(id);
    b.set_level(level);
    b.set_shape(shape);
    b.set_logic_type(golem);
    b.set_placed(placed);
    b.set_rotation(rotation);
    b.set_grid_x(x);
    b.set_grid_y(y);
    return b;
}

GolemRecord golem_with_layout(uint32_t logic_class, uint32_t grid_bound) {
    GolemRecord g{};
    g.logic_layout.set_logic_class(logic_class);
    g.logic_layout.set_grid_bound(grid_bound);
    return g;
}

FieldItemRecord workshop_item(uint32_t category, uint32_t type, uint32_t material) {
    // Everything but the first byte of the name and the three info fields is zero, so a test that
    // needs other values sets them on the returned record.
    FieldItemRecord item{};
    item.name[0] = 'I';
    item.info.set_category(category);
    item.info.set_item_type(type);
    item.info.set_material(material);
    return item;
}

void load_resident_unit() {
    // Static, so the memory handed to the unit outlives this call; later calls load again from the
    // same buffer.
    static UnitImage image(kesh_unit_slus.vram, kesh_unit_slus.image_size);
    kesh_unit_load(&kesh_unit_slus, image.data(), image.data());
}

}  // namespace kesh::test
