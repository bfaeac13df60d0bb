// The machine's own opcodes: return, jump, call, the conditional branches, the frame wait, the event-script
// call and the variable store.
#include "game/src/overlays/field/scripts/script_ops.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"

namespace {

constexpr int32_t kBranchLength = 3;  // opcode and a 16-bit delta
constexpr uint32_t kEventScriptIndexMask = 0x7FFF;
constexpr int32_t kCallEventDiagArg = 0x4B;

FieldScriptFrame &frame() { return g_field_script->active(); }
int32_t owner() { return static_cast<int32_t>(g_field_script->owner_id()); }

void branch_if(bool taken) {
    if (!field_script_fits(frame().pc, kBranchLength)) {
        return;
    }
    if (taken) {
        field_script_branch(1);
    } else {
        frame().pc += kBranchLength;
    }
}

}  // namespace

void field_script_op_00() {
    FieldScriptState &state = *g_field_script;
    if (state.depth > 0) {
        const bool resume = state.active().resume();
        state.depth -= 1;
        if (!resume) {
            state.set_running(false);
        }
        return;
    }
    state.frames[0].pc = nullptr;
    state.set_running(false);
}

void field_script_op_01() { branch_if(true); }

void field_script_op_02() {
    if (!field_script_fits(frame().pc, kBranchLength)) {
        return;
    }
    const int32_t depth = g_field_script->depth;
    field_script_push_call(frame().pc, kBranchLength, 0);
    if (g_field_script->depth != depth) {
        field_script_branch(1);
    }
}

void field_script_op_04() { branch_if(frame().condition()); }
void field_script_op_05() { branch_if(!frame().condition()); }

void field_script_op_0a() {
    FieldScriptFrame &f = frame();
    if (!field_script_fits(f.pc, 2)) {
        return;
    }
    const int32_t kind = f.pc[1] & 3;
    const size_t length = 2 + field_script_operand_bytes(kind);
    if (!field_script_fits(f.pc, length)) {
        return;
    }
    int32_t frames = 0;
    field_script_read_operand(kind, f.pc + 2, &frames);
    f.wait = (static_cast<uint32_t>(frames) << 1) | (f.wait & FieldScriptFrame::kResumeBit);
    f.pc += length;
    g_field_script->set_running(false);
}

void field_script_op_10() {
    FieldScriptFrame &f = frame();
    if (!field_script_fits(f.pc, kBranchLength)) {
        return;
    }
    uint16_t reference = 0;
    field_script_read_u16(f.pc + 1, &reference);
    const auto index = static_cast<uint32_t>(field_get_script_var(owner(), reference)) & kEventScriptIndexMask;
    const uint8_t *script = field_get_event_script(static_cast<int32_t>(index));
    if (script == nullptr) {
        // No such script (the lookup has said so): the caller goes on.
        f.pc += kBranchLength;
        return;
    }
    field_script_push_call(script, kBranchLength, kCallEventDiagArg);
}

void field_script_set_variable(int32_t first, int32_t second) {
    field_set_script_var(owner(), static_cast<uint32_t>(first), second);
}
