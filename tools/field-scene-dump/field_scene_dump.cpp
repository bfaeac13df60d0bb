// field-scene-dump [--frame[=N]] [--planes=WxD] [--route=WxD,X0,Z0,X1,Z1] DISC SCENE: loads scene SCENE from an extracted disc folder as the field does (the scene
// file read and checked, its map read, decoded and its first map object built) and prints the scene file's
// sections, the decoded map records and the scene graph with its collision spans and tile bits as text, one record a line, for people and
// independent readers to check. A broken scene or map ends the program with the field's reason and exit
// status 3. With --frame it also prints the primitives of one drawn frame of the scene at camera 0, in
// drawing order: kind, position, texture page and colour table, ordering-table entry; with --frame=N the
// frame after N frames of the scene's animations, with the video-memory uploads its last frame queued (each
// rectangle with a checksum of its pixels). With --planes it prints
// every level's tile plane dilated for a footprint W wide and D deep ('.' free, '+' touching, '#' blocked);
// with --route the route a walker of that footprint is given from (X0, Z0) to (X1, Z1) on the ground (map
// units, footprint centres): the search's result, then its points.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "src/cd/cdrom.h"
#include "src/core/little_endian.h"
#include "src/field/map_decoder.h"
#include "psrt/gpu.h"

namespace {

// Runs the field's own loader on one scene and prints what it leaves in shared state: the scene
// file buffer, the map header and the scene that field_scene() returns. Each print function
// therefore needs the load step before it: the scene file names the map, the map must be loaded
// before an object is selected, and the graph is printed after that selection. Animation frames
// and the dilation for planes and routes come last, because they change the scene the earlier text
// describes.
constexpr uint16_t kMapNumberMask = 0x7FFF;
// In the order of the offset words at the head of the scene file, since print_scene_file uses one
// index for both. A name out of place would label another section's offset.
const char *const kSectionNames[kFieldSceneSections] = {"layout",  "event_scripts", "strings",  "actor_scripts",
                                                        "records", "actors",        "geometry", "images",
                                                        "portraits", "group_bounds"};

// Expects a file that has come through field_read_scene_file: the offsets are followed as they
// stand, and the size is printed but not compared with them.
void print_scene_file(const uint8_t *file, size_t size) {
    std::printf("scene_file bytes=%zu\n", size);
    for (uint32_t s = 0; s < kFieldSceneSections; ++s) {
        // One little-endian 32-bit offset a section, counted from the start of the file: section 3
        // has its word at byte 12.
        std::printf("  section %s offset=%u\n", kSectionNames[s], kesh::le::read_u32(file + 4 * s));
    }
    const auto *layout = reinterpret_cast<const FieldSceneLayout *>(file + kesh::le::read_u32(file + FIELD_SCENE_LAYOUT));
    for (int32_t i = 0; i < layout->count; ++i) {
        const FieldLayoutRecord &r = layout->records[i];
        std::printf("  layout %d control=0x%08X position=0x%08X source=%u events=0x%04X\n", i, r.control, r.position,
                    r.source, r.enabled_events);
    }
}

// Reads the global map header, so field_load_map must have run first.
void print_map_records() {
    const FieldResource &h = kesh_native_field_map_header;
    std::printf("map format_version=%u seq_count=%d texture_bytes=%u\n", h.format_version, h.seq_count, h.texture_bytes());
    std::printf("  records=%u arena_bytes=%u\n", kesh_native_field_map_record_count(), kesh_native_field_map_arena_bytes());
    // The object list has no count here; a null pointer ends it.
    for (uint32_t o = 0; h.objects[o] != nullptr; ++o) {
        const FieldMapObject &m = *h.objects[o];
        std::printf("  map_object %u image_size=%u pixel_count=%u background=%u,%u,%u,%u width=%u depth=%u\n", o,
                    m.image_size, m.pixel_count, m.background.flags, m.background.r, m.background.g, m.background.b,
                    m.width, m.depth);
    }
}

// Every row's spans as min..max/left,right flags in hexadecimal; an empty slot as "-".
void print_spans(const FieldNode &node) {
    // The shift binds before the mask, so this moves the slot count down to bit 0 and then cuts
    // off the flags above it.
    const int32_t slots = node.def->flags >> FieldNodeFlags::kSlotsShift & FieldNodeFlags::kSlotsMask;
    const auto *spans = static_cast<const FieldCollisionSpan *>(node.spans);
    const auto *flags = static_cast<const FieldCollisionRasterSpanFlags *>(node.span_flags);
    // row_end is inclusive: a node with rows 3..5 prints three rows.
    for (int32_t r = 0; r <= node.row_end - node.row_start; ++r) {
        std::printf("    row %d", node.row_start + r);
        for (int32_t k = 0; k < slots; ++k) {
            // Spans and flags are parallel arrays stored row after row, with the same number of
            // slots in each row. With 4 slots, slot 2 of the node's second row is index 1 * 4 + 2
            // = 6 in both.
            const FieldCollisionSpan &span = spans[r * slots + k];
            const FieldCollisionRasterSpanFlags &f = flags[r * slots + k];
            // Crossed ends mark an unused slot; equal ends are still a span. Its flags are left
            // out of the text too.
            if (span.max_x < span.min_x) {
                std::printf(" -");
            } else {
                std::printf(" %d..%d/%02X,%02X", span.min_x, span.max_x, f.left, f.right);
            }
        }
        std::printf("\n");
    }
}

// Each level's tile rows as solid and touch words, column 0 in the lowest bit of the first word.
void print_tile_bits(const FieldScene &s) {
    // Without a grid, group_count holds the reason for its absence instead of a number of levels,
    // so it must not be used as a loop bound before this test.
    if (s.group_work == nullptr) {
        std::printf("  grid none reason=%d\n", s.group_count);
        return;
    }
    std::printf("  grid levels=%d tile_size=%d cols=%d rows=%d\n", s.group_count, s.tile_size, s.tile_cols, s.tile_rows);
    const auto *words = static_cast<const uint32_t *>(s.group_work);
    // Rounded up to whole 32-bit words: 32 columns take one word, 33 take two.
    const int32_t words_a_row = (s.tile_cols + 31) >> 5;
    for (int32_t l = 0; l < s.group_count; ++l) {
        std::printf("    level %d height=%d\n", l, s.group_ids[l]);
        // Stops four rows short of tile_rows, whereas print_planes goes through all of them, so
        // the two listings differ in length.
        for (int32_t row = 0; row < s.tile_rows - 4; ++row) {
            // A row interleaves its words as solid, touch, solid, touch, hence the factor 2. With
            // 40 columns a row has two pairs, so row 3 starts 3 * 2 * 2 = 12 words into its level,
            // with solid words at 12 and 14 and touch words at 13 and 15. group_stride counts
            // 32-bit words, not bytes.
            const uint32_t *at = words + l * s.group_stride + row * 2 * words_a_row;
            std::printf("      tile_row %d solid", row);
            for (int32_t w = 0; w < words_a_row; ++w) std::printf(" %08X", at[2 * w]);
            std::printf(" touch");
            for (int32_t w = 0; w < words_a_row; ++w) std::printf(" %08X", at[2 * w + 1]);
            std::printf("\n");
        }
    }
}

void print_graph() {
    const FieldScene &s = *field_scene();
    std::printf("graph objects=%u nodes=%u markers=%u seqs=%u movie_tables=%s\n", s.object_count, s.node_count,
                s.marker_count, s.seq_count, s.vlc_table ? "yes" : "no");
    for (uint32_t o = 0; o < s.object_count; ++o) {
        const FieldObj &obj = s.objects[o];
        std::printf("  object %u enabled=%u colour=%d,%d,%d position=%d,%d,%d nodes=%u parts=%u\n", o,
                    obj.flags.low_flags & 1, obj.red, obj.green, obj.blue, obj.x, obj.y, obj.z, obj.flags.node_count,
                    obj.part_count);
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            const FieldPart &part = obj.parts[p];
            std::printf("    part %u kind=%u visible=%u tiles=%u records=%u tpage=0x%08X code=0x%08X shared=%s\n", p,
                        part.kind, part.visible, part.def->tile_count(), part.instance_count, part.tpage_word,
                        part.code_word, part.shared ? "yes" : "no");
        }
    }
    for (uint32_t n = 0; n < s.node_count; ++n) {
        const FieldNode &node = s.nodes[n];
        // The object is tested first, so a node with both pointers set is reported as the
        // object's.
        std::printf("  node %u active=%u x=%d..%d rows=%d..%d owner=%s\n", n, node.active, node.x_min, node.x_max,
                    node.row_start, node.row_end, node.obj ? "object" : node.part ? "part" : "none");
        print_spans(node);
    }
    print_tile_bits(s);
    for (uint32_t m = 0; m < s.marker_count; ++m) {
        const FieldMarker &k = s.markers[m];
        std::printf("  marker %u label=%u box=%d,%d..%d,%d side=%d..%d edge=%d..%d\n", m, k.def->label, k.x_min,
                    k.y_min, k.x_max, k.y_max, k.side_lo, k.side_hi, k.edge_lo, k.edge_hi);
    }
    // The position in this array is the number printed after "list=", so reordering it changes the
    // meaning of the output.
    const FieldAnim *lists[4] = {s.anims, s.strips, s.sprites, s.effects};
    for (int l = 0; l < 4; ++l) {
        int i = 0;
        for (const FieldAnim *a = lists[l]; a != nullptr; a = a->next, ++i) {
            std::printf("  anim list=%d %d kind=%u running=%u timer=%u frame_tiles=%u\n", l, i, a->def->flags.kind(),
                        (a->flags.control & FieldAnimFlags::kRunningBit) ? 1 : 0, a->timer, a->frame_tile_count);
        }
    }
    for (uint32_t q = 0; q < s.seq_count; ++q) std::printf("  seq %u state=%u chain=%u\n", q, s.seqs[q].state, s.seqs[q].chain);
}

// The top three bits of a GPU command byte give the primitive's class and the lower ones its
// variants, such as texture and blending: 0x2C masks to 0x20, a polygon, and 0x64 to 0x60, a
// rectangle. 0xE1 is compared whole, because other commands that start with 0xE set other drawing
// state.
const char *prim_kind(uint8_t code) {
    if (code == 0xE1) return "mode";
    if ((code & 0xE0) == 0x20) return "quad";
    if ((code & 0xE0) == 0x40) return "line";
    if ((code & 0xE0) == 0x60) return "sprite";
    return "other";
}

// N frames of the scene's animations; the uploads the last one queued, oldest first.
void run_animations(long frames) {
    // Holds copies of the requests, so they outlast the list, but each copy still points at the
    // game's pixels. With zero frames it stays empty and no upload is printed.
    std::vector<FieldImageReq> last;
    for (long f = 0; f < frames; ++f) {
        field_update_scene_animations();
        last.clear();
        // The list starts with the newest request, so inserting each at the front turns C, B, A
        // into A, B, C. Clearing the vector first drops the frame before.
        for (FieldImageReq *r = field_vram_upload_list(); r != nullptr; r = r->next) last.insert(last.begin(), *r);
        // Nothing here carries the uploads out, so the list is emptied by hand; otherwise requests
        // of earlier frames could be counted with the last one's.
        field_vram_upload_list() = nullptr;
    }
    for (const FieldImageReq &r : last) {
        uint32_t sum = 0;
        const auto *pixels = static_cast<const uint16_t *>(r.data);
        // The multiplier makes the sum depend on pixel order, and it wraps at 32 bits. Pixels 1,
        // 2, 3 give (1 * 31 + 2) * 31 + 3 = 1026. The width counts 16-bit video-memory words.
        for (int32_t i = 0; i < r.rect.w * r.rect.h; ++i) sum = sum * 31 + pixels[i];
        std::printf("upload x=%d y=%d w=%d h=%d sum=0x%08" PRIX32 "\n", r.rect.x, r.rect.y, r.rect.w, r.rect.h, sum);
    }
}

// One frame of the scene drawn into a table of its own, walked from its last entry down.
void print_frame() {
    std::vector<OT_TYPE> table(kFieldOrderingTableEntries);
    std::vector<uint8_t> packets(1 << 20);
    // Links each entry to the one below it, which is why the walk starts at the highest index and
    // goes down.
    ClearOTagR(table.data(), kFieldOrderingTableEntries);
    field_draw_scene_objects(packets.data(), packets.data() + packets.size(), &table[kFieldSceneFirstEntry], 1);
    const auto *first = reinterpret_cast<const uint8_t *>(table.data());
    const auto *past = reinterpret_cast<const uint8_t *>(table.data() + table.size());
    int entry = kFieldOrderingTableEntries - 1;
    for (const auto *p = static_cast<const uint8_t *>(NextPrim(&table[entry])); p != nullptr && !IsEndPrim(p);
         p = static_cast<const uint8_t *>(NextPrim(p))) {
        // A link that points into the table is an entry, not a primitive. Its index is kept to
        // label the primitives that follow, up to the next entry.
        if (p >= first && p < past) {
            entry = static_cast<int>((p - first) / sizeof(OT_TYPE));
            continue;
        }
        // The command byte is the top byte of the packet's first data word, which starts at byte
        // 16; the first vertex follows at byte 20.
        const uint8_t code = p[19];
        if (code == 0) continue;
        int16_t x, y;
        uint16_t clut = 0, page = 0;
        std::memcpy(&x, p + 20, 2);
        std::memcpy(&y, p + 22, 2);
        // A mode packet has no vertex: the page is the low half of the command word itself, so
        // 0xE100001F prints as tpage=0x001F.
        if (code == 0xE1) {
            std::memcpy(&page, p + 16, 2);
            std::printf("prim entry=%d kind=mode tpage=0x%04X\n", entry, page);
            continue;
        }
        std::memcpy(&clut, p + 26, 2);
        // Bit 0x04 marks a textured polygon: 0x2C passes, 0x28 does not. A sprite carries no page,
        // so it prints 0 and draws with the page set before it.
        if ((code & 0xE4) == 0x24) std::memcpy(&page, p + 34, 2);
        std::printf("prim entry=%d kind=%s x=%d y=%d tpage=0x%04X clut=0x%04X\n", entry, prim_kind(code), x, y, page,
                    clut);
    }
}

// Positions are in 1/256 of a map unit, so x = 10 becomes 2560, while the footprint stays in whole
// units. The other fields stay zero.
FieldCollisionQuery footprint_query(int32_t width, int32_t depth, int32_t x, int32_t z) {
    FieldCollisionQuery q{};
    q.x = x * 256;
    q.z = z * 256;
    q.width = static_cast<uint16_t>(width);
    q.depth = static_cast<uint16_t>(depth);
    return q;
}

void print_planes(int32_t width, int32_t depth) {
    const FieldCollisionQuery q = footprint_query(width, depth, 0, 0);
    // Fills group_tiles for this footprint, so it must come before the planes are read below.
    field_collision_dilate_query(&q);
    const FieldScene *scene = field_scene();
    if (scene->group_work == nullptr) {
        std::printf("planes none status=%d\n", scene->group_count);
        return;
    }
    std::printf("planes footprint=%dx%d cols=%d rows=%d\n", width, depth, scene->tile_cols, scene->tile_rows);
    for (int32_t l = 0; l < scene->group_count; ++l) {
        std::printf("  plane %d height=%d\n", l, scene->group_ids[l]);
        // The planes lie one after another, a byte a tile. The cast widens the level number before
        // the multiplication.
        const auto *plane = static_cast<const uint8_t *>(scene->group_tiles) + static_cast<size_t>(l) * scene->group_tile_count;
        // The extra character stays zero and ends the string for printf.
        std::vector<char> line(static_cast<size_t>(scene->tile_cols) + 1, '\0');
        for (int32_t r = 0; r < scene->tile_rows; ++r) {
            for (int32_t c = 0; c < scene->tile_cols; ++c) {
                const uint8_t v = plane[r * scene->tile_cols + c];
                // A '?' shows a tile value other than 0, 1 and 255 instead of hiding it.
                line[c] = v == 0 ? '.' : v == 1 ? '+' : v == 255 ? '#' : '?';
            }
            std::printf("    %s\n", line.data());
        }
    }
}

void print_route(int32_t width, int32_t depth, int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    const FieldCollisionQuery start = footprint_query(width, depth, x0, z0);
    const FieldCollisionQuery goal = footprint_query(width, depth, x1, z1);
    // The search relies on planes dilated for the same footprint, so they are made anew here,
    // whether or not print_planes ran.
    field_collision_dilate_query(&start);
    FieldPathPoint route[kFieldCollisionPathPoints] = {};
    const int32_t found = field_collision_find_path(&start, &goal, route, 0);
    std::printf("route from=%d,%d to=%d,%d footprint=%dx%d result=%d\n", x0, z0, x1, z1, width, depth, found);
    // Back to whole map units, rounding towards zero: 640 gives 2 and -384 gives -1. A result of
    // zero or less prints no points.
    for (int32_t i = 0; i < found; ++i) std::printf("  point %d x=%d z=%d\n", i, route[i].x / 256, route[i].z / 256);
}

// A footprint of 1 to 255 map units a side, "WxD".
bool parse_footprint(const char *text, int32_t *width, int32_t *depth, int *used) {
    // %n stores how many characters were read and is not counted in sscanf's result, so 2 means
    // both sides were found. "24x16,5" sets used to 5, which lets the caller judge the rest of the
    // text.
    return std::sscanf(text, "%dx%d%n", width, depth, used) == 2 && *width > 0 && *width < 256 && *depth > 0 && *depth < 256;
}

}  // namespace

int main(int argc, char **argv) {
    bool frame = false;
    long frame_number = 0;
    int32_t plane_width = 0, plane_depth = 0;
    int32_t route[6] = {};
    bool planes = false, routed = false;
    while (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
        const char *option = argv[1];
        int used = 0;
        char *end = nullptr;
        if (std::strcmp(option, "--frame") == 0) {
            // The number is assigned inside the test. No digits, trailing text or a value outside
            // 0 to 100000 falls through to the option error, so a rejected number is not used.
            frame = true;
        } else if (std::strncmp(option, "--frame=", 8) == 0 && (frame_number = std::strtol(option + 8, &end, 10)) >= 0 &&
                   frame_number <= 100000 && end != option + 8 && *end == '\0') {
            frame = true;
        } else if (std::strncmp(option, "--planes=", 9) == 0 && parse_footprint(option + 9, &plane_width, &plane_depth, &used) &&
                   option[9 + used] == '\0') {
            planes = true;
        } else if (std::strncmp(option, "--route=", 8) == 0 && parse_footprint(option + 8, &route[0], &route[1], &used)) {
            const char *ends = option + 8 + used;
            int rest = 0;
            // The second %n catches text after the last coordinate: ",0,0,9,9x" reads four numbers
            // but leaves the 'x', so the route is refused.
            routed = std::sscanf(ends, ",%d,%d,%d,%d%n", &route[2], &route[3], &route[4], &route[5], &rest) == 4 && ends[rest] == '\0';
            if (!routed) {
                std::fprintf(stderr, "field-scene-dump: \"%s\" is not a route (--route=WxD,X0,Z0,X1,Z1)\n", option);
                return 2;
            }
        } else {
            std::fprintf(stderr, "field-scene-dump: \"%s\" is not an option (--frame[=N], --planes=WxD, --route=WxD,X0,Z0,X1,Z1)\n",
                         option);
            return 2;
        }
        // Shifts the arguments down so that argv[1] is the next one to look at; after the loop
        // DISC and SCENE are argv[1] and argv[2].
        --argc;
        ++argv;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: field-scene-dump [--frame[=N]] [--planes=WxD] [--route=WxD,X0,Z0,X1,Z1] DISC SCENE\n");
        return 2;
    }
    char *end = nullptr;
    const long scene = std::strtol(argv[2], &end, 10);
    // The empty string needs its own test, because strtol leaves end at its terminator, as it does
    // after a whole number.
    if (*argv[2] == '\0' || *end != '\0' || scene < 0 || scene > kMapNumberMask) {
        std::fprintf(stderr, "field-scene-dump: the scene must be a number from 0 to 32767, not \"%s\"\n", argv[2]);
        return 2;
    }
    if (kesh_native_cd_set_disc_root(argv[1]) != 0) {
        std::fprintf(stderr, "field-scene-dump: \"%s\" is not a disc folder\n", argv[1]);
        return 2;
    }
    cdrom_init();
    const size_t size = field_read_scene_file(static_cast<int32_t>(scene));
    const uint8_t *file = field_scene_file_buffer();
    print_scene_file(file, size);
    // The map number is the 16-bit value 4 bytes into the actors section, without its top bit:
    // 0x8012 gives map 18.
    const uint16_t map = kesh::le::read_u16(file + kesh::le::read_u32(file + FIELD_SCENE_ACTORS) + 4) & kMapNumberMask;
    std::printf("map %u\n", map);
    field_load_map(map);
    print_map_records();
    field_select_object(0, nullptr);
    print_graph();
    if (frame) {
        // Plain --frame leaves the count at 0, so the scene is drawn as loaded. Planes and routes
        // printed after this see the scene as these frames left it.
        run_animations(frame_number);
        print_frame();
    }
    if (planes) print_planes(plane_width, plane_depth);
    if (routed) print_route(route[0], route[1], route[2], route[3], route[4], route[5]);
    cdrom_stop();
    return 0;
}
