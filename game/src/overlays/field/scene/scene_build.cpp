// The scene build: one forward pass over the chosen map object's records, carving the runtime graph from the
// texture's bytes up to the field workspace.
#include "game/src/overlays/field/scene/scene_graph.h"

#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/field/field_run.h"
#include "src/field/map_decoder.h"
#include "src/gpu/draw_hooks.h"
#include "src/movie/field_movie.h"

namespace {

// Carves start on multiples of 8, which covers the pointers and 64-bit members of the structs
// placed there. A cursor ending in 3 moves up to 8, and one already on a boundary stays put.
constexpr uint32_t kAlign = 8;
constexpr uint32_t kMovieTableBytes = 84992;
constexpr int32_t kMostCornerDepth = 2047;
// The factor is 2^32 / 100 rounded up. Rounding down would make 100 % come out as 255, because the
// shift truncates; 50 % gives 128. The product passes 32 bits at 100 %, so it must be taken in 64.
constexpr uint32_t kColourFactor = 42949673;  // percent × this >> 24: 100 % is 256
constexpr uint32_t kClutBase = 0x7600;        // CLUT rows start at video-memory row 472
constexpr uint8_t kStaggerClearBit = 0x20;    // of kind_flags: no stagger; group 3: blit at once
constexpr uint8_t kKeyframeZeroBit = 0x40;
constexpr uint8_t kRunningBit = 0x80;
constexpr uint8_t kDirectionBit = 0x08;
constexpr uint8_t kMostSequenceObjects = 16;  // bits of start_mask

// The free range still open to the build: `cursor` only moves up, and `end` is the first byte that
// may not be used.
struct Carve {
    uint8_t *cursor;
    uint8_t *end;
};
// Set up in full by field_build_render_records. field_build_animation_list replaces only the
// cursor, so it depends on `end` from an earlier scene build.
Carve s_carve{};
// Null until the scene of the current build has been carved. The definition pass tests it, and the
// part and object lookups read it without a test.
FieldScene *s_scene = nullptr;
// Set when an animation of group 0 kind 4 is met, and read once after the lists and sequences are
// done, so several such animations share one decoder table.
bool s_movie_requested = false;

uint8_t *map_buffer_end() { return kesh_native_arena_place(kFieldMapBufferAddress) + kFieldMapBufferBytes; }

uint8_t *carve_bytes(size_t bytes) {
    const uintptr_t at = (reinterpret_cast<uintptr_t>(s_carve.cursor) + kAlign - 1) & ~uintptr_t{kAlign - 1};
    auto *start = reinterpret_cast<uint8_t *>(at);
    // The start is compared first because aligning can push it past the end, and the subtraction
    // below would then turn into a huge size.
    if (start > s_carve.end || bytes > static_cast<size_t>(s_carve.end - start)) {
        kesh_native_field_fail("the map's scene graph doesn't fit below the field workspace");
    }
    // The builders rely on this zeroing: links, flags, counts and pointers they don't set must
    // read as 0 or null.
    std::memset(start, 0, bytes);
    s_carve.cursor = start + bytes;
    return start;
}

// Hands out zeroed storage without running constructors, so all-zero bytes must be a valid start
// for T. A count of 0 returns a non-null pointer to no storage, and the next carve may get the
// same address.
template <typename T>
T *carve(size_t count = 1) {
    return reinterpret_cast<T *>(carve_bytes(sizeof(T) * count));
}

// A chain longer than the map has records runs in a circle.
template <typename Def>
uint32_t chain_length(const Def *def, const char *reason) {
    uint32_t count = 0;
    for (; def != nullptr; def = def->next) {
        // The map can't hold more records than this count, so a longer walk must have come back to
        // a record it already visited.
        if (++count > kesh_native_field_map_record_count()) {
            kesh_native_field_fail(reason);
        }
    }
    return count;
}

// The list is an array of pointers closed by a null entry; a null list counts as empty.
template <typename T>
uint32_t list_length(T *const *list) {
    uint32_t count = 0;
    while (list != nullptr && list[count] != nullptr) ++count;
    return count;
}


// Finds the runtime part built from a definition, the first one if several objects list the same
// definition. Null means the chosen map object doesn't use it, which callers must expect.
FieldPart *part_of(const FieldPartDef *def) {
    for (uint32_t o = 0; o < s_scene->object_count; ++o) {
        FieldObj &obj = s_scene->objects[o];
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            if (obj.parts[p].def == def) return &obj.parts[p];
        }
    }
    return nullptr;
}

FieldObj *object_of(const FieldObjDef *def) {
    for (uint32_t o = 0; o < s_scene->object_count; ++o) {
        if (s_scene->objects[o].def == def) return &s_scene->objects[o];
    }
    return nullptr;
}

// A GPU texture-page value of a page and its semi-transparency mode and colour depth.
uint32_t page_value(uint32_t page, uint32_t mode, uint32_t depth) {
    // Pages 0 to 9 become 0x15 to 0x1E, and pages from 10 on become 8 upwards without the 0x10
    // bit. Page 3 with mode 1 and depth 1 gives 0x18 + 32 + 128 = 0xB8.
    const uint32_t base = page < 10 ? (0x10 | (page + 5)) : page - 2;
    return base + mode * 32 + depth * 128;
}

// The GPU's draw-mode command. The mask keeps page, semi-transparency, depth and bit 11, while
// 0x400 is always set, which allows drawing into the displayed area.
uint32_t draw_mode_command(uint32_t value) { return 0xE1000400 | (value & 0x9FF); }

// Reads the shared tint table as it stands now, so the owning object's tints and the part kind's
// primitive code must be set first. The semi-transparency bit goes into a copy and leaves the
// table alone.
uint32_t tint_word(uint8_t colour_index, bool semi) {
    FieldTintColor c = field_tint_table()[colour_index];
    if (semi) c.code |= 0x02;
    uint32_t word;
    std::memcpy(&word, &c, sizeof word);
    return word;
}

uint16_t clut_word(const FieldTileDesc &t, int32_t depth) {
    // Palettes of 256 colours take a whole row each, and a row is 64 in a CLUT word: slot 3 gives
    // 0x76C0.
    if (depth == 1) return static_cast<uint16_t>(kClutBase + (t.clut_slot & 0x1F) * 64);
    // Sixteen palettes of 16 colours lie side by side in a row, and bit 4 of the slot selects the
    // next row: slot 0x13 gives 0x7600 + 3 + 0x40 = 0x7643. Direct colour has no palette and gets
    // 0.
    if (depth == 0) return static_cast<uint16_t>(kClutBase + (t.clut_slot & 0x0F) + ((t.clut_slot & 0x10) << 2));
    return 0;
}

void put_u32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

// --- Nodes and markers.

void build_nodes(const FieldMapObject *map) {
    const uint32_t count = chain_length(map->node_defs, "the map's collision nodes run in a circle");
    s_scene->nodes = carve<FieldNode>(count);
    s_scene->node_count = count;
    // The points lie in the file as it was read: read by bytes, whatever their alignment.
    const auto *points = reinterpret_cast<const uint8_t *>(kesh_native_field_map_header.points);
    uint32_t i = 0;
    for (const FieldNodeDef *def = map->node_defs; def != nullptr; def = def->next, ++i) {
        FieldNode &node = s_scene->nodes[i];
        node.def = def;
        node.active = (def->flags & FieldNodeDef::kActiveBit) != 0;
        // The bounds start inside out, so a node without points keeps a minimum of 0x7FFF above
        // its maximum of 0.
        node.x_min = node.row_start = 0x7FFF;
        node.x_max = node.row_end = 0;
        for (const FieldNodeRun *run = def->runs; run->count != 0; ++run) {
            const uint32_t n = run->count & FieldNodeRun::kCountMask;
            // The end of the run is checked in 64 bits before any point is read, since both
            // numbers come from the file. Each point takes 4 bytes: two signed 16-bit values.
            if (points == nullptr || !field_map_holds(points, (uint64_t{run->first} + n) * 4)) {
                kesh_native_field_fail("a collision node's run reaches past the map's points");
            }
            for (uint32_t k = 0; k < n; ++k) {
                const int16_t x = kesh::le::read_s16(points + 4 * (run->first + k));
                const int16_t y = kesh::le::read_s16(points + 4 * (run->first + k) + 2);
                node.x_min = std::min(node.x_min, x);
                node.x_max = std::max(node.x_max, x);
                node.row_start = std::min(node.row_start, y);
                node.row_end = std::max(node.row_end, y);
            }
        }
    }
}

// A marker is a parallelogram: the edge from point 0 to point 1, and the same edge moved by the
// offset (points 2 and 3). Beside the corners it stores a bounding box and, for each pair of
// parallel sides, the range between their two lines.
void build_markers(const FieldMapObject *map) {
    const uint32_t count = chain_length(map->edge_defs, "the map's markers run in a circle");
    s_scene->markers = carve<FieldMarker>(count);
    s_scene->marker_count = count;
    uint32_t i = 0;
    for (const FieldMarkerDef *def = map->edge_defs; def != nullptr; def = def->next, ++i) {
        FieldMarker &m = s_scene->markers[i];
        m.def = def;
        // Widened to 64 bits so that the sums and products below can't overflow before the results
        // are narrowed.
        const int64_t x0 = def->x0, y0 = def->y0, x1 = def->x1, y1 = def->y1, ox = def->offset_x, oy = def->offset_y;
        m.x2 = static_cast<int32_t>(x0 + ox);
        m.y2 = static_cast<int32_t>(y0 + oy);
        m.x3 = static_cast<int32_t>(x1 + ox);
        m.y3 = static_cast<int32_t>(y1 + oy);
        m.x_max = static_cast<int32_t>(std::max({x0, x1, int64_t{m.x2}, int64_t{m.x3}}));
        m.x_min = static_cast<int32_t>(std::min({x0, x1, int64_t{m.x2}, int64_t{m.x3}}));
        m.y_max = static_cast<int32_t>(std::max({y0, y1, int64_t{m.y2}, int64_t{m.y3}}));
        m.y_min = static_cast<int32_t>(std::min({y0, y1, int64_t{m.y2}, int64_t{m.y3}}));
        m.side_dx = static_cast<int32_t>(ox);
        m.side_dy = static_cast<int32_t>(oy);
        m.edge_dx = static_cast<int32_t>(x1 - x0);
        m.edge_dy = static_cast<int32_t>(y1 - y0);
        // Lines along the offset are told apart by where they cross x = 0, or by their x when they
        // are vertical. Points (10, 20) and (30, 20) with offset (5, 10) cross at 20 - 100 / 5 = 0
        // and 20 - 300 / 5 = -40, so the range is -40 to 0.
        int64_t a = x0, b = x1;
        if (ox != 0) {
            a = y0 - oy * x0 / ox;
            b = y1 - oy * x1 / ox;
        }
        m.side_lo = static_cast<int32_t>(std::min(a, b));
        m.side_hi = static_cast<int32_t>(std::max(a, b));
        // The same for the two lines along the edge. In that example the edge is level, so the
        // crossings are 30 and 20. A vertical edge uses x instead, which also avoids dividing by
        // zero.
        a = m.x2;
        b = x0;
        if (m.edge_dx != 0) {
            a = m.y2 - int64_t{m.x2} * m.edge_dy / m.edge_dx;
            b = y0 - int64_t{m.edge_dy} * x0 / m.edge_dx;
        }
        m.edge_lo = static_cast<int32_t>(std::min(a, b));
        m.edge_hi = static_cast<int32_t>(std::max(a, b));
    }
}

// --- Objects and parts.

int32_t colour_of(uint16_t percent) { return static_cast<int32_t>((uint64_t{percent} * kColourFactor) >> 24); }

void build_object(FieldObj &obj, const FieldObjDef *def) {
    obj.def = def;
    obj.red = colour_of(def->scale_x);
    obj.green = colour_of(def->scale_y);
    obj.blue = colour_of(def->scale_z);
    // 256 stands for a factor of one: field_build_object_tints multiplies by the scale and divides
    // by 256.
    obj.red_scale = obj.green_scale = obj.blue_scale = 256;
    obj.flags.low_flags = def->flags & FieldObjDef::kEnabledBit;
    // Positions are kept in 1/256 units so that movement can be finer than one map unit; a
    // definition's 3 becomes 768.
    obj.x = def->x * 256;
    obj.y = def->y * 256;
    obj.z = def->z * 256;
    // A speed of 16 at angle 0 counts as no drift and is stored as 0. The angle itself is copied
    // either way.
    const bool still = def->motion.drift_speed == 16 && def->motion.drift_angle == 0;
    obj.flags.drift_speed = still ? 0 : def->motion.drift_speed;
    obj.flags.drift_angle = def->motion.drift_angle;
}

// With the depth bit set, a corner value is relative to the object's and part's depth and is
// clamped: 1000 + 900 + 300 gives 2047, not 2200. The definition's z is used, because the runtime
// z is already multiplied by 256. Without the bit the value passes through.
int16_t corner(const FieldObj &obj, const FieldPartDef *def, int16_t value) {
    if (!(def->flags & FieldPartDef::kCornerDepthBit)) return value;
    return static_cast<int16_t>(std::clamp<int32_t>(obj.def->z + def->z + value, 0, kMostCornerDepth));
}

// Tile records can hold finished tint colours, so sharing them needs the same palette and the same
// colour factors, not just the same tiles.
bool same_tint_source(const FieldObj &a, const FieldObj &b) {
    return a.def == b.def ||
           (a.def->shared_source == b.def->shared_source && a.red == b.red && a.green == b.green && a.blue == b.blue);
}

// Looks for an earlier part whose bitmap and records this one can use. The search runs in build
// order and takes the first match, so the result is itself never a sharer and one step always
// reaches the owner.
FieldPart *find_shared(const FieldObj &obj, const FieldPart &part) {
    const FieldPartDef *def = part.def;
    if (def->tiles == nullptr || (def->flags & FieldPartDef::kUnsharedBit)) return nullptr;
    for (uint32_t o = 0; o < s_scene->object_count; ++o) {
        FieldObj &other = s_scene->objects[o];
        for (uint32_t p = 0; p < other.part_count; ++p) {
            FieldPart &candidate = other.parts[p];
            // Reaching the part itself ends the search. Later parts aren't filled in yet, and a
            // source must have its records built before its sharers copy them.
            if (&candidate == &part) return nullptr;
            const FieldPartDef *c = candidate.def;
            // The grids must also be of one size: the sharer reads the source's bitmap with its own.
            if (c->tiles == def->tiles && c->tile_count() == def->tile_count() &&
                !(c->flags & FieldPartDef::kUnsharedBit) && same_tint_source(other, obj)) {
                return &candidate;
            }
        }
    }
    return nullptr;
}

void build_bitmap(FieldPart &part) {
    const FieldPartDef *def = part.def;
    if (def->tiles == nullptr) return;
    const uint32_t count = def->tile_count();
    // One bit per tile, rounded up to whole 32-bit words: 32 tiles need 4 bytes and 33 need 8.
    part.bits_size = ((count + 31) / 8) & ~3u;
    part.bits = carve<uint32_t>(part.bits_size / 4);
    bool first = true, same_page = true, same_colour = true;
    FieldTileDesc ref{};
    for (uint32_t t = 0; t < count; ++t) {
        const FieldTileDesc &tile = def->tiles[t];
        if (!tile.present()) continue;
        part.bits[t / 32] |= 1u << (t % 32);
        if (first) {
            ref = tile;
            first = false;
            continue;
        }
        same_page &= tile.page() == ref.page() && tile.semi_mode() == ref.semi_mode();
        same_colour &= tile.color_index == ref.color_index && tile.semi_transparent() == ref.semi_transparent();
    }
    // With no tile present there is nothing to have in common, so both words stay 0.
    if (first) return;
    // A provisional code, with 1 added so that 0 can mean "no common page": mode 1 and page 3 give
    // 16 + 3 + 1 = 20. It must survive the animation pass, which may clear it, before
    // build_part_records turns it into a GPU word.
    if (part.kind == 0 && same_page) part.tpage_word = ref.semi_mode() * 16u + ref.page() + 1u;
    if (same_colour) part.code_word = (ref.semi_transparent() ? 512u : 0u) + ref.color_index + 1u;
}

void build_objects(const FieldMapObject *map) {
    const uint32_t count = list_length(map->object_defs);
    s_scene->objects = carve<FieldObj>(count);
    s_scene->object_count = 0;
    for (uint32_t o = 0; o < count; ++o) {
        FieldObj &obj = s_scene->objects[o];
        build_object(obj, map->object_defs[o]);
        // Counted before its parts are built, because find_shared searches only counted objects
        // and must see earlier parts of this one.
        ++s_scene->object_count;
        obj.part_count = list_length(obj.def->part_defs);
        obj.parts = carve<FieldPart>(obj.part_count);
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            FieldPart &part = obj.parts[p];
            const FieldPartDef *def = obj.def->part_defs[p];
            part.def = def;
            part.object = &obj;
            part.visible = def->flags & FieldPartDef::kVisibleBit;
            // A single tile adds one to the kind. Kind 0 gets sprite records, while kind 1, a
            // single tile with no kind bits, gets no tile records at all.
            part.kind = static_cast<uint8_t>(def->kind_bits() + (def->single_tile() ? 1 : 0));
            part.x = def->x * 256;
            part.y = def->y * 256;
            part.z = def->z * 256;
            part.sweep_period = def->sweep_period;
            part.sweep_phase = 1;
            part.scale_x = part.scale_y = 4096;
            part.clut_bl = corner(obj, def, def->clut_bl);
            part.clut_tl = corner(obj, def, def->clut_tl);
            part.clut_br = corner(obj, def, def->clut_br);
            part.clut_tr = corner(obj, def, def->clut_tr);
            part.shared = find_shared(obj, part);
            if (part.shared == nullptr) build_bitmap(part);
        }
    }
}

// Ties nodes to the object or part they belong to. It stores pointers into the object and part
// arrays, so it runs after build_objects. Maps of a format before 18 leave every node without an
// owner.
void assign_node_owners() {
    if (kesh_native_field_map_header.format_version < 18) return;
    for (uint32_t i = 0; i < s_scene->node_count; ++i) {
        FieldNode &node = s_scene->nodes[i];
        const FieldNodeDef *def = node.def;
        if (def->obj_index == FieldNodeDef::kNoOwner) continue;
        if (def->obj_index >= s_scene->object_count) {
            kesh_native_field_fail("a collision node names an object the map object doesn't have");
        }
        FieldObj &obj = s_scene->objects[def->obj_index];
        if (def->part_index == FieldNodeDef::kNoOwner) {
            node.obj = &obj;
            ++obj.flags.node_count;
            continue;
        }
        if (def->part_index >= obj.part_count) {
            kesh_native_field_fail("a collision node names a part its object doesn't have");
        }
        FieldPart &part = obj.parts[def->part_index];
        node.part = &part;
        ++part.node_count;
        // If several nodes belong to parts with a pivot mode, the last one in the chain is kept.
        if (part.def->pivot_mode() != 0) s_scene->sweep_node = &node;
    }
}

// --- Tile records.

uint32_t record_flags_of(const FieldPart &part) { return (part.code_word ? 1u : 0u) | (part.tpage_word ? 2u : 0u); }

void build_tile_record(const FieldPart &part, const FieldTileDesc *desc, uint8_t *record) {
    if (part.kind == 0) {
        field_build_sprite_tile_record(desc, record, part.def->depth(), static_cast<int32_t>(record_flags_of(part)));
    } else {
        field_build_quad_tile_record(desc, record, part.def->depth(), static_cast<int32_t>(record_flags_of(part)));
    }
}


void build_part_records(FieldPart &part) {
    // The source comes earlier in build order, so its words are already converted and its records
    // exist. The sharer takes the pointers and owns no storage.
    if (part.shared != nullptr) {
        const FieldPart &source = *part.shared;
        part.bits = source.bits;
        part.bits_size = source.bits_size;
        part.tpage_word = source.tpage_word;
        part.code_word = source.code_word;
        part.records = source.records;
        part.instance_count = source.instance_count;
        return;
    }
    if (part.kind == 1 || part.kind > 5 || part.bits == nullptr) return;
    if (part.code_word != 0) {
        // Undoes the code from build_bitmap: subtracting 1 leaves the colour index in the low byte
        // and semi-transparency in bit 9. Colour 7 with semi-transparency was stored as 520 and
        // reads back as 519, that is 512 + 7.
        const uint32_t code = part.code_word - 1;  // semi-transparency × 512 + colour index
        part.code_word = tint_word(static_cast<uint8_t>(code & 0xFF), (code & 0x200) != 0);
    }
    if (part.tpage_word != 0) {
        const uint32_t page = (part.tpage_word - 1) & 0x0F;  // mode × 16 + page
        const uint32_t mode = (part.tpage_word - 1) >> 4;
        const uint32_t value = page_value(page, mode, part.def->depth());
        part.tpage_word = part.kind == 0 ? draw_mode_command(value) : value;
    }
    const uint32_t count = part.def->tile_count();
    uint32_t present = 0;
    // Records are packed: only tiles set in the bitmap get one, so the nth record belongs to the
    // nth set bit, not to tile n. Bits added by animations count too, even where the part's own
    // tile is empty.
    for (uint32_t t = 0; t < count; ++t) present += part.tile_present(t);
    part.records = carve_bytes(size_t{present} * part.record_bytes());
    uint8_t *record = part.records;
    for (uint32_t t = 0; t < count; ++t) {
        if (!part.tile_present(t)) continue;
        build_tile_record(part, &part.def->tiles[t], record);
        record += part.record_bytes();
    }
    part.instance_count = present;
}

void build_records() {
    for (uint32_t o = 0; o < s_scene->object_count; ++o) {
        FieldObj &obj = s_scene->objects[o];
        // There is one tint table for all objects, so it is filled again for each object before
        // the records that copy from it are made.
        field_build_object_tints(obj);
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            field_set_tint_primitive_code(obj.parts[p].kind, kFieldTintColors);
            build_part_records(obj.parts[p]);
        }
    }
}

// --- Animations.

// Group 0 kinds 0 and 1 and every group 3 definition read tile frames from their data.
bool reads_frames(const FieldAnimDef *def, int32_t group) { return group == 3 || (group == 0 && def->flags.kind() <= 1); }

void check_frames(const FieldAnimDef *def) {
    // Multiplied in 64 bits from the first factor on, so counts from the file can't wrap to a
    // small size. Null data passes, since for_frame_tiles then visits nothing.
    const uint64_t bytes =
        uint64_t{def->flags.frame_count} * def->tile.rect_width * def->tile.rect_height * sizeof(FieldTileDesc);
    if (def->data != nullptr && !field_map_holds(def->data, bytes)) {
        kesh_native_field_fail("tile animation data");
    }
}

// Calls `visit(frame tile, grid tile index)` for every tile of every frame inside the grid.
template <typename Visit>
void for_frame_tiles(const FieldAnimDef *def, const FieldPartDef *grid, uint32_t frame, Visit visit) {
    const auto *tiles = static_cast<const FieldTileDesc *>(def->data);
    if (tiles == nullptr) return;
    const uint32_t w = def->tile.rect_width, h = def->tile.rect_height;
    const uint32_t cols = grid->single_tile() ? 1 : grid->cols, rows = grid->single_tile() ? 1 : grid->rows;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t col = def->tile.rect_x + x, row = def->tile.rect_y + y;
            // Tiles outside the grid are skipped but still take their place in the data. With a 2
            // by 3 rectangle, frame 1 at x 1, y 2 reads entry (3 + 2) * 2 + 1 = 11.
            if (col < cols && row < rows) visit(tiles[(frame * h + y) * w + x], row * cols + col);
        }
    }
}

// Adjusts a part to the frames that will be drawn over it: a common page or colour is dropped when
// a frame tile differs, and tiles that appear only in a frame are added to the bitmap. This must
// come before build_records, which fixes the record layout and count from them.
void prepare_one(FieldAnimDef *def, int32_t group) {
    if (!reads_frames(def, group)) return;
    FieldPart *part = part_of(static_cast<const FieldPartDef *>(def->grid));
    if (part == nullptr) return;
    // Changes go to the part that owns the bitmap and words, because sharers copy theirs from it
    // later.
    FieldPart *source = part->shared != nullptr ? part->shared : part;
    const FieldPartDef *grid = part->def;
    // Kind 1 covers the whole grid, so its rectangle is written into the definition itself, and
    // the frame check below uses that size.
    if (group == 0 && def->flags.kind() == 1) {
        def->tile.rect_x = def->tile.rect_y = 0;
        def->tile.rect_width = grid->single_tile() ? 1 : grid->cols;
        def->tile.rect_height = grid->single_tile() ? 1 : grid->rows;
    }
    check_frames(def);
    // Kind 1 doesn't add tiles to the bitmap; build_frames gives it the part's own records as
    // frame data.
    const bool widen = def->flags.frame_count > 0 && (group == 3 || def->flags.kind() == 0);
    for (uint32_t f = 0; f < def->flags.frame_count; ++f) {
        for_frame_tiles(def, grid, f, [&](const FieldTileDesc &tile, uint32_t index) {
            if (!tile.present()) return;
            if (source->tpage_word != 0 &&
                source->tpage_word != tile.semi_mode() * 16u + tile.page() + 1u) {
                source->tpage_word = 0;
            }
            if (source->code_word != 0 &&
                source->code_word != (tile.semi_transparent() ? 512u : 0u) + tile.color_index + 1u) {
                source->code_word = 0;
            }
            if (widen && source->bits != nullptr) source->bits[index / 32] |= 1u << (index % 32);
        });
    }
}

}  // namespace

// Compares the size with the room left instead of adding it to the pointer, so a huge size can't
// wrap round. A start exactly at the buffer's end holds only zero bytes.
bool field_map_holds(const void *start, uint64_t bytes) {
    const auto *p = static_cast<const uint8_t *>(start);
    return p >= kesh_native_arena_place(kFieldMapBufferAddress) && p <= map_buffer_end() &&
           bytes <= static_cast<uint64_t>(map_buffer_end() - p);
}

// Replaces the shared tint table with the object's palette, tinted by its current colour and
// scale: red 128 with a scale of 512 gives 256. Without a readable palette the table keeps its
// earlier content.
void field_build_object_tints(const FieldObj &obj) {
    const uint8_t *palette = obj.def->shared_source;
    if (palette == nullptr || !field_map_holds(palette, 4)) return;
    // The palette's count is the file's: only the colours inside the map buffer are taken.
    const uint32_t room = static_cast<uint32_t>((map_buffer_end() - palette - 4) / 4);
    const uint32_t count = std::min({uint32_t{kesh::le::read_u16(palette)}, room, kFieldTintColors});
    field_build_tint_colors(palette + 4, count, obj.red * obj.red_scale / 256, obj.green * obj.green_scale / 256,
                            obj.blue * obj.blue_scale / 256);
}

// Palette cycles hold two rows of their colours (256 or 16 a row), blends two blocks of `length` rows; the
// other palette kinds upload from the map's own pixels.
uint32_t field_animation_colour_room(const FieldAnimDef *def) {
    // Reads the group from the definition, so field_prepare_animation_definitions must have
    // stamped it first. A blend of length 3 with 256-colour rows needs 2 * 256 * 3 = 1536 colours.
    if (def->flags.handler_group != 1) return 0;
    const uint32_t row = def->palette.clut_mode != 0 ? 256 : 16;
    if (def->flags.kind() == 2) return 2 * row;
    if (def->flags.kind() == 5) return 2 * row * def->palette.length;
    return 0;
}

// The bytes an animation needs beyond its common fields. Where this is 0 the record ends at
// `upload`, so that member has no storage and must not be touched.
size_t field_animation_extension_bytes(const FieldAnimDef *def, int32_t group) {
    const uint8_t kind = def->flags.kind();
    if (group == 0 && (kind == 3 || kind == 4)) return sizeof(FieldImageReq);
    if (group != 1 || kind < 2) return 0;
    return sizeof(FieldImageReq) + size_t{field_animation_colour_room(def)} * sizeof(uint16_t);
}

void field_prepare_animation_definitions(FieldAnimDef *def, int32_t handler_group) {
    const uint32_t most = kesh_native_field_map_record_count();
    uint32_t seen = 0;
    for (; def != nullptr; def = def->next) {
        // The later walk in field_build_animation_list has no such guard and relies on this one
        // having passed.
        if (++seen > most) kesh_native_field_fail("the map's animations run in a circle");
        def->flags.handler_group = static_cast<uint8_t>(handler_group);
        if (s_scene != nullptr) prepare_one(def, handler_group);
    }
}

namespace {


// Resolves what an animation acts on, a part or an object depending on group and kind, and applies
// the starting state. It reads the control flags, state and timer, so those are set beforehand. An
// unmatched definition leaves `cels` null.
void choose_cels(FieldAnim &anim, FieldAnimDef *def, int32_t group) {
    const uint8_t kind = def->flags.kind();
    auto grid_part = [&] { return part_of(static_cast<const FieldPartDef *>(def->grid)); };
    if (group == 2) {
        if (kind == 1) {
            anim.cels = object_of(static_cast<const FieldObjDef *>(def->grid));
        } else if (FieldPart *part = grid_part()) {
            anim.cels = part;
            anim.owner = part->object;
        }
        return;
    }
    if (group == 1) {
        if (kind == 1) anim.cels = object_of(static_cast<const FieldObjDef *>(def->data));
        if (kind == 0) anim.cels = part_of(static_cast<const FieldPartDef *>(def->data));
        return;
    }
    if (group == 0 && kind == 6) {
        anim.cels = object_of(static_cast<const FieldObjDef *>(def->grid));
        if (anim.cels != nullptr) field_apply_animation_tween(def, &anim, 0);
        return;
    }
    FieldPart *part = grid_part();
    anim.cels = part;
    if (group != 0 || part == nullptr) return;
    const bool running = anim.flags.control & FieldAnimFlags::kRunningBit;
    if (kind == 2 && running) {
        // A cel cycle shows one of the object's parts from the grid part on at a time.
        FieldObj &obj = *part->object;
        // Counted from the grid part: with the grid part at index 2 and state 1, part 3 is shown
        // while part 2 and those after 3 are hidden. Parts before the grid part aren't touched.
        for (uint32_t p = static_cast<uint32_t>(part - obj.parts); p < obj.part_count; ++p) {
            obj.parts[p].visible = (p - static_cast<uint32_t>(part - obj.parts)) == anim.flags.state;
        }
    } else if (kind == 3) {
        if (running && anim.timer != 1) anim.flags.control |= FieldAnimFlags::kUploadBit;
    } else if (kind == 4) {
        // Only noted here; the large decoder table is carved after all the lists.
        s_movie_requested = true;
    } else if (kind == 5) {
        field_apply_animation_tween(def, &anim, 0);
    } else if (kind == 7) {
        anim.owner = part->object;
    }
}

void build_frames(FieldAnim &anim, FieldAnimDef *def, int32_t group) {
    const uint8_t kind = def->flags.kind();
    if (!(group == 3 || (group == 0 && (kind & 0x6) == 0))) return;
    auto *part = static_cast<FieldPart *>(anim.cels);
    if (part == nullptr) return;
    if (group == 0 && kind == 1) {
        anim.frame_data = part->records;
        anim.frame_tile_count = part->instance_count;
    } else {
        check_frames(def);
        // build_records left the table with the last object's colours, so it is filled again for
        // this part's object before its frame records are made.
        field_build_object_tints(*part->object);
        field_set_tint_primitive_code(part->kind, kFieldTintColors);
        FieldPart &bitmap = part->shared != nullptr ? *part->shared : *part;
        uint32_t per_frame = 0;
        // Counts by the part's bitmap, not by what a frame shows, so every frame has the same
        // number of records and frame f starts at f * per_frame records.
        for_frame_tiles(def, part->def, 0, [&](const FieldTileDesc &, uint32_t index) { per_frame += bitmap.tile_present(index); });
        const uint32_t record_bytes = bitmap.record_bytes();
        anim.frame_data = carve_bytes(size_t{per_frame} * def->flags.frame_count * record_bytes);
        anim.frame_tile_count = per_frame;
        uint8_t *record = anim.frame_data;
        for (uint32_t f = 0; f < def->flags.frame_count; ++f) {
            for_frame_tiles(def, part->def, f, [&](const FieldTileDesc &tile, uint32_t index) {
                // A tile empty in this frame but set in the bitmap still gets a record, marked as
                // empty, which keeps the frames in step with the part's records.
                if (!bitmap.tile_present(index)) return;
                // Built with the bitmap's owner so that the frame records have the same layout as
                // the part's.
                build_tile_record(bitmap, &tile, record);
                record += record_bytes;
            });
        }
    }
    const bool blit = group == 0 ? (anim.flags.control & FieldAnimFlags::kRunningBit) != 0
                                 : (def->flags.kind_flags & kStaggerClearBit) != 0;
    if (blit) field_blit_animation_frame(def, &anim, anim.flags.keyframe);
}

// A tile record's u, v and CLUT word, then its colour word unless the part has a common colour; where the
// record goes on.
uint8_t *record_head(const FieldTileDesc *desc, uint8_t *record, uint8_t u, int32_t depth, int32_t record_flags) {
    record[0] = u;
    record[1] = desc->packed_uv & 0xF0;
    const uint16_t clut = clut_word(*desc, depth);
    std::memcpy(record + 2, &clut, 2);
    uint8_t *next = record + 4;
    if (!(record_flags & 1)) {
        put_u32(next, tint_word(desc->color_index, desc->semi_transparent()));
        next += 4;
    }
    return next;
}

}  // namespace

// Turns a chain of definitions into a linked list of runtime animations in the same order.
// `*arena` is where carving starts and is moved past the last animation and its frames; `tail`, if
// given, receives the last one, or null for an empty chain.
FieldAnim *field_build_animation_list(FieldAnimDef *def, uint8_t **arena, FieldAnim **tail) {
    FieldAnim *first = nullptr;
    FieldAnim *last = nullptr;
    uint16_t stagger = 1;
    s_carve.cursor = *arena;
    for (; def != nullptr; def = def->next) {
        const int32_t group = def->flags.handler_group;
        auto *anim = reinterpret_cast<FieldAnim *>(carve_bytes(offsetof(FieldAnim, upload) + field_animation_extension_bytes(def, group)));
        anim->def = def;
        const bool running = (def->head.span_count & FieldAnimHead::kCountMask) != 0 &&
                             (def->flags.kind_flags & kRunningBit) != 0;
        anim->flags.control = static_cast<uint8_t>((running ? FieldAnimFlags::kRunningBit : 0) |
                                                   (def->flags.kind_flags & kDirectionBit ? FieldAnimFlags::kHoldBit : 0));
        anim->flags.state = def->head.start_frame;
        anim->flags.keyframe = def->flags.kind_flags & kKeyframeZeroBit ? 0 : def->head.start_frame;
        if (group == 3) {
            anim->timer = 1;
        } else {
            anim->timer = static_cast<uint16_t>(field_find_count_table_span(def, anim->flags.keyframe, nullptr));
            if (!(def->flags.kind_flags & kStaggerClearBit)) {
                // Spreads first steps over successive ticks so that they don't all fall together.
                // Spans of 5, 5, 2 and 5 give timers 1, 2, 1 and 2: the third is shorter than the
                // stagger of 3, so the count starts again.
                if (anim->timer < stagger) stagger = 1;
                anim->timer = std::min(anim->timer, stagger);
                ++stagger;
            }
        }
        choose_cels(*anim, def, group);
        build_frames(*anim, def, group);
        if (last != nullptr) last->next = anim; else first = anim;
        last = anim;
    }
    *arena = s_carve.cursor;
    if (tail != nullptr) *tail = last;
    return first;
}

void field_build_sprite_tile_record(const FieldTileDesc *desc, uint8_t *record, int32_t depth, int32_t record_flags) {
    if (!desc->present()) {
        // The first word with all bits set marks a tile that isn't drawn. The rest of the record
        // is left as it was.
        put_u32(record, 0xFFFFFFFF);
        return;
    }
    uint32_t cell = desc->packed_uv & 0x0F;
    uint32_t page = desc->page() + (cell >> (4 - std::clamp(depth, 0, 2)));
    if (page >= 10) {
        cell += 4 * page - 40;
        page = 8 + 2;  // the top row's page 8
    }
    uint8_t *next = record_head(desc, record, static_cast<uint8_t>((cell & 0x0F) * 16), depth, record_flags);
    // The command follows the colour: at byte 8 with flags 0, at byte 4 when the colour is common,
    // and not at all when the page is common.
    if (!(record_flags & 2)) {
        const uint32_t command = draw_mode_command(page_value(page, desc->semi_mode(), static_cast<uint32_t>(depth)));
        // With a common colour this is the colour slot, which is free.
        put_u32(next, command);
    }
    kesh_draw_field_tile_record(desc, record);
}

void field_build_quad_tile_record(const FieldTileDesc *desc, uint8_t *record, int32_t depth, int32_t record_flags) {
    if (!desc->present()) {
        put_u32(record, 0xFFFFFFFF);
        return;
    }
    const uint8_t u = static_cast<uint8_t>((desc->packed_uv & 0x0F) * 16);
    const uint8_t v = desc->packed_uv & 0xF0;
    uint8_t *next = record_head(desc, record, u, depth, record_flags);
    if (!(record_flags & 2)) {
        // The tile's last column, not the one after it: for cell 15 this is 240 + 15 = 255, where
        // adding 16 would wrap to 0.
        next[0] = static_cast<uint8_t>(u + 15);
        next[1] = v;
        const auto page = static_cast<uint16_t>(page_value(desc->page(), desc->semi_mode(), static_cast<uint32_t>(depth)));
        std::memcpy(next + 2, &page, 2);
    }
    kesh_draw_field_tile_record(desc, record);
}

namespace {
// The definitions lie in the file as it was read, at whatever alignment it gives them: read by bytes.
const uint8_t *seq_def_bytes(uint32_t i) {
    return reinterpret_cast<const uint8_t *>(kesh_native_field_map_header.seq_defs) + kFieldSeqDefBytes * i;
}
}  // namespace

FieldScene *field_scene() { return static_cast<FieldScene *>(kesh_native_field_map_header.scene); }

// Builds the whole runtime graph for one map object. On entry `header.scene` marks where free
// memory begins; on return it points at the scene itself. The steps depend on each other's
// results, so their order matters.
void field_build_render_records(FieldMapObject *map, int32_t object_index) {
    FieldResource &header = kesh_native_field_map_header;
    s_carve = {static_cast<uint8_t *>(header.scene), kesh_native_arena_place(kFieldWorkspaceAddress)};
    s_movie_requested = false;
    s_scene = nullptr;
    auto *scene = carve<FieldScene>();
    // The graph starts where the texture ends, which map data can leave unaligned: the scene is where the
    // carve put it, and every reader finds it there.
    header.scene = scene;
    scene->header = map;
    s_scene = scene;
    build_nodes(map);
    build_markers(map);
    build_objects(map);
    assign_node_owners();
    // All four groups are prepared before build_records, because groups 0 and 3 can still change
    // the bitmaps and common words that the records are made from.
    field_prepare_animation_definitions(map->anim_defs[0], 0);
    field_prepare_animation_definitions(map->anim_defs[3], 3);
    field_prepare_animation_definitions(map->anim_defs[1], 1);
    field_prepare_animation_definitions(map->anim_defs[2], 2);
    build_records();
    FieldAnim **lists[4] = {&scene->anims, &scene->strips, &scene->sprites, &scene->effects};
    for (uint32_t list = 0; list < 4; ++list) {
        uint8_t *cursor = s_carve.cursor;
        *lists[list] = field_build_animation_list(map->anim_defs[list], &cursor, nullptr);
        s_carve.cursor = cursor;
    }
    // A count without definitions (address 0) gives no sequences.
    const uint32_t seq_count = header.seq_count > 0 && header.seq_defs != nullptr ? static_cast<uint32_t>(header.seq_count) : 0;
    scene->seqs = carve<FieldSeq>(seq_count);
    scene->seq_count = seq_count;
    // Every sequence gets its definition before any is started, so starting one never meets a
    // sequence without a definition.
    for (uint32_t i = 0; i < seq_count; ++i) scene->seqs[i].def = reinterpret_cast<const FieldSeqDef *>(seq_def_bytes(i));
    for (uint32_t i = 0; i < seq_count; ++i) {
        // Each bit of the mask stands for a map object: object 3 starts the sequences with 0x0008
        // set. An index below 0 or from 16 on has no bit and starts none.
        if (object_index >= 0 && object_index < kMostSequenceObjects &&
            (kesh::le::read_u16(seq_def_bytes(i) + offsetof(FieldSeqDef, start_mask)) >> object_index & 1)) {
            field_start_sequence(&scene->seqs[i], static_cast<int32_t>(i));
        }
    }
    if (s_movie_requested) {
        scene->vlc_table = carve_bytes(kMovieTableBytes);
        kesh_movie_prepare_decoder(scene->vlc_table);
    }
    // The graph's end becomes the start of the workspace's free memory, so this comes after the
    // last carve.
    field_workspace().top = s_carve.cursor;
    map->built = 1;
}

void field_scene_stub_0() {}

void field_scene_stub_1() {}
