#pragma once
// The sequence opcode handlers and the dispatch tables the interpreter uses: the resident image's when its
// function map binds every entry to a handler, else the build's own assignment (tesk_opcode_assignment.inc),
// each with its own lengths.

#include <cstdint>
#include <span>

#include "game/src/main/audio/tesk_state.h"

using TeskOpcodeHandler = void (*)(TeskChannelState *channel, uint32_t channel_bit);

#define TESK_OPCODE(number, name, length) void tesk_seq_op_##name(TeskChannelState *channel, uint32_t channel_bit);
#define TESK_OPCODE_EXT TESK_OPCODE
#include "game/src/main/audio/tesk_opcode_assignment.inc"
#undef TESK_OPCODE
#undef TESK_OPCODE_EXT

struct TeskOpcodeTables {
    TeskOpcodeHandler main[96];  // 0xA0 to 0xFF
    TeskOpcodeHandler ext[32];
    const uint8_t *length;       // 96 lengths, from the opcode byte
    const uint8_t *ext_length;   // 32 lengths, from the code byte
    // The operand bytes each entry's handler reads, which the interpreter makes sure are there first.
    uint8_t operands[96];
    uint8_t ext_operands[32];
};

// The image's tables when every entry is a handler, else the assignment's.
const TeskOpcodeTables &tesk_opcode_tables();

struct TeskOpcodeAssignment {
    uint8_t number;
    bool extended;
    uint8_t length;
    uint8_t operands;  // what the handler reads after the opcode (and code) byte
    TeskOpcodeHandler handler;
    const char *name;
};
std::span<const TeskOpcodeAssignment> tesk_opcode_assignment();
// The operand bytes a handler reads; 0 for a function that is no handler of the assignment.
uint8_t tesk_opcode_operands(TeskOpcodeHandler handler);
