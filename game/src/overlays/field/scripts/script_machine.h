#pragma once
// One interpreter state of the field's script machine and its call frames.

#include <cstddef>
#include <cstdint>

struct FieldScriptFrame {
    const uint8_t *pc;  // the next opcode byte; null when the frame holds no script
    uint32_t flags;
    uint32_t wait;
};

struct FieldScriptState {
    uint8_t head[8];  // status, depth
    FieldScriptFrame frames[8];
};

static_assert(sizeof(FieldScriptFrame) == 16 && sizeof(FieldScriptState) == 136);
