#pragma once
// A collision world from a map description: the map written into the map buffer, decoded, and its first map
// object chosen, which builds the scene graph and the collision spans. No disc is read, so a program of the
// field's libraries with their stand-ins (no fakes) can test, time or fuzz moves over it.

#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "src/field/map_decoder.h"
#include "src/field/map_records.h"
#include "tests/support/field_map_file.h"

namespace kesh::test {

// A closed square outline of one run for a node over points [x0, x1] × [z0, z1], its points appended.
inline MapNodeDefRecord collision_block(MapDescription &map, int16_t x0, int16_t z0, int16_t x1, int16_t z1, int32_t slots = 1) {
    MapNodeDefRecord node;
    node.flags = 0x80 | slots << 16;
    const auto first = static_cast<uint16_t>(map.points.size());
    map.points.insert(map.points.end(), {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}});
    node.runs = {{4, first}};
    return node;
}

// Writes the map into the map buffer, decodes it and chooses its first map object; the scene. The map must
// fit the buffer.
inline FieldScene *select_collision_world(const MapDescription &map) {
    const Bytes file = map.file();
    uint8_t *buffer = field_map_buffer();
    std::memset(buffer, 0, kFieldMapBufferBytes);
    std::memcpy(buffer, file.data(), std::min<size_t>(file.size(), kFieldMapBufferBytes));
    kesh_native_field_decode_map(buffer, static_cast<uint32_t>(std::min<size_t>(file.size(), kFieldMapBufferBytes)));
    field_select_object(0, nullptr);
    return field_scene();
}

}  // namespace kesh::test
