/*
 * Brings a map from disc into memory and turns one of its objects into a drawable scene. Loading
 * fills the map buffer, decodes it, copies the texture to video memory and recolours the palettes
 * still in the buffer. Choosing an object uploads its palette and has the scene graph built over
 * the texture's bytes, so a load must come first. The field set-up then stacks text configurations
 * and two primitive buffers above the graph, each step reading and advancing the workspace's top.
 */
#include "game/src/overlays/field/scene/scene_load.h"

#include <algorithm>
#include <cstdio>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/field/field_run.h"
#include "src/field/map_decoder.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"

namespace {

constexpr uint32_t kTextConfigBytes = 128;
constexpr uint32_t kLeastWorkBuffer = 73728;
// Added to the counted tile bytes of each buffer, so the least size above decides only while the
// tiles need less than 32768 bytes (73728 - 40960).
constexpr uint32_t kWorkBufferBase = 40960;
constexpr uint32_t kTextureColumnBytes = 512;  // 256 rows of 16-bit pixels

// Bytes a part's instances take in a frame's primitives, by kind: 0 sprites, 1 one sprite grid, 2-5 quads,
// 6 and up Gouraud quads; the grid kind costs once whatever its instances.
struct PrimitiveCost {
    uint32_t bytes;
    bool per_instance;
};
constexpr PrimitiveCost kPrimitiveCosts[] = {{24, true}, {28, false}, {40, true}, {40, true},
                                             {40, true}, {40, true},  {52, true}};

void upload(int32_t x, int32_t y, int32_t w, int32_t h, const void *pixels) {
    const RECT rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
    kesh_graphics_upload(&rect, pixels);
}

// The bytes read.
uint32_t read_map_file(int32_t map_id) {
    const int32_t resource = kFieldFirstMapResource + map_id;
    uint8_t *buffer = field_map_buffer();
    int32_t result;
    // The unsigned compare also sends a negative number to the streamed path. Only the queued read
    // is told the buffer's size, so the size is tested again below.
    if (static_cast<uint32_t>(map_id) <= kFieldMostQueuedMap) {
        result = cdrom_queue_read_room(resource, buffer, kFieldMapBufferBytes);
        cdrom_wait_queue_empty();
    } else {
        result = cdrom_stream(resource, buffer);
    }
    char reason[96];
    if (result < 0) {
        std::snprintf(reason, sizeof reason, "map file %d (disc resource %d) could not be read", map_id, resource);
        kesh_native_field_fail(reason);
    }
    // A streamed map is unpacked with the arena's room; one larger than the map buffer ran over what follows.
    if (static_cast<uint32_t>(result) > kFieldMapBufferBytes) {
        std::snprintf(reason, sizeof reason, "map file %d is larger than the 512 KiB map buffer", map_id);
        kesh_native_field_fail(reason);
    }
    return static_cast<uint32_t>(result);
}

// Sends the texture in blocks 16 columns wide and 256 rows high, side by side from x 320. A
// texture of 20480 bytes makes 40 columns, so blocks of 16, 16 and 8 go to x 320, 336 and 352.
// Bytes short of a full 512-byte column are not uploaded.
void upload_texture() {
    const FieldResource &header = kesh_native_field_map_header;
    int32_t columns = static_cast<int32_t>(header.texture_bytes() / kTextureColumnBytes);
    const uint8_t *pixels = header.texture();
    for (int32_t x = kFieldMapTextureX; columns > 0; x += kFieldMapTextureBlockColumns) {
        const int32_t w = std::min(columns, kFieldMapTextureBlockColumns);
        upload(x, kFieldMapTextureY, w, kFieldMapTextureRows, pixels);
        pixels += kFieldMapTextureBlockColumns * kTextureColumnBytes;
        columns -= w;
    }
}

// Rewrites the palettes inside the map buffer, so it has to run before an object's palette is
// uploaded, and once per load: a second pass would look up colours that are already results.
// Selector 1 means table 0; 0 or a number past the tables leaves the colours alone.
void recolour_images(uint32_t selector) {
    if (selector == 0 || selector > kFieldPixelLookupTables || kesh_native_field_map_header.objects == nullptr) {
        kesh_draw_field_map_ready(nullptr);
        return;
    }
    // Remembered by image: objects that share one are recoloured once. A list holds at most 256 objects.
    const uint16_t *seen[256];
    uint32_t seen_count = 0;
    for (FieldMapObject **object = kesh_native_field_map_header.objects; *object != nullptr; ++object) {
        const uint16_t *image = (*object)->image;
        if (image == nullptr || std::find(seen, seen + seen_count, image) != seen + seen_count) continue;
        seen[seen_count++] = image;
        // The decoder checked image_size entries; the lookup takes no more.
        const uint32_t count = std::min((*object)->pixel_count, (*object)->image_size);
        field_apply_pixel_lookup(const_cast<uint16_t *>(image), count, selector - 1);
    }
    kesh_draw_field_map_ready(g_field_pixel_lookup_tables[selector - 1]);
}

// The index of the map object chosen by `object_index`: past the list's end, the last one.
int32_t chosen_index(int32_t object_index) {
    FieldMapObject **objects = kesh_native_field_map_header.objects;
    if (objects == nullptr || objects[0] == nullptr) {
        kesh_native_field_fail("the loaded map has no map objects");
    }
    int32_t last = 0;
    while (objects[last + 1] != nullptr) ++last;
    // With three objects last is 2, so index 7 gives 2 and -1 gives 0.
    return std::clamp(object_index, 0, last);
}

}  // namespace

uint8_t *field_map_buffer() { return kesh_native_arena_place(kFieldMapBufferAddress); }

// Replaces each colour by the table entry for its brightest channel, a value of 0 to 31 that fits
// the 32-entry table, and keeps bit 15. For 0x8C45 the channels are 5, 2 and 3, so the result is
// table entry 5 with bit 15 set.
void field_apply_pixel_lookup(uint16_t *pixels, uint32_t pixel_count, uint32_t table_index) {
    const uint16_t *table = g_field_pixel_lookup_tables[table_index];
    // A map object's image lies in the file at whatever alignment the file gives it: read by bytes.
    auto *bytes = reinterpret_cast<uint8_t *>(pixels);
    for (uint32_t i = 0; i < pixel_count; ++i) {
        const uint16_t c = kesh::le::read_u16(bytes + 2 * i);
        const uint16_t brightness = std::max({static_cast<uint16_t>(c & 0x1F), static_cast<uint16_t>(c >> 5 & 0x1F),
                                              static_cast<uint16_t>(c >> 10 & 0x1F)});
        kesh::le::write_u16(bytes + 2 * i, static_cast<uint16_t>(table[brightness] | (c & 0x8000)));
    }
}

void field_set_pixel_lookup(uint32_t selector) { field_scene_state().pixel_lookup_selector = selector; }

void field_load_map(int32_t map_id) {
    kesh_graphics_wait(0);
    const uint32_t file_bytes = read_map_file(map_id);
    kesh_native_field_decode_map(field_map_buffer(), file_bytes);
    upload_texture();
    // Lets the texture upload finish, because building a scene graph later writes over those same
    // bytes.
    kesh_graphics_wait(0);
    for (FieldMapObject **object = kesh_native_field_map_header.objects; object && *object; ++object) {
        (*object)->built = 0;
    }
    recolour_images(field_scene_state().pixel_lookup_selector);
}

void field_select_object(int32_t object_index, FieldRenderHalf *buffers) {
    const int32_t index = chosen_index(object_index);
    FieldMapObject *object = kesh_native_field_map_header.objects[index];
    FieldMapBounds &bounds = field_map_bounds();
    bounds.width = static_cast<int16_t>(object->width);
    bounds.depth = object->depth;
    bounds.unused_4 = (object->background.flags & FieldMapColor::kBackgroundBit) != 0;
    if (buffers != nullptr) {
        const bool fill = object->background.flags & FieldMapColor::kFillBit;
        for (int half = 0; half < 2; ++half) {
            DRAWENV &env = buffers[half].draw_env;
            // With isbg set, the draw environment clears its area to r0, g0, b0 when it is put in
            // force; an object without a fill colour gets black.
            env.isbg = 1;
            env.r0 = fill ? object->background.r : 0;
            env.g0 = fill ? object->background.g : 0;
            env.b0 = fill ? object->background.b : 0;
        }
    }
    const uint16_t *image = object->image;
    if (image != nullptr) {
        // Palettes go up 256 entries to a row, and a short last row needs its own upload. 600
        // entries give two full rows from y 472 and 88 entries at y 474.
        const int32_t rows = object->image_size / kFieldMapPaletteRow;
        const int32_t rest = object->image_size % kFieldMapPaletteRow;
        if (rows > 0) upload(0, kFieldMapPaletteY, kFieldMapPaletteRow, rows, image);
        if (rest > 0) upload(0, kFieldMapPaletteY + rows, rest, 1, image + rows * kFieldMapPaletteRow);
    }
    field_build_render_records(object, index);
    field_collision_rebuild_spans();
}

void field_size_work_buffer() {
    const FieldScene *scene = field_scene();
    uint64_t sum = 0;
    for (uint32_t o = 0; o < scene->object_count; ++o) {
        const FieldObj &obj = scene->objects[o];
        if (obj.part_count == 0) continue;
        const uint32_t flags = obj.def->flags;
        // The object's tile bytes are multiplied by 1, 2 or 3, then doubled by flag 0x8. Flags 0xC
        // give 6, so 100 instances of kind 2 take 40 * 6 * 100 = 24000 bytes; with the base that
        // is 64960, and the least size of 73728 wins.
        uint32_t c = !(flags & 0x4) ? 1 : (flags & 0x30) != 0 ? 2 : 3;
        if (flags & 0x8) c *= 2;
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            const FieldPart &part = obj.parts[p];
            if (part.instance_count == 0) continue;
            const PrimitiveCost &cost = kPrimitiveCosts[std::min<size_t>(part.kind, std::size(kPrimitiveCosts) - 1)];
            sum += uint64_t{cost.bytes} * c * (cost.per_instance ? part.instance_count : 1);
        }
    }
    const uint64_t size = std::max<uint64_t>(sum + kWorkBufferBase, kLeastWorkBuffer);
    FieldWorkspace &ws = field_workspace();
    auto *top = static_cast<uint8_t *>(ws.top);
    // The work area continues after the graph and must stay below the workspace itself.
    const uint8_t *end = kesh_native_arena_place(kFieldWorkspaceAddress);
    // The first test keeps the subtraction from going negative, which the unsigned cast would turn
    // into a huge room. Both halves must fit, hence twice the size.
    if (top > end || 2 * size > static_cast<uint64_t>(end - top)) {
        kesh_native_field_fail("the scene's primitive buffers don't fit below the field workspace");
    }
    ws.primitive_buffers[0] = top;
    ws.primitive_buffers[1] = top + size;
    ws.top = top + 2 * size;
}

// Lays out memory upwards: graph, text configurations, then the primitive buffers of half 0 and
// half 1. Selecting the object comes first because it moves the workspace's top to the end of the
// new graph; the cursors come last because sizing decides where the buffers lie.
void field_init_ctx(FieldRenderHalf *buffers, int32_t object_index) {
    kesh_graphics_wait(0);
    for (int half = 0; half < 2; ++half) {
        kesh_graphics_clear_list(buffers[half].ordering_table, FieldRenderHalf::kOrderingTableEntries);
    }
    field_select_object(object_index, buffers);
    FieldWorkspace &ws = field_workspace();
    auto *top = static_cast<uint8_t *>(ws.top);
    // The difference is signed, so a top already past the workspace also fails.
    if (kesh_native_arena_place(kFieldWorkspaceAddress) - top < static_cast<ptrdiff_t>(kTextConfigBytes)) {
        kesh_native_field_fail("the scene's text configurations don't fit below the field workspace");
    }
    ws.text_configs = reinterpret_cast<FieldTextConfig *>(top);
    ws.top = top + kTextConfigBytes;
    field_size_work_buffer();
    for (int half = 0; half < 2; ++half) {
        buffers[half].primitive_cursor = static_cast<uint8_t *>(ws.primitive_buffers[half]);
    }
}
