#pragma once
// The land effects' disc resources: every effect's textures, animation banks and models, queued on the
// disc queue before the effect starts, into the buffers the effects and the renderers then read.

#include <cstddef>
#include <cstdint>

// One texture file each, in the TIM form.
extern uint8_t g_wmap_effect_texture_buffer_0[33792];
extern uint8_t g_wmap_effect_texture_buffer_1[33792];
extern uint8_t g_wmap_effect_texture_buffer_2[39936];
// Six animation banks of 8,192 bytes back to back, bank k at k x 8,192 bytes.
inline constexpr size_t kWmapAnimationBanks = 6;
inline constexpr size_t kWmapAnimationBankBytes = 8192;
extern uint8_t g_wmap_animation_bank_0[kWmapAnimationBanks * kWmapAnimationBankBytes];
// The effect's base model file at its start and further model files at fixed offsets.
extern uint8_t g_wmap_load_buffer[262144];
// Places inside the load buffer that the effects draw models from; a set sets only those it names.
inline constexpr size_t kWmapEffectModelPointers = 9;
extern uint8_t *g_wmap_effect_model_pack_1, *g_wmap_effect_model_pack_2, *g_wmap_effect_model_pack_3;
extern uint8_t *g_wmap_effect_model_pack_4, *g_wmap_effect_model_pack_5, *g_wmap_effect_model_pack_6;
extern uint8_t *g_wmap_effect_model_pack_7, *g_wmap_effect_model_pack_8, *g_wmap_effect_model_pack_9;
extern uint8_t *g_wmap_effect_empty_model_slot;
// The effect number whose set was asked for last.
extern int32_t g_wmap_last_effect_resource_set;

// The loaders by effect number, from the overlay image.
using WmapEffectLoader = void (*)();
inline constexpr size_t kWmapEffectLoaders = 36;
extern WmapEffectLoader g_wmap_effect_resource_loaders[kWmapEffectLoaders];

// Where one file of a set goes.
enum class WmapEffectRoom : uint8_t {
    Texture,     // texture buffer `place`
    Bank,        // animation bank `place`
    LoadBuffer,  // offset `place` of the load buffer
};

struct WmapEffectRead {
    WmapEffectRoom room;
    uint32_t place;
    uint32_t bytes;  // what the file may hold before it runs into the next one
    int32_t resource;
};

// One effect's resources: an optional palette uploaded at once, the reads in queue order, and the
// load-buffer offsets of model pointers 1, 2, ... and of the empty model slot (-1: left alone); a scene's
// set may also load texture images straight into video memory, after the palette.
struct WmapEffectResourceSet {
    int32_t palette;  // -1: none
    const WmapEffectRead *reads;
    size_t read_count;
    const uint32_t *models;
    size_t model_count;
    int32_t empty_model_slot;
    const int32_t *images = nullptr;  // loaded with wmap_load_tim_file, in order
    size_t image_count = 0;
};

// Queues the resource set of one effect, once: asking again for the set asked for last queues nothing
// (the disc queue is still waited for). A number above 35 makes the map leave and queues set 0.
void wmap_queue_effect_resources(int32_t effect_index);
// One disc resource into the first or second effect texture buffer.
void wmap_queue_effect_texture_0(int32_t resource_index);
void wmap_queue_effect_texture_1(int32_t resource_index);
// Checks every file of the set against its room, failing the visit with "resource read" when one does
// not fit, then uploads the palette and the images, queues the reads and sets the model pointers.
void wmap_queue_effect_resource_set(const WmapEffectResourceSet &set);
