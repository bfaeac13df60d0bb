// The land effects' disc resources. Files go to fixed places inside shared buffers (model packs a few
// pages apart, records behind them), while the disc layer only knows each buffer as a whole: every file is
// held to the room up to the next one before anything of the set is queued.
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"

#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/overlay_hooks.h"

#include <algorithm>
#include <iterator>

namespace {

struct Buffer {
    uint8_t *start;
    size_t bytes;
};

const Buffer kTextureBuffers[] = {
    {g_wmap_effect_texture_buffer_0, sizeof g_wmap_effect_texture_buffer_0},
    {g_wmap_effect_texture_buffer_1, sizeof g_wmap_effect_texture_buffer_1},
    {g_wmap_effect_texture_buffer_2, sizeof g_wmap_effect_texture_buffer_2},
};

uint8_t **const kModelPointers[kWmapEffectModelPointers] = {
    &g_wmap_effect_model_pack_1, &g_wmap_effect_model_pack_2, &g_wmap_effect_model_pack_3,
    &g_wmap_effect_model_pack_4, &g_wmap_effect_model_pack_5, &g_wmap_effect_model_pack_6,
    &g_wmap_effect_model_pack_7, &g_wmap_effect_model_pack_8, &g_wmap_effect_model_pack_9,
};

// The buffer a read goes to, from its place to the end of the buffer holding it; empty when the place
// lies outside every buffer.
Buffer destination_of(const WmapEffectRead &read) {
    switch (read.room) {
    case WmapEffectRoom::Texture:
        return read.place < std::size(kTextureBuffers) ? kTextureBuffers[read.place] : Buffer{};
    case WmapEffectRoom::Bank:
        return read.place < kWmapAnimationBanks
                   ? Buffer{g_wmap_animation_bank_0 + read.place * kWmapAnimationBankBytes, kWmapAnimationBankBytes}
                   : Buffer{};
    case WmapEffectRoom::LoadBuffer:
        return read.place < sizeof g_wmap_load_buffer
                   ? Buffer{g_wmap_load_buffer + read.place, sizeof g_wmap_load_buffer - read.place}
                   : Buffer{};
    }
    return {};
}

size_t room_of(const WmapEffectRead &read) { return std::min<size_t>(read.bytes, destination_of(read).bytes); }

// A file the disc does not have is left to the disc layer, which reports it when the queue runs.
bool fits(const WmapEffectRead &read) {
    const int32_t size = cdrom_get_resource_size(read.resource);
    if (size < 0 || static_cast<size_t>(size) <= room_of(read)) {
        return true;
    }
    kesh_native_diag("WMAP effect file %d holds %d bytes, more than the %zu bytes of its room.\n", read.resource,
                     size, room_of(read));
    return false;
}

void queue(const WmapEffectRead &read) {
    cdrom_queue_read_room(read.resource, destination_of(read).start, room_of(read));
}

void queue_texture(uint32_t buffer, int32_t resource_index) {
    const WmapEffectRead read = {WmapEffectRoom::Texture, buffer, static_cast<uint32_t>(kTextureBuffers[buffer].bytes),
                                 resource_index};
    if (!fits(read)) {
        fail_checkpoint("resource read");
    }
    queue(read);
}

}  // namespace

void wmap_queue_effect_resource_set(const WmapEffectResourceSet &set) {
    for (size_t i = 0; i < set.read_count; ++i) {
        if (!fits(set.reads[i])) {
            fail_checkpoint("resource read");
        }
    }
    if (set.palette >= 0) {
        wmap_load_tim_file(set.palette);
    }
    for (size_t i = 0; i < set.image_count; ++i) {
        wmap_load_tim_file(set.images[i]);
    }
    for (size_t i = 0; i < set.read_count; ++i) {
        queue(set.reads[i]);
    }
    for (size_t i = 0; i < set.model_count && i < kWmapEffectModelPointers; ++i) {
        if (set.models[i] < sizeof g_wmap_load_buffer) {
            *kModelPointers[i] = g_wmap_load_buffer + set.models[i];
        }
    }
    if (set.empty_model_slot >= 0 && static_cast<size_t>(set.empty_model_slot) < sizeof g_wmap_load_buffer) {
        g_wmap_effect_empty_model_slot = g_wmap_load_buffer + set.empty_model_slot;
    }
}

void wmap_queue_effect_resources(int32_t effect_index) {
    cdrom_wait_queue_empty();
    if (effect_index == g_wmap_last_effect_resource_set) {
        return;
    }
    g_wmap_last_effect_resource_set = effect_index;
    // Compared unsigned, so a negative number leaves the map too; the number stored stays the one asked for.
    uint32_t entry = static_cast<uint32_t>(effect_index);
    if (entry >= kWmapEffectLoaders) {
        g_wmap_exit_frame = 1;
        entry = 0;
    }
    const WmapEffectLoader loader = g_wmap_effect_resource_loaders[entry];
    if (loader == nullptr) {
        kesh_native_diag("WMAP effect %d has no resource loader: nothing is queued.\n", effect_index);
        return;
    }
    loader();
}

void wmap_queue_effect_texture_0(int32_t resource_index) { queue_texture(0, resource_index); }
void wmap_queue_effect_texture_1(int32_t resource_index) { queue_texture(1, resource_index); }
