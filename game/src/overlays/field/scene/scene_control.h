#pragma once
// The running scene's control operations the scene build uses: the tint colour table the tile records take
// their colours from, and the start of a map sequence.

#include <cstdint>

#include "src/core/arena.h"

struct FieldSeq;

// One entry a colour index: red, green, blue, then the GPU primitive code.
struct FieldTintColor {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t code;
};
static_assert(sizeof(FieldTintColor) == 4);

inline constexpr uint32_t kFieldTintTableAddress = 0x1F800000;  // the scratchpad
inline constexpr uint32_t kFieldTintColors = 256;               // one a colour index byte

inline FieldTintColor *field_tint_table() {
    return reinterpret_cast<FieldTintColor *>(kesh_native_arena_place(kFieldTintTableAddress));
}

// Fills the first `count` entries from `colours` (4 bytes each: red, green, blue, spare), each channel
// scaled by the object's colour and scale (256 = 1 each).
void field_build_tint_colors(const uint8_t *colours, uint32_t count, int32_t red, int32_t green, int32_t blue);
// Writes the primitive code of a part kind into the first `count` entries when it changed.
void field_set_tint_primitive_code(int32_t kind, uint32_t count);
// Starts sequence `seq` of the scene with chain index `chain`.
void field_start_sequence(FieldSeq *seq, int32_t chain);
