// Stand-in for the scene control operations until they are built: the tint colours are the plain scaled
// palette, the primitive code is the kind's, and a started sequence is marked running with its chain, so a
// scene builds; nothing of the sequence's animation is started.
#include "game/src/overlays/field/scene/scene_control.h"

#include "game/src/overlays/field/scene/scene_graph.h"

namespace {
uint8_t s_code = 0;

uint8_t scaled(uint8_t channel, int32_t colour) {
    const int64_t product = int64_t{channel} * colour * 256;
    return product > 0xFEFFFF ? 255 : static_cast<uint8_t>(product >> 16);
}
}  // namespace

void field_build_tint_colors(const uint8_t *colours, uint32_t count, int32_t red, int32_t green, int32_t blue) {
    FieldTintColor *table = field_tint_table();
    for (uint32_t i = 0; i < count && i < kFieldTintColors; ++i) {
        const uint8_t *c = colours + 4 * i;
        table[i] = {scaled(c[0], red), scaled(c[1], green), scaled(c[2], blue), s_code};
    }
}

void field_set_tint_primitive_code(int32_t kind, uint32_t count) {
    const uint8_t code = kind == 0 ? 0x7C : kind == 1 ? 0x64 : kind <= 5 ? 0x2C : 0x3C;
    if (code == s_code) {
        return;
    }
    FieldTintColor *table = field_tint_table();
    for (uint32_t i = 0; i < count && i < kFieldTintColors; ++i) {
        table[i].code = code;
    }
    s_code = code;
}

void field_start_sequence(FieldSeq *seq, int32_t chain) {
    seq->state = 1;
    seq->chain = static_cast<uint8_t>(chain);
    seq->phase_frames = 1;
}
