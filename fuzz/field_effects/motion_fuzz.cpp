// Any bytes as the parts of one animation slot, spawned and then advanced frame by frame: the first six
// bytes give the slot's owner and target, its animation (the pickups' kinds among them), its first track's
// frame, the next path group and the map's size; the rest are whole 72-byte parts (at most 16) in a buffer
// of exactly their size. Every part is spawned from on three tracks, then the slot's records are advanced
// for 300 frames, spawning every part again each tenth frame. Nothing is read or written outside the pool,
// the slot's parts or the path tables (AddressSanitizer, UndefinedBehaviorSanitizer); a neighbour's
// stand-in that stops the field ends the run.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_motion.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/field/field_failure.h"

#include <csetjmp>
#include <cstring>
#include <memory>

namespace {

std::jmp_buf s_run;

[[noreturn]] void end_run() { std::longjmp(s_run, 1); }

void spawn_all(FieldActorSlot &slot, size_t count) {
    for (int t = 0; t < 3; ++t) {
        g_field_track_index = t;
        for (size_t p = 0; p < count; ++p) {
            g_field_spawn_ground_point = 0;
            field_spawn_actor_effect(&slot, static_cast<int32_t>(p), 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    constexpr size_t kHeader = 6;
    constexpr int kFrames = 300;
    if (size < kHeader + sizeof(FieldObjectPart)) {
        return 0;
    }
    const size_t count = std::min<size_t>((size - kHeader) / sizeof(FieldObjectPart), FieldActorSlot::kParts);
    auto parts = std::make_unique<FieldObjectPart[]>(count);
    std::memcpy(static_cast<void *>(parts.get()), input + kHeader, count * sizeof(FieldObjectPart));

    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    field_reset_effect_pool();
    FieldActorSlot &slot = g_field_actor_slots[5];
    slot.slot_index = 5;
    slot.parts = parts.get();
    slot.part_count = static_cast<uint8_t>(count);
    slot.owner_object_index = input[0];
    for (uint8_t &target : slot.targets) {
        target = input[1];
    }
    slot.status.set_animation_id(input[2]);
    slot.track_frames[0] = input[3];
    // The image's next group may be any value: the paths take it modulo 32.
    g_field_next_path_group = static_cast<int8_t>(input[4]);
    field_map_bounds() = FieldMapBounds{static_cast<int16_t>(input[5] & 0x0F), static_cast<uint16_t>(input[5] >> 4), 0};
    // The party stands where the records start, with hit points, so that pickups and hits find them.
    for (int i = 0; i < 3; ++i) {
        g_field_object_states[i].current_hp.word = 1;
        g_field_object_states[i].key = i;
    }
    kesh_native_field_set_failure_unwind(end_run);
    if (setjmp(s_run) == 0) {
        spawn_all(slot, count);
        for (int f = 0; f < kFrames; ++f) {
            g_field_pickup_sound_played = 0;
            field_advance_actor_effects(&slot);
            if (f % 10 == 9) {
                spawn_all(slot, count);
            }
        }
    }
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_track_index = 0;
    return 0;
}
