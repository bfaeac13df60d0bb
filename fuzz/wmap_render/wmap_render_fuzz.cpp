// Any bytes as a model file and a sprite animation bank: the first byte splits the rest between them and
// picks the model and the drawing settings. The model file sits at the end of the map's load buffer and
// the bank at the end of its resident animation buffer, so the sanitizer's guard lies right behind each.
// Every model of the directory's first eight is drawn and the sprite stepped and drawn for a few hundred
// calls; nothing reads past the data and the frame's budget holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

extern uint8_t g_wmap_load_buffer[262144];
extern uint8_t g_wmap_resident_land_animation_data[8192];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t choice = input[0];
    ++input, --size;
    const size_t model_bytes = std::min(size * (choice & 0x0F) / 15, sizeof g_wmap_load_buffer);
    const size_t bank_bytes = std::min(size - model_bytes, sizeof g_wmap_resident_land_animation_data);
    uint8_t *model = g_wmap_load_buffer + sizeof g_wmap_load_buffer - model_bytes;
    std::memcpy(model, input, model_bytes);
    uint8_t *bank =
        g_wmap_resident_land_animation_data + sizeof g_wmap_resident_land_animation_data - bank_bytes;
    std::memcpy(bank, input + model_bytes, bank_bytes);

    g_wmap_current_frame = &g_wmap_frames[0];
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    SetGeomOffset(160, 120);
    SetGeomScreen(256);
    MATRIX m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    m.t[2] = 1024;
    SetRotMatrix(&m);
    SetTransMatrix(&m);

    const int32_t blend = choice & 0x10 ? 0x1001 : -1;
    const int32_t scale = choice & 0x20 ? 0x10080 : -1;
    const int32_t divisor = choice & 0x40 ? 0 : -1;
    for (int32_t index = 0; index < 8; ++index) {
        wmap_draw_model(model, index, 170, 0, 0, blend, scale, 0, 0, divisor);
    }

    WmapSpriteActor actor{};
    actor.shade = actor.target_shade = 128;
    actor.scale_index = static_cast<int8_t>(choice);
    actor.sequence = choice & 31;
    actor.previous_sequence = -1;
    WmapAnimationSlot slot{0, bank};
    for (int call = 0; call < 300; ++call) {
        wmap_step_actor_animation(&actor, &slot);
        wmap_draw_actor_sprite(&actor, 100 | 100 << 16, choice % 48, 10, choice & 0x80 ? 1024 : choice % 3);
    }
    if (g_wmap_packet_bytes > kWmapPacketBudget) {
        std::abort();
    }
    return 0;
}
