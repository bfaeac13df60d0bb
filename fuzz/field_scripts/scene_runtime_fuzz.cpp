// Random layout records, a random trigger table and random byte code run as a scene for ten frames: the
// layout's installs, the runtime's frames and every record's frame end, and stay inside the runtime's
// records and the scene's buffers (only diagnostics come of bad data).
#include "fuzz/field_scripts/script_fuzz_reset.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/actor_actions.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/text_windows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The head: the variable widths, then the layout's and the table's counts, the leader's map x and z and
// the transition word.
constexpr size_t kHead = 16;
constexpr size_t kMaxLayout = 20;
constexpr size_t kMaxRegions = 40;
constexpr int kFrames = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kHead) {
        return 0;
    }
    reset_script_fuzz_state(data);
    size_t at = kHead;
    const size_t layout_count = std::min<size_t>(data[8] % (kMaxLayout + 1), (size - at) / sizeof(FieldLayoutRecord));
    std::vector<FieldLayoutRecord> layout(layout_count);
    if (layout_count != 0) {
        std::memcpy(layout.data(), data + at, layout_count * sizeof(FieldLayoutRecord));
    }
    at += layout_count * sizeof(FieldLayoutRecord);
    const size_t regions = std::min<size_t>(data[9] % (kMaxRegions + 1), (size - at) / sizeof(FieldTriggerRegion));
    std::vector<uint8_t> table(offsetof(FieldTriggerTable, regions) + regions * sizeof(FieldTriggerRegion));
    const auto count = static_cast<uint16_t>(regions);
    std::memcpy(table.data() + 2, &count, 2);
    std::memcpy(table.data() + 4, data + at, regions * sizeof(FieldTriggerRegion));
    at += regions * sizeof(FieldTriggerRegion);
    const size_t code = std::min(size - at, sizeof g_field_scene_data_buffer);
    std::memcpy(g_field_scene_data_buffer, data + at, code);
    g_field_event_scripts = g_field_scene_data_buffer;
    g_field_script = nullptr;
    // The text windows as the field's start leaves them: a talk opens one.
    static std::vector<uint8_t> primitives(1 << 20);
    static FieldTextConfig queued[kFieldTextWindows];
    std::memset(&field_workspace(), 0, sizeof(FieldWorkspace));
    field_workspace().text_configs = queued;
    field_workspace().primitive_buffers[0] = primitives.data();
    field_workspace().primitive_buffers[1] = primitives.data() + primitives.size() / 2;
    field_workspace().top = primitives.data() + primitives.size();
    field_text_reset_windows();

    for (size_t i = 0; i < layout.size(); ++i) {
        field_install_actor_action(&layout[i], static_cast<int32_t>(i));
    }
    FieldRuntimeContext &rt = g_field_runtime_context;
    rt.trigger_table = reinterpret_cast<FieldTriggerTable *>(table.data());
    g_field_object_states[0].key = 0;
    g_field_actors[0].object_index = 0;
    g_field_actors[0].x = data[10] << 8;
    g_field_actors[0].z = data[11] << 8;
    uint32_t transition = 0;
    std::memcpy(&transition, data + 12, 4);
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kFrames / 2) {
            rt.transition.word = transition;
        }
        field_runtime_update();
        const uint32_t records = std::min<uint32_t>(rt.actor_count(), FieldRuntimeContext::kActorRecords);
        for (uint32_t i = 0; i < records; ++i) {
            field_update_actor_record(rt.actors[i].id);
        }
    }
    return 0;
}
