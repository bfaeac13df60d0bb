// Any bytes as the parts of one animation slot, spawned and then advanced frame by frame: the first six
// bytes give the slot's owner and target, its animation (the pickups' kinds among them), its first track's
// frame, the next path group and the map's size; the rest are whole 72-byte parts (at most 16) in a buffer
// of exactly their size. Every part is spawned from on three tracks, then the slot's records are advanced
// for 300 frames, spawning every part again each tenth frame. Nothing is read or written outside the pool,
// the slot's parts or the path tables (AddressSanitizer, UndefinedBehaviorSanitizer); a neighbour's
// stand-in that stops the field ends the run.
#include "fuzz/field_effects/slot_input.h"
#include "game/src/overlays/field/render/effect_motion.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/field/field_failure.h"

#include <csetjmp>

namespace {

std::jmp_buf s_run;

[[noreturn]] void end_run() { std::longjmp(s_run, 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    constexpr size_t kHeader = 6;
    constexpr int kFrames = 300;
    const fuzz_field_effects::SlotInput in = fuzz_field_effects::slot_from_input(input, size, kHeader);
    if (in.slot == nullptr) {
        return 0;
    }
    FieldActorSlot &slot = *in.slot;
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
        fuzz_field_effects::spawn_all(in);
        for (int f = 0; f < kFrames; ++f) {
            g_field_pickup_sound_played = 0;
            field_advance_actor_effects(&slot);
            if (f % 10 == 9) {
                fuzz_field_effects::spawn_all(in);
            }
        }
    }
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_track_index = 0;
    return 0;
}
