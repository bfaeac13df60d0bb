// Any bytes as the field's built-in animation blob, repeated to fill its size (so that a short input reaches
// the entries, definitions and parts too). The blob's four unused header bytes (12..15) name the
// animations started in pool slots 0..3, the bytes after them their owners, target counts and track
// intervals; then 200 frames of the slots' update and render pass run. Every read of the
// animations' entries, parts, curves, segments and definitions stays inside the blob (AddressSanitizer). A
// neighbour's stand-in that stops the field ends that frame; the next frame goes on.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/render_context.h"
#include "src/field/field_failure.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

namespace {

constexpr int kAnimations = 4;
constexpr int kFrames = 200;
constexpr size_t kIdsAt = 12;  // the header's unused word
constexpr size_t kControlsAt = 16;
constexpr size_t kPrimitiveBytes = 64 * 1024;

std::jmp_buf s_frame;
FieldRenderContext s_context;
std::array<uint8_t, kPrimitiveBytes> s_primitives;

[[noreturn]] void end_frame() { std::longjmp(s_frame, 1); }

void frame() {
    if (setjmp(s_frame) != 0) {
        return;
    }
    field_update_actor_animations();
    if (s_context.packet_cursor != s_primitives.data()) {
        ClearOTagR(s_context.ordering_table, kFieldOrderingTableEntries);
        s_context.packet_cursor = s_primitives.data();
    }
    field_prepare_actor_render_commands(&s_context);
    g_field_track_index = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size == 0) {
        return 0;
    }
    for (size_t at = 0; at < kFieldResourceBlobBytes; at += size) {
        std::memcpy(g_field_resource_blob + at, input, std::min(size, kFieldResourceBlobBytes - at));
    }
    ClearOTagR(s_context.ordering_table, kFieldOrderingTableEntries);
    s_context.packet_cursor = s_primitives.data();
    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    kesh_native_field_set_failure_unwind(end_frame);
    field_bind_builtin_animations();
    field_initialize_actor_slots();
    field_reset_effect_pool();
    field_reset_global_color_scale();
    const uint8_t *controls = g_field_resource_blob + kControlsAt;
    for (int k = 0; k < kAnimations; ++k) {
        const uint8_t id = g_field_resource_blob[kIdsAt + k];
        const uint8_t owner = controls[4 * k] % 14;  // 13: past the objects
        if (field_start_builtin_animation(owner, k, id) == 0) {
            continue;
        }
        int32_t targets[12];
        for (int i = 0; i < 12; ++i) {
            targets[i] = controls[4 * k + 1 + i % 3] % 14 + (i == 5 ? 255 - 13 : 0);
        }
        field_start_actor_animation(k, static_cast<int8_t>(controls[4 * k + 2]) % 13, targets);
        g_field_actor_slots[k].track_interval = controls[4 * k + 3] % 5;
    }
    for (int f = 0; f < kFrames; ++f) {
        frame();
    }
    kesh_native_field_set_failure_unwind(nullptr);
    return 0;
}
