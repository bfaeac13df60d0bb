#pragma once
// The script machine's instruction set as data: one row per opcode and per sub-command of the misc command,
// with its mnemonic, its byte form, its operands and its handler, generated from the instruction set's data
// files in src/data, which the scene files' event-script reader is generated from too. The machine decodes
// operands from the row, and the test-support assembler builds byte code from the same rows, so none of the
// three can disagree.

#include <cstddef>
#include <cstdint>
#include <span>

enum class FieldScriptFamily : uint8_t {
    simple,    // 0x00-0x3F
    pair,      // 0x40-0x5F, two decoded operands
    extended,  // 0x80-0x8F, four decoded operands
    misc,      // the sub-commands of pair opcode 0x44, one operand
};

enum class FieldScriptForm : uint8_t {
    fixed,       // operands at fixed places after the opcode
    descriptor,  // a descriptor byte after the opcode gives the 2-bit kinds of the kinded operands
    decoded,     // pair and extended: descriptor nibbles, operands decoded by the machine, pc moved past them
    own,         // the handler reads its own bytes and moves pc (branches, calls, record fields)
};

enum class FieldScriptOperandType : uint8_t {
    byte,    // B: an unsigned byte
    u16,     // H: an unsigned 16-bit value
    s16,     // h: a signed 16-bit value
    u32,     // a 32-bit value
    kinded,  // an operand whose 2-bit kind the descriptor holds at `kind_shift`
    skip2,   // two bytes read and ignored
    value,   // a decoded operand of the pair, extended and misc families
};

// What an operand's value 255 means: itself, the running script's owner, or none (-1).
enum class FieldScriptResolve : uint8_t { plain, owner, none };

struct FieldScriptOperandSpec {
    FieldScriptOperandType type;
    uint8_t kind_shift;
    FieldScriptResolve resolve;
};

// What the machine does once a handler has run: go on past the instruction, yield (pc left on the opcode, the
// run ends: the instruction runs again on the next run), end the run past the instruction, or nothing (the
// handler moved pc itself or reset the state).
enum class FieldScriptStep : uint8_t { next, yield, end_run, moved };

inline constexpr int kFieldScriptMaxOperands = 7;

struct FieldScriptArgs {
    int32_t v[kFieldScriptMaxOperands];
    uint8_t descriptor;  // the descriptor byte of the descriptor form
    int32_t length;      // bytes from the opcode to past the last operand
};

using FieldScriptHandler = FieldScriptStep (*)(const FieldScriptArgs &args);

struct FieldScriptRow {
    FieldScriptFamily family;
    uint8_t code;  // the opcode, or the misc sub-command
    const char *mnemonic;
    FieldScriptForm form;
    uint8_t operand_count;
    FieldScriptOperandSpec operands[kFieldScriptMaxOperands];
    // A handler-less row: the step after its diagnostic (0x8001, 1, owner, opcode), 1 byte long.
    FieldScriptStep missing_step;
    FieldScriptHandler handler;  // null: the row has no function
};

// Every row of the instruction set, simple, pair, extended and misc, each family in code order.
std::span<const FieldScriptRow> field_script_rows();
// The row of `code` in `family`, or null when the family has none (pair 0x60-0x7F, misc above 0x4E).
const FieldScriptRow *field_script_row(FieldScriptFamily family, uint32_t code);
// Bytes an operand of the row's descriptor form takes, given the descriptor.
size_t field_script_operand_size(const FieldScriptOperandSpec &spec, uint8_t descriptor);
