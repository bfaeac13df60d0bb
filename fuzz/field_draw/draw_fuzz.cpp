// Any bytes as a map file: a map that decodes and builds is drawn for three frames (drifting layers moving)
// at a camera taken from the input, into a packet room of its own size; the drawing must keep inside it.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/field_scene/stops.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "psrt/gpu.h"
#include "src/field/map_decoder.h"

namespace {
uint32_t s_read = 0;  // the input's bytes as the map file's bytes read
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t *buffer = field_map_buffer();
    std::memset(buffer, 0, kFieldMapBufferBytes);
    s_read = static_cast<uint32_t>(size < kFieldMapBufferBytes ? size : kFieldMapBufferBytes);
    std::memcpy(buffer, data, s_read);
    const bool stopped = fuzz::field_stops([] {
        kesh_native_field_decode_map(field_map_buffer(), s_read);
        FieldMapObject **objects = kesh_native_field_map_header.objects;
        if (objects != nullptr && objects[0] != nullptr) field_build_render_records(objects[0], 0);
    });
    if (stopped) return 0;
    const FieldResource &header = kesh_native_field_map_header;
    // Only a graph the build completed is drawn; a texture offset that leaves the graph unaligned is the
    // build's to refuse, not the drawing's.
    if (header.objects == nullptr || header.objects[0] == nullptr || header.objects[0]->built != 1 ||
        reinterpret_cast<uintptr_t>(header.scene) % alignof(FieldScene) != 0 || field_scene()->header != header.objects[0]) {
        return 0;
    }
    int32_t camera[3] = {};
    if (size >= 48) std::memcpy(camera, data + size - 12, sizeof camera);
    SceneState &state = field_scene_state();
    state.camera_x = camera[0];
    state.camera_y = camera[1];
    state.camera_z = camera[2];
    static std::vector<OT_TYPE> table(kFieldOrderingTableEntries);
    std::vector<uint8_t> room(15360);  // exactly the room given: a write past it is out of bounds
    for (int frame = 0; frame < 3; ++frame) {
        ClearOTagR(table.data(), kFieldOrderingTableEntries);
        uint8_t *end = field_draw_scene_objects(room.data(), room.data() + room.size(), &table[kFieldSceneFirstEntry], 0);
        if (end < room.data() || end > room.data() + room.size()) std::abort();
    }
    return 0;
}
