// Any bytes as a map file in the map buffer: the decoder and the scene build of its first map object
// either stop the field with a named reason or leave a complete graph whose records lie in the map buffer
// and the arena and whose carve ends below the field workspace.
#include <cstdlib>
#include <cstring>

#include "fuzz/field_scene/stops.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "src/field/map_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t *buffer = field_map_buffer();
    std::memset(buffer, 0, kFieldMapBufferBytes);
    std::memcpy(buffer, data, size < kFieldMapBufferBytes ? size : kFieldMapBufferBytes);
    const bool stopped = fuzz::field_stops([] {
        kesh_native_field_decode_map(field_map_buffer());
        field_select_object(0, nullptr);
    });
    if (stopped) return 0;
    const FieldResource &header = kesh_native_field_map_header;
    const uint8_t *top = static_cast<const uint8_t *>(field_workspace().top);
    if (header.objects == nullptr || header.objects[0] == nullptr || header.objects[0]->built != 1 ||
        top < header.texture() || top > kesh_native_arena_place(kFieldWorkspaceAddress)) {
        std::abort();
    }
    return 0;
}
