// The machine's own opcodes: return, jump, call, the conditional branches, the frame wait, the event-script
// call and the variable store.
#include "game/src/overlays/field/scripts/script_ops.h"

#include "game/src/overlays/field/scripts/script_handlers.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"

namespace {

// Runs the control-flow opcodes on the active frame of `g_field_script`. The branches and both
// calls first ask `field_script_fits` for their 3 bytes and give up when it says no. They place pc
// themselves and so answer `moved`, while the wait and the variable store leave that step to the
// machine.
constexpr int32_t kBranchLength = 3;  // opcode and a 16-bit delta
constexpr uint32_t kEventScriptIndexMask = 0x7FFF;
constexpr int32_t kCallEventDiagArg = 0x4B;

FieldScriptFrame &frame() { return g_field_script->active(); }
int32_t owner() { return static_cast<int32_t>(g_field_script->owner_id()); }

// The delta counts from the opcode, so a taken branch with delta 3 lands where an untaken one
// does.
FieldScriptStep branch_if(bool taken) {
    if (field_script_fits(frame().pc, kBranchLength)) {
        if (taken) {
            field_script_branch(1);
        } else {
            frame().pc += kBranchLength;
        }
    }
    return FieldScriptStep::moved;
}

}  // namespace

void field_script_return() {
    FieldScriptState &state = *g_field_script;
    if (state.depth > 0) {
        // Read before the pop, as `active()` follows `depth`. Without the bit the caller keeps its
        // place and goes on in a later run.
        const bool resume = state.active().resume();
        state.depth -= 1;
        if (!resume) {
            state.set_running(false);
        }
        return;
    }
    // A null pc in frame 0 is what `idle()` tests.
    state.frames[0].pc = nullptr;
    state.set_running(false);
}

FieldScriptStep field_script_op_00(const FieldScriptArgs &) {
    field_script_return();
    return FieldScriptStep::moved;
}

FieldScriptStep field_script_op_01(const FieldScriptArgs &) { return branch_if(true); }

FieldScriptStep field_script_op_02(const FieldScriptArgs &) {
    if (!field_script_fits(frame().pc, kBranchLength)) {
        return FieldScriptStep::moved;
    }
    const int32_t depth = g_field_script->depth;
    field_script_push_call(frame().pc, kBranchLength, 0);
    // The new frame starts on this same opcode, so the branch reads the call's own delta. With a
    // full stack `depth` is unchanged and pc is already 3 bytes on, where a branch would take its
    // delta from the wrong bytes.
    if (g_field_script->depth != depth) {
        field_script_branch(1);
    }
    return FieldScriptStep::moved;
}

FieldScriptStep field_script_op_04(const FieldScriptArgs &) { return branch_if(frame().condition()); }
FieldScriptStep field_script_op_05(const FieldScriptArgs &) { return branch_if(!frame().condition()); }

FieldScriptStep field_script_op_0a(const FieldScriptArgs &args) {
    FieldScriptFrame &f = frame();
    // The count sits above the resume bit, which must survive: a wait of 5 in a resuming frame is
    // stored as 11.
    f.wait = (static_cast<uint32_t>(args.v[0]) << 1) | (f.wait & FieldScriptFrame::kResumeBit);
    return FieldScriptStep::end_run;
}

FieldScriptStep field_script_op_10(const FieldScriptArgs &) {
    FieldScriptFrame &f = frame();
    if (!field_script_fits(f.pc, kBranchLength)) {
        return FieldScriptStep::moved;
    }
    uint16_t reference = 0;
    field_script_read_u16(f.pc + 1, &reference);
    // The operand names a variable that holds the script number; bit 15 is dropped, so 0x8005
    // looks up script 5.
    const auto index = static_cast<uint32_t>(field_get_script_var(owner(), reference)) & kEventScriptIndexMask;
    const uint8_t *script = field_get_event_script(static_cast<int32_t>(index));
    if (script == nullptr) {
        // No such script (the lookup has said so): the caller goes on.
        f.pc += kBranchLength;
        return FieldScriptStep::moved;
    }
    field_script_push_call(script, kBranchLength, kCallEventDiagArg);
    return FieldScriptStep::moved;
}

FieldScriptStep field_script_set_variable(const FieldScriptArgs &args) {
    field_set_script_var(owner(), static_cast<uint32_t>(args.v[0]), args.v[1]);
    return FieldScriptStep::next;
}

FieldScriptStep field_script_op_2e(const FieldScriptArgs &) {
    // Does nothing and would not move pc, so the loop could never end on it: rejected instead.
    field_script_reject();
    return FieldScriptStep::moved;
}

FieldScriptStep field_script_nop(const FieldScriptArgs &) { return FieldScriptStep::next; }
