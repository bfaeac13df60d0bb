// Any bytes as a resource entry's data, stepped as a map actor's sprite: a restart forward and one from the
// last frame, 100 ticks and the next animation's length. Nothing is read outside the entry's bytes (the
// buffer is exactly their size), and a frame, when there is one, lies inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"

namespace {

constexpr size_t kControls = 3;  // animation, plays, whether the actor plays once
constexpr int kTicks = 100;

void check_inside(uintptr_t frame, const std::vector<uint8_t> &data) {
    const auto at = reinterpret_cast<const uint8_t *>(frame & ~FieldActor::kFrame16Bit);
    if (frame != 0 && (at < data.data() || at >= data.data() + data.size())) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kControls) {
        return 0;
    }
    const std::vector<uint8_t> data(input + kControls, input + size);
    FieldResourceEntry &entry = g_field_resource_entries[0];
    entry.start = const_cast<uint8_t *>(data.data());
    entry.end = entry.start + data.size();

    FieldActor actor{};
    actor.animation = input[0];
    actor.animation_state = input[1] & 0x7;
    actor.animation_active = 1;
    check_inside(field_begin_actor_animation_forward(&actor, field_actor_sprite_data(actor)), data);
    field_restart_actor_animation_reverse(&actor);
    check_inside(actor.frame_data, data);
    field_restart_actor_animation(&actor);
    actor.control.set_play_once(input[2] & 1);
    for (int t = 0; t < kTicks; ++t) {
        actor.frame_data = field_advance_actor_animation_frame(&actor);
        check_inside(actor.frame_data, data);
    }
    field_get_next_animation_frame_count(&actor);
    entry = {};
    return 0;
}
