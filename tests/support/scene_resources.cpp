// The scene's resource record table for fixtures, apart from the script assembler so that a test of the
// field's records can place resources without linking the script machine.
#include "tests/support/event_scripts.h"

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_data.h"

#include <cstring>
#include <stdexcept>

namespace kesh::test {

void place_scene_resources(const std::vector<Bytes> &resources) {
    const Bytes table = scene_resource_table(resources);
    if (table.size() > kFieldSceneDataBytes) {
        throw std::invalid_argument("scene resources: more than the scene data buffer holds");
    }
    uint8_t *place = g_field_scene_data_buffer + kFieldSceneDataBytes - table.size();
    std::memcpy(place, table.data(), table.size());
    g_field_scene_record_table = place;
}

Bytes scene_shop_lists(const std::vector<uint32_t> &entries, uint32_t count) {
    ByteWriter w;
    w.u32le(8);  // list 0 lies at byte 8 of the resource (after the id word and this offset)
    w.u32le(count);
    for (uint32_t e : entries) {
        w.u32le(e);
    }
    return scene_resource(10, w.take());
}

Bytes scene_item_records(int count) { return scene_resource(5, Bytes(sizeof(FieldItemRecord) * static_cast<size_t>(count), 0)); }

}  // namespace kesh::test
