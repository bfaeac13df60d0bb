// Any bytes as the parts of one animation slot: the first two bytes give the slot's owner and target, the
// rest are whole 72-byte parts (at most 16) in a buffer of exactly their size. Every part is spawned from
// on three tracks, then every live record is retired. Nothing is read outside the slot's parts
// (AddressSanitizer); a neighbour's stand-in that stops the field ends the run.
#include "fuzz/field_effects/slot_input.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "src/field/field_failure.h"

#include <csetjmp>

namespace {

std::jmp_buf s_run;

[[noreturn]] void end_run() { std::longjmp(s_run, 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    constexpr size_t kHeader = 2;
    const fuzz_field_effects::SlotInput in = fuzz_field_effects::slot_from_input(input, size, kHeader);
    if (in.slot == nullptr) {
        return 0;
    }
    kesh_native_field_set_failure_unwind(end_run);
    if (setjmp(s_run) == 0) {
        fuzz_field_effects::spawn_all(in);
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
