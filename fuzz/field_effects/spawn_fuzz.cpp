// Any bytes as the parts of one animation slot: the first two bytes give the slot's owner and target, the
// rest are whole 72-byte parts (at most 16) in a buffer of exactly their size. Every part is spawned from
// on three tracks, then every live record is retired. Nothing is read outside the slot's parts
// (AddressSanitizer); a neighbour's stand-in that stops the field ends the run.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "src/field/field_failure.h"

#include <csetjmp>
#include <cstring>
#include <memory>

namespace {

std::jmp_buf s_run;

[[noreturn]] void end_run() { std::longjmp(s_run, 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    constexpr size_t kHeader = 2;
    if (size < kHeader + sizeof(FieldObjectPart)) {
        return 0;
    }
    const size_t count = std::min<size_t>((size - kHeader) / sizeof(FieldObjectPart), FieldActorSlot::kParts);
    auto parts = std::make_unique<FieldObjectPart[]>(count);
    std::memcpy(static_cast<void *>(parts.get()), input + kHeader, count * sizeof(FieldObjectPart));

    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    field_reset_effect_pool();
    FieldActorSlot &slot = g_field_actor_slots[5];
    slot.slot_index = 5;
    slot.parts = parts.get();
    slot.part_count = static_cast<uint8_t>(count);
    slot.owner_object_index = input[0];
    for (uint8_t &target : slot.targets) {
        target = input[1];
    }
    kesh_native_field_set_failure_unwind(end_run);
    if (setjmp(s_run) == 0) {
        for (int t = 0; t < 3; ++t) {
            g_field_track_index = t;
            for (size_t p = 0; p < count; ++p) {
                g_field_spawn_ground_point = 0;
                field_spawn_actor_effect(&slot, static_cast<int32_t>(p), 0);
            }
        }
        for (int i = 0; i < 256; ++i) {
            FieldMotionRecord &record = g_field_effect_records[i];
            if (record.state != kFieldEffectFree) {
                record.height_or_retired_state = static_cast<int8_t>(record.state);
                record.state = kFieldEffectFree;
                field_retire_effect(&record);
            }
        }
    }
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_track_index = 0;
    return 0;
}
