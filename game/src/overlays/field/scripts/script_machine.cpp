// The field's script machine: the fetch loop, the dispatch by opcode and the frame discipline's pushes.
#include "game/src/overlays/field/scripts/script_machine.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_handlers.h"
#include "game/src/overlays/field/scripts/script_opcodes.h"
#include "game/src/overlays/field/scripts/script_ops.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/field/field_math.h"



namespace {

constexpr uint8_t kFirstPairOpcode = 0x40;
constexpr uint8_t kFirstExtOpcode = 0x80;
constexpr uint32_t kRunSkip = 2;  // one skipped run in a frame's `wait`

// The blocks that hold byte code: the scene's script data and the party's script pages.
struct CodeBlock {
    uintptr_t start;
    // One past the last byte. 0 here means that no block was found.
    uintptr_t end;
};

// Tries the scene buffer first, then the party pages, and gives {0, 0} for an address in none of
// them, null included. Addresses are compared as integers because C++ does not define an order
// between pointers into different arrays.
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

// Works on the decoded value, not the raw byte, so a 16-bit operand that comes out as 255 is
// replaced as well.
int32_t resolve(const FieldScriptOperandSpec &spec, int32_t value) {
    if (value != 255) {
        return value;
    }
    switch (spec.resolve) {
    case FieldScriptResolve::owner:
        return owner();
    case FieldScriptResolve::none:
        return -1;
    default:
        return value;
    }
}

// The pair and extended families: descriptor nibbles, then the operands in order, pc moving past each.
template <size_t Operands>
bool decode_operands(FieldScriptFrame &frame, const FieldScriptRow &row, FieldScriptArgs &args) {
    constexpr size_t kDescriptors = (Operands + 1) / 2;
    if (!field_script_fits(frame.pc, 1 + kDescriptors)) {
        return false;
    }
    int32_t kinds[Operands];
    size_t length = 1 + kDescriptors;
    for (size_t i = 0; i < Operands; ++i) {
        // The low nibble comes first: descriptor 0x21 gives operand 0 kind 1 and operand 1 kind 2.
        // Operands 2 and 3 use the second byte.
        kinds[i] = (frame.pc[1 + i / 2] >> (4 * (i % 2))) & 0xF;
        length += field_script_decoded_operand_bytes(kinds[i]);
    }
    // The whole instruction is checked before pc moves, so a failure leaves pc on the opcode and
    // the diagnostic names it.
    if (!field_script_fits(frame.pc, length)) {
        return false;
    }
    frame.pc += 1 + kDescriptors;
    for (size_t i = 0; i < Operands; ++i) {
        frame.pc = field_script_decode_operand(kinds[i], frame.pc, &args.v[i]);
        args.v[i] = resolve(row.operands[i], args.v[i]);
    }
    args.length = static_cast<int32_t>(length);
    return true;
}

// The simple family's fixed and descriptor forms: the operands in the row's order, pc left on the opcode.
bool decode_simple(const FieldScriptFrame &frame, const FieldScriptRow &row, FieldScriptArgs &args) {
    size_t length = row.form == FieldScriptForm::descriptor ? 2 : 1;
    if (!field_script_fits(frame.pc, length)) {
        return false;
    }
    args.descriptor = row.form == FieldScriptForm::descriptor ? frame.pc[1] : 0;
    const size_t header = length;
    for (size_t i = 0; i < row.operand_count; ++i) {
        // Operand sizes can depend on the descriptor, which is why it is read before the full
        // length is known.
        length += field_script_operand_size(row.operands[i], args.descriptor);
    }
    if (!field_script_fits(frame.pc, length)) {
        return false;
    }
    const uint8_t *at = frame.pc + header;
    for (size_t i = 0; i < row.operand_count; ++i) {
        const FieldScriptOperandSpec &spec = row.operands[i];
        int32_t value = 0;
        switch (spec.type) {
        case FieldScriptOperandType::byte:
            value = *at;
            break;
        case FieldScriptOperandType::u16:
            value = at[0] | at[1] << 8;
            break;
        case FieldScriptOperandType::s16:
            // Bytes FE FF give -2 here and 65534 as u16; the low byte comes first.
            value = static_cast<int16_t>(at[0] | at[1] << 8);
            break;
        case FieldScriptOperandType::u32:
            // The top byte is widened to unsigned first, because a byte of 0x80 or more shifted by
            // 24 does not fit a signed int.
            value = static_cast<int32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24);
            break;
        case FieldScriptOperandType::kinded:
            // Each kind takes two bits: with descriptor 0x24, a shift of 2 gives kind 1 and a
            // shift of 4 gives kind 2.
            field_script_read_operand((args.descriptor >> spec.kind_shift) & 3, at, &value);
            break;
        default:
            break;
        }
        args.v[i] = resolve(spec, value);
        at += field_script_operand_size(spec, args.descriptor);
    }
    args.length = static_cast<int32_t>(length);
    return true;
}

// Runs one instruction: finds the row by family and opcode, decodes, calls the handler and applies
// its step. The caller has already checked that the opcode byte lies in a code block.
void execute(uint8_t opcode) {
    FieldScriptFrame &frame = g_field_script->active();
    const FieldScriptFamily family = opcode < kFirstPairOpcode  ? FieldScriptFamily::simple
                                     : opcode < kFirstExtOpcode ? FieldScriptFamily::pair
                                                                : FieldScriptFamily::extended;
    const FieldScriptRow *row = field_script_row(family, opcode);
    if (row == nullptr) {
        field_script_reject();
        return;
    }
    if (row->handler == nullptr) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_BAD_OPCODE, owner(), opcode);
        // Only the opcode byte is skipped, not any operands. With yield pc stays, so the next run
        // meets the same opcode and records it again.
        if (row->missing_step != FieldScriptStep::yield) {
            frame.pc += 1;
        }
        g_field_script->set_running(row->missing_step == FieldScriptStep::next);
        return;
    }
    FieldScriptArgs args{};
    if (family == FieldScriptFamily::simple) {
        if (row->form != FieldScriptForm::own && !decode_simple(frame, *row, args)) {
            // The failed field_script_fits has already recorded the error and ended the run.
            return;
        }
    } else if (!(family == FieldScriptFamily::pair ? decode_operands<2>(frame, *row, args)
                                                   : decode_operands<4>(frame, *row, args))) {
        return;
    }
    kesh_native_field_script_handler(reinterpret_cast<void (*)()>(row->handler));
    // The handler may push or pop a frame, so `frame` need not be the active one afterwards and
    // the step is applied to a fresh lookup.
    const FieldScriptStep step = row->handler(args);
    // Pair and extended operands are behind pc already; the simple forms move past theirs now.
    FieldScriptFrame &after = g_field_script->active();
    const bool moves = family == FieldScriptFamily::simple && row->form != FieldScriptForm::own;
    switch (step) {
    case FieldScriptStep::next:
        if (moves) {
            after.pc += args.length;
        }
        break;
    case FieldScriptStep::end_run:
        if (moves) {
            after.pc += args.length;
        }
        g_field_script->set_running(false);
        break;
    case FieldScriptStep::yield:
        g_field_script->set_running(false);
        break;
    case FieldScriptStep::moved:
        break;
    }
}

}  // namespace

// Checks `at` against the block that holds the active pc, and on failure ends the run, so callers
// just return. Comparing with `block.end - p` avoids an overflow in p + bytes. Two bytes before
// the end, a request for 2 passes and one for 3 fails.
bool field_script_fits(const uint8_t *at, size_t bytes) {
    const CodeBlock block = block_of(g_field_script->active().pc);
    const auto p = reinterpret_cast<uintptr_t>(at);
    if (block.end != 0 && p >= block.start && p <= block.end && bytes <= block.end - p) {
        return true;
    }
    field_script_fail();
    return false;
}

// Leaves pc where it is. The opcode is read only if pc lies in a known block; otherwise 0 is
// recorded.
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
    // `depth` is the index of the active frame, so kFrames - 1 is the last usable one. When it is
    // taken, the call is skipped and the caller carries on behind it.
    if (state.depth >= FieldScriptState::kFrames - 1) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_STACK_FULL, owner(), diag_arg);
        caller.pc += length;
        return;
    }
    FieldScriptFrame &callee = state.frames[state.depth + 1];
    callee.pc = target;
    // The callee starts with a copy, so later changes to its flags do not touch the caller's.
    callee.flags = caller.flags;
    callee.wait = FieldScriptFrame::kResumeBit;
    caller.pc += length;
    state.depth += 1;
}

void field_script_branch(int32_t delta_offset) {
    FieldScriptFrame &frame = g_field_script->active();
    // The offset's own two bytes must lie in the block before they are read.
    if (!field_script_fits(frame.pc + delta_offset, 2)) {
        return;
    }
    const uint8_t *at = frame.pc + delta_offset;
    const auto delta = static_cast<int16_t>(at[0] | at[1] << 8);
    if (delta == 0) {
        field_script_return();
        return;
    }
    // A branch stays in its block; one that would leave it ends the run on the branch.
    if (field_script_fits(frame.pc + delta, 1)) {
        frame.pc += delta;
    }
}

// Runs one context for one frame: refreshes the event argument, then either uses up a wait or
// executes instructions until something clears the running flag.
void field_script_run(FieldScriptState *context) {
    FieldScriptState *const previous = g_field_script;
    g_field_script = context;
    const int32_t owner_id = static_cast<int32_t>(context->owner_id());
    field_write_script_var(owner_id, kFieldScriptEventArgumentVar,
                           field_find_actor_record_or_default(owner_id)->event_argument);

    // Tested before active() is used, since `depth` selects the frame.
    if (context->depth < 0 || context->depth >= FieldScriptState::kFrames) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_STACK_FULL, owner_id, 0);
    } else if (context->active().wait >= kRunSkip) {
        // Taking 2 at a time leaves bit 0 alone: a wait of 5 becomes 3, then 1, and the third run
        // executes.
        context->active().wait -= kRunSkip;
    } else {
        context->set_running(true);
        for (int32_t executed = 0; g_field_script->running(); ++executed) {
            const uint8_t *pc = g_field_script->active().pc;
            if (pc == nullptr) {
                // A null pc ends the run without a diagnostic.
                g_field_script->set_running(false);
            } else if (executed == kFieldScriptRunBudget) {
                // The budget stops a script that loops without ever yielding. The failure clears
                // the running flag, which ends the loop, and pc stays on the instruction it had
                // reached.
                field_script_fail();
            } else if (field_script_fits(pc, 1)) {
                execute(*pc);
            }
        }
    }

    // A nested run hands the outer context back. With no outer one, `g_field_script` stays on this
    // context.
    if (previous != nullptr) {
        g_field_script = previous;
    }
}
