// Any bytes as a streamed animation package in the disc buffer, unpacked for the owner and the slot the
// first two bytes choose, into a fresh actor heap. Every image uploaded lies inside the package or the
// owner's CLUT buffer; afterwards the heap's walk still ends at its end marker, and every block the slot
// points at lies inside the heap (a sound in the sound tables).
#include "fuzz/field_actors/uploads_inside.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kControls = 2;  // owner, slot

bool in_heap(const void *p) {
    const auto *at = static_cast<const uint8_t *>(p);
    return p == nullptr || (at >= g_field_actor_heap && at < g_field_actor_heap + kFieldActorHeapBytes);
}

void check_heap() {
    const uint8_t *at = g_field_actor_heap;
    for (;;) {
        const FieldBlockHeader h{kesh::le::read_u32(at)};
        if (h.end()) {
            break;
        }
        at += 4 + h.size();
        if (at >= g_field_actor_heap + kFieldActorHeapBytes) {
            std::abort();
        }
    }
    if (at != g_field_actor_heap + kFieldActorHeapBytes - 4) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kControls) {
        return 0;
    }
    g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
    g_field_actor_heap = kesh_native_arena_place(kFieldActorHeapAddress);
    field_reset_actor_resources();
    const size_t length = std::min(size - kControls, kFieldCdBufferRoom);
    std::memcpy(g_field_cd_buffer, input + kControls, length);
    fuzz::watch_uploads({{g_field_cd_buffer, length},
                         {g_field_actor_clut_buffers[0], sizeof g_field_actor_clut_buffers},
                         {g_field_shared_clut_buffer, sizeof g_field_shared_clut_buffer}});

    const int32_t slot = input[1] % kFieldActorSlots;
    field_unpack_streamed_package({g_field_cd_buffer, length}, input[0] % 4, slot);

    check_heap();
    const FieldActorSlot &s = g_field_actor_slots[slot];
    const void *blocks[] = {s.parts, s.curves, s.curve_segments, s.animation, s.track_data, s.meshes, s.part_masks};
    if (!std::all_of(std::begin(blocks), std::end(blocks), in_heap) || s.part_count > FieldActorSlot::kParts) {
        std::abort();
    }
    // A sound of 4,096 bytes or more plays the field's default bank instead, which lies in the sound tables.
    for (const void *sound : s.sound_data) {
        const auto *at = static_cast<const uint8_t *>(sound);
        if (!in_heap(sound) && (at < g_field_sound_tables || at >= g_field_sound_tables + kFieldSoundTablesBytes)) {
            std::abort();
        }
    }
    return 0;
}
