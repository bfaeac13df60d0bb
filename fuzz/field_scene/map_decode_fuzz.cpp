// A map file in the map buffer, as its bytes read: any bytes, or (an input starting with 'C') a map with a
// record of every kind cut where the input's next four bytes say, so that the cut falls inside each range
// the map states. The map buffer past the bytes read is poisoned while the decoder runs: it reads nothing
// there. The decoder and the scene build of its first map object either stop the field with a named reason
// or leave a complete graph whose records lie in the map buffer and the arena and whose carve ends below the
// field workspace.
#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>

#include "fuzz/field_scene/stops.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/field/map_decoder.h"
#include "tests/support/field_map_file.h"

namespace {

using kesh::test::Bytes;
using kesh::test::MapDescription;

uint32_t s_read = 0;

// Two objects with parts and tiles, nodes with runs, a marker, a spawn, an animation in each list with
// frames, a sequence, points, an image and a texture.
const Bytes &every_kind() {
    static const Bytes file = [] {
        MapDescription map;
        MapDescription::Object object;
        object.parts.push_back({.def = {.cols = 2, .rows = 1}, .tiles = {{}, {}}});
        map.objects = {object, object};
        map.nodes = {{.runs = {{2, 0}, {1, 3}}}, {.runs = {}}};
        map.markers = {{}};
        map.spawns = {{}};
        for (size_t list = 0; list < 4; ++list) {
            MapDescription::Anim anim;
            anim.def.frame_count = 2;
            anim.def.last_frame = 1;
            anim.def.spans = {{1, 0, 1, 0}};
            anim.grid = {{0, list == 2 ? std::optional<size_t>{} : std::optional<size_t>{0}}};
            anim.frames = {{}, {}};
            map.anims[list].push_back(anim);
        }
        map.seqs = {{}};
        map.points = {{1, 2}, {3, 4}};
        map.image = std::vector<uint16_t>(16, 0x7FFF);
        map.pixel_count = 16;
        return map.file();
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *file = data;
    size_t bytes = size;
    if (size >= 5 && data[0] == 'C') {
        file = every_kind().data();
        bytes = kesh::le::read_u32(data + 1) % (every_kind().size() + 1);
    }
    uint8_t *buffer = field_map_buffer();
    s_read = static_cast<uint32_t>(bytes < kFieldMapBufferBytes ? bytes : kFieldMapBufferBytes);
    std::memcpy(buffer, file, s_read);
    // What an earlier map left in the buffer, which no decoded pointer may reach.
    std::memset(buffer + s_read, 0xA5, kFieldMapBufferBytes - s_read);
    ASAN_POISON_MEMORY_REGION(buffer + s_read, kFieldMapBufferBytes - s_read);
    const bool stopped = fuzz::field_stops([] { kesh_native_field_decode_map(field_map_buffer(), s_read); });
    ASAN_UNPOISON_MEMORY_REGION(buffer + s_read, kFieldMapBufferBytes - s_read);
    if (stopped || fuzz::field_stops([] { field_select_object(0, nullptr); })) return 0;
    const FieldResource &header = kesh_native_field_map_header;
    const uint8_t *top = static_cast<const uint8_t *>(field_workspace().top);
    if (header.objects == nullptr || header.objects[0] == nullptr || header.objects[0]->built != 1 ||
        top < header.texture() || top > kesh_native_arena_place(kFieldWorkspaceAddress)) {
        std::abort();
    }
    return 0;
}
