// The field's script machine: the fetch loop, the dispatch by opcode and the frame discipline's pushes.
#include "game/src/overlays/field/scripts/script_machine.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_ops.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/field/field_math.h"

#include <array>


namespace {

constexpr uint8_t kFirstPairOpcode = 0x40;
constexpr uint8_t kFirstRejectedOpcode = 0x60;
constexpr uint8_t kFirstExtOpcode = 0x80;
constexpr uint8_t kPastExtOpcodes = 0x90;
constexpr uint32_t kRunSkip = 2;  // one skipped run in a frame's `wait`

// The handlers by name; the opcodes without one here end the run with a diagnostic, pc left on them.
struct SimpleHandler {
    uint8_t opcode;
    FieldScriptSimpleHandler handler;
};
struct PairHandler {
    uint8_t opcode;
    FieldScriptPairHandler handler;
};
constexpr SimpleHandler kSimpleHandlers[] = {
    {0x00, field_script_op_00}, {0x01, field_script_op_01}, {0x02, field_script_op_02},
    {0x04, field_script_op_04}, {0x05, field_script_op_05}, {0x0A, field_script_op_0a},
    {0x0C, field_script_record_bits}, {0x0D, field_script_record_bits}, {0x10, field_script_op_10},
    // Does nothing and would not move pc, so the loop could never end on it: rejected instead.
    {0x2E, field_script_reject},
};
constexpr PairHandler kPairHandlers[] = {
    {0x40, field_script_set_variable},
};

template <typename Handler, size_t N, typename Entry, size_t M>
constexpr std::array<Handler, N> by_opcode(const Entry (&entries)[M], uint8_t first) {
    std::array<Handler, N> table{};
    for (const Entry &entry : entries) {
        table[entry.opcode - first] = entry.handler;
    }
    return table;
}

constexpr auto s_simple_ops = by_opcode<FieldScriptSimpleHandler, 64>(kSimpleHandlers, 0);
constexpr auto s_pair_ops = by_opcode<FieldScriptPairHandler, 32>(kPairHandlers, kFirstPairOpcode);
constexpr std::array<FieldScriptExtHandler, 16> s_ext_ops{};

// The blocks that hold byte code: the scene's script data and the party's script pages.
struct CodeBlock {
    uintptr_t start;
    uintptr_t end;
};

CodeBlock block_of(const uint8_t *at) {
    const auto p = reinterpret_cast<uintptr_t>(at);
    const auto inside = [p](const void *start, size_t bytes) {
        const auto s = reinterpret_cast<uintptr_t>(start);
        return p >= s && p < s + bytes ? CodeBlock{s, s + bytes} : CodeBlock{0, 0};
    };
    CodeBlock block = inside(g_field_scene_data_buffer, sizeof g_field_scene_data_buffer);
    for (int32_t page = 0; block.end == 0 && page < kFieldPartyScriptPages; ++page) {
        block = inside(g_field_party_script_pages[page], kFieldPartyScriptPageBytes);
    }
    return block;
}

int32_t owner() { return static_cast<int32_t>(g_field_script->owner_id()); }

void end_run_with(int32_t code, int32_t arg) {
    record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, code, owner(), arg);
    g_field_script->set_running(false);
}

// The pair and extended families: descriptor bytes, then the operands in order, pc moving past each.
template <size_t Operands>
bool decode_operands(FieldScriptFrame &frame, int32_t (&values)[Operands]) {
    constexpr size_t kDescriptors = (Operands + 1) / 2;
    if (!field_script_fits(frame.pc, 1 + kDescriptors)) {
        return false;
    }
    int32_t kinds[Operands];
    size_t length = 1 + kDescriptors;
    for (size_t i = 0; i < Operands; ++i) {
        kinds[i] = (frame.pc[1 + i / 2] >> (4 * (i % 2))) & 0xF;
        length += field_script_decoded_operand_bytes(kinds[i]);
    }
    if (!field_script_fits(frame.pc, length)) {
        return false;
    }
    frame.pc += 1 + kDescriptors;
    for (size_t i = 0; i < Operands; ++i) {
        frame.pc = field_script_decode_operand(kinds[i], frame.pc, &values[i]);
    }
    return true;
}

void execute(uint8_t opcode) {
    FieldScriptFrame &frame = g_field_script->active();
    if (opcode < kFirstPairOpcode) {
        const FieldScriptSimpleHandler handler = s_simple_ops[opcode];
        if (handler == nullptr) {
            field_script_fail();
            return;
        }
        kesh_native_field_script_handler(handler);
        handler();
    } else if (opcode < kFirstRejectedOpcode) {
        const FieldScriptPairHandler handler = s_pair_ops[opcode - kFirstPairOpcode];
        if (handler == nullptr) {
            field_script_fail();
            return;
        }
        int32_t operands[2];
        if (decode_operands(frame, operands)) {
            kesh_native_field_script_handler(reinterpret_cast<void (*)()>(handler));
            handler(operands[0], operands[1]);
        }
    } else if (opcode >= kFirstExtOpcode && opcode < kPastExtOpcodes) {
        const FieldScriptExtHandler handler = s_ext_ops[opcode - kFirstExtOpcode];
        if (handler == nullptr) {
            field_script_fail();
            return;
        }
        int32_t operands[4];
        if (decode_operands(frame, operands)) {
            kesh_native_field_script_handler(reinterpret_cast<void (*)()>(handler));
            handler(operands[0], operands[1], operands[2], operands[3]);
        }
    } else {
        field_script_reject();
    }
}

}  // namespace

bool field_script_fits(const uint8_t *at, size_t bytes) {
    const CodeBlock block = block_of(g_field_script->active().pc);
    const auto p = reinterpret_cast<uintptr_t>(at);
    if (block.end != 0 && p >= block.start && p <= block.end && bytes <= block.end - p) {
        return true;
    }
    field_script_fail();
    return false;
}

void field_script_fail() {
    const uint8_t *pc = g_field_script->active().pc;
    end_run_with(FIELD_SCRIPT_DIAG_BAD_OPCODE, pc != nullptr && block_of(pc).end != 0 ? *pc : 0);
}

void field_script_reject() {
    FieldScriptFrame &frame = g_field_script->active();
    const uint8_t opcode = *frame.pc;
    frame.pc += 1;
    end_run_with(FIELD_SCRIPT_DIAG_BAD_OPCODE, opcode);
}

void field_script_push_call(const uint8_t *target, int32_t length, int32_t diag_arg) {
    FieldScriptState &state = *g_field_script;
    FieldScriptFrame &caller = state.active();
    if (state.depth >= FieldScriptState::kFrames - 1) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_STACK_FULL, owner(), diag_arg);
        caller.pc += length;
        return;
    }
    FieldScriptFrame &callee = state.frames[state.depth + 1];
    callee.pc = target;
    callee.flags = caller.flags;
    callee.wait = FieldScriptFrame::kResumeBit;
    caller.pc += length;
    state.depth += 1;
}

void field_script_branch(int32_t delta_offset) {
    FieldScriptFrame &frame = g_field_script->active();
    if (!field_script_fits(frame.pc + delta_offset, 2)) {
        return;
    }
    const uint8_t *at = frame.pc + delta_offset;
    const auto delta = static_cast<int16_t>(at[0] | at[1] << 8);
    if (delta == 0) {
        field_script_op_00();
        return;
    }
    // A branch stays in its block; one that would leave it ends the run on the branch.
    if (field_script_fits(frame.pc + delta, 1)) {
        frame.pc += delta;
    }
}

void field_script_run(FieldScriptState *context) {
    FieldScriptState *const previous = g_field_script;
    g_field_script = context;
    const int32_t owner_id = static_cast<int32_t>(context->owner_id());
    field_write_script_var(owner_id, kFieldScriptEventArgumentVar,
                           field_find_actor_record_or_default(owner_id)->event_argument);

    if (context->depth < 0 || context->depth >= FieldScriptState::kFrames) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_STACK_FULL, owner_id, 0);
    } else if (context->active().wait >= kRunSkip) {
        context->active().wait -= kRunSkip;
    } else {
        context->set_running(true);
        for (int32_t executed = 0; g_field_script->running(); ++executed) {
            const uint8_t *pc = g_field_script->active().pc;
            if (pc == nullptr) {
                g_field_script->set_running(false);
            } else if (executed == kFieldScriptRunBudget) {
                field_script_fail();
            } else if (field_script_fits(pc, 1)) {
                execute(*pc);
            }
        }
    }

    if (previous != nullptr) {
        g_field_script = previous;
    }
}
