// Any bytes as a sprite animation bank: the first two bytes choose the animation, the rest is the bank,
// placed at the end of the map's resident animation buffer so that the sanitizer's guard lies right behind
// it. Each animation is stepped for a few hundred calls; the stepper reads nothing past the bank, and the
// frame it hands out lies inside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"

extern uint8_t g_wmap_resident_land_animation_data[8192];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto sequence = static_cast<int16_t>(input[0] | input[1] << 8);
    const size_t bank_bytes = std::min(size - 2, sizeof g_wmap_resident_land_animation_data);
    uint8_t *end = g_wmap_resident_land_animation_data + sizeof g_wmap_resident_land_animation_data;
    uint8_t *bank = end - bank_bytes;
    std::memcpy(bank, input + 2, bank_bytes);
    WmapSpriteActor actor{};
    actor.previous_sequence = static_cast<int16_t>(~sequence);
    WmapAnimationSlot slot{0, bank};
    for (int16_t s : {sequence, static_cast<int16_t>(sequence & 31)}) {
        actor.sequence = s;
        for (int call = 0; call < 300; ++call) {
            if (wmap_step_actor_animation(&actor, &slot) >= 0 && (actor.frame_data < bank || actor.frame_data >= end)) {
                std::abort();
            }
        }
    }
    return 0;
}
