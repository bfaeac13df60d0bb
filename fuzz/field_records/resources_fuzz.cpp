// Any scene record table, anywhere in the scene data, searched for any id: the search reads nothing outside
// the scene data, and a resource it finds lies inside it and begins with that id.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scene/scene_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const int32_t id = data[0] | data[1] << 8;
    const size_t start = (data[2] | data[3] << 8) % kFieldSceneDataBytes;
    const size_t bytes = std::min(size - 4, kFieldSceneDataBytes - start);
    std::memset(g_field_scene_data_buffer, 0, kFieldSceneDataBytes);
    std::memcpy(g_field_scene_data_buffer + start, data + 4, bytes);
    g_field_scene_record_table = g_field_scene_data_buffer + start;

    const auto *found = static_cast<const uint8_t *>(field_find_resource(id));
    if (found == nullptr) {
        return 0;
    }
    const uint8_t *end = g_field_scene_data_buffer + kFieldSceneDataBytes;
    if (found < g_field_scene_data_buffer + start || found + 2 > end) std::abort();
    if ((found[0] | found[1] << 8) != id) std::abort();
    return 0;
}
