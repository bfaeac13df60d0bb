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
    static constexpr uint32_t kRunningBit = 0x80000000;  // of `status`: set while the fetch loop runs

    uint32_t status;  // owner_id, local_base, running
    int32_t depth;    // the active frame, 0..7
    FieldScriptFrame frames[8];
};

static_assert(offsetof(FieldScriptState, depth) == 4 && offsetof(FieldScriptState, frames) == 8);
static_assert(sizeof(FieldScriptFrame) == 16 && sizeof(FieldScriptState) == 136);
