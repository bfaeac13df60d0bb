// Random byte code, variable widths, record states and scene resources 5, 6, 10 and 19 run for ten frames:
// every run ends, and whatever the code does stays inside the scene's buffers (only diagnostics come of bad
// code). An operation that stops the field; here that stop comes back to the run's frame.
#include "fuzz/field_scripts/script_fuzz_reset.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/text_windows.h"

#include "src/field/field_failure.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <csetjmp>
#include <iterator>

namespace {

constexpr size_t kHead = 16;  // widths, then per record: local base, event argument, enabled events
constexpr int kRecords = 2;
constexpr int kFrames = 10;
constexpr uint16_t kResources[] = {5, 6, 10, 19};
constexpr size_t kResourceBytes = 256;

std::jmp_buf s_stopped;

// The scene's record table at the end of the scene data: the four resources, each its id and random bytes.
void place_resources(const uint8_t *data, size_t size) {
    constexpr size_t kTable = 4 * std::size(kResources);
    constexpr size_t kBytes = kTable + std::size(kResources) * kResourceBytes;
    uint8_t *table = g_field_scene_data_buffer + sizeof g_field_scene_data_buffer - kBytes;
    std::memset(table, 0, kBytes);
    for (size_t i = 0; i < std::size(kResources); ++i) {
        const size_t at = kTable + i * kResourceBytes;
        const uint32_t offset = static_cast<uint32_t>(at);
        std::memcpy(table + 4 * i, &offset, 4);
        std::memcpy(table + at + 4, data, std::min(size, kResourceBytes - 4));
        table[at] = static_cast<uint8_t>(kResources[i]);
    }
    g_field_scene_record_table = table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kHead) {
        return 0;
    }
    reset_script_fuzz_state(data);
    const size_t code = std::min(size - kHead, sizeof g_field_scene_data_buffer);
    std::memcpy(g_field_scene_data_buffer, data + kHead, code);
    g_field_event_scripts = g_field_scene_data_buffer;
    g_field_script = nullptr;

    for (int i = 0; i < kRecords; ++i) {
        FieldActorRecord &r = g_field_runtime_context.actors[3 + i];
        r.id = static_cast<uint8_t>(3 + i);
        r.event = FieldActorRecord::kNoEvent;
        r.enabled_events = static_cast<uint16_t>(data[8 + 4 * i] | data[9 + 4 * i] << 8);
        std::fill(std::begin(r.scripts), std::end(r.scripts), static_cast<uint16_t>(i));
        r.set_active(true);
        r.script.set_owner_id(r.id);
        r.script.set_local_base(data[10 + 4 * i] & 0x7F);
        r.event_argument = data[11 + 4 * i];
        r.script.frames[0].pc = g_field_scene_data_buffer + (i == 0 ? 0 : code / 2);
    }
    place_resources(data + kHead, size - kHead);
    // The text windows the talk opcodes open, as the field's set-up leaves them: closed, with their requests.
    static FieldTextConfig s_text_requests[kFieldTextWindows];
    std::memset(static_cast<void *>(&field_workspace()), 0, sizeof(FieldWorkspace));
    field_workspace().text_configs = s_text_requests;
    kesh_native_field_set_failure_unwind([] { std::longjmp(s_stopped, 1); });
    if (setjmp(s_stopped) != 0) {
        return 0;
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kRecords; ++i) {
            FieldActorRecord &r = g_field_runtime_context.actors[3 + i];
            field_script_run(&r.script);
            field_run_actor_event(r.id, frame, r.event_argument);
        }
    }
    return 0;
}
