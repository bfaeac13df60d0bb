#pragma once
// The event scripts of a scene file (its section 1) as the mods read them: the directory of script entry
// points, and every instruction reachable from it decoded into named operands, control-flow successors and
// switch cases, with the variables the code names, diagnostics for what did not decode and the byte ranges
// no instruction covers. Nothing is run and the scene bytes are never changed; the record points to none
// of them, so it outlives them.

#include "src/data/scene_file.h"

#include <cstdint>

enum KeshEntryKind : uint8_t {
    KESH_ENTRY_CODE = 0,
    KESH_ENTRY_EMPTY = 1,     // the entry equals the section size
    KESH_ENTRY_NOT_CODE = 2,  // inside the directory or past the section
};

enum KeshOperandEncoding : uint8_t {
    KESH_OPERAND_REFERENCE = 0,  // names a variable (2 bytes)
    KESH_OPERAND_VARIABLE = 1,   // the value is taken from a variable (2 bytes)
    KESH_OPERAND_U8 = 2,
    KESH_OPERAND_U16 = 3,
    KESH_OPERAND_S16 = 4,
    KESH_OPERAND_S32 = 5,
    KESH_OPERAND_U32 = 6,
    KESH_OPERAND_U16_ALT = 7,
    KESH_OPERAND_U16_HIGH = 8,   // value = u16 + 0x10000
    KESH_OPERAND_UNCHANGED_6 = 9,   // no bytes, no value
    KESH_OPERAND_UNCHANGED_7 = 10,  // no bytes, no value
    KESH_OPERAND_ZERO = 11,      // no bytes, value 0
    KESH_OPERAND_ONE = 12,       // no bytes, value 1
    KESH_OPERAND_OWNER_CONSTANT = 13,  // no bytes, value 255
    KESH_OPERAND_ENCODING_COUNT = 14,
};

// Operand flags, a bit mask.
enum KeshOperandFlag : uint8_t {
    KESH_OPERAND_HAS_VALUE = 1,       // value holds a constant
    KESH_OPERAND_HAS_REFERENCE = 2,   // reference holds a variable number
    KESH_OPERAND_MEANS_OWNER = 4,     // a constant 255 standing for the script's owner
    KESH_OPERAND_OWNER_WHEN_255 = 8,  // a variable whose value 255 stands for the owner at run time
    KESH_OPERAND_KEEP_TOP_BIT = 16,   // a destination written with the u16_high encoding
};

enum KeshSuccessorKind : uint8_t {
    KESH_SUCCESSOR_FALLTHROUGH = 0,
    KESH_SUCCESSOR_RETURN = 1,
    KESH_SUCCESSOR_JUMP = 2,
    KESH_SUCCESSOR_CALL = 3,
    KESH_SUCCESSOR_BRANCH_TRUE = 4,
    KESH_SUCCESSOR_BRANCH_FALSE = 5,
    KESH_SUCCESSOR_CASE = 6,
    KESH_SUCCESSOR_CALL_EVENT = 7,
    KESH_SUCCESSOR_STALLED = 8,
    KESH_SUCCESSOR_INDEXED_JUMP = 9,
    KESH_SUCCESSOR_SCENE_CHANGE = 10,
    KESH_SUCCESSOR_KIND_COUNT = 11,
};

struct KeshEventEntry {
    uint32_t index;            // directory slot
    uint16_t relative_offset;  // as stored
    uint8_t kind;              // a KeshEntryKind
    uint8_t resolved;
    uint32_t target;  // file offset, code entries only
};

// All offsets are file offsets. The instruction's operands, cases and successors are ranges of the shared
// arrays of KeshEventScripts.
struct KeshEventInstruction {
    uint32_t offset;
    uint32_t size;
    uint8_t opcode;
    uint8_t descriptor_count;
    uint32_t descriptor_offset;
    const char *command;
    const char *subcommand;   // or null
    const char *calculation;  // or null
    uint32_t first_operand, operand_count;
    uint32_t first_case, case_count;
    uint32_t first_successor, successor_count;
};

struct KeshEventOperand {
    const char *name;
    uint8_t encoding;  // a KeshOperandEncoding
    uint8_t flags;     // KeshOperandFlag bits
    uint8_t size;      // bytes taken from the code
    uint16_t reference;
    int64_t value;
    uint32_t offset;  // where its bytes begin (or where it stands, when it takes none)
};

struct KeshEventSuccessor {
    uint8_t kind;       // a KeshSuccessorKind
    uint8_t condition;  // 1, or for a delta-0 branch the kind a non-zero delta would have given
    uint8_t has_target;
    uint8_t resolved;
    int64_t target;
    uint32_t table_offset;  // an indexed jump's table
};

struct KeshEventCase {
    uint32_t offset;  // the case entry's
    uint8_t key;
    uint8_t is_default;  // key 255
    int16_t delta;
    KeshEventSuccessor successor;
};

inline constexpr int KESH_EVENT_REASON_SIZE = 32;

struct KeshEventDiagnostic {
    int64_t offset;
    char reason[KESH_EVENT_REASON_SIZE];  // at most 31 characters
    int16_t opcode;               // -1 when none
    int64_t instruction_offset;   // -1 when none
};

struct KeshEventSpan {
    uint32_t offset;
    uint32_t size;
};

struct KeshEventScripts {
    uint32_t offset;  // section start
    uint32_t size;
    uint32_t directory_size;
    KeshEventEntry *entries;
    uint32_t entry_count;
    KeshEventInstruction *instructions;  // sorted by offset
    uint32_t instruction_count;
    KeshEventOperand *operands;
    uint32_t operand_count;
    KeshEventCase *cases;
    uint32_t case_count;
    KeshEventSuccessor *successors;
    uint32_t successor_count;
    KeshEventDiagnostic *diagnostics;
    uint32_t diagnostic_count;
    KeshEventSpan *undecoded;
    uint32_t undecoded_count;
    uint16_t *variables;  // ascending, each once
    uint32_t variable_count;
};

// Decodes the event-script section of the scene file `data` whose header `header` read. Zeroes `scripts`
// first; fails only on a malformed directory or when memory runs out, and what the record holds then is still
// its own, for kesh_event_scripts_free.
const char *kesh_event_scripts_read(const uint8_t *data, const KeshSceneHeader *header, KeshEventScripts *scripts);
// Releases the arrays and zeroes the record; safe on a zeroed or partly filled one.
void kesh_event_scripts_free(KeshEventScripts *scripts);
// The index of the instruction at file offset `offset`, or -1.
int64_t kesh_event_instruction_at(const KeshEventScripts *scripts, uint32_t offset);
// How many instructions directory entry `entry` reaches, marking them with 1 in `reached` (one byte per
// instruction); `stack` holds one u32 per instruction.
uint32_t kesh_event_reach(const KeshEventScripts *scripts, uint32_t entry, uint8_t *reached, uint32_t *stack);

const char *kesh_operand_encoding_name(uint32_t encoding);  // null from 14 up
const char *kesh_successor_kind_name(uint32_t kind);        // null from 11 up
