/*
 * Builds a scene graph in containers the room owns and reads back the packets that drawing it
 * leaves in an ordering table. Layers come first, each part joins the latest layer, and install()
 * links everything and publishes it through the global map header. After drawing, table_prims and
 * table_packets share one walk along the table's chain of addresses, one decoding the main fields
 * and the other copying the raw words.
 */
#include "tests/support/scene_rooms.h"

#include <cstdio>
#include <cstring>

#include "game/src/overlays/field/scene/scene_data.h"
#include "src/field/map_decoder.h"

namespace kesh::test {

namespace {
void put_u16(uint8_t *at, uint16_t v) { std::memcpy(at, &v, 2); }
void put_u32(uint8_t *at, uint32_t v) { std::memcpy(at, &v, 4); }
}  // namespace

SceneRoom::SceneRoom(uint16_t width) {
    map.width = width;
    map.depth = 240;
    // layer() returns references into this vector, and they hold only while it does not
    // reallocate, so a room takes up to 16 layers.
    objects_.reserve(16);
}

// The global header points at a member of this room, so the pointer must not outlive it.
SceneRoom::~SceneRoom() { kesh_native_field_map_header.scene = nullptr; }

FieldObj &SceneRoom::layer(uint32_t flags, uint8_t scale_x, uint8_t scale_y, int32_t x, int32_t y) {
    // A deque does not move its elements when it grows at the end, so the pointer kept in obj.def
    // stays good as layers are added.
    FieldObjDef &def = obj_defs_.emplace_back();
    def.flags = flags;
    def.motion = {scale_x, scale_y, 0, 0};
    FieldObj &obj = objects_.emplace_back();
    obj.def = &def;
    obj.flags.low_flags = static_cast<uint8_t>(flags & FieldObjDef::kEnabledBit);
    // Positions are in 256ths of a pixel: 10 becomes 2560.
    obj.x = x * 256;
    obj.y = y * 256;
    // The part list shares its layer's index, which install() relies on. Its reserve keeps
    // references from part() valid for up to 16 parts.
    parts_.emplace_back().reserve(16);
    return obj;
}

// Needs an earlier layer() call, because the part goes into the last layer's list.
FieldPart &SceneRoom::part(uint8_t kind, uint8_t cols, uint8_t rows, int32_t x, int32_t y, int32_t depth,
                           uint32_t common_page, uint32_t (*page_of)(uint32_t)) {
    FieldPartDef &def = part_defs_.emplace_back();
    def.flags = static_cast<uint8_t>(FieldPartDef::kVisibleBit | (kind << FieldPartDef::kKindShift));
    def.cols = cols;
    def.rows = rows;
    const uint32_t count = uint32_t{cols} * rows;
    std::vector<FieldTileDesc> &tiles = tiles_.emplace_back(count, FieldTileDesc{FieldTileDesc::kPresentBit, 0, 0, 0});
    def.tiles = tiles.data();
    // One word more than the tiles need: 40 tiles get three words, and bits_size counts all 12
    // bytes.
    std::vector<uint32_t> &bits = bits_.emplace_back((count + 31) / 32 + 1, 0);
    for (uint32_t t = 0; t < count; ++t) bits[t / 32] |= 1u << (t % 32);
    FieldPart &part = parts_.back().emplace_back();
    part.def = &def;
    part.kind = kind;
    part.visible = 1;
    part.bits = bits.data();
    part.bits_size = static_cast<uint32_t>(bits.size() * 4);
    part.code_word = kColour;
    part.tpage_word = common_page;
    part.instance_count = count;
    part.x = x * 256;
    part.y = y * 256;
    part.scale_x = part.scale_y = 4096;
    part.clut_bl = part.clut_tl = part.clut_br = part.clut_tr = static_cast<int16_t>(depth);
    // The loop writes four bytes of a record when there is a common page and eight when there is
    // not, so record_bytes() must cover that.
    std::vector<uint8_t> &records = records_.emplace_back(size_t{count} * part.record_bytes(), 0);
    for (uint32_t t = 0; t < count; ++t) {
        uint8_t *r = records.data() + size_t{t} * part.record_bytes();
        // Tile 35 gets u 48, v 32 and CLUT word 0x4023. The coordinates repeat after 256 tiles,
        // while the CLUT word goes on counting.
        const auto u = static_cast<uint8_t>(16 * (t % 16));
        const auto v = static_cast<uint8_t>(16 * (t / 16 % 16));
        r[0] = u;
        r[1] = v;
        put_u16(r + 2, static_cast<uint16_t>(0x4000 + t));
        if (common_page != 0) continue;
        const uint32_t page = page_of != nullptr ? page_of(t) : 0;
        if (kind == 0) {
            put_u32(r + 4, page);
        } else {
            // A quad's record has a second texture corner here, where a sprite's has its 32-bit
            // page word. The largest u is 240, so adding 15 still fits the byte.
            r[4] = static_cast<uint8_t>(u + 15);
            r[5] = v;
            put_u16(r + 6, static_cast<uint16_t>(page));
        }
    }
    part.records = records.data();
    return part;
}

void SceneRoom::install(int32_t camera_x, int32_t camera_y, int32_t camera_z) {
    // Addresses and counts are taken only now, so a layer or part added later is left out until
    // install() runs again.
    for (size_t o = 0; o < objects_.size(); ++o) {
        objects_[o].parts = parts_[o].data();
        objects_[o].part_count = static_cast<uint32_t>(parts_[o].size());
        for (FieldPart &p : parts_[o]) p.object = &objects_[o];
    }
    scene.header = &map;
    scene.objects = objects_.data();
    scene.object_count = static_cast<uint32_t>(objects_.size());
    kesh_native_field_map_header.scene = &scene;
    SceneState &state = field_scene_state();
    state.camera_x = camera_x;
    state.camera_y = camera_y;
    state.camera_z = camera_z;
}

std::string TablePrim::text() const {
    char line[64];
    if (code == 0xE1) {
        std::snprintf(line, sizeof line, "%d page %04X", entry, tpage);
    } else {
        std::snprintf(line, sizeof line, "%d %02X %d,%d", entry, code, x, y);
    }
    return line;
}

namespace {
// Calls `visit(entry, packet)` for each packet of the table in drawing order, the table's own entries and
// its terminator left out.
template <typename Visit>
void walk_table(const OT_TYPE *table, int entries, Visit visit) {
    const auto *first = reinterpret_cast<const uint8_t *>(table);
    const auto *last = reinterpret_cast<const uint8_t *>(table + entries);
    int entry = entries - 1;
    uint64_t tag = table[entry].tag;
    // A looped chain would never reach an end tag, so the step limit keeps a broken table from
    // hanging the test.
    for (int steps = 0; tag != PSRT_PACKET_END && tag != 0 && steps < 1 << 20; ++steps) {
        const auto *p = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(tag));
        uint64_t len;
        std::memcpy(&len, p + 8, 8);
        // An address inside the table is an entry, not a packet: it sets the number under which
        // the packets after it are reported.
        if (p >= first && p < last) {
            entry = static_cast<int>((p - first) / sizeof(OT_TYPE));
        } else if (len != 0 && p[19] != 0) {  // the table's terminator is a no-op
            visit(entry, p);
        }
        std::memcpy(&tag, p, 8);
    }
}
}  // namespace

std::vector<TablePrim> table_prims(const OT_TYPE *table, int entries) {
    std::vector<TablePrim> out;
    walk_table(table, entries, [&](int entry, const uint8_t *p) {
        TablePrim prim{entry, p[19], 0, 0, 0, 0};
        // Signed 16-bit reads keep coordinates left of or above the origin negative.
        int16_t x, y;
        std::memcpy(&x, p + 20, 2);
        std::memcpy(&y, p + 22, 2);
        prim.x = x;
        prim.y = y;
        if (prim.code == 0xE1) {
            std::memcpy(&prim.tpage, p + 16, 2);
        } else {
            std::memcpy(&prim.clut, p + 26, 2);
            // Codes 0x28 to 0x2F carry their page beside the second vertex's texture coordinates;
            // for other drawing codes tpage stays 0.
            if ((prim.code & 0xF8) == 0x28) std::memcpy(&prim.tpage, p + 34, 2);
        }
        out.push_back(prim);
    });
    return out;
}

std::vector<std::vector<uint32_t>> table_packets(const OT_TYPE *table, int entries) {
    std::vector<std::vector<uint32_t>> out;
    walk_table(table, entries, [&](int, const uint8_t *p) {
        uint64_t len;
        std::memcpy(&len, p + 8, 8);
        // The length counts 32-bit words, hence the factor of 4 in the copy.
        std::vector<uint32_t> &words = out.emplace_back(static_cast<size_t>(len));
        std::memcpy(words.data(), p + PSRT_PACKET_HEADER_BYTES, words.size() * 4);
    });
    return out;
}

}  // namespace kesh::test
